// A shared configuration document from the manager's cache against a private document read
// and parsed from its file on every open, and that read against raw TinyXML loading the same
// file (goal: at most 1.2 times raw): the same key and file, measured in the same run.
#include <unistd.h>

#include <tinyxml.h>
#include <cstdlib>
#include <fstream>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
  int result = zud_bench::RunWithRatios(argc, argv,
                                        {{"BM_SafeConfigCached", "BM_ConfigParsedEachTime"},
                                         {"BM_ConfigParsedEachTime", "BM_RawTinyXmlLoad"}});
  std::system(("rm -rf " + ProgramFolder()).c_str());
  return result;
}
