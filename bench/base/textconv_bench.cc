// GBK <-> UTF-8 through the library's cached converters against opening a converter for every
// call (the baseline). Compare the ratio of the two rows of each direction.
#include <iconv.h>

#include <cstdio>
#include <string>
#include <vector>

#include "benchmark/benchmark.h"
#include "foundation/text.h"
#include "ratio_reporter.h"

namespace {

// `repeat` pieces of mixed Chinese and ASCII text as a quote screen shows them, in GBK:
// 1 is a short name, 8 a line.
std::string SampleGbk(int64_t repeat) {
  std::string line;
  for (int64_t i = 0; i < repeat; ++i) {
    line += "\xD6\xD0\xB9\xFA\xC6\xBD\xB0\xB2 600000 \xC9\xCF\xD5\xC7 ";
  }
  return line;
}

// One conversion with a converter opened and closed around it.
std::string ConvertOnce(const char* to, const char* from, const std::string& in, size_t out_factor) {
  iconv_t cd = iconv_open(to, from);
  std::string out(in.size() * out_factor + 16, '\0');
  char* in_ptr = const_cast<char*>(in.data());
  size_t in_left = in.size();
  char* out_ptr = &out[0];
  size_t out_left = out.size();
  iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

void BM_GbkToUtf8_Cached(benchmark::State& state) {
  const std::string gbk = SampleGbk(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(zud_base::text::Gb2312toUtf8(gbk));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gbk.size()));
}
BENCHMARK(BM_GbkToUtf8_Cached)->Arg(1)->Arg(8);

void BM_GbkToUtf8_OpenPerCall(benchmark::State& state) {
  const std::string gbk = SampleGbk(state.range(0));
  for (auto _ : state) {
    // The same road as the library: GBK to wide text, wide text to UTF-8.
    std::string wide = ConvertOnce("WCHAR_T", "CP936", gbk, sizeof(wchar_t));
    std::string utf8 = ConvertOnce("UTF-8", "WCHAR_T", wide, 1);
    benchmark::DoNotOptimize(utf8);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gbk.size()));
}
BENCHMARK(BM_GbkToUtf8_OpenPerCall)->Arg(1)->Arg(8);

void BM_Utf8ToGbk_Cached(benchmark::State& state) {
  const std::string utf8 = zud_base::text::Gb2312toUtf8(SampleGbk(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(zud_base::text::Utf8toGb2312(utf8));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8.size()));
}
BENCHMARK(BM_Utf8ToGbk_Cached)->Arg(1)->Arg(8);

void BM_Utf8ToGbk_OpenPerCall(benchmark::State& state) {
  const std::string utf8 = zud_base::text::Gb2312toUtf8(SampleGbk(state.range(0)));
  for (auto _ : state) {
    std::string wide = ConvertOnce("WCHAR_T", "UTF-8", utf8, sizeof(wchar_t));
    std::string gbk = ConvertOnce("CP936", "WCHAR_T", wide, 1);
    benchmark::DoNotOptimize(gbk);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8.size()));
}
BENCHMARK(BM_Utf8ToGbk_OpenPerCall)->Arg(1)->Arg(8);

}  // namespace

int main(int argc, char** argv) {
  zud_bench::Initialize(&argc, argv);
  zud_bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // How many times faster the cached converters are than the open-per-call baseline.
  for (const auto& entry : reporter.times()) {
    std::string baseline = entry.first;
    size_t at = baseline.find("_Cached");
    if (at == std::string::npos) continue;
    baseline.replace(at, 7, "_OpenPerCall");
    auto it = reporter.times().find(baseline);
    if (it == reporter.times().end() || entry.second <= 0) continue;
    std::printf("ratio %s: open-per-call / cached = %.2f\n", entry.first.c_str(),
                it->second / entry.second);
  }
  benchmark::Shutdown();
  return 0;
}
