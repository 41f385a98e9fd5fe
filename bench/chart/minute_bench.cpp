// The real minute screen over six days (1,446 minutes) with the minute DDX shown, through the
// real chart host and native surface at 1200 x 600, pixel ratio 1, against QPainter painting the
// same figure list into a QImage of the same size:
//   minutePushSixDays   a pushed minute until the frame that shows it has been swapped
// Run under xvfb-run with QT_QPA_UPDATE_IDLE_TIME=0, or every frame waits for the 5 ms timer.
#include <benchmark/benchmark.h>

#include <QQuickItem>
#include <cstdio>

#include "chart/chartsurface.h"
#include "chart_screen.h"
#include "qml_bench_host.h"
#include "qpainter_figures.h"
#include "ratio_reporter.h"

namespace {

const int kWidth = 1200;
const int kHeight = 600;

zud_bench::ChartScreen* gScreen = nullptr;
ChartSurface* gSurface = nullptr;
zud_bench::Baseline* gBaseline = nullptr;

void call(const char* method) { QMetaObject::invokeMethod(gScreen->root(), method); }

void settle() {
  const int painted = gSurface->framesPainted();
  gScreen->waitForFrame(gSurface, painted, gScreen->swaps());
}

void minutePushSixDays(benchmark::State& state) {
  call("load");
  settle();
  gScreen->timeCalls(state, gSurface, "push");
}

void qpainterFigures(benchmark::State& state) {
  for (auto _ : state) {
    gBaseline->paint();
    benchmark::DoNotOptimize(gBaseline->image.constBits());
  }
}

BENCHMARK(qpainterFigures)->Unit(benchmark::kMillisecond);
BENCHMARK(minutePushSixDays)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QSG_RENDER_LOOP", "basic");
  qputenv("QT_SCALE_FACTOR", "1");
  zud_bench::QmlBenchHost host(argc, argv);
  {
    zud_bench::ChartScreen screen;
    if (!screen.open(QStringLiteral(MINUTE_BENCH_SCREEN), kWidth, kHeight)) return 1;
    if (!screen.findSurfaces(&gSurface)) return 1;
    gScreen = &screen;
    call("load");
    settle();
    settle();
    QVariant count;
    QMetaObject::invokeMethod(screen.root(), "figureCount", Q_RETURN_ARG(QVariant, count));
    QVariant ddx;
    QMetaObject::invokeMethod(screen.root(), "ddxFigureCount", Q_RETURN_ARG(QVariant, ddx));
    if (ddx.toInt() == 0) {
      std::fprintf(stderr, "the minute DDX is not shown\n");
      return 1;
    }
    QVariant list;
    QMetaObject::invokeMethod(screen.root(), "figures", Q_RETURN_ARG(QVariant, list));
    zud_bench::Baseline baseline(kWidth, kHeight);
    baseline.figures = zud_bench::convert(list.toList());
    gBaseline = &baseline;
    std::printf("figures: six days %d (minute DDX %d); QPainter baseline %zu\n", count.toInt(),
                ddx.toInt(), baseline.figures.size());
    zud_bench::RunWithRatios(argc, argv, {{"minutePushSixDays", "qpainterFigures"}});
    gScreen = nullptr;
  }
  return 0;
}
