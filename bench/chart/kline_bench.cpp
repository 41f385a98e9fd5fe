// The real K-line screen (candles, volume, MA over the candles and a MACD pane; 1,000 day bars
// fed into its providers as a channel would) through the real chart host and native surface at
// 1200 x 600, pixel ratio 1, against QPainter painting the same figure list into a QImage of the
// same size:
//   klineFullRepaint    every window re-cut until the frame that shows it has been swapped
//   klinePanRepaint     1,000 of 1,001 bars shown, the window moved by one bar until its frame
//                       has been swapped: every row shown is read anew
//   klineCrosslineMove  a pointer move with the cross-line on until its frame has been swapped
//   klinePush400        a pushed bar with 400 bars shown until its frame has been swapped (its
//                       CPU time is the second column)
// Also prints the figure counts at 1,000 and 3,000 bars. Run under xvfb-run with
// QT_QPA_UPDATE_IDLE_TIME=0, or every frame waits for the 5 ms timer.
#include <benchmark/benchmark.h>

#include <QQuickItem>
#include <cstdio>

#include "chart/chartsurface.h"
#include "chart_screen.h"
#include "qml_bench_host.h"
#include "qpainter_figures.h"
#include "ratio_reporter.h"

namespace {

using zud_bench::Baseline;
using zud_bench::convert;

const int kWidth = 1200;
const int kHeight = 600;

zud_bench::ChartScreen* gScreen = nullptr;
ChartSurface* gSurface = nullptr;
ChartSurface* gCrossSurface = nullptr;

void call(const char* method) { QMetaObject::invokeMethod(gScreen->root(), method); }

void call(const char* method, int n) {
  QMetaObject::invokeMethod(gScreen->root(), method, Q_ARG(QVariant, n));
}

void settle() {
  const int painted = gSurface->framesPainted();
  gScreen->waitForFrame(gSurface, painted, gScreen->swaps());
}

void klineFullRepaint(benchmark::State& state) {
  call("show", 1000);
  settle();
  gScreen->timeCalls(state, gSurface, "changeData");
}

void klinePanRepaint(benchmark::State& state) {
  call("load", 1001);
  call("show", 1000);
  settle();
  gScreen->timeCalls(state, gSurface, "pan");
  call("load", 1000);
  settle();
}

void klineCrosslineMove(benchmark::State& state) {
  call("show", 1000);
  settle();
  gScreen->timeCrossLineMoves(state, gCrossSurface);
  gScreen->root()->setProperty("_mouseX", -1);
}

void klinePush400(benchmark::State& state) {
  call("show", 400);
  settle();
  gScreen->timeCalls(state, gSurface, "push");
}

Baseline* gBaseline = nullptr;

void qpainterFigures(benchmark::State& state) {
  for (auto _ : state) {
    gBaseline->paint();
    benchmark::DoNotOptimize(gBaseline->image.constBits());
  }
}

BENCHMARK(qpainterFigures)->Unit(benchmark::kMillisecond);
BENCHMARK(klineFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(klinePanRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(klineCrosslineMove)->Unit(benchmark::kMillisecond);
BENCHMARK(klinePush400)->Unit(benchmark::kMillisecond);

int figureCountAt(int bars) {
  call("load", bars);
  settle();
  settle();
  QVariant count;
  QMetaObject::invokeMethod(gScreen->root(), "figureCount", Q_RETURN_ARG(QVariant, count));
  return count.toInt();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QSG_RENDER_LOOP", "basic");
  qputenv("QT_SCALE_FACTOR", "1");
  zud_bench::QmlBenchHost host(argc, argv);
  {
    zud_bench::ChartScreen screen;
    if (!screen.open(QStringLiteral(KLINE_BENCH_SCREEN), kWidth, kHeight)) return 1;
    if (!screen.findSurfaces(&gSurface, &gCrossSurface)) return 1;
    gScreen = &screen;
    const int at3000 = figureCountAt(3000);
    const int at1000 = figureCountAt(1000);
    QVariant list;
    QMetaObject::invokeMethod(screen.root(), "figures", Q_RETURN_ARG(QVariant, list));
    Baseline baseline(kWidth, kHeight);
    baseline.figures = convert(list.toList());
    gBaseline = &baseline;
    std::printf("figures: 1,000 bars %d, 3,000 bars %d; QPainter baseline %zu\n", at1000, at3000,
                baseline.figures.size());
    zud_bench::RunWithRatios(argc, argv,
                             {{"klineFullRepaint", "qpainterFigures"},
                              {"klinePanRepaint", "qpainterFigures"},
                              {"klineCrosslineMove", "qpainterFigures"},
                              {"klinePush400", "qpainterFigures"}});
    gScreen = nullptr;
  }
  return 0;
}
