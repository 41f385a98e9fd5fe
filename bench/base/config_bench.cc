// A shared configuration document from the manager's cache against a private document read
// and parsed from its file on every open, and that read against raw TinyXML loading the same
// file; then the open and a walk of its 100 columns through the configuration nodes against
// the same walk in raw TinyXML (goal: at most 1.2 times raw). The same key and file, measured
// in the same run. A pair is timed in rounds, each benchmark once per round right beside its
// baseline, which goes first every other round; the figure is the median of the rounds'
// ratios. Whatever else the machine does then falls on both alike: with repetitions shuffled
// among all the cases, a baseline beside the cached case ran up to half slower.
#include <unistd.h>

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "benchmark/benchmark.h"
#include "config/config_manager.h"
#include "config/module_start.h"
#include "ratio_reporter.h"

namespace {

std::string ProgramFolder() {
  static const std::string folder = [] {
    std::string path = "/tmp/zud_config_bench_" + std::to_string(getpid()) + "/";
    if (std::system(("mkdir -p " + path + "cfg/system/quote").c_str()) != 0) std::abort();
    std::ofstream(path + "cfg/system/config.xml")
        << "<config><MODULE name=\"quote\"><CONFIG name=\"setting\" path=\"quote/set.xml\" "
           "filetype=\"xml\" modifymode=\"user\"/></MODULE></config>\n";
    std::ofstream file(path + "cfg/system/quote/set.xml");
    file << "<set>\n";
    for (int i = 0; i < 100; ++i)
      file << "  <column id=\"" << i << "\" name=\"col" << i << "\" width=\"80\" visible=\"1\"/>\n";
    file << "</set>\n";
    zud_base::SetConfigFoldersForTesting(path);
    return path;
  }();
  return folder;
}

// Reads what a grid reads of each column.
void WalkColumns(CCfgHelp& help, benchmark::State& state) {
  int columns = 0;
  for (CCfgNode* column = help.FirstChild(help.RootNode(), nullptr); column;
       column = help.NextSiblingNode(column, nullptr)) {
    int id = 0;
    int width = 0;
    column->GetInt("id", id, -1);
    column->GetInt("width", width, 0);
    benchmark::DoNotOptimize(column->GetString("name"));
    benchmark::DoNotOptimize(id + width);
    ++columns;
  }
  if (columns != 100) state.SkipWithError("not 100 columns");
}

void BM_ConfigParsedEachTime(benchmark::State& state) {
  ProgramFolder();
  CConfigManager* manager = CConfigManager::GetInstance();
  for (auto _ : state) {
    CCfgHelp help;
    if (!manager->GetConfig("quote\\setting", help)) state.SkipWithError("not opened");
    benchmark::DoNotOptimize(help.RootNode());
  }
}
BENCHMARK(BM_ConfigParsedEachTime);

void BM_RawTinyXmlLoad(benchmark::State& state) {
  const std::string path = ProgramFolder() + "cfg/system/quote/set.xml";
  for (auto _ : state) {
    TiXmlDocument document;
    if (!document.LoadFile(path.c_str())) state.SkipWithError("not loaded");
    benchmark::DoNotOptimize(document.RootElement());
  }
}
BENCHMARK(BM_RawTinyXmlLoad);

void BM_ConfigOpenAndWalk(benchmark::State& state) {
  ProgramFolder();
  CConfigManager* manager = CConfigManager::GetInstance();
  for (auto _ : state) {
    CCfgHelp help;
    if (!manager->GetConfig("quote\\setting", help)) state.SkipWithError("not opened");
    WalkColumns(help, state);
  }
}
BENCHMARK(BM_ConfigOpenAndWalk);

void BM_RawTinyXmlOpenAndWalk(benchmark::State& state) {
  const std::string path = ProgramFolder() + "cfg/system/quote/set.xml";
  for (auto _ : state) {
    TiXmlDocument document;
    if (!document.LoadFile(path.c_str())) state.SkipWithError("not loaded");
    int columns = 0;
    for (TiXmlElement* column = document.RootElement()->FirstChildElement(); column;
         column = column->NextSiblingElement()) {
      const char* id = column->Attribute("id");
      const char* width = column->Attribute("width");
      benchmark::DoNotOptimize(column->Attribute("name"));
      benchmark::DoNotOptimize((id ? std::atoi(id) : -1) + (width ? std::atoi(width) : 0));
      ++columns;
    }
    if (columns != 100) state.SkipWithError("not 100 columns");
  }
}
BENCHMARK(BM_RawTinyXmlOpenAndWalk);

void BM_SafeConfigCached(benchmark::State& state) {
  ProgramFolder();
  CConfigManager* manager = CConfigManager::GetInstance();
  for (auto _ : state) {
    CCfgHelp help;
    if (!manager->GetSafeConfig("quote\\setting", help)) state.SkipWithError("not opened");
    benchmark::DoNotOptimize(help.RootNode());
  }
}
BENCHMARK(BM_SafeConfigCached);

constexpr int kRounds = 21;

// The console report of every run, one header for all rounds, and at the end each pair's
// median ratio over the rounds with its lowest and highest.
class RoundReporter : public zud_bench::RatioReporter {
 public:
  bool ReportContext(const Context& context) override {
    if (context_reported_) return true;
    context_reported_ = true;
    return RatioReporter::ReportContext(context);
  }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (!run.error_occurred && run.run_type == Run::RT_Iteration && run.iterations > 0)
        last_[run.run_name.str()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }
    RatioReporter::ReportRuns(runs);
  }
  // Each round's run ends with this; the report waits for the last round.
  void Finalize() override {}

  // Notes the ratio of the last runs of `name` and `baseline`.
  void NoteRound(const std::string& name, const std::string& baseline) {
    auto a = last_.find(name), b = last_.find(baseline);
    if (a == last_.end() || b == last_.end() || b->second.first <= 0 || b->second.second <= 0)
      return;
    auto& ratios = ratios_[{name, baseline}];
    ratios.first.push_back(a->second.first / b->second.first);
    ratios.second.push_back(a->second.second / b->second.second);
  }

  void Report(const std::vector<std::pair<std::string, std::string>>& pairs) {
    ConsoleReporter::Finalize();
    std::printf(
        "\nRatios against the baseline beside it, medians of %d rounds (below 1 is faster) with\n"
        "the lowest and highest round; real time, and in brackets the thread's CPU time:\n",
        kRounds);
    for (const auto& pair : pairs) {
      auto it = ratios_.find(pair);
      if (it == ratios_.end()) continue;
      std::vector<double> real = it->second.first, cpu = it->second.second;
      std::sort(real.begin(), real.end());
      std::sort(cpu.begin(), cpu.end());
      std::printf("  %-28s / %-28s = %.2f (%.2f)  [%.2f-%.2f]\n", pair.first.c_str(),
                  pair.second.c_str(), real[real.size() / 2], cpu[cpu.size() / 2], real.front(),
                  real.back());
    }
  }

 private:
  bool context_reported_ = false;
  std::map<std::string, std::pair<double, double>> last_;  // real and CPU time of the last run
  std::map<std::pair<std::string, std::string>, std::pair<std::vector<double>, std::vector<double>>>
      ratios_;
};

}  // namespace

int main(int argc, char** argv) {
  // One run of each benchmark per round, short enough for many rounds.
  static char once[] = "--benchmark_repetitions=1";
  static char short_runs[] = "--benchmark_min_time=0.1";
  std::vector<char*> args(argv, argv + argc);
  args.insert(args.begin() + (argc > 0 ? 1 : 0), {once, short_runs});
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  zud_bench::Initialize(&count, args.data());
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"BM_ConfigParsedEachTime", "BM_RawTinyXmlLoad"},
      {"BM_ConfigOpenAndWalk", "BM_RawTinyXmlOpenAndWalk"},
      {"BM_SafeConfigCached", "BM_ConfigParsedEachTime"}};
  RoundReporter reporter;
  for (int round = 0; round < kRounds; ++round) {
    for (const auto& [name, baseline] : pairs) {
      const bool baseline_first = round % 2 == 1;
      for (const std::string& one :
           {baseline_first ? baseline : name, baseline_first ? name : baseline})
        benchmark::RunSpecifiedBenchmarks(&reporter, "^" + one + "$");
      reporter.NoteRound(name, baseline);
    }
  }
  reporter.Report(pairs);
  benchmark::Shutdown();
  std::system(("rm -rf " + ProgramFolder()).c_str());
  return 0;
}
