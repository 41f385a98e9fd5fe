// The mini intraday chart (300 x 180, a full day of 241 minutes) through the real compact
// charts and native surfaces, against QPainter painting the same figures into a QImage of the
// same size:
//   pushRepaint   a pushed minute merged by the provider until the frame that shows it has
//                 been swapped (both the price and the volume chart paint again)
// Afterwards three mini charts are each pushed once a second for a few seconds and the share
// of one CPU the process used is printed. Run under xvfb-run with QT_QPA_UPDATE_IDLE_TIME=0.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "chart/chartsurface.h"
#include "qml_bench_host.h"
#include "ratio_reporter.h"

namespace {

const int kWidth = 300;
const int kHeight = 180;
const int kMinutes = 241;

QQuickView* gView = nullptr;
std::atomic<int> gSwaps{0};
QList<ChartSurface*> gFirstSurfaces;  // the first chart's price and volume surfaces

bool waitForFrames(const QVector<int>& paintedBefore, int swapsBefore) {
  for (int spins = 0; spins < 1000000; ++spins) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    bool all = gSwaps.load() > swapsBefore;
    for (int i = 0; all && i < gFirstSurfaces.size(); ++i)
      all = gFirstSurfaces[i]->framesPainted() > paintedBefore[i];
    if (all) return true;
  }
  return false;
}

QVector<int> paintedNow() {
  QVector<int> counts;
  for (ChartSurface* s : gFirstSurfaces) counts.append(s->framesPainted());
  return counts;
}

void pushRepaint(benchmark::State& state) {
  QQuickItem* root = gView->rootObject();
  for (auto _ : state) {
    const QVector<int> painted = paintedNow();
    const int swaps = gSwaps.load();
    QMetaObject::invokeMethod(root, "push", Q_ARG(QVariant, 0));
    if (!waitForFrames(painted, swaps)) state.SkipWithError("no frame");
  }
}

// The mini chart's figures drawn straight with QPainter: grid, price and average paths, volume
// lines and the labels, in the layout of the component (left margin 30, plot 120 px high,
// volume 60 px with 14 px of time labels).
struct Baseline {
  QImage image{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};

  void paint(int version) {
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const qreal left = 30, plot = kWidth - left, per = plot / kMinutes;
    const qreal priceH = 120, volTop = 120, volH = 60 - 14;
    const auto x = [&](int i) { return std::floor(left + (i + 0.5) * per) + 0.5; };
    const auto price = [&](int i) {
      const int v = i == kMinutes - 1 ? version : 0;
      return 10 * (1 + 0.012 * std::sin((i + v) / 20.0) + 0.002 * std::sin(double(i + v)));
    };
    const auto yPrice = [&](double value) {
      return std::floor(priceH * (10.18 - value) / 0.36) + 0.5;
    };
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(10);
    p.setFont(font);
    QPen grid(QColor("#eeeeee"), 1, Qt::SolidLine, Qt::FlatCap);
    for (int k = 0; k < 5; ++k) {
      p.setPen(k == 2 ? QPen(QColor("#AEC1DA"), 1) : grid);
      const qreal y = std::floor(12 + k * 24.0) + 0.5;
      p.drawLine(QPointF(left, y), QPointF(kWidth, y));
      p.setPen(QColor(k < 2 ? "#ee2c2c" : k == 2 ? "#222222" : "#1ca049"));
      p.drawText(QPointF(0, y + 5), QString::number(10.12 - k * 0.06, 'f', 2));
    }
    for (int k = 0; k < 5; ++k) {
      const qreal tx = std::floor(left + k * plot / 4) + 0.5;
      p.setPen(grid);
      p.drawLine(QPointF(tx, 0), QPointF(tx, priceH));
      p.drawLine(QPointF(tx, volTop), QPointF(tx, volTop + volH));
      p.setPen(QColor("#222222"));
      p.drawText(QPointF(tx - 12, kHeight - 2), QStringLiteral("10:30"));
    }
    QPolygonF prices, averages;
    for (int i = 0; i < kMinutes; ++i) {
      prices.append(QPointF(x(i), yPrice(price(i))));
      averages.append(QPointF(x(i), yPrice(10 * (1 + 0.006 * std::sin(i / 30.0)))));
    }
    p.setPen(QPen(QColor("#3e6ac5"), 1, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPolyline(prices);
    p.setPen(QPen(QColor("#ff8800"), 1, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPolyline(averages);
    p.setPen(QPen(QColor("#aec1da"), 2));
    p.drawLine(QPointF(left, volTop), QPointF(kWidth, volTop));
    for (int i = 0; i < kMinutes; ++i) {
      const double volume = 1000 + 800 * std::fabs(std::sin(i / 7.0));
      p.setPen(QPen(QColor(price(i) >= (i ? price(i - 1) : 10) ? "#ee2c2c" : "#1ca049"), 1));
      p.drawLine(QPointF(x(i), std::floor(volTop + volH * (1980 - volume) / 1980) + 0.5),
                 QPointF(x(i), volTop + volH));
    }
    p.setPen(QColor("#222222"));
    p.drawText(QPointF(0, volTop + 10), QStringLiteral("19.80"));
  }
};

Baseline* gBaseline = nullptr;

void qpainterMiniFigures(benchmark::State& state) {
  int version = 0;
  for (auto _ : state) {
    gBaseline->paint(++version);
    benchmark::DoNotOptimize(gBaseline->image.constBits());
  }
}

BENCHMARK(qpainterMiniFigures)->Unit(benchmark::kMicrosecond);
BENCHMARK(pushRepaint)->Unit(benchmark::kMicrosecond);

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// Three charts pushed once a second each, spread over the second as the gateway's pushes are.
void printCpuShare(QQuickItem* root, int seconds) {
  QTimer timer;
  int next = 0;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QMetaObject::invokeMethod(root, "push", Q_ARG(QVariant, next));
    next = (next + 1) % 3;
  });
  timer.start(1000 / 3);
  QElapsedTimer wall;
  wall.start();
  const double cpuBefore = processCpuSeconds();
  QEventLoop loop;
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
  const double cpu = processCpuSeconds() - cpuBefore;
  std::printf("three mini charts, each pushed once a second for %d s: %.2f %% of one CPU\n",
              seconds, 100.0 * cpu / (wall.elapsed() / 1000.0));
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QSG_RENDER_LOOP", "basic");
  qputenv("QT_SCALE_FACTOR", "1");
  zud_bench::QmlBenchHost host(argc, argv);
  {
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    // One chart in the window while the ratio is measured; all three for the CPU share.
    view.resize(kWidth, kHeight);
    QObject::connect(&view, &QQuickWindow::frameSwapped, [] { ++gSwaps; });
    view.setSource(QUrl::fromLocalFile(QStringLiteral(MINICHART_BENCH_SCREEN)));
    QQuickItem* root = view.rootObject();
    if (!root) {
      std::fprintf(stderr, "the bench screen did not load\n");
      return 1;
    }
    view.show();
    for (int k = 0; k < 3; ++k) QMetaObject::invokeMethod(root, "fillDay", Q_ARG(QVariant, k));
    QQuickItem* first = root->childItems().value(0);
    for (ChartSurface* s : first->findChildren<ChartSurface*>()) {
      if (s->objectName() == QLatin1String("chartSurface") && s->isVisible())
        gFirstSurfaces.append(s);
    }
    if (gFirstSurfaces.size() != 2) {
      std::fprintf(stderr, "expected the price and the volume surface, found %d\n",
                   int(gFirstSurfaces.size()));
      return 1;
    }
    gView = &view;
    waitForFrames(paintedNow(), gSwaps.load());
    Baseline baseline;
    baseline.paint(0);
    gBaseline = &baseline;
    zud_bench::RunWithRatios(argc, argv, {{"pushRepaint", "qpainterMiniFigures"}});
    view.resize(3 * kWidth, kHeight);
    printCpuShare(root, 6);
    gView = nullptr;
  }
  return 0;
}
