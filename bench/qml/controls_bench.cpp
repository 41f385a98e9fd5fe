// The controls on the hot paths of the screens, each against a baseline of the same run:
// 10,000 value changes of a Label against formatting the same values with formatStockText, and
// showing a kept page again against loading a page afresh through the page navigator. Pages are
// read from bench/qml/pages in place of the screens' own.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <cstdio>
#include <memory>

#include "qml_bench_host.h"
#include "ratio_reporter.h"

namespace {

// Every page of the route table is the bench page.
class BenchPageInterceptor : public QQmlAbstractUrlInterceptor {
 public:
  QUrl intercept(const QUrl& url, DataType type) override {
    if (type != QmlFile || url.scheme() != QLatin1String("qrc") ||
        !url.path().startsWith(QLatin1String("/zud/pages/")))
      return url;
    return QUrl::fromLocalFile(QStringLiteral(ZUD_BENCH_PAGES "/BenchPage.qml"));
  }
};

QQmlEngine* engine = nullptr;
QObject* labels = nullptr;
QObject* navigator = nullptr;

const char kLabels[] =
    "import QtQuick 2.0\n"
    "import \"qrc:/zud/controls\"\n"
    "import \"qrc:/zud/js/Util.js\" as Util\n"
    "Item {\n"
    "  property var values: {\n"
    "    var list = [];\n"
    "    for (var i = 0; i < 10000; ++i) list.push((i * 7919 % 1000003) * 1371.37 - 5e8);\n"
    "    return list;\n"
    "  }\n"
    "  Label { id: label; unit: \"万/亿\"; isAutoFormat: true; hasSign: true }\n"
    "  function changeLabel() {\n"
    "    for (var i = 0; i < values.length; ++i) label.value = values[i];\n"
    "    return label.text;\n"
    "  }\n"
    "  function formatTexts() {\n"
    "    var text;\n"
    "    for (var i = 0; i < values.length; ++i) text = Util.formatStockText(values[i], 2, "
    "\"万/亿\");\n"
    "    return text;\n"
    "  }\n"
    "}\n";

const char kNavigator[] =
    "import QtQuick 2.0\n"
    "import \"qrc:/zud/core\"\n"
    "PageNavigator {\n"
    "  width: 800; height: 600\n"
    "  function shownPath() { return currentPage ? currentPage.path : \"\" }\n"
    "}\n";

QObject* create(const char* source) {
  QQmlComponent component(engine);
  component.setData(source, QUrl(QStringLiteral("qrc:/zud/bench/Bench.qml")));
  QObject* object = component.create();
  if (!object) std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
  return object;
}

void call(QObject* object, const char* method) {
  QVariant result;
  QMetaObject::invokeMethod(object, method, Q_RETURN_ARG(QVariant, result));
  benchmark::DoNotOptimize(result);
}

void labelValueChanges(benchmark::State& state) {
  for (auto _ : state) call(labels, "changeLabel");
  state.SetItemsProcessed(state.iterations() * 10000);
}

void formatStockTexts(benchmark::State& state) {
  for (auto _ : state) call(labels, "formatTexts");
  state.SetItemsProcessed(state.iterations() * 10000);
}

// Navigates to path and waits until its page is shown.
bool show(const QString& path) {
  QMetaObject::invokeMethod(navigator, "push", Q_ARG(QVariant, path), Q_ARG(QVariant, QVariant()));
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    QVariant shown;
    QMetaObject::invokeMethod(navigator, "shownPath", Q_RETURN_ARG(QVariant, shown));
    if (shown.toString() == path) return true;
    if (timer.elapsed() > 10000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

// Two pages of otherLoader, each destroyed on leaving and loaded afresh on the next visit.
void freshPages(benchmark::State& state) {
  for (auto _ : state) {
    if (!show(QStringLiteral("/wode")) || !show(QStringLiteral("/xiaoxi"))) {
      state.SkipWithError("a page did not load");
      return;
    }
  }
}

// Two preloaded pages, kept hidden on leaving.
void keptPages(benchmark::State& state) {
  for (auto _ : state) {
    if (!show(QStringLiteral("/zixun")) || !show(QStringLiteral("/fankui"))) {
      state.SkipWithError("a page did not show");
      return;
    }
  }
}

BENCHMARK(formatStockTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(labelValueChanges)->Unit(benchmark::kMillisecond);
BENCHMARK(freshPages)->Unit(benchmark::kMillisecond);
BENCHMARK(keptPages)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  zud_bench::QmlBenchHost host(argc, argv);
  {
    QQmlEngine qmlEngine;
    BenchPageInterceptor pages;
    qmlEngine.setUrlInterceptor(&pages);
    qmlEngine.addImportPath(QStringLiteral("qrc:/"));
    engine = &qmlEngine;
    std::unique_ptr<QObject> labelRoot(create(kLabels));
    std::unique_ptr<QObject> navigatorRoot(create(kNavigator));
    labels = labelRoot.get();
    navigator = navigatorRoot.get();
    if (!labels || !navigator) return 1;
    // Preloads the kept pages, as the main window does after the first login.
    QMetaObject::invokeMethod(navigator, "pageInitialize");
    QElapsedTimer timer;
    timer.start();
    while (!navigator->property("isInitialized").toBool() && timer.elapsed() < 30000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    zud_bench::RunWithRatios(
        argc, argv, {{"labelValueChanges", "formatStockTexts"}, {"keptPages", "freshPages"}});
    navigator = nullptr;
    labels = nullptr;
    engine = nullptr;
  }
  return 0;
}
