// The real minute screen over six days (1,446 minutes) with the minute DDX shown, through the
// real chart host and native surface at 1200 x 600, pixel ratio 1, against QPainter painting the
// same figure list into a QImage of the same size:
//   minutePushSixDays   a pushed minute until the frame that shows it has been swapped
// Run under xvfb-run with QT_QPA_UPDATE_IDLE_TIME=0, or every frame waits for the 5 ms timer.
#include <benchmark/benchmark.h>

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <atomic>
#include <cstdio>

#include "chartsurface.h"
#include "qml_bench_host.h"
#include "qpainter_figures.h"
#include "ratio_reporter.h"

namespace {

const int kWidth = 1200;
const int kHeight = 600;

QQuickView* gView = nullptr;
ChartSurface* gSurface = nullptr;
std::atomic<int> gSwaps{0};
zud_bench::Baseline* gBaseline = nullptr;

bool waitForFrame(int paintedBefore, int swapsBefore) {
  for (int spins = 0; spins < 1000000; ++spins) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (gSurface->framesPainted() > paintedBefore && gSwaps.load() > swapsBefore) return true;
  }
  return false;
}

void call(const char* method) { QMetaObject::invokeMethod(gView->rootObject(), method); }

void settle() {
  const int painted = gSurface->framesPainted();
  waitForFrame(painted, gSwaps.load());
}

void minutePushSixDays(benchmark::State& state) {
  call("load");
  settle();
  for (auto _ : state) {
    const int painted = gSurface->framesPainted();
    const int swaps = gSwaps.load();
    call("push");
    if (!waitForFrame(painted, swaps)) state.SkipWithError("no frame");
  }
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
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(kWidth, kHeight);
    QObject::connect(&view, &QQuickWindow::frameSwapped, [] { ++gSwaps; });
    view.setSource(QUrl::fromLocalFile(QStringLiteral(MINUTE_BENCH_SCREEN)));
    if (!view.rootObject()) {
      std::fprintf(stderr, "the bench screen did not load\n");
      return 1;
    }
    view.show();
    for (ChartSurface* surface : view.rootObject()->findChildren<ChartSurface*>()) {
      if (surface->parentItem() == view.rootObject()) gSurface = surface;
    }
    if (!gSurface) {
      std::fprintf(stderr, "no chart surface\n");
      return 1;
    }
    gView = &view;
    call("load");
    settle();
    settle();
    QVariant count;
    QMetaObject::invokeMethod(view.rootObject(), "figureCount", Q_RETURN_ARG(QVariant, count));
    QVariant list;
    QMetaObject::invokeMethod(view.rootObject(), "figures", Q_RETURN_ARG(QVariant, list));
    zud_bench::Baseline baseline(kWidth, kHeight);
    baseline.figures = zud_bench::convert(list.toList());
    gBaseline = &baseline;
    std::printf("figures: six days %d; QPainter baseline %zu\n", count.toInt(),
                baseline.figures.size());
    zud_bench::RunWithRatios(argc, argv, {{"minutePushSixDays", "qpainterFigures"}});
    gView = nullptr;
  }
  return 0;
}
