/*
 * Times formatting and parsing of date-time text, each against its C library counterpart. One
 * static table, built on first use, holds 256 instants in three forms: zud_time_t, time_t and
 * text. The benchmarks only read it, moving one entry per iteration, and main pairs each
 * zud_time_t result with its baseline.
 */
#include <string.h>
#include <time.h>

#include "benchmark/benchmark.h"
#include "foundation/zud_time.h"
#include "ratio_reporter.h"

// zud_time_t's own format and parse engine against the C library's strftime and strptime on
// the same instants and texts.
namespace {

constexpr int kCount = 256;
constexpr const char* kFormat = "%Y-%m-%d %H:%M:%S";

struct Instants {
  zud_time_t stamps[kCount];
  time_t seconds[kCount];
  char texts[kCount][32];
  Instants() {
    for (int i = 0; i < kCount; ++i) {
      // Steps of 768143 s (8 days 21:22:23) vary every field of the text. The last value,
      // 1595876465, still fits the int32_t cast below.
      seconds[i] = 1400000000 + static_cast<time_t>(i) * 7919 * 97;
      stamps[i] = zud_time_t(static_cast<int32_t>(seconds[i]));
      struct tm f;
      gmtime_r(&seconds[i], &f);
      strftime(texts[i], sizeof(texts[i]), kFormat, &f);
    }
  }
};

const Instants& Data() {
  static const Instants data;
  return data;
}

void BM_Strftime(benchmark::State& state) {
  const Instants& d = Data();
  char buf[32];
  int i = 0;
  for (auto _ : state) {
    struct tm f;
    // The split into fields is timed as well, because the zud_time_t side also starts from an
    // instant.
    gmtime_r(&d.seconds[i], &f);
    benchmark::DoNotOptimize(strftime(buf, sizeof(buf), kFormat, &f));
    i = (i + 1) % kCount;
  }
}

void BM_ZudTimeFormat(benchmark::State& state) {
  const Instants& d = Data();
  char buf[32];
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(d.stamps[i].FormatTimeToString(kFormat, buf, sizeof(buf), 0));
    i = (i + 1) % kCount;
  }
}

void BM_Strptime(benchmark::State& state) {
  const Instants& d = Data();
  int i = 0;
  for (auto _ : state) {
    // Cleared each time because strptime sets only the fields its format names, while timegm reads
    // others too.
    struct tm f = {};
    strptime(d.texts[i], kFormat, &f);
    benchmark::DoNotOptimize(timegm(&f));
    i = (i + 1) % kCount;
  }
}

void BM_ZudTimeParse(benchmark::State& state) {
  const Instants& d = Data();
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zud_time_t::StringToTime(d.texts[i], kFormat, 0).To64());
    i = (i + 1) % kCount;
  }
}

BENCHMARK(BM_Strftime);
BENCHMARK(BM_ZudTimeFormat);
BENCHMARK(BM_Strptime);
BENCHMARK(BM_ZudTimeParse);

}  // namespace

int main(int argc, char** argv) {
  return zud_bench::RunWithRatios(argc, argv,
                                  {{"BM_ZudTimeFormat", "BM_Strftime"}, {"BM_ZudTimeParse", "BM_Strptime"}});
}
