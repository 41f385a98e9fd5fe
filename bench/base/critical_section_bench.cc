#include <mutex>

#include "benchmark/benchmark.h"
#include "compat/critical_section.h"
#include "ratio_reporter.h"

// The library lock against a plain mutex: the re-entrant lock should cost little more.
static void BM_PlainMutex(benchmark::State& state) {
  std::mutex mutex;
  for (auto _ : state) {
    std::lock_guard<std::mutex> lock(mutex);
    benchmark::DoNotOptimize(&mutex);
  }
}
BENCHMARK(BM_PlainMutex);

static void BM_CriticalSection(benchmark::State& state) {
  zud_base::CriticalSection cs;
  for (auto _ : state) {
    zud_base::CriticalSectionLock lock(&cs);
    benchmark::DoNotOptimize(&cs);
  }
}
BENCHMARK(BM_CriticalSection);

int main(int argc, char** argv) { return zud_bench::RunWithRatios(argc, argv, {}); }
