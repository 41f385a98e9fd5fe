// Creating and deleting 1,000 ContextComponents (the base of every chart, axis and screen part)
// against 1,000 plain items with the same children, the baseline. Both run in one engine with
// the program's resource trees and native types. Prints context components / plain items at the
// end; on a busy machine --benchmark_min_time=2 gives steadier figures.
#include <benchmark/benchmark.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <cstdio>
#include <memory>
#include <vector>

#include "qml_bench_host.h"
#include "ratio_reporter.h"

namespace {

const int kCount = 1000;

const char kChildren[] =
    "  width: 120; height: 30\n"
    "  Rectangle { anchors.fill: parent; color: \"white\" }\n"
    "  Text { anchors.centerIn: parent; text: \"SH600000\" }\n"
    "}\n";

QQmlEngine* engine = nullptr;

std::unique_ptr<QQmlComponent> component(const QByteArray& root) {
  auto result = std::make_unique<QQmlComponent>(engine);
  const QByteArray source =
      "import QtQuick 2.0\nimport \"qrc:/zud/core\"\n" + root + " {\n" + kChildren;
  result->setData(source, QUrl(QStringLiteral("qrc:/zud/bench/Bench.qml")));
  if (!result->isReady()) std::fprintf(stderr, "%s\n", qPrintable(result->errorString()));
  return result;
}

void createAndDelete(benchmark::State& state, QQmlComponent* of) {
  std::vector<QObject*> objects;
  objects.reserve(kCount);
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) objects.push_back(of->create());
    for (QObject* object : objects) delete object;
    objects.clear();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void plainItems(benchmark::State& state) {
  static std::unique_ptr<QQmlComponent> of = component("Item");
  createAndDelete(state, of.get());
}

void contextComponents(benchmark::State& state) {
  static std::unique_ptr<QQmlComponent> of = component("ContextComponent");
  createAndDelete(state, of.get());
}

BENCHMARK(plainItems)->Unit(benchmark::kMillisecond);
BENCHMARK(contextComponents)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  zud_bench::QmlBenchHost host(argc, argv);
  {
    QQmlEngine qmlEngine;
    qmlEngine.addImportPath(QStringLiteral("qrc:/"));
    engine = &qmlEngine;
    // The shared singletons (theme, tables, data channel, utilities) come to life once per
    // engine, on first use: not part of what is measured.
    delete component("ContextComponent")->create();
    zud_bench::RunWithRatios(argc, argv, {{"contextComponents", "plainItems"}});
    engine = nullptr;
  }
  return 0;
}
