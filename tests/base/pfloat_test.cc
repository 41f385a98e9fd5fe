#include "foundation/pfloat.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"

namespace {

using i128 = __int128;

std::string Text(PFloat v) {
  char buf[320];
  return v.GetStrValue(buf);
}

uint64_t Word(bool minus, uint64_t mag, unsigned prec) {
  return (static_cast<uint64_t>(prec) << 56) | (mag << 1) | (minus ? 1u : 0u);
}

TEST(PFloatLayout, WordHoldsSignMagnitudeAndPlaces) {
  struct Case {
    const char* text;
    uint64_t word;
  } cases[] = {
      {"12.340", Word(false, 12340, 3)}, {"-.5", Word(true, 5, 1)},
      {"+7", Word(false, 7, 0)},         {"-0", 0},  // no negative zero from a text
      {"0.00", Word(false, 0, 2)},                   // zero keeps its places
      {"5.", Word(false, 5, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PFloat(c.text).ToInt64(), c.word) << c.text;
  }
}

TEST(PFloatLayout, TextsOutsideTheFormReadAsZero) {
  for (const char* text : {"1e5", "1.2.3", " 1", "1 ", "abc", "+-1", "--1", "1,5", "0x10",
                           "99999999999999999999" /* beyond a signed 64-bit integer */}) {
    EXPECT_EQ(PFloat(text).ToInt64(), 0u) << text;
  }
  EXPECT_EQ(PFloat(static_cast<const char*>(nullptr)).ToInt64(), 0u);
}

TEST(PFloatLayout, MagnitudeKeepsLow55Bits) {
  // 2^55 + 3 does not fit the magnitude: its high bit is lost.
  EXPECT_EQ(PFloat("36028797018963971").GetBase(), 3);
  EXPECT_EQ(PFloat(INT64_MIN, 0).GetBase(), 0);  // |INT64_MIN| has no low bits set
}

TEST(PFloatLayout, PlacesBeyond255AreDropped) {
  std::string text = "0." + std::string(254, '0') + "123";
  PFloat v(text.c_str());
  EXPECT_EQ(v.GetPrec(), 255);
  EXPECT_EQ(v.GetBase(), 1);
}

TEST(PFloatLayout, BaseConstructorCutsPlacesAbove255) {
  PFloat v(int64_t{123456789}, 300);  // divided by 10^45: nothing is left
  EXPECT_EQ(v.GetPrec(), 255);
  EXPECT_EQ(v.GetBase(), 0);
  PFloat w(int64_t{-123456789}, 257);
  EXPECT_EQ(w.GetPrec(), 255);
  EXPECT_EQ(w.GetBase(), -1234567);
}

TEST(PFloatLayout, RawWordLosesTheSignOfZeroOnlyWhenConstructed) {
  uint64_t minus_zero = Word(true, 0, 2);
  EXPECT_FALSE(PFloat(minus_zero).IsMinus());
  PFloat a;
  PFloat b;
  b.SetBase(-5);
  b.SetPrec(1);
  b.ChangePrec(0);  // -0.5 rounds to -1
  EXPECT_EQ(b.GetBase(), -1);
  a.SetBase(-4);
  a.SetPrec(1);
  a.ChangePrec(0);  // -0.4 rounds to -0 and keeps its sign
  EXPECT_TRUE(a.IsMinus());
  EXPECT_TRUE(a.IsZero());
  char buf[16];
  EXPECT_STREQ(a.GetStrValue(buf), "-0");
  EXPECT_TRUE(a == PFloat("0"));  // still equal to zero
}

TEST(PFloatText, Output) {
  struct Case {
    int64_t base;
    uint16_t prec;
    const char* text;
  } cases[] = {
      {12345, 2, "123.45"}, {5, 3, "0.005"},
      {0, 2, "0.00"},       {-5, 3, "-0.005"},
      {100, 2, "1.00"},     {7, 0, "7"},
      {-12, 1, "-1.2"},     {36028797018963967, 0, "36028797018963967"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(PFloat(c.base, c.prec)), c.text) << c.base << "/" << c.prec;
  }
}

TEST(PFloatText, DoubleValues) {
  EXPECT_DOUBLE_EQ(PFloat("-12.5").GetValue(), -12.5);
  EXPECT_DOUBLE_EQ(static_cast<double>(PFloat("0.125")), 0.125);
  EXPECT_DOUBLE_EQ(PFloat("-3.25").GetABSValue(), 3.25);
}

TEST(PFloatArithmetic, ExamplesOfTheInterface) {
  struct Case {
    const char* a;
    char op;
    const char* b;
    const char* result;
    int prec;
  } cases[] = {
      {"1.5", '+', "2.25", "3.75", 2},
      {"1.5", '-', "2.25", "-0.75", 2},
      {"1.5", '*', "2.25", "3.37", 2},  // truncated from 3.375
      {"1", '/', "3", "0", 0},
      {"1.00", '/', "3", "0.33", 2},
      {"5.0", '/', "0", "5.0", 1},    // a zero divisor leaves the dividend
      {"5", '/', "0.00", "5.00", 2},  // ... at the common precision
      {"0.7", '*', "9.0", "6.3", 1},  // exact, not 6.2 from binary rounding
      {"-0.7", '*', "9.0", "-6.3", 1},
      {"-1.5", '*', "-2", "3.0", 1},
      {"-7", '/', "2", "-3", 0},  // truncated toward zero
      {"0.1", '+', "0.2", "0.3", 1},
      {"2.5", '-', "2.50", "0.00", 2},
      {"123456.78", '*', "0.01", "1234.56", 2},
      {"1", '/', "0.3", "3.3", 1},
  };
  for (const Case& c : cases) {
    PFloat a(c.a), b(c.b), r;
    switch (c.op) {
      case '+':
        r = a + b;
        break;
      case '-':
        r = a - b;
        break;
      case '*':
        r = a * b;
        break;
      default:
        r = a / b;
        break;
    }
    EXPECT_EQ(Text(r), c.result) << c.a << c.op << c.b;
    EXPECT_EQ(r.GetPrec(), c.prec) << c.a << c.op << c.b;
  }
}

TEST(PFloatArithmetic, OperandKinds) {
  PFloat a("1.5");
  EXPECT_EQ(Text(a + "0.25"), "1.75");
  EXPECT_EQ(Text(a + PFloat("0.25").ToInt64()), "1.75");  // a word operand is a raw word
  const PFloat c("2");
  c += "1";  // the word is mutable even through a const object
  EXPECT_EQ(Text(c), "3");
  c *= PFloat("1.5");
  EXPECT_EQ(Text(c), "4.5");
  c /= "2";
  EXPECT_EQ(Text(c), "2.2");
  c -= PFloat("0.25").ToInt64();
  EXPECT_EQ(Text(c), "1.95");
}

TEST(PFloatArithmetic, WidePrecisionGapsStayExact) {
  // 1 + 10^-25: the integer operand is scaled by 10^25, beyond 55 bits: the low bits stay.
  unsigned __int128 sum = 1;
  for (int i = 0; i < 25; ++i) sum *= 10;
  sum += 1;
  PFloat s = PFloat("1") + PFloat("0.0000000000000000000000001");
  EXPECT_EQ(s.GetPrec(), 25);
  EXPECT_EQ(static_cast<uint64_t>(s.GetBase()),
            static_cast<uint64_t>(sum) & ((uint64_t{1} << 55) - 1));
  EXPECT_EQ(Text(PFloat("0") - PFloat("0.0000000000000000000000001")),
            "-0.0000000000000000000000001");
  // 1 / 0.00000000000000000001 = 10^20, which needs more than 55 bits: low bits kept.
  PFloat q = PFloat("1") / PFloat("0.00000000000000000001");
  EXPECT_EQ(q.GetPrec(), 20);
  uint64_t expected = static_cast<uint64_t>((static_cast<unsigned __int128>(1) * 10000000000ull *
                                             10000000000ull * 10000000000ull * 10000000000ull) &
                                            ((uint64_t{1} << 55) - 1));
  EXPECT_EQ(static_cast<uint64_t>(q.GetBase()), expected);
  EXPECT_TRUE(PFloat("0.0000000000000000000000001") < PFloat("1"));
  EXPECT_TRUE(PFloat("0.0000000000000000000000000") == PFloat("0"));
}

TEST(PFloatRounding, ChangePrec) {
  struct Case {
    const char* in;
    int16_t prec;
    const char* out;
  } cases[] = {
      {"1.25", 1, "1.3"}, {"-1.25", 1, "-1.3"}, {"1.25", 3, "1.25"},  {"1.25", 2, "1.25"},
      {"1.24", 1, "1.2"}, {"9.99", 0, "10"},    {"1.25", -1, "1.25"}, {"0.0049", 2, "0.00"},
  };
  for (const Case& c : cases) {
    PFloat v(c.in);
    v.ChangePrec(c.prec);
    EXPECT_EQ(Text(v), c.out) << c.in << " to " << c.prec;
  }
}

TEST(PFloatAccessors, PrecAndBase) {
  PFloat v("12.34");
  v.SetPrec(3);
  EXPECT_EQ(Text(v), "1.234");
  v.SetPrec(0x103);  // low 8 bits
  EXPECT_EQ(v.GetPrec(), 3);
  v.SetBase(-987);
  EXPECT_EQ(Text(v), "-0.987");
  EXPECT_EQ(v.GetBase(), -987);
}

TEST(PFloatCompare, ByValue) {
  EXPECT_TRUE(PFloat("1.10") == PFloat("1.1"));
  EXPECT_TRUE(PFloat("-0") == PFloat("0"));
  EXPECT_TRUE(PFloat("-5") < PFloat("-3"));
  EXPECT_TRUE(PFloat("-3") > PFloat("-5"));
  EXPECT_TRUE(PFloat("-1") < PFloat("0"));
  EXPECT_FALSE(PFloat("0") < PFloat("-0.00"));
  EXPECT_TRUE(PFloat("1.05") > "1.0");
  EXPECT_TRUE(PFloat("1.05") != "1.0");
  // Precisions 25 apart: any non-zero whole number outweighs a 55-bit magnitude there.
  EXPECT_TRUE(PFloat("1") > PFloat("0.0000000000000000000000002"));
  EXPECT_TRUE(PFloat("-1") < PFloat("-0.0000000000000000000000002"));
  EXPECT_TRUE(PFloat("0") < PFloat("0.0000000000000000000000002"));
  EXPECT_TRUE(PFloat("0") == PFloat("0.0000000000000000000000000"));
  EXPECT_TRUE(PFloat("1.5") == PFloat("1.5").ToInt64());
}

// Random operands over all signs, magnitudes up to 2^55 and precisions 0-12 (and pairs drawn
// around the 64-bit shortcuts with precisions 0-21), checked against
// the exact rule computed with 128-bit integers.
class PFloatProperty : public ::testing::Test {
 protected:
  static constexpr uint64_t kMask = (uint64_t{1} << 55) - 1;
  static i128 Pow10(int n) {
    i128 r = 1;
    while (n-- > 0) r *= 10;
    return r;
  }
  static i128 Signed(PFloat v) { return v.GetBase(); }
  // The expected word of a signed exact result at precision m.
  static uint64_t Expect(i128 exact, int m) {
    bool minus = exact < 0;
    uint64_t mag = static_cast<uint64_t>(minus ? -exact : exact) & kMask;
    return (static_cast<uint64_t>(m) << 56) | (mag << 1) | ((minus && mag) ? 1u : 0u);
  }
  // |A| * 10^e / |B| can exceed 128 bits: computed on 32-bit limbs, truncated toward zero.
  static uint64_t ExpectQuotient(i128 A, int e, i128 B, int m) {
    bool minus = (A < 0) != (B < 0);
    unsigned __int128 a = A < 0 ? -A : A, b = B < 0 ? -B : B;
    std::vector<uint32_t> limbs;  // little-endian
    for (; a != 0; a >>= 32) limbs.push_back(static_cast<uint32_t>(a));
    for (int i = 0; i < e; ++i) {
      uint64_t carry = 0;
      for (uint32_t& l : limbs) {
        uint64_t v = uint64_t{l} * 10 + carry;
        l = static_cast<uint32_t>(v);
        carry = v >> 32;
      }
      if (carry) limbs.push_back(static_cast<uint32_t>(carry));
    }
    std::vector<uint32_t> q(limbs.size());
    unsigned __int128 rem = 0;
    for (size_t i = limbs.size(); i-- > 0;) {
      rem = (rem << 32) | limbs[i];
      q[i] = static_cast<uint32_t>(rem / b);
      rem %= b;
    }
    uint64_t low = (q.size() > 0 ? q[0] : 0) | (q.size() > 1 ? uint64_t{q[1]} << 32 : 0);
    uint64_t mag = low & kMask;
    return (static_cast<uint64_t>(m) << 56) | (mag << 1) | ((minus && mag) ? 1u : 0u);
  }
  PFloat Draw() {
    int bits = std::uniform_int_distribution<int>(0, 55)(rng_);
    uint64_t mag = bits == 0 ? 0 : (rng_() & ((uint64_t{1} << bits) - 1));
    bool minus = rng_() & 1;
    int prec = std::uniform_int_distribution<int>(0, 12)(rng_);
    return PFloat(minus ? -static_cast<int64_t>(mag) : static_cast<int64_t>(mag), prec);
  }
  // Every operator against the exact rule; precision gaps up to 21 keep the oracle in 128 bits.
  void CheckAll(PFloat a, PFloat b) {
    int pa = a.GetPrec(), pb = b.GetPrec();
    int m = std::max(pa, pb);
    i128 A = Signed(a), B = Signed(b);
    i128 sa = A * Pow10(m - pa), sb = B * Pow10(m - pb);
    ASSERT_EQ((a + b).ToInt64(), Expect(sa + sb, m)) << Text(a) << " + " << Text(b);
    ASSERT_EQ((a - b).ToInt64(), Expect(sa - sb, m)) << Text(a) << " - " << Text(b);
    // C++ division truncates toward zero, as the rule asks.
    ASSERT_EQ((a * b).ToInt64(), Expect(A * B / Pow10(pa + pb - m), m))
        << Text(a) << " * " << Text(b);
    if (B != 0) {
      ASSERT_EQ((a / b).ToInt64(), ExpectQuotient(A, m - pa + pb, B, m))
          << Text(a) << " / " << Text(b);
    } else {
      ASSERT_EQ((a / b).ToInt64(), Expect(sa, m));
    }
    bool lt = sa < sb, eq = sa == sb;
    ASSERT_EQ(a < b, lt) << Text(a) << " < " << Text(b);
    ASSERT_EQ(a == b, eq) << Text(a) << " == " << Text(b);
    ASSERT_EQ(a > b, !lt && !eq) << Text(a) << " > " << Text(b);
  }
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  // A magnitude within a few units of target, kept inside the 55 bits.
  uint64_t Near(unsigned __int128 target) {
    i128 v = static_cast<i128>(target) + Uniform(-3, 3);
    return static_cast<uint64_t>(std::min<i128>(std::max<i128>(v, 0), kMask));
  }
  // A magnitude of exactly the given bit length: 2^(bits-1), 2^bits - 1 or random between.
  uint64_t OfBits(int bits) {
    if (bits <= 0) return 0;
    uint64_t top = uint64_t{1} << (bits - 1);
    switch (Uniform(0, 2)) {
      case 0:
        return top;
      case 1:
        return top | (top - 1);
      default:
        return top | (rng_() & (top - 1));
    }
  }
  PFloat Make(uint64_t mag, int prec) {
    return PFloat(rng_() & 1 ? -static_cast<int64_t>(mag) : static_cast<int64_t>(mag), prec);
  }
  std::pair<PFloat, PFloat> DrawBoundary() {
    static constexpr unsigned __int128 k2To62 = static_cast<unsigned __int128>(1) << 62;
    static constexpr unsigned __int128 k2To64 = static_cast<unsigned __int128>(1) << 64;
    switch (Uniform(0, 2)) {
      case 0: {
        // Sums and comparisons: the operand brought to the larger precision ends near 2^62
        // (where the shortcut stops), 2^63 (a signed sum overflows) or 2^64 (the scaling does).
        int d = Uniform(0, 21), pa = Uniform(0, 21 - d);
        unsigned __int128 target = k2To62 << Uniform(0, 2);
        uint64_t scaled = Near(target / static_cast<unsigned __int128>(Pow10(d)));
        return {Make(scaled, pa), Make(OfBits(Uniform(0, 55)), pa + d)};
      }
      case 1: {
        // Products near 2^64, and products with 19 or 20 places to cut.
        int bits = Uniform(9, 55);
        int other = std::min(55, 64 - bits + Uniform(-1, 1));
        bool deep = rng_() & 1;
        int pa = deep ? Uniform(18, 21) : Uniform(0, 21),
            pb = deep ? Uniform(18, 21) : Uniform(0, 21);
        return {Make(OfBits(bits), pa), Make(OfBits(other), pb)};
      }
      default: {
        // Quotients whose dividend, scaled by 10^e, ends near 2^64.
        int pa = Uniform(0, 21), pb = Uniform(0, 21);
        int e = std::max(pa, pb) - pa + pb;
        uint64_t dividend = e <= 19 ? Near(k2To64 / static_cast<unsigned __int128>(Pow10(e)))
                                    : OfBits(Uniform(1, 55));
        return {Make(dividend, pa), Make(OfBits(Uniform(1, 55)), pb)};
      }
    }
  }
  std::mt19937_64 rng_{20261214};
};

TEST_F(PFloatProperty, ArithmeticMatchesExactIntegers) {
  for (int i = 0; i < 200000; ++i) {
    PFloat a = Draw(), b = Draw();
    ASSERT_NO_FATAL_FAILURE(CheckAll(a, b));
  }
}

// The operators take 64-bit shortcuts while no intermediate can overflow; pairs drawn around
// each shortcut's limit must give the same words as the exact rule on both sides of it.
TEST_F(PFloatProperty, FastPathBoundariesMatchExactIntegers) {
  for (int i = 0; i < 200000; ++i) {
    std::pair<PFloat, PFloat> p = DrawBoundary();
    ASSERT_NO_FATAL_FAILURE(CheckAll(p.first, p.second));
    ASSERT_NO_FATAL_FAILURE(CheckAll(p.second, p.first));
  }
}

// Sums of two non-negative values take a shortcut for every gap of places (0-255): the stored
// magnitude is the low 55 bits of the exact sum, which wrapping 128-bit arithmetic gives too.
TEST_F(PFloatProperty, NonNegativeSumsKeepTheLowBitsForEveryGap) {
  using u128 = unsigned __int128;
  auto pow10_wrapped = [](int n) {
    u128 r = 1;
    while (n-- > 0) r *= 10;
    return r;
  };
  auto expect = [&](uint64_t A, int pa, uint64_t B, int pb) {
    int m = std::max(pa, pb);
    u128 sum = u128{A} * pow10_wrapped(m - pa) + u128{B} * pow10_wrapped(m - pb);
    return Word(false, static_cast<uint64_t>(sum) & kMask, m);
  };
  struct Case {
    uint64_t a;
    int pa;
    uint64_t b;
    int pb;
  };
  const Case cases[] = {
      {kMask, 2, 1, 2},        // the carry out of the magnitude leaves the places alone
      {kMask, 0, kMask, 255},  // the largest gap
      {1, 0, 0, 255},          // a zero on the finer side
      {0, 0, kMask, 255},      // a zero on the coarser side
      {0, 3, 0, 2},            // two zeros
      {kMask, 127, 1, 255},    // gaps of 128 and more
      {3, 0, 5, 128},          // the gap alone past 127
      {7, 1, 9, 200},          // a gap of 199
      {12345, 2, 678, 3},      // a price and a volume
      {kMask, 2, kMask, 3},    // both at the top of the magnitude
      {kMask >> 1, 2, 1, 10},  // scaled far past 2^62
      {kMask, 18, kMask, 37},  // a gap beyond 10^19
  };

  for (const Case& c : cases) {
    PFloat a(static_cast<int64_t>(c.a), static_cast<uint16_t>(c.pa));
    PFloat b(static_cast<int64_t>(c.b), static_cast<uint16_t>(c.pb));
    EXPECT_EQ((a + b).ToInt64(), expect(c.a, c.pa, c.b, c.pb)) << Text(a) << " + " << Text(b);
    EXPECT_EQ((b + a).ToInt64(), expect(c.a, c.pa, c.b, c.pb)) << Text(b) << " + " << Text(a);
    a += b;
    EXPECT_EQ(a.ToInt64(), expect(c.a, c.pa, c.b, c.pb));
  }
  for (int i = 0; i < 200000; ++i) {
    uint64_t A = OfBits(Uniform(0, 55)), B = OfBits(Uniform(0, 55));
    int pa = Uniform(0, 255), pb = Uniform(0, 1) ? pa + Uniform(-3, 3) : Uniform(0, 255);
    pb = std::min(255, std::max(0, pb));
    PFloat a(static_cast<int64_t>(A), static_cast<uint16_t>(pa));
    PFloat b(static_cast<int64_t>(B), static_cast<uint16_t>(pb));
    ASSERT_EQ((a + b).ToInt64(), expect(A, pa, B, pb)) << Text(a) << " + " << Text(b);
  }
}

TEST_F(PFloatProperty, TextRoundTrips) {
  for (int i = 0; i < 20000; ++i) {
    PFloat a = Draw();
    std::string t = Text(a);
    ASSERT_EQ(PFloat(t.c_str()).ToInt64(), a.ToInt64()) << t;
  }
}

}  // namespace
