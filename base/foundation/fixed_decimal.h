// Word-level engine shared by the fixed-point decimals PFloat and VFloat: one 64-bit word holds
// a sign bit (bit 0), an unsigned magnitude above it and the count of decimal places in the top
// bits. The two classes differ only in the widths, given by a layout type.
//
// Every operation computes the exact result of its rule (sums, truncated products and
// quotients, half-up rounding) and then keeps the low magnitude bits, so results never depend
// on binary floating point. The arithmetic first tries 64-bit integers, and falls back to the
// exact 128-bit rules only when an intermediate could overflow them. Included by the PFloat and
// VFloat headers for their inline operators; all functions are pure and thread-safe.
#ifndef ZUD_BASE_FOUNDATION_FIXED_DECIMAL_H_
#define ZUD_BASE_FOUNDATION_FIXED_DECIMAL_H_

#include <cmath>
#include <cstdint>

namespace zud_base {
namespace fixed_decimal {

using u128 = unsigned __int128;

// Layout of PFloat: 55-bit magnitude, 8-bit precision (0-255).
struct PLayout {
  static constexpr int kMagBits = 55;
  static constexpr int kPrecShift = 56;
  static constexpr unsigned kPrecMask = 0xFF;
  static constexpr unsigned kMaxPrec = 255;
};

// Layout of VFloat: 60-bit magnitude, 3-bit precision (0-7).
struct VLayout {
  static constexpr int kMagBits = 60;
  static constexpr int kPrecShift = 61;
  static constexpr unsigned kPrecMask = 0x7;
  static constexpr unsigned kMaxPrec = 7;
};

struct Pow10Table {
  u128 value[39];
  constexpr Pow10Table() : value() {
    value[0] = 1;
    for (int i = 1; i < 39; ++i) value[i] = value[i - 1] * 10;
  }
};
inline constexpr Pow10Table kPow10{};

// 10^n for n <= 38, the largest power that fits 128 bits.
inline u128 Pow10(unsigned n) { return kPow10.value[n]; }

// 10^n for n <= 19, every power of ten below 2^64.
struct Pow10U64Table {
  uint64_t value[20];
  constexpr Pow10U64Table() : value() {
    value[0] = 1;
    for (int i = 1; i < 20; ++i) value[i] = value[i - 1] * 10;
  }
  constexpr uint64_t operator[](unsigned n) const { return value[n]; }
};
inline constexpr Pow10U64Table kPow10U64{};

// Scaling by 10^n for every precision gap n (0-255): the factor and the largest magnitude that
// stays below 2^62 once scaled. From 10^20 on only 0 scales within that bound, by factor 0.
// Two arrays of words, so that a gap indexes either in one addressing step.
struct ScaleTable {
  uint64_t factor[256] = {};
  uint64_t limit[256] = {};
  constexpr ScaleTable() {
    for (int i = 0; i < 20; ++i) {
      factor[i] = kPow10U64[i];
      limit[i] = ((uint64_t{1} << 62) - 1) / kPow10U64[i];
    }
  }
};
inline constexpr ScaleTable kScale{};

// v / 10^n for n <= 19; each divisor is a constant, so no case needs a division instruction.
inline uint64_t DivPow10(uint64_t v, unsigned n) {
  switch (n) {
    case 0:
      return v;
    case 1:
      return v / 10u;
    case 2:
      return v / 100u;
    case 3:
      return v / 1000u;
    case 4:
      return v / 10000u;
    case 5:
      return v / 100000u;
    case 6:
      return v / 1000000u;
    case 7:
      return v / 10000000u;
    case 8:
      return v / 100000000u;
    case 9:
      return v / 1000000000u;
    case 10:
      return v / 10000000000u;
    case 11:
      return v / 100000000000u;
    case 12:
      return v / 1000000000000u;
    case 13:
      return v / 10000000000000u;
    case 14:
      return v / 100000000000000u;
    case 15:
      return v / 1000000000000000u;
    case 16:
      return v / 10000000000000000u;
    case 17:
      return v / 100000000000000000u;
    case 18:
      return v / 1000000000000000000u;
    default:
      return v / 10000000000000000000u;
  }
}

// 10^n modulo 2^64, for the low bits of scaled values too large to hold.
inline uint64_t Pow10Mod64(unsigned n) {
  uint64_t r = 1;
  while (n--) r *= 10;
  return r;
}

// 10^|n| modulo 2^64 for every difference n of two precisions (-255 to 255).
struct Pow10ModTable {
  uint64_t value[511] = {};
  constexpr Pow10ModTable() {
    value[255] = 1;
    for (int i = 1; i < 256; ++i) value[255 + i] = value[255 - i] = value[254 + i] * 10;
  }
  constexpr uint64_t At(int64_t n) const { return value[255 + n]; }
};
inline constexpr Pow10ModTable kPow10Mod{};

// Scaling up by 10^n stays exact in 128 bits for any magnitude below 2^64 while n <= 19;
// beyond that a non-zero magnitude exceeds every unscaled one (10^20 > 2^64).
constexpr unsigned kExactScale = 19;

template <typename L>
struct Word {
  static constexpr uint64_t kMagMask = (uint64_t{1} << L::kMagBits) - 1;
  static constexpr uint64_t kMagField = kMagMask << 1;
  static constexpr uint64_t kPrecField = uint64_t{L::kPrecMask} << L::kPrecShift;

  static bool Minus(uint64_t w) { return (w & 1) != 0; }
  static uint64_t Mag(uint64_t w) { return (w >> 1) & kMagMask; }
  static unsigned Prec(uint64_t w) {
    return static_cast<unsigned>(w >> L::kPrecShift) & L::kPrecMask;
  }

  // Packs a sign, the low magnitude bits and a precision; a zero magnitude gets no sign.
  static uint64_t Make(bool minus, uint64_t mag, unsigned prec) {
    mag &= kMagMask;
    return (static_cast<uint64_t>(prec & L::kPrecMask) << L::kPrecShift) | (mag << 1) |
           ((minus && mag != 0) ? 1u : 0u);
  }

  // Packs like Make but keeps the sign of a zero magnitude (SetBase and friends).
  static uint64_t MakeRaw(bool minus, uint64_t mag, unsigned prec) {
    return (static_cast<uint64_t>(prec & L::kPrecMask) << L::kPrecShift) | ((mag & kMagMask) << 1) |
           (minus ? 1u : 0u);
  }

  // Clears the sign of a zero magnitude.
  static uint64_t Normalise(uint64_t w) { return Mag(w) == 0 ? (w & ~uint64_t{1}) : w; }

  static uint64_t AbsOf(int64_t base) {
    return base < 0 ? uint64_t{0} - static_cast<uint64_t>(base) : static_cast<uint64_t>(base);
  }

  // The (base, precision) constructor: places beyond the maximum are cut off the base.
  static uint64_t FromBase(int64_t base, unsigned prec) {
    while (prec > L::kMaxPrec) {
      base /= 10;
      --prec;
      if (base == 0) {
        prec = L::kMaxPrec;
      }
    }
    return Make(base < 0, AbsOf(base), prec);
  }

  // True iff the text is an optional sign, then digits with at most one '.'.
  static bool CheckText(const char* text) {
    if (text == nullptr) return false;
    const char* p = text;
    if (*p == '+' || *p == '-') ++p;
    bool dot = false;
    for (; *p != '\0'; ++p) {
      if (*p == '.') {
        if (dot) return false;
        dot = true;
      } else if (*p < '0' || *p > '9') {
        return false;
      }
    }
    return true;
  }

  // Reads a text that passed CheckText; digits beyond a signed 64-bit integer read as 0.
  static uint64_t FromText(const char* text) {
    const char* p = text;
    bool minus = false;
    if (*p == '+' || *p == '-') {
      minus = (*p == '-');
      ++p;
    }
    uint64_t digits = 0;
    unsigned prec = 0;
    bool after_dot = false;
    for (; *p != '\0'; ++p) {
      if (*p == '.') {
        after_dot = true;
        continue;
      }
      if (after_dot) {
        if (prec == L::kMaxPrec) continue;  // places beyond the maximum are dropped
        ++prec;
      }
      unsigned d = static_cast<unsigned>(*p - '0');
      if (digits > (static_cast<uint64_t>(INT64_MAX) - d) / 10) return 0;
      digits = digits * 10 + d;
    }
    return Make(minus, digits, prec);
  }

  // Writes the decimal text with its places; the caller's buffer holds it.
  static char* ToText(uint64_t w, char* out) {
    char digits[24];
    int n = 0;
    uint64_t mag = Mag(w);
    do {
      digits[n++] = static_cast<char>('0' + mag % 10);
      mag /= 10;
    } while (mag != 0);
    unsigned prec = Prec(w);
    char* p = out;
    if (Minus(w)) *p++ = '-';
    if (prec == 0) {
      while (n > 0) *p++ = digits[--n];
    } else if (static_cast<unsigned>(n) > prec) {
      while (static_cast<unsigned>(n) > prec) *p++ = digits[--n];
      *p++ = '.';
      while (n > 0) *p++ = digits[--n];
    } else {
      *p++ = '0';
      *p++ = '.';
      for (unsigned z = static_cast<unsigned>(n); z < prec; ++z) *p++ = '0';
      while (n > 0) *p++ = digits[--n];
    }
    *p = '\0';
    return out;
  }

  static long double AbsValue(uint64_t w) {
    return static_cast<long double>(Mag(w)) / powl(10.0L, static_cast<long double>(Prec(w)));
  }

  static double Value(uint64_t w) {
    long double v = AbsValue(w);
    return static_cast<double>(Minus(w) ? -v : v);
  }

  // Rounds half away from zero to p places when 0 <= p < precision; otherwise unchanged.
  static uint64_t ChangePrec(uint64_t w, int p) {
    unsigned prec = Prec(w);
    if (p < 0 || static_cast<unsigned>(p) >= prec) return w;
    unsigned k = prec - static_cast<unsigned>(p);
    uint64_t mag = 0;
    if (k <= 38) {
      u128 f = Pow10(k);
      mag = static_cast<uint64_t>((static_cast<u128>(Mag(w)) + f / 2) / f);
    }
    return MakeRaw(Minus(w), mag, static_cast<unsigned>(p));
  }

  // Sum or difference at the larger precision, exact in 128 bits.
  __attribute__((noinline)) static uint64_t AddWide(uint64_t a, uint64_t b, bool subtract) {
    unsigned pa = Prec(a), pb = Prec(b);
    unsigned m = pa > pb ? pa : pb;
    bool ma = Minus(a), mb = Minus(b) != subtract;
    uint64_t A = Mag(a), B = Mag(b);
    unsigned da = m - pa, db = m - pb;
    if (da <= kExactScale && db <= kExactScale) {
      // |terms| < 2^60 * 10^19 < 2^124: the signed 128-bit sum is exact.
      __int128 ta = static_cast<__int128>(static_cast<u128>(A) * Pow10(da));
      __int128 tb = static_cast<__int128>(static_cast<u128>(B) * Pow10(db));
      __int128 r = (ma ? -ta : ta) + (mb ? -tb : tb);
      bool minus = r < 0;
      u128 mag = minus ? static_cast<u128>(-r) : static_cast<u128>(r);
      return Make(minus, static_cast<uint64_t>(mag), m);
    }
    // One operand is scaled by more than 10^19: when non-zero it outweighs the other, so it
    // decides the sign, and the low magnitude bits follow from arithmetic modulo 2^64.
    bool big_is_a = da > db;
    uint64_t big = big_is_a ? A : B;
    uint64_t small = big_is_a ? B : A;
    bool big_minus = big_is_a ? ma : mb;
    bool small_minus = big_is_a ? mb : ma;
    if (big == 0) return Make(small_minus, small, m);
    uint64_t scaled = big * Pow10Mod64(big_is_a ? da : db);
    uint64_t mag = (big_minus == small_minus) ? scaled + small : scaled - small;
    return Make(big_minus, mag, m);
  }

  // Product truncated toward zero at the larger precision, exact in 128 bits.
  __attribute__((noinline)) static uint64_t MulWide(uint64_t a, uint64_t b) {
    unsigned pa = Prec(a), pb = Prec(b);
    unsigned m = pa > pb ? pa : pb;
    unsigned k = pa + pb - m;
    u128 prod = static_cast<u128>(Mag(a)) * Mag(b);  // < 2^120 < 10^37
    uint64_t mag = k <= 38 ? static_cast<uint64_t>(prod / Pow10(k)) : 0;
    return Make(Minus(a) != Minus(b), mag, m);
  }

  // Quotient truncated toward zero at the larger precision, exact for every operand; a zero
  // divisor gives the dividend at that precision.
  __attribute__((noinline)) static uint64_t DivWide(uint64_t a, uint64_t b) {
    unsigned pa = Prec(a), pb = Prec(b);
    unsigned m = pa > pb ? pa : pb;
    uint64_t A = Mag(a), B = Mag(b);
    if (B == 0) return Rescale(a, m);
    unsigned e = m - pa + pb;
    uint64_t mag;
    if (e <= kExactScale) {
      mag = static_cast<uint64_t>(static_cast<u128>(A) * Pow10(e) / B);
    } else {
      // Long division digit by digit; the quotient is kept modulo 2^64, whose low bits are
      // the ones stored.
      uint64_t q = A / B, r = A % B;
      for (unsigned i = 0; i < e; ++i) {
        r *= 10;  // r < 2^60, so 10r < 2^64
        q = q * 10 + r / B;
        r %= B;
      }
      mag = q;
    }
    return Make(Minus(a) != Minus(b), mag, m);
  }

  // The value of w at precision m >= Prec(w), low magnitude bits kept.
  static uint64_t Rescale(uint64_t w, unsigned m) {
    unsigned d = m - Prec(w);
    uint64_t mag = d <= kExactScale ? static_cast<uint64_t>(static_cast<u128>(Mag(w)) * Pow10(d))
                                    : Mag(w) * Pow10Mod64(d);
    return Make(Minus(w), mag, m);
  }

  // Compares magnitudes at a common precision: -1, 0 or 1.
  static int CompareMag(uint64_t a, uint64_t b) {
    unsigned pa = Prec(a), pb = Prec(b);
    unsigned m = pa > pb ? pa : pb;
    unsigned da = m - pa, db = m - pb;
    uint64_t A = Mag(a), B = Mag(b);
    if (da > kExactScale) return A == 0 ? (B == 0 ? 0 : -1) : 1;
    if (db > kExactScale) return B == 0 ? (A == 0 ? 0 : 1) : -1;
    u128 ta = static_cast<u128>(A) * Pow10(da);
    u128 tb = static_cast<u128>(B) * Pow10(db);
    return ta < tb ? -1 : (ta > tb ? 1 : 0);
  }

  // Compares values exactly: -1, 0 or 1. Zero is zero whatever its sign bit says.
  __attribute__((noinline)) static int CompareWide(uint64_t a, uint64_t b) {
    int sa = Mag(a) == 0 ? 0 : (Minus(a) ? -1 : 1);
    int sb = Mag(b) == 0 ? 0 : (Minus(b) ? -1 : 1);
    if (sa != sb) return sa < sb ? -1 : 1;
    if (sa == 0) return 0;
    int c = CompareMag(a, b);
    return sa < 0 ? -c : c;
  }

  // Below this bound two signed terms add without overflowing an int64_t.
  static constexpr uint64_t kFastBound = uint64_t{1} << 62;

  static int64_t Signed(bool minus, uint64_t mag) {
    return minus ? -static_cast<int64_t>(mag) : static_cast<int64_t>(mag);
  }

  // Stores mag * 10^d into out; false when the product would reach kFastBound.
  static bool ScaleFast(uint64_t mag, unsigned d, uint64_t* out) {
    if (mag > kScale.limit[d & 0xFF]) return false;
    *out = mag * kScale.factor[d & 0xFF];
    return true;
  }

  // Brings both magnitudes to the larger precision m; false when either leaves the fast range.
  static bool AlignFast(uint64_t a, uint64_t b, uint64_t* A, uint64_t* B, unsigned* m) {
    unsigned pa = Prec(a), pb = Prec(b);
    *A = Mag(a);
    *B = Mag(b);
    if (pa == pb) {
      *m = pa;
      return true;  // magnitudes stay below 2^60
    }
    if (pa < pb) {
      *m = pb;
      return ScaleFast(*A, pb - pa, A);
    }
    *m = pa;
    return ScaleFast(*B, pa - pb, B);
  }

  // Sum or difference at the larger precision.
  static uint64_t Add(uint64_t a, uint64_t b, bool subtract) {
    // Two non-negative terms, the usual prices and amounts: the sum has no sign to decide, and
    // the stored magnitude is its low bits, which arithmetic modulo 2^64 gives exactly for any
    // gap of places. The coarser magnitude field is scaled by a precomputed power of ten and
    // added to the finer word in place, with no overflow check and no repacking.
    if (__builtin_expect(!subtract && ((a | b) & 1) == 0, 1)) {
      const int64_t pa = Prec(a), pb = Prec(b);
      if (pa == pb) return ((a + b) & kMagField) | (a & kPrecField);
      const uint64_t factor = kPow10Mod.At(pa - pb);
      if (pa < pb) return (((a & kMagField) * factor + b) & kMagField) | (b & kPrecField);
      return (((b & kMagField) * factor + a) & kMagField) | (a & kPrecField);
    }
    uint64_t A, B;
    unsigned m;
    if (__builtin_expect(!AlignFast(a, b, &A, &B, &m), 0)) return AddWide(a, b, subtract);
    int64_t r = Signed(Minus(a), A) + Signed(Minus(b) != subtract, B);
    uint64_t mag = r < 0 ? uint64_t{0} - static_cast<uint64_t>(r) : static_cast<uint64_t>(r);
    return Make(r < 0, mag, m);
  }

  // Product truncated toward zero at the larger precision.
  static uint64_t Mul(uint64_t a, uint64_t b) {
    unsigned pa = Prec(a), pb = Prec(b);
    unsigned m = pa > pb ? pa : pb;
    unsigned k = pa + pb - m;
    uint64_t prod;
    if (__builtin_expect(k >= 20 || __builtin_mul_overflow(Mag(a), Mag(b), &prod), 0)) {
      return MulWide(a, b);
    }
    return Make(Minus(a) != Minus(b), DivPow10(prod, k), m);
  }

  // Quotient truncated toward zero at the larger precision; a zero divisor gives the
  // dividend at that precision.
  static uint64_t Div(uint64_t a, uint64_t b) {
    unsigned pa = Prec(a), pb = Prec(b);
    unsigned m = pa > pb ? pa : pb;
    unsigned e = m - pa + pb;
    uint64_t B = Mag(b), scaled;
    if (__builtin_expect(B == 0 || e >= 20 || __builtin_mul_overflow(Mag(a), kPow10U64[e], &scaled),
                         0)) {
      return DivWide(a, b);
    }
    return Make(Minus(a) != Minus(b), scaled / B, m);
  }

  // Compares values: -1, 0 or 1. Zero is zero whatever its sign bit says.
  static int Compare(uint64_t a, uint64_t b) {
    uint64_t A, B;
    unsigned m;
    if (__builtin_expect(!AlignFast(a, b, &A, &B, &m), 0)) return CompareWide(a, b);
    int64_t sa = Signed(Minus(a), A), sb = Signed(Minus(b), B);
    return (sa > sb) - (sa < sb);
  }
};

}  // namespace fixed_decimal
}  // namespace zud_base

#endif  // ZUD_BASE_FOUNDATION_FIXED_DECIMAL_H_
