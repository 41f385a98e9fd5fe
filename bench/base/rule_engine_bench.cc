// The rule engine's cached rule sets against reading and parsing the rule file for every
// evaluation: the same 50-rule file and facts, measured in the same run.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "benchmark/benchmark.h"
#include "config/rule_engine.h"
#include "ratio_reporter.h"

namespace {

std::string RuleFolder() {
  // The folder and file are made on the first call only. The subfolder and file names must agree
  // with the category "bench" and the target "quote" that the benchmarks ask for.
  static const std::string folder = [] {
    std::string path = "/tmp/zud_rule_bench_" + std::to_string(getpid());
    std::string category = path + "/bench";
    if (std::system(("mkdir -p " + category).c_str()) != 0) std::abort();
    std::ofstream file(category + "/quote.xml");
    file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rules target=\"quote\">\n";
    // Rule i covers prices from i * 10 up to but not including i * 10 + 10, so the ranges do not
    // overlap.
    for (int i = 0; i < 50; ++i) {
      file << "  <rule id=\"r" << i << "\"><conditions><condition>price&gt;=" << i * 10
           << "</condition><condition>price&lt;" << i * 10 + 10
           << "</condition><condition>code=60[0-9]{4}</condition></conditions>"
           << "<actions><action type=\"show\">panel" << i << "</action></actions></rule>\n";
    }
    file << "</rules>\n";
    // Leaving the lambda closes the stream, so the file is complete before anyone reads it.
    return path;
  }();
  return folder;
}

// The range 495 to 499 lies only within rule r49, which covers 490 to below 500 and is the last
// one in the file.
constexpr const char* kFacts = "code=600000;price>=495;price<=499";

void Init() {
  if (zud_base::InitCfgRules(("folder=" + RuleFolder()).c_str(), nullptr) != 0) std::abort();
}

void BM_CachedRuleEvaluation(benchmark::State& state) {
  Init();
  // One category serves all iterations, so its cache survives from one evaluation to the next.
  int category = zud_base::CreateCfgCategory("bench", nullptr);
  for (auto _ : state) {
    zud_base::Rule rule;
    if (zud_base::GetCfgRule(category, "quote", kFacts, &rule) != 0) state.SkipWithError("miss");
    benchmark::DoNotOptimize(rule.id.data());
  }
  zud_base::DestroyCfgCategory(category);
}
BENCHMARK(BM_CachedRuleEvaluation);

void BM_RuleFileParsedEachTime(benchmark::State& state) {
  Init();
  for (auto _ : state) {
    // A new category starts with an empty cache, so the file is read and parsed again.
    int category = zud_base::CreateCfgCategory("bench", nullptr);
    zud_base::Rule rule;
    if (zud_base::GetCfgRule(category, "quote", kFacts, &rule) != 0) state.SkipWithError("miss");
    benchmark::DoNotOptimize(rule.id.data());
    zud_base::DestroyCfgCategory(category);
  }
}
BENCHMARK(BM_RuleFileParsedEachTime);

}  // namespace

int main(int argc, char** argv) {
  int result = zud_bench::RunWithRatios(argc, argv,
                                        {{"BM_CachedRuleEvaluation", "BM_RuleFileParsedEachTime"}});
  // Runs after the benchmarks because they read from this folder.
  std::system(("rm -rf " + RuleFolder()).c_str());
  return result;
}
