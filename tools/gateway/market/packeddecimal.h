// Encoder of the packed decimals that every 64-bit integer of the reply schema carries: the
// mantissa's low 16 bits in bits 0-15, the scale index in bits 16-19 (index 0 divides by 100,
// 1 by 10, 3 to 9 by 10^index, 10 by 1), a sign nibble of 1 in bits 20-23 for a negative
// value and the mantissa's remaining bits from bit 24 on. Plain functions.
#ifndef GATEWAY_MARKET_PACKEDDECIMAL_H
#define GATEWAY_MARKET_PACKEDDECIMAL_H

#include <cstdint>

namespace market {

// Returns value rounded to decimals places (0 to 9) in packed form.
int64_t packDecimal(double value, int decimals);

// Returns an integer in packed form (scale index 10).
inline int64_t packInteger(int64_t value) { return packDecimal(double(value), 0); }

}  // namespace market

#endif  // GATEWAY_MARKET_PACKEDDECIMAL_H
