#include "packeddecimal.h"

#include <cmath>

namespace market {

int64_t packDecimal(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 9) decimals = 9;
  if (!std::isfinite(value)) value = 0;
  static const double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  const double magnitude = std::fabs(value) * kPowers[decimals];
  // Rounded half away from zero, as llround does: below 2^53 the whole part truncates
  // exactly and the fraction is exact, so one comparison rounds it without a library call.
  // 55 bits of mantissa fit the layout (the top bit of the 64 stays clear, or the value
  // reads as none); larger values are held at the largest.
  constexpr uint64_t kLargest = (uint64_t(1) << 55) - 1;
  uint64_t mantissa;
  if (magnitude < 9007199254740992.0) {
    const uint64_t whole = uint64_t(magnitude);
    mantissa = whole + (magnitude - double(whole) >= 0.5 ? 1 : 0);
  } else if (magnitude < double(kLargest)) {
    mantissa = uint64_t(std::llround(magnitude));
  } else {
    mantissa = kLargest;
  }
  const uint64_t scale = decimals == 0 ? 10 : decimals == 1 ? 1 : decimals == 2 ? 0 : decimals;
  const uint64_t sign = value < 0 && mantissa != 0 ? 1 : 0;
  const uint64_t raw =
      (mantissa & 0xFFFF) | (scale << 16) | (sign << 20) | ((mantissa >> 16) << 24);
  return int64_t(raw);
}

}  // namespace market
