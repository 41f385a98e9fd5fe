// Console output of Google Benchmark plus, at the end, the time of each benchmark as a ratio
// of its named baseline measured in the same run.
//
// Every benchmark program starts through zud_bench::Initialize: it fixes the allocator's trim
// and mmap thresholds, so a heap that is still cold or was just trimmed does not decide a
// ratio, and runs each benchmark as repetitions interleaved in random order with the others,
// so that a slow spell of a shared machine falls on all of them alike. The time of a benchmark
// is the median of its repetitions.
#ifndef ZUD_BENCH_RATIO_REPORTER_H_
#define ZUD_BENCH_RATIO_REPORTER_H_

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "benchmark/benchmark.h"

namespace zud_bench {

// Repetitions of each benchmark unless the command line asks for another count.
constexpr int kDefaultRepetitions = 5;

// Freed memory stays in the heap instead of going back to the system, and blocks up to the
// largest mmap threshold malloc accepts (32 MiB) come from the heap, not from fresh mappings.
inline void SteadyHeap() {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

// benchmark::Initialize with interleaved repetitions by default (a program whose ratios swing
// more than their margin asks for more); flags on the command line come later and win.
inline void Initialize(int* argc, char** argv, int defaultRepetitions = kDefaultRepetitions) {
  SteadyHeap();
  static std::string repetitions = "--benchmark_repetitions=" + std::to_string(defaultRepetitions);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static char aggregates[] = "--benchmark_display_aggregates_only=true";
  static std::vector<char*> args;
  args.assign(argv, argv + *argc);
  args.insert(args.begin() + (*argc > 0 ? 1 : 0), {&repetitions[0], interleave, aggregates});
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  *argc = count;
  std::copy(args.begin(), args.begin() + count + 1, argv);  // the null after the last too
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Each pair is (benchmark, baseline): the report gives benchmark time / baseline time.
  explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs = {})
      : pairs_(std::move(pairs)) {}

  bool ReportContext(const Context& context) override {
    SteadyHeap();
    return ConsoleReporter::ReportContext(context);
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    // The console shows only the aggregates of repeated benchmarks, so their median comes
    // from there; a single run stands for itself.
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        times_[name] = run.GetAdjustedRealTime();
        cpu_times_[name] = run.GetAdjustedCPUTime();
      } else if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        std::vector<double>& all = runs_[name];
        std::vector<double>& cpu = cpu_runs_[name];
        all.push_back(run.GetAdjustedRealTime());
        cpu.push_back(run.GetAdjustedCPUTime());
        times_[name] = Median(all);
        cpu_times_[name] = Median(cpu);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    if (pairs_.empty()) return;
    std::printf(
        "\nRatios against the baseline of the same run, medians (below 1 is faster);\n"
        "real time, and in brackets the calling thread's CPU time:\n");
    for (const auto& p : pairs_) {
      auto a = times_.find(p.first), b = times_.find(p.second);
      if (a == times_.end() || b == times_.end() || b->second <= 0) continue;
      const double ca = cpu_times_[p.first], cb = cpu_times_[p.second];
      std::printf("  %-28s / %-28s = %.2f (%.2f)\n", p.first.c_str(), p.second.c_str(),
                  a->second / b->second, cb > 0 ? ca / cb : 0.0);
    }
  }

  // The median real time per iteration of each benchmark's repetitions, by benchmark name.
  const std::map<std::string, double>& times() const { return times_; }
  // The same for the CPU time of the benchmark's thread.
  const std::map<std::string, double>& cpu_times() const { return cpu_times_; }

 private:
  static double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  }

  std::vector<std::pair<std::string, std::string>> pairs_;
  // Repetitions' times when they are shown one by one.
  std::map<std::string, std::vector<double>> runs_;
  std::map<std::string, std::vector<double>> cpu_runs_;
  std::map<std::string, double> times_;
  std::map<std::string, double> cpu_times_;
};

// Runs every registered benchmark with the ratio report.
inline int RunWithRatios(int argc, char** argv,
                         std::vector<std::pair<std::string, std::string>> pairs) {
  Initialize(&argc, argv);
  RatioReporter reporter(std::move(pairs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace zud_bench

#endif  // ZUD_BENCH_RATIO_REPORTER_H_
