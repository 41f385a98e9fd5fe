// numeral: whole-text number parsing and floating-point comparison with an absolute
// tolerance of 1e-6. Stateless; any thread.
#ifndef ZUD_BASE_FOUNDATION_NUMERAL_H_
#define ZUD_BASE_FOUNDATION_NUMERAL_H_

#include <cstdint>

#include "zud_export.h"

namespace zud_base {

struct IntervalTypes {
  enum EnumType {
    Closed = 0,              // low <= value <= high
    LeftClosedRightOpen = 1  // low <= value < high
  };
};

class ZUD_BASE_EXPORT numeral {
 public:
  // Each conversion stores its value even when it fails; the result is true iff the whole
  // text was consumed (leading blanks allowed, an empty text gives 0). Null gives false.
  static bool ToDouble(const char* s, double& value);
  static bool ToInt(const char* s, int32_t& value);
  // Skips one leading '0' and then one leading 'x' and reads the rest as hexadecimal.
  static bool ToHex(const char* s, uint32_t& value);

  // Returns true iff |a - b| <= 1e-6.
  static bool FloatEqul(double a, double b);
  // 0 when |a - b| < 1e-6, else 1 when a > b, else -1.
  static int CompareF(float a, float b);
  static int CompareF(double a, double b);
  // Returns true iff value - low > -1e-6 and value is below high (kind 1) or not above it
  // (any other kind), within the tolerance.
  static bool CheckRange(float value, float low, float high, IntervalTypes::EnumType kind);
  static bool CheckRange(double value, double low, double high, IntervalTypes::EnumType kind);
};

}  // namespace zud_base

#endif  // ZUD_BASE_FOUNDATION_NUMERAL_H_
