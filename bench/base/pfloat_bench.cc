#include <cstdint>
#include <vector>

#include "benchmark/benchmark.h"
#include "foundation/pfloat.h"
#include "ratio_reporter.h"

// PFloat's exact decimal arithmetic against double on the same prices and amounts.
namespace {

constexpr int kCount = 1024;

struct Operands {
  std::vector<PFloat> a, b;
  std::vector<double> da, db;
  Operands() {
    uint64_t x = 88172645463325252ull;
    for (int i = 0; i < kCount; ++i) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      const int64_t price = static_cast<int64_t>(x % 10000000) + 1;      // 0.01 .. 100000.00
      const int64_t volume = static_cast<int64_t>((x >> 24) % 100000) + 1;  // 0.001 .. 100.000
      a.emplace_back(price, uint16_t{2});
      b.emplace_back(volume, uint16_t{3});
      da.push_back(price / 100.0);
      db.push_back(volume / 1000.0);
    }
  }
};

const Operands& Data() {
  static const Operands data;
  return data;
}

template <typename Op>
void RunPFloat(benchmark::State& state, Op op) {
  const Operands& d = Data();
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(op(d.a[i], d.b[i]));
    i = (i + 1) % kCount;
  }
}

template <typename Op>
void RunDouble(benchmark::State& state, Op op) {
  const Operands& d = Data();
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(op(d.da[i], d.db[i]));
    i = (i + 1) % kCount;
  }
}

void BM_DoubleAdd(benchmark::State& s) { RunDouble(s, [](double a, double b) { return a + b; }); }
void BM_PFloatAdd(benchmark::State& s) { RunPFloat(s, [](const PFloat& a, const PFloat& b) { return a + b; }); }
void BM_DoubleMul(benchmark::State& s) { RunDouble(s, [](double a, double b) { return a * b; }); }
void BM_PFloatMul(benchmark::State& s) { RunPFloat(s, [](const PFloat& a, const PFloat& b) { return a * b; }); }
void BM_DoubleDiv(benchmark::State& s) { RunDouble(s, [](double a, double b) { return a / b; }); }
void BM_PFloatDiv(benchmark::State& s) { RunPFloat(s, [](const PFloat& a, const PFloat& b) { return a / b; }); }
void BM_DoubleLess(benchmark::State& s) { RunDouble(s, [](double a, double b) { return a < b; }); }
void BM_PFloatLess(benchmark::State& s) { RunPFloat(s, [](const PFloat& a, const PFloat& b) { return a < b; }); }

BENCHMARK(BM_DoubleAdd);
BENCHMARK(BM_PFloatAdd);
BENCHMARK(BM_DoubleMul);
BENCHMARK(BM_PFloatMul);
BENCHMARK(BM_DoubleDiv);
BENCHMARK(BM_PFloatDiv);
BENCHMARK(BM_DoubleLess);
BENCHMARK(BM_PFloatLess);

}  // namespace

int main(int argc, char** argv) {
  return zud_bench::RunWithRatios(argc, argv,
                                  {{"BM_PFloatAdd", "BM_DoubleAdd"},
                                   {"BM_PFloatMul", "BM_DoubleMul"},
                                   {"BM_PFloatDiv", "BM_DoubleDiv"},
                                   {"BM_PFloatLess", "BM_DoubleLess"}});
}
