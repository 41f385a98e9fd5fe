// Console output of Google Benchmark plus, at the end, the time of each benchmark as a ratio
// of its named baseline measured in the same run.
#ifndef ZUD_BENCH_RATIO_REPORTER_H_
#define ZUD_BENCH_RATIO_REPORTER_H_

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "benchmark/benchmark.h"

namespace zud_bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Each pair is (benchmark, baseline): the report gives benchmark time / baseline time.
  explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs = {})
      : pairs_(std::move(pairs)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    if (pairs_.empty()) return;
    std::printf("\nRatios against the baseline of the same run (below 1 is faster):\n");
    for (const auto& p : pairs_) {
      auto a = times_.find(p.first), b = times_.find(p.second);
      if (a == times_.end() || b == times_.end() || b->second <= 0) continue;
      std::printf("  %-28s / %-28s = %.2f\n", p.first.c_str(), p.second.c_str(), a->second / b->second);
    }
  }

  // Time per iteration of each run, by benchmark name, for reports of their own.
  const std::map<std::string, double>& times() const { return times_; }

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
  std::map<std::string, double> times_;
};

// Runs every registered benchmark with the ratio report.
inline int RunWithRatios(int argc, char** argv, std::vector<std::pair<std::string, std::string>> pairs) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::move(pairs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace zud_bench

#endif  // ZUD_BENCH_RATIO_REPORTER_H_
