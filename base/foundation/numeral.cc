/*
 * Parses numbers with the C library and judges success by where parsing stopped, and compares
 * floating-point values by their difference. CheckRange builds its upper bound on CompareF, so
 * both share one tolerance.
 */
#include "foundation/numeral.h"

#include <cerrno>
#include <cstdlib>

namespace zud_base {
namespace {

constexpr double kTolerance = 1e-6;
constexpr float kToleranceF = 1e-6f;

}  // namespace

bool numeral::ToDouble(const char* s, double& value) {
  if (!s) return false;
  char* end = nullptr;
  value = std::strtod(s, &end);
  return *end == '\0';
}

bool numeral::ToInt(const char* s, int32_t& value) {
  if (!s) return false;
  char* end = nullptr;
  long long v = std::strtoll(s, &end, 10);
  // A 32-bit long saturates as the C library does on overflow.
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  value = static_cast<int32_t>(v);
  return *end == '\0';
}

bool numeral::ToHex(const char* s, uint32_t& value) {
  if (!s) return false;
  // "0x1F", "x1F" and "1F" all give 31. A plain "0" is skipped down to the empty text, which reads
  // as 0 and succeeds.
  if (*s == '0') ++s;
  if (*s == 'x') ++s;
  char* end = nullptr;
  unsigned long long v = std::strtoull(s, &end, 16);
  value = v > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(v);
  return *end == '\0';
}

bool numeral::FloatEqul(double a, double b) {
  double d = a - b;
  return d >= -kTolerance && d <= kTolerance;
}

int numeral::CompareF(float a, float b) {
  float d = a - b;
  if (d > -kToleranceF && d < kToleranceF) return 0;
  return d > 0 ? 1 : -1;
}

int numeral::CompareF(double a, double b) {
  double d = a - b;
  if (d > -kTolerance && d < kTolerance) return 0;
  return d > 0 ? 1 : -1;
}

bool numeral::CheckRange(float value, float low, float high, IntervalTypes::EnumType kind) {
  // The negated form rejects NaN; CompareF returns -1 for NaN, so the upper test alone would let
  // it through.
  if (!(value - low > -kToleranceF)) return false;
  return kind == IntervalTypes::LeftClosedRightOpen ? CompareF(value, high) < 0
                                                    : CompareF(value, high) <= 0;
}

bool numeral::CheckRange(double value, double low, double high, IntervalTypes::EnumType kind) {
  if (!(value - low > -kTolerance)) return false;
  // With high 10, 9.9999995 compares equal to it and fails the half-open kind, while 10.0000005
  // passes the closed one.
  return kind == IntervalTypes::LeftClosedRightOpen ? CompareF(value, high) < 0
                                                    : CompareF(value, high) <= 0;
}

}  // namespace zud_base
