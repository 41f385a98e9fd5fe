// The typed table against plain memory: serialising and reading back a million rows of a
// three-column table against memcpy of the same bytes, cloning a compact plain table against
// one block copy, and cell access against a raw array. Each pair is measured in the same run;
// the ratios are reported as counters.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "benchmark/benchmark.h"
#include "ratio_reporter.h"
#include "storage/table.h"

namespace {

constexpr int32_t kRows = 1000000;
constexpr const char* kSchema = "code:i;px:d;vol:q";

table_handle MakeTable() {
  table_handle t = table_create(kSchema, kRows, "bench");
  for (uint32_t r = 0; r < static_cast<uint32_t>(kRows); ++r) {
    table_set_int(t, r, 0, static_cast<int32_t>(r));
    table_set_double(t, r, 1, r * 0.01);
    table_set_int64(t, r, 2, static_cast<int64_t>(r) * 100);
  }
  return t;
}

table_handle Shared() {
  static table_handle t = MakeTable();
  return t;
}

void BM_MemcpySerialisedBytes(benchmark::State& state) {
  int32_t size = table_size(Shared());
  std::vector<char> from(size, 1), to(size);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), size);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_MemcpySerialisedBytes)->Unit(benchmark::kMillisecond);

void BM_TableToBuff(benchmark::State& state) {
  table_handle t = Shared();
  int32_t size = table_size(t);
  std::vector<char> to(size);
  for (auto _ : state) {
    table_tobuff(t, to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_TableToBuff)->Unit(benchmark::kMillisecond);

void BM_TableFromBuff(benchmark::State& state) {
  table_handle t = Shared();
  int32_t size = table_size(t);
  std::vector<char> bytes(size);
  table_tobuff(t, bytes.data());
  for (auto _ : state) {
    table_handle back = table_frombuff(bytes.data(), size);
    benchmark::DoNotOptimize(back);
    table_destory(back);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_TableFromBuff)->Unit(benchmark::kMillisecond);

// A fresh block and one copy: what a clone of a compact plain table should cost.
void BM_MallocAndMemcpyBlock(benchmark::State& state) {
  int64_t bytes = table_pod_size(Shared());
  std::vector<char> from(bytes, 1);
  for (auto _ : state) {
    char* to = new char[bytes];
    std::memcpy(to, from.data(), bytes);
    benchmark::DoNotOptimize(to);
    benchmark::ClobberMemory();
    delete[] to;
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_MallocAndMemcpyBlock)->Unit(benchmark::kMillisecond);

void BM_TableClone(benchmark::State& state) {
  table_handle t = Shared();
  for (auto _ : state) {
    table_handle copy = table_clone(t);
    benchmark::DoNotOptimize(copy);
    table_destory(copy);
  }
  state.SetBytesProcessed(state.iterations() * table_pod_size(t));
}
BENCHMARK(BM_TableClone)->Unit(benchmark::kMillisecond);

// Sums one column through the getters and through a packed raw array of the same rows.
void BM_RawArraySum(benchmark::State& state) {
  struct __attribute__((packed)) Row {
    int32_t code;
    double px;
    int64_t vol;
  };
  std::vector<Row> rows(kRows);
  for (int32_t r = 0; r < kRows; ++r) rows[r] = {r, r * 0.01, r * 100LL};
  for (auto _ : state) {
    double sum = 0;
    for (const Row& row : rows) sum += row.px;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawArraySum)->Unit(benchmark::kMillisecond);

void BM_TableGetDoubleSum(benchmark::State& state) {
  table_handle t = Shared();
  for (auto _ : state) {
    double sum = 0;
    for (uint32_t r = 0; r < static_cast<uint32_t>(kRows); ++r) sum += table_get_double(t, r, 1);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_TableGetDoubleSum)->Unit(benchmark::kMillisecond);

// Prints how fast the table operation is against its baseline, from the medians of the run.
void PrintRatio(const zud_bench::RatioReporter& reporter, const char* what, const char* table,
                const char* baseline) {
  auto a = reporter.times().find(table);
  auto b = reporter.times().find(baseline);
  if (a == reporter.times().end() || b == reporter.times().end() || a->second <= 0) return;
  std::printf("%-48s %6.1f%% of %s\n", what, 100.0 * b->second / a->second, baseline);
}

}  // namespace

int main(int argc, char** argv) {
  zud_bench::Initialize(&argc, argv);
  zud_bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nSpeed relative to the baseline of the same run:\n");
  PrintRatio(reporter, "table_tobuff, 1M rows x 3 columns", "BM_TableToBuff",
             "BM_MemcpySerialisedBytes");
  PrintRatio(reporter, "table_frombuff, 1M rows x 3 columns", "BM_TableFromBuff",
             "BM_MemcpySerialisedBytes");
  PrintRatio(reporter, "table_clone of a compact plain table", "BM_TableClone",
             "BM_MallocAndMemcpyBlock");
  PrintRatio(reporter, "table_get_double over a column", "BM_TableGetDoubleSum", "BM_RawArraySum");
  table_destory(Shared());
  return 0;
}
