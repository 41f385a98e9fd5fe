// The real K-line screen (candles, volume, MA over the candles and a MACD pane; 1,000 day bars
// fed into its providers as a channel would) through the real chart host and native surface at
// 1200 x 600, pixel ratio 1, against QPainter painting the same figure list into a QImage of the
// same size:
//   klineFullRepaint    every window re-cut until the frame that shows it has been swapped
//   klineCrosslineMove  a pointer move with the cross-line on until its frame has been swapped
//   klinePush400        a pushed bar with 400 bars shown until its frame has been swapped (its
//                       CPU time is the second column)
// Also prints the figure counts at 1,000 and 3,000 bars. Run under xvfb-run with
// QT_QPA_UPDATE_IDLE_TIME=0, or every frame waits for the 5 ms timer.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QtMath>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <vector>

#include "chartsurface.h"
#include "qml_bench_host.h"
#include "ratio_reporter.h"

namespace {

const int kWidth = 1200;
const int kHeight = 600;

QQuickView* gView = nullptr;
ChartSurface* gSurface = nullptr;
ChartSurface* gCrossSurface = nullptr;
std::atomic<int> gSwaps{0};

bool waitForFrame(ChartSurface* surface, int paintedBefore, int swapsBefore) {
  for (int spins = 0; spins < 1000000; ++spins) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (surface->framesPainted() > paintedBefore && gSwaps.load() > swapsBefore) return true;
  }
  return false;
}

void call(const char* method) { QMetaObject::invokeMethod(gView->rootObject(), method); }

void call(const char* method, int n) {
  QMetaObject::invokeMethod(gView->rootObject(), method, Q_ARG(QVariant, n));
}

void settle() {
  const int painted = gSurface->framesPainted();
  waitForFrame(gSurface, painted, gSwaps.load());
}

void klineFullRepaint(benchmark::State& state) {
  call("show", 1000);
  settle();
  for (auto _ : state) {
    const int painted = gSurface->framesPainted();
    const int swaps = gSwaps.load();
    call("changeData");
    if (!waitForFrame(gSurface, painted, swaps)) state.SkipWithError("no frame");
  }
}

void klineCrosslineMove(benchmark::State& state) {
  call("show", 1000);
  settle();
  QQuickItem* root = gView->rootObject();
  root->setProperty("_enableCrossline", true);
  root->setProperty("_mouseY", 100);
  const int chartPaints = root->property("redrawCount").toInt();
  int step = 0;
  for (auto _ : state) {
    const int painted = gCrossSurface->framesPainted();
    const int swaps = gSwaps.load();
    root->setProperty("_mouseX", 200 + (step++ % 400) * 2);
    if (!waitForFrame(gCrossSurface, painted, swaps)) state.SkipWithError("no frame");
  }
  if (root->property("redrawCount").toInt() != chartPaints)
    state.SkipWithError("a pointer move repainted the chart surface");
  root->setProperty("_enableCrossline", false);
  root->setProperty("_mouseX", -1);
}

void klinePush400(benchmark::State& state) {
  call("show", 400);
  settle();
  for (auto _ : state) {
    const int painted = gSurface->framesPainted();
    const int swaps = gSwaps.load();
    call("push");
    if (!waitForFrame(gSurface, painted, swaps)) state.SkipWithError("no frame");
  }
}

// One figure of the screen's list, ready for QPainter.
struct Figure {
  enum Kind { Line, Rect, Text, Path, Circle } kind;
  QPointF a, b;
  QRectF rect;
  QPolygonF points;
  QPen pen;
  QBrush fill;
  bool filled = false;
  QFont font;
  QString text;
  int align = 0;
  qreal radius = 0;
};

qreal aligned(qreal v) { return std::floor(v) + 0.5; }

QFont fontOf(const QString& css) {
  QFont font;
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("(\\d+)px \"([^\"]*)\"")).match(css);
  if (m.hasMatch()) {
    font.setPixelSize(m.captured(1).toInt());
    font.setFamily(m.captured(2));
  }
  return font;
}

std::vector<Figure> convert(const QVariantList& list) {
  std::vector<Figure> out;
  for (const QVariant& v : list) {
    const QVariantMap m = v.toMap();
    const QString name = m.value(QStringLiteral("name")).toString();
    const auto num = [&m](const char* key) { return m.value(QLatin1String(key)).toDouble(); };
    const auto colour = [&m](const char* key) {
      return QColor(m.value(QLatin1String(key)).toString());
    };
    Figure f;
    const qreal width = m.contains(QStringLiteral("lineWidth")) ? num("lineWidth") : 1;
    if (name == QLatin1String("Line")) {
      f.kind = Figure::Line;
      f.a = QPointF(aligned(num("x1")), aligned(num("y1")));
      f.b = QPointF(aligned(num("x2")), aligned(num("y2")));
      f.pen = QPen(colour("style"), width, Qt::SolidLine, Qt::FlatCap);
    } else if (name == QLatin1String("Rect")) {
      f.kind = Figure::Rect;
      f.rect = QRectF(aligned(num("x")), aligned(num("y")), std::floor(num("width")),
                      std::floor(num("height")))
                   .normalized();
      f.pen = QPen(colour("strokeStyle"), width);
      f.filled = m.contains(QStringLiteral("fillStyle"));
      f.fill = QBrush(colour("fillStyle"));
    } else if (name == QLatin1String("Text")) {
      f.kind = Figure::Text;
      f.a = QPointF(num("x"), num("y"));
      f.text = m.value(QStringLiteral("text")).toString();
      f.font = fontOf(m.value(QStringLiteral("fontStyle")).toString());
      f.pen = QPen(colour("fillStyle"));
      const QString align = m.value(QStringLiteral("align")).toString();
      f.align = align == QLatin1String("center") ? 1 : align == QLatin1String("right") ? 2 : 0;
    } else if (name == QLatin1String("Path")) {
      f.kind = Figure::Path;
      const QVariantList flat = m.value(QStringLiteral("points")).toList();
      for (int k = 0; k + 1 < flat.size(); k += 2)
        f.points.append(QPointF(aligned(flat[k].toDouble()), aligned(flat[k + 1].toDouble())));
      f.pen = QPen(colour("strokeStyle"), width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
      f.filled = m.contains(QStringLiteral("fillStyle"));
      f.fill = QBrush(colour("fillStyle"));
    } else if (name == QLatin1String("Circle")) {
      f.kind = Figure::Circle;
      f.a = QPointF(num("x"), num("y"));
      f.radius = num("radius");
      f.pen = QPen(colour("strokeStyle"), width);
      f.fill = QBrush(colour("fillStyle"));
    } else {
      continue;
    }
    out.push_back(f);
  }
  return out;
}

struct Baseline {
  QImage image{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
  std::vector<Figure> figures;

  void paint() {
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Figure& f : figures) {
      switch (f.kind) {
        case Figure::Line:
          p.setPen(f.pen);
          p.drawLine(f.a, f.b);
          break;
        case Figure::Rect:
          if (f.filled) p.fillRect(f.rect, f.fill);
          p.setPen(f.pen);
          p.setBrush(Qt::NoBrush);
          p.drawRect(f.rect);
          break;
        case Figure::Text: {
          p.setFont(f.font);
          p.setPen(f.pen);
          qreal x = f.a.x();
          if (f.align != 0) {
            const qreal w = p.fontMetrics().horizontalAdvance(f.text);
            x -= f.align == 1 ? w / 2 : w;
          }
          p.drawText(QPointF(x, f.a.y()), f.text);
          break;
        }
        case Figure::Path: {
          p.setPen(f.pen);
          p.drawPolyline(f.points);
          if (f.filled) {
            QPainterPath path;
            path.addPolygon(f.points);
            p.fillPath(path, f.fill);
          }
          break;
        }
        case Figure::Circle:
          p.setPen(f.pen);
          p.setBrush(f.fill);
          p.drawEllipse(f.a, f.radius, f.radius);
          p.setBrush(Qt::NoBrush);
          break;
      }
    }
  }
};

Baseline* gBaseline = nullptr;

void qpainterFigures(benchmark::State& state) {
  for (auto _ : state) {
    gBaseline->paint();
    benchmark::DoNotOptimize(gBaseline->image.constBits());
  }
}

BENCHMARK(qpainterFigures)->Unit(benchmark::kMillisecond);
BENCHMARK(klineFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(klineCrosslineMove)->Unit(benchmark::kMillisecond);
BENCHMARK(klinePush400)->Unit(benchmark::kMillisecond);

int figureCountAt(int bars) {
  call("load", bars);
  settle();
  settle();
  QVariant count;
  QMetaObject::invokeMethod(gView->rootObject(), "figureCount", Q_RETURN_ARG(QVariant, count));
  return count.toInt();
}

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
    view.setSource(QUrl::fromLocalFile(QStringLiteral(KLINE_BENCH_SCREEN)));
    if (!view.rootObject()) {
      std::fprintf(stderr, "the bench screen did not load\n");
      return 1;
    }
    view.show();
    for (ChartSurface* surface : view.rootObject()->findChildren<ChartSurface*>()) {
      if (surface->parentItem() == view.rootObject())
        gSurface = surface;
      else
        gCrossSurface = surface;
    }
    if (!gSurface || !gCrossSurface) {
      std::fprintf(stderr, "no chart surfaces\n");
      return 1;
    }
    gView = &view;
    const int at3000 = figureCountAt(3000);
    const int at1000 = figureCountAt(1000);
    QVariant list;
    QMetaObject::invokeMethod(view.rootObject(), "figures", Q_RETURN_ARG(QVariant, list));
    Baseline baseline;
    baseline.figures = convert(list.toList());
    gBaseline = &baseline;
    std::printf("figures: 1,000 bars %d, 3,000 bars %d; QPainter baseline %zu\n", at1000, at3000,
                baseline.figures.size());
    zud_bench::RunWithRatios(argc, argv,
                             {{"klineFullRepaint", "qpainterFigures"},
                              {"klineCrosslineMove", "qpainterFigures"},
                              {"klinePush400", "qpainterFigures"}});
    gView = nullptr;
  }
  return 0;
}
