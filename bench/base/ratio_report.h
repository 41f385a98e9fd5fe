// A benchmark main that, after the usual console report, prints each measured case as a ratio
// against the baseline case named with it, both from the same run.
#ifndef ZUD_BENCH_BASE_RATIO_REPORT_H_
#define ZUD_BENCH_BASE_RATIO_REPORT_H_

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "benchmark/benchmark.h"

namespace zud_bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.iterations > 0) ns_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Prints "<case> / <baseline> = <ratio>" for each pair whose two cases ran.
  void PrintRatios(const std::vector<std::pair<std::string, std::string>>& pairs) const {
    std::printf("\nRatios (time per iteration, case / baseline):\n");
    for (const auto& pair : pairs) {
      auto measured = ns_.find(pair.first);
      auto baseline = ns_.find(pair.second);
      if (measured == ns_.end() || baseline == ns_.end() || baseline->second <= 0) continue;
      std::printf("  %-40s / %-32s = %8.3f\n", pair.first.c_str(), pair.second.c_str(),
                  measured->second / baseline->second);
    }
  }

 private:
  std::map<std::string, double> ns_;
};

inline int RunWithRatios(int argc, char** argv,
                         const std::vector<std::pair<std::string, std::string>>& pairs) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios(pairs);
  return 0;
}

}  // namespace zud_bench

#endif  // ZUD_BENCH_BASE_RATIO_REPORT_H_
