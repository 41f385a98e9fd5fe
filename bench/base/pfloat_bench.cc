/*
 * Times addition, multiplication, division and comparison on one fixed set of pseudo-random
 * operands. Operands builds the set once, on the first call of Data, and holds each value as a
 * PFloat, a scaled integer and a double at the same index, so the competing cases work on equal
 * numbers. Each case hands two of those vectors and an operation to Run, which walks them in a
 * circle. After the run, main prints the PFloat times relative to the integer and double cases;
 * division and comparison have only a double baseline.
 */
#include <cstdint>
#include <vector>

#include "benchmark/benchmark.h"
#include "foundation/pfloat.h"
#include "ratio_reporter.h"

// PFloat's exact decimal arithmetic on prices and amounts, against double and against the fair
// floor: plain int64_t fixed-point arithmetic at the same scales. "Same" cases take two prices
// (2 places); "Mixed" cases a price and a volume (3 places), so PFloat aligns the places.
namespace {

constexpr int kCount = 1024;  // a power of two: the index wraps with a mask

// The vectors are parallel: a price drawn as 12345 is stored as PFloat(12345, 2), as the integer
// 12345 and as the double 123.45.
struct Operands {
  std::vector<PFloat> price, price2, volume;
  std::vector<int64_t> iprice, iprice2, ivolume;
  std::vector<double> dprice, dprice2, dvolume;
  Operands() {
    // The fixed seed gives the same operands on every run. It must not be zero, because the shift
    // and xor steps below would then produce zero forever.
    uint64_t x = 88172645463325252ull;
    for (int i = 0; i < kCount; ++i) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      // Adding 1 keeps the operands above zero, so the division cases never divide by a zero
      // volume. The three values come from different bit positions of the same random word.
      const int64_t p = static_cast<int64_t>(x % 10000000) + 1;           // 0.01 .. 100000.00
      const int64_t p2 = static_cast<int64_t>((x >> 20) % 10000000) + 1;  // 0.01 .. 100000.00
      const int64_t v = static_cast<int64_t>((x >> 40) % 100000) + 1;     // 0.001 .. 100.000
      price.emplace_back(p, uint16_t{2});
      price2.emplace_back(p2, uint16_t{2});
      volume.emplace_back(v, uint16_t{3});
      iprice.push_back(p);
      iprice2.push_back(p2);
      ivolume.push_back(v);
      dprice.push_back(p / 100.0);
      dprice2.push_back(p2 / 100.0);
      dvolume.push_back(v / 1000.0);
    }
  }
};

const Operands& Data() {
  static const Operands data;
  return data;
}

// Both vectors must hold at least kCount elements, as the index is not checked against their size.
// The operation is a template parameter, so the compiler can inline it and no indirect call is
// timed.
template <typename T, typename Op>
void Run(benchmark::State& state, const std::vector<T>& a, const std::vector<T>& b, Op op) {
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(op(a[i], b[i]));
    // After index 1023 the mask gives 1024 & 1023 = 0, which wraps without a branch or a division.
    i = (i + 1) & (kCount - 1);
  }
}

const auto kPAdd = [](const PFloat& a, const PFloat& b) { return a + b; };
const auto kPMul = [](const PFloat& a, const PFloat& b) { return a * b; };
const auto kPDiv = [](const PFloat& a, const PFloat& b) { return a / b; };
const auto kPLess = [](const PFloat& a, const PFloat& b) { return a < b; };
const auto kDAdd = [](double a, double b) { return a + b; };
const auto kDMul = [](double a, double b) { return a * b; };
const auto kDDiv = [](double a, double b) { return a / b; };
const auto kDLess = [](double a, double b) { return a < b; };

// Two prices: sum at 2 places, product cut back to 2 places.
void BM_Int64AddSame(benchmark::State& s) {
  Run(s, Data().iprice, Data().iprice2, [](int64_t a, int64_t b) { return a + b; });
}
void BM_Int64MulSame(benchmark::State& s) {
  // Two factors with 2 places give a product with 4, and dividing by 100 removes two: 1.50 times
  // 2.50 is 150 * 250 / 100 = 375, or 3.75. The largest product, 10^14, fits easily into 64 bits.
  Run(s, Data().iprice, Data().iprice2, [](int64_t a, int64_t b) { return a * b / 100; });
}
// A price and a volume: the price brought to 3 places for the sum, the product cut to 3.
void BM_Int64AddMixed(benchmark::State& s) {
  // For 1.50 plus 2.345 this computes 150 * 10 + 2345 = 3845, or 3.845.
  Run(s, Data().iprice, Data().ivolume, [](int64_t a, int64_t b) { return a * 10 + b; });
}
void BM_Int64MulMixed(benchmark::State& s) {
  // Places add up to 2 + 3 = 5, so dividing by 100 leaves 3: 1.50 times 2.500 is 150 * 2500 / 100
  // = 3750, or 3.750. Further digits are truncated.
  Run(s, Data().iprice, Data().ivolume, [](int64_t a, int64_t b) { return a * b / 100; });
}

void BM_DoubleAddSame(benchmark::State& s) { Run(s, Data().dprice, Data().dprice2, kDAdd); }
void BM_DoubleMulSame(benchmark::State& s) { Run(s, Data().dprice, Data().dprice2, kDMul); }
void BM_DoubleAddMixed(benchmark::State& s) { Run(s, Data().dprice, Data().dvolume, kDAdd); }
void BM_DoubleMulMixed(benchmark::State& s) { Run(s, Data().dprice, Data().dvolume, kDMul); }
void BM_DoubleDiv(benchmark::State& s) { Run(s, Data().dprice, Data().dvolume, kDDiv); }
void BM_DoubleLess(benchmark::State& s) { Run(s, Data().dprice, Data().dvolume, kDLess); }

void BM_PFloatAddSame(benchmark::State& s) { Run(s, Data().price, Data().price2, kPAdd); }
void BM_PFloatMulSame(benchmark::State& s) { Run(s, Data().price, Data().price2, kPMul); }
void BM_PFloatAddMixed(benchmark::State& s) { Run(s, Data().price, Data().volume, kPAdd); }
void BM_PFloatMulMixed(benchmark::State& s) { Run(s, Data().price, Data().volume, kPMul); }
void BM_PFloatDiv(benchmark::State& s) { Run(s, Data().price, Data().volume, kPDiv); }
// The operands have 2 and 3 places, so their raw integers cannot be compared directly.
void BM_PFloatLess(benchmark::State& s) { Run(s, Data().price, Data().volume, kPLess); }

BENCHMARK(BM_Int64AddSame);
BENCHMARK(BM_DoubleAddSame);
BENCHMARK(BM_PFloatAddSame);
BENCHMARK(BM_Int64AddMixed);
BENCHMARK(BM_DoubleAddMixed);
BENCHMARK(BM_PFloatAddMixed);
BENCHMARK(BM_Int64MulSame);
BENCHMARK(BM_DoubleMulSame);
BENCHMARK(BM_PFloatMulSame);
BENCHMARK(BM_Int64MulMixed);
BENCHMARK(BM_DoubleMulMixed);
BENCHMARK(BM_PFloatMulMixed);
BENCHMARK(BM_DoubleDiv);
BENCHMARK(BM_PFloatDiv);
BENCHMARK(BM_DoubleLess);
BENCHMARK(BM_PFloatLess);

}  // namespace

int main(int argc, char** argv) {
  // A case may appear in several pairs, here once against integers and once against doubles. The
  // first name is the measured case and the second its baseline, so a ratio above 1 means PFloat
  // is slower.
  return zud_bench::RunWithRatios(argc, argv,
                                  {{"BM_PFloatAddSame", "BM_Int64AddSame"},
                                   {"BM_PFloatAddMixed", "BM_Int64AddMixed"},
                                   {"BM_PFloatMulSame", "BM_Int64MulSame"},
                                   {"BM_PFloatMulMixed", "BM_Int64MulMixed"},
                                   {"BM_PFloatAddSame", "BM_DoubleAddSame"},
                                   {"BM_PFloatAddMixed", "BM_DoubleAddMixed"},
                                   {"BM_PFloatMulSame", "BM_DoubleMulSame"},
                                   {"BM_PFloatMulMixed", "BM_DoubleMulMixed"},
                                   {"BM_PFloatDiv", "BM_DoubleDiv"},
                                   {"BM_PFloatLess", "BM_DoubleLess"}});
}
