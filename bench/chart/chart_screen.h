// A chart benchmark's screen in a view of its own, drawn by the basic render loop so that a
// frame is painted, rendered and swapped in one pass of the GUI thread.
#ifndef ZUD_BENCH_CHART_CHART_SCREEN_H_
#define ZUD_BENCH_CHART_CHART_SCREEN_H_

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <atomic>
#include <cstdio>

#include "chart/chartsurface.h"

namespace zud_bench {

class ChartScreen {
 public:
  // Loads the screen from a QML file, sized to the view, and shows it; false when it does not
  // load.
  bool open(const QString& file, int width, int height) {
    mView.engine()->addImportPath(QStringLiteral("qrc:/"));
    mView.setResizeMode(QQuickView::SizeRootObjectToView);
    mView.resize(width, height);
    QObject::connect(&mView, &QQuickWindow::frameSwapped, [this] { ++mSwaps; });
    mView.setSource(QUrl::fromLocalFile(file));
    if (!mView.rootObject()) {
      std::fprintf(stderr, "the bench screen did not load\n");
      return false;
    }
    mView.show();
    return true;
  }

  QQuickView& view() { return mView; }
  QQuickItem* root() const { return mView.rootObject(); }
  int swaps() const { return mSwaps.load(); }

  // The chart's own surface (a direct child of the root) and, when the screen has one, a
  // cross-line surface (of its two strips, which both repaint on every move, the last found);
  // false when either asked for is missing.
  bool findSurfaces(ChartSurface** chart, ChartSurface** crossLine = nullptr) {
    for (ChartSurface* surface : root()->findChildren<ChartSurface*>()) {
      if (surface->parentItem() == root())
        *chart = surface;
      else if (crossLine)
        *crossLine = surface;
    }
    if (!*chart || (crossLine && !*crossLine)) {
      std::fprintf(stderr, "no chart surfaces\n");
      return false;
    }
    return true;
  }

  // Spins the event loop until `surface` has painted past `paintedBefore` and a frame has been
  // swapped since `swapsBefore`.
  bool waitForFrame(ChartSurface* surface, int paintedBefore, int swapsBefore) const {
    for (int spins = 0; spins < 1000000; ++spins) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      if (surface->framesPainted() > paintedBefore && mSwaps.load() > swapsBefore) return true;
    }
    return false;
  }

  // Runs `change` and spins until the frame that shows it on `surface` has been swapped; false
  // when none comes.
  template <typename Change>
  bool frameAfter(ChartSurface* surface, Change change) const {
    const int painted = surface->framesPainted();
    const int swaps = mSwaps.load();
    change();
    return waitForFrame(surface, painted, swaps);
  }

  // Times calls of the root's `method`, each until the frame that shows it on `surface`.
  void timeCalls(benchmark::State& state, ChartSurface* surface, const char* method) const {
    QQuickItem* screen = root();
    for (auto _ : state) {
      if (!frameAfter(surface, [&] { QMetaObject::invokeMethod(screen, method); }))
        state.SkipWithError("no frame");
    }
  }

  // Times pointer moves along the cross line, 2 px apart and back after 400, each until the
  // cross-line surface's frame; a move that repainted the chart itself fails the run.
  void timeCrossLineMoves(benchmark::State& state, ChartSurface* crossLine) const {
    QQuickItem* screen = root();
    screen->setProperty("_enableCrossline", true);
    screen->setProperty("_mouseY", 100);
    const int chartPaints = screen->property("redrawCount").toInt();
    int step = 0;
    for (auto _ : state) {
      const bool shown =
          frameAfter(crossLine, [&] { screen->setProperty("_mouseX", 200 + (step++ % 400) * 2); });
      if (!shown) state.SkipWithError("no frame");
    }
    if (screen->property("redrawCount").toInt() != chartPaints)
      state.SkipWithError("a pointer move repainted the chart surface");
    screen->setProperty("_enableCrossline", false);
  }

 private:
  QQuickView mView;
  std::atomic<int> mSwaps{0};
};

}  // namespace zud_bench

#endif  // ZUD_BENCH_CHART_CHART_SCREEN_H_
