#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "benchmark/benchmark.h"
#include "log/file_appender.h"
#include "log/zud_log.h"
#include "ratio_reporter.h"

namespace {

// The run's folder of log files, removed when the run ends.
const std::string& ScratchFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/zud_log_bench_XXXXXX";
    return std::string(mkdtemp(pattern));
  }();
  return folder;
}

std::string ScratchFile(const char* name) {
  std::string path = ScratchFolder() + "/" + name;
  unlink(path.c_str());
  return path;
}

// Baseline: the same kind of record written with pwrite at the end of a file.
void BM_RawPwrite(benchmark::State& state) {
  std::string path = ScratchFile("raw.log");
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  off_t end = 0;
  int i = 0;
  char record[128];
  for (auto _ : state) {
    int n = snprintf(record, sizeof(record), "12.14 10:00:00.000 | message - record %d\r\n", ++i);
    end += pwrite(fd, record, static_cast<size_t>(n), end);
  }
  close(fd);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawPwrite);

// One category, one file appender: stamp, format, locks, size check and the write.
void BM_FileAppenderRecord(benchmark::State& state) {
  std::string path = ScratchFile("log.log");
  zud_base::ZudLog log;
  log.GetCategoryIns("bench")->AttachAppender(
      zud_base::FileAppender::CreateAppender("f", 0, true, path.c_str(), 1ull << 40));
  int i = 0;
  for (auto _ : state) log.OutputA(zud_base::LogFormat{1}, "record %d", ++i);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FileAppenderRecord);

// A logger without categories: no formatting at all.
void BM_CallWithoutCategories(benchmark::State& state) {
  zud_base::ZudLog log;
  int i = 0;
  for (auto _ : state) log.OutputA(zud_base::LogFormat{1}, "record %d", ++i);
}
BENCHMARK(BM_CallWithoutCategories);

// A category whose only appender takes errors: the record is formatted, then dropped.
void BM_CallNoAppenderTakes(benchmark::State& state) {
  std::string path = ScratchFile("errors.log");
  zud_base::ZudLog log;
  log.GetCategoryIns("bench")->AttachAppender(
      zud_base::FileAppender::CreateAppender("f", 3, false, path.c_str(), 1ull << 40));
  int i = 0;
  for (auto _ : state) log.OutputA(zud_base::LogFormat{1}, "record %d", ++i);
}
BENCHMARK(BM_CallNoAppenderTakes);

}  // namespace

int main(int argc, char** argv) {
  int result = zud_bench::RunWithRatios(argc, argv,
                                        {{"BM_FileAppenderRecord", "BM_RawPwrite"},
                                         {"BM_CallWithoutCategories", "BM_RawPwrite"},
                                         {"BM_CallNoAppenderTakes", "BM_RawPwrite"}});
  std::system(("rm -rf '" + ScratchFolder() + "'").c_str());
  return result;
}
