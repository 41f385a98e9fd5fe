// One K-line-like screen (1,000 bars as wicks, six 1,000-point lines, volume and a MACD-like
// pane; about 3,000 figures) through the real chart host and native surface at 1200 x 600,
// pixel ratio 1, against QPainter painting the same figures into a QImage of the same size:
//   fullRepaint    a data change until the frame that shows it has been swapped
//   replay         a paint of the cached figures until its frame has been swapped
//   crosslineMove  a pointer move with the cross-line on until its frame has been swapped
// Run under xvfb-run with QT_QPA_UPDATE_IDLE_TIME=0, or every frame waits for the 5 ms timer.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQuickItem>
#include <QtMath>
#include <cmath>
#include <cstdio>

#include "chart/chartsurface.h"
#include "chart_screen.h"
#include "qml_bench_host.h"
#include "ratio_reporter.h"

namespace {

const int kBars = 1000;
const int kWidth = 1200;
const int kHeight = 600;

zud_bench::ChartScreen* gScreen = nullptr;
ChartSurface* gSurface = nullptr;
ChartSurface* gCrossSurface = nullptr;

void fullRepaint(benchmark::State& state) { gScreen->timeCalls(state, gSurface, "changeData"); }

void replay(benchmark::State& state) { gScreen->timeCalls(state, gSurface, "requestPaint"); }

void crosslineMove(benchmark::State& state) { gScreen->timeCrossLineMoves(state, gCrossSurface); }

// The same figures drawn straight with QPainter: the screen's wicks, lines and panes.
struct Baseline {
  QImage image{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
  int figures = 0;

  void paint(int version) {
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    figures = 0;
    const qreal left = 60, plot = kWidth - 120, per = plot / kBars;
    const qreal mainTop = 22, mainH = 290 - 22, volTop = 290, volH = 145, macdTop = 435,
                macdH = 145;
    const auto x = [&](int i) { return std::floor(left + (i + 0.5) * per) + 0.5; };
    const QColor up("#ee2c2c"), down("#1ca049"), grid("#eeeeee");
    // Grid and labels as the axes draw them.
    QPen gridPen(grid, 1, Qt::SolidLine, Qt::FlatCap);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(13);
    p.setFont(font);
    for (qreal y = 0; y < 580; y += 30) {
      p.setPen(gridPen);
      p.drawLine(QPointF(left, y + 0.5), QPointF(left + plot, y + 0.5));
      p.setPen(QPen(QColor("#222222"), 0));
      p.drawText(QPointF(10, y + 6), QStringLiteral("100.00"));
      p.drawText(QPointF(left + plot + 10, y + 6), QStringLiteral("100.00"));
      figures += 3;
    }
    for (int i = 0; i < kBars; ++i) {
      const qreal mid = 100 + 10 * std::sin((i + version) / 40.0);
      const qreal y1 = mainTop + mainH * (112 - (mid + 2)) / 24;
      const qreal y2 = mainTop + mainH * (112 - (mid - 2)) / 24;
      p.setPen(QPen(mid >= 100 ? up : down, 1, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(QPointF(x(i), std::floor(y1) + 0.5), QPointF(x(i), std::floor(y2) + 0.5));
      ++figures;
    }
    const char* colors[] = {"#222222", "#ff8802", "#d3141a", "#4ca92a", "#3e6ac5", "#e66de6"};
    for (int k = 0; k < 6; ++k) {
      QPolygonF line;
      line.reserve(kBars);
      for (int i = 0; i < kBars; ++i) {
        const qreal mid = 100 + 10 * std::sin((i + version) / 40.0) + k * 0.5;
        line.append(QPointF(x(i), std::floor(mainTop + mainH * (112 - mid) / 24) + 0.5));
      }
      p.setPen(QPen(QColor(colors[k]), 1, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
      p.drawPolyline(line);
      ++figures;
    }
    for (int i = 0; i < kBars; ++i) {
      const qreal volume = 1000 + 500 * std::sin((i + version) / 7.0);
      p.setPen(QPen(up, 1, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(QPointF(x(i), std::floor(volTop + volH * (1500 - volume) / 1500) + 0.5),
                 QPointF(x(i), std::floor(volTop + volH) + 0.5));
      ++figures;
    }
    QPolygonF diff, dea;
    for (int i = 0; i < kBars; ++i) {
      const qreal value = std::sin((i + version) / 15.0);
      const auto y = [&](qreal v) { return std::floor(macdTop + macdH * (1.2 - v) / 2.4) + 0.5; };
      p.setPen(QPen(value >= 0 ? up : down, 1, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(QPointF(x(i), y(0)), QPointF(x(i), y(value)));
      diff.append(QPointF(x(i), y(value * 0.8)));
      dea.append(QPointF(x(i), y(value * 0.6)));
      ++figures;
    }
    p.setPen(QPen(QColor("#3e6ac5"), 1, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPolyline(diff);
    p.setPen(QPen(QColor("#ff8802"), 1, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPolyline(dea);
    figures += 2;
  }
};

Baseline* gBaseline = nullptr;

void qpainterFigures(benchmark::State& state) {
  int version = 0;
  for (auto _ : state) {
    gBaseline->paint(++version);
    benchmark::DoNotOptimize(gBaseline->image.constBits());
  }
}

BENCHMARK(qpainterFigures)->Unit(benchmark::kMillisecond);
BENCHMARK(fullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(replay)->Unit(benchmark::kMillisecond);
BENCHMARK(crosslineMove)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Polish, paint, render and swap in one pass of the GUI thread, so a frame is measurable.
  qputenv("QSG_RENDER_LOOP", "basic");
  qputenv("QT_SCALE_FACTOR", "1");
  zud_bench::QmlBenchHost host(argc, argv);
  {
    zud_bench::ChartScreen screen;
    if (!screen.open(QStringLiteral(CHART_BENCH_SCREEN), kWidth, kHeight)) return 1;
    if (!screen.findSurfaces(&gSurface, &gCrossSurface)) return 1;
    gScreen = &screen;
    const int painted = gSurface->framesPainted();
    gScreen->waitForFrame(gSurface, painted - 1, -1);
    QMetaObject::invokeMethod(screen.root(), "changeData");
    gScreen->waitForFrame(gSurface, gSurface->framesPainted(), gScreen->swaps());
    Baseline baseline;
    baseline.paint(0);
    gBaseline = &baseline;
    QVariant figureCount;
    QMetaObject::invokeMethod(screen.root(), "figureCount", Q_RETURN_ARG(QVariant, figureCount));
    std::printf("figures: screen %d (kept natively in %d lists), QPainter baseline %d\n",
                figureCount.toInt(), gSurface->keptListCount(), baseline.figures);
    zud_bench::RunWithRatios(argc, argv,
                             {{"fullRepaint", "qpainterFigures"},
                              {"replay", "qpainterFigures"},
                              {"crosslineMove", "qpainterFigures"}});
    gScreen = nullptr;
  }
  return 0;
}
