// A line of the client log through each output, on the handlers' path (the level, the burst
// limit, the day's bound, then the bytes out), against the baseline of the line formatted alone,
// which any output must do. The program's request lines, which the burst limit never holds
// back, go to standard output (here /dev/null) and to the day's file. Prints the ratios at the
// end, and the lines written, so that a run under callgrind with
// --toggle-collect='*writeLines*' gives the instructions of one line.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <cstdio>

#include "ratio_reporter.h"
#include "settings/consolelog.h"
#include "settings/logfile.h"

namespace {

constexpr int kBatch = 64;
long long gLinesWritten = 0;

const QString& requestText() {
  static const QString text =
      QStringLiteral("DataChannel request: /quote/min?obj=SH600000&date=0&token=*** qid: \"1234\"");
  return text;
}

QMessageLogContext requestContext() {
  return QMessageLogContext(nullptr, 0, nullptr, lcRequest().categoryName());
}

// The lines of one iteration, on the real clock as the handlers take them.
__attribute__((noinline)) void writeLines(LogOutput& log) {
  const QMessageLogContext context = requestContext();
  for (int i = 0; i < kBatch; ++i)
    log.write(QtWarningMsg, context, requestText(), QDateTime::currentDateTime());
  gLinesWritten += kBatch;
}

void baseline(benchmark::State& state) {
  const QMessageLogContext context = requestContext();
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      QByteArray line = formatLogLine(QDateTime::currentDateTime(), "Warning:", context,
                                      logTextHead(requestText()))
                            .toLocal8Bit();
      line += '\n';
      benchmark::DoNotOptimize(line);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void standardOutput(benchmark::State& state) {
  std::FILE* sink = std::fopen("/dev/null", "w");
  {
    ConsoleLog log(LogDayBound::kDayBytes, sink);
    for (auto _ : state) writeLines(log);
  }
  std::fclose(sink);
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void daysFile(benchmark::State& state) {
  QTemporaryDir folder;
  // Past the day's bound lines are only counted: a bound no run reaches here.
  LogFile log(folder.path(), qint64(1) << 40);
  for (auto _ : state) writeLines(log);
  state.SetItemsProcessed(state.iterations() * kBatch);
}

BENCHMARK(baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(standardOutput)->Unit(benchmark::kMicrosecond);
BENCHMARK(daysFile)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  zud_bench::Initialize(&argc, argv);
  zud_bench::RatioReporter reporter({{"standardOutput", "baseline"}, {"daysFile", "baseline"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nlines written through the outputs: %lld\n", gLinesWritten);
  benchmark::Shutdown();
  return 0;
}
