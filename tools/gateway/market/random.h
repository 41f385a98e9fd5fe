// Deterministic numbers from a key: the same key gives the same number on every machine and
// in every run. Plain inline functions.
#ifndef GATEWAY_MARKET_RANDOM_H
#define GATEWAY_MARKET_RANDOM_H

#include <cstdint>

namespace market {

inline uint64_t mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

inline uint64_t mix(uint64_t a, uint64_t b) { return mix(a ^ mix(b)); }
inline uint64_t mix(uint64_t a, uint64_t b, uint64_t c) { return mix(mix(a, b), c); }

// Uniform in [0, 1).
inline double uniform(uint64_t key) { return double(mix(key) >> 11) * (1.0 / 9007199254740992.0); }

// Roughly standard normal (sum of four uniforms, variance scaled to 1).
inline double gaussian(uint64_t key) {
  const uint64_t k = mix(key);
  double s = 0;
  for (int i = 0; i < 4; ++i) s += uniform(k + uint64_t(i));
  return (s - 2.0) * 1.7320508075688772;
}

}  // namespace market

#endif  // GATEWAY_MARKET_RANDOM_H
