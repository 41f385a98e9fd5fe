// Two costs of the quote panels against their baselines, in one engine with the program's
// resource trees and native types:
// - ten new ticks pushed into a tick list of 50,000 against into one of 100 (goal: at most
//   1.5 times);
// - one snapshot answer through the Level-2 detail side bar and its frame on the software
//   renderer against the same number of texts in plain Text items (goal: at most 2 times).
// Prints the ratios at the end.
#include <benchmark/benchmark.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>
#include <memory>

#include "qml_bench_host.h"
#include "ratio_reporter.h"

namespace {

QQmlEngine* engine = nullptr;
QQuickWindow* window = nullptr;

QObject* create(const char* file) {
  QQmlComponent component(
      engine, QUrl::fromLocalFile(QStringLiteral(ZUD_QUOTE_BENCH "/") + QLatin1String(file)));
  QObject* object = component.create();
  if (!object) std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
  return object;
}

void call(QObject* object, const char* method, int count = -1) {
  if (count < 0)
    QMetaObject::invokeMethod(object, method);
  else
    QMetaObject::invokeMethod(object, method, Q_ARG(QVariant, count));
}

void pushTen(benchmark::State& state, int held) {
  std::unique_ptr<QObject> list(create("TickBench.qml"));
  call(list.get(), "fill", held);
  for (auto _ : state) {
    call(list.get(), "pushTen");
    state.PauseTiming();
    call(list.get(), "trim", held);
    state.ResumeTiming();
  }
}

void pushIntoHundred(benchmark::State& state) { pushTen(state, 100); }
void pushIntoFiftyThousand(benchmark::State& state) { pushTen(state, 50000); }

// One answer and the frame that shows it.
void answerAndFrame(benchmark::State& state, const char* file) {
  std::unique_ptr<QObject> object(create(file));
  auto* item = qobject_cast<QQuickItem*>(object.get());
  item->setParentItem(window->contentItem());
  window->grabWindow();
  for (auto _ : state) {
    call(object.get(), "answer");
    window->grabWindow();
  }
  item->setParentItem(nullptr);
}

void plainTexts(benchmark::State& state) { answerAndFrame(state, "PlainTextsBench.qml"); }
void detailSideBar(benchmark::State& state) { answerAndFrame(state, "SideBarBench.qml"); }

BENCHMARK(pushIntoHundred)->Unit(benchmark::kMicrosecond);
BENCHMARK(pushIntoFiftyThousand)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainTexts)->Unit(benchmark::kMicrosecond);
BENCHMARK(detailSideBar)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  zud_bench::QmlBenchHost host(argc, argv);
  {
    QQmlEngine qmlEngine;
    qmlEngine.addImportPath(QStringLiteral("qrc:/"));
    engine = &qmlEngine;
    QQuickWindow quickWindow;
    quickWindow.resize(300, 900);
    window = &quickWindow;
    zud_bench::RunWithRatios(
        argc, argv,
        {{"pushIntoFiftyThousand", "pushIntoHundred"}, {"detailSideBar", "plainTexts"}});
    window = nullptr;
    engine = nullptr;
  }
  return 0;
}
