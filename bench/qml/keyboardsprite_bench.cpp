// One keystroke in the quick-search popup: local matching and the rows written in place into a
// 60-row list shown by its view (the local matches, the separator and the instruments of the
// answer), against the baseline of clearing the same list model and filling it again with the
// same 60 rows. Each iteration alternates between two inputs so that every row changes. Both run
// in the popup itself, with its view rendered after every change. Prints in place / cleared and
// refilled at the end.
#include <benchmark/benchmark.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QVariant>
#include <cstdio>
#include <memory>

#include "qml_bench_host.h"
#include "ratio_reporter.h"

namespace {

const char kPage[] = R"(
import QtQuick 2.7
import QtQuick.Window 2.2
import "qrc:/zud/components"

Window {
    id: page
    width: 302
    height: 370
    visible: true

    readonly property var inputs: ["6", "61"]
    // Per input: the answer that fills the list to 60 rows, and the 60 rows it shows.
    property var answers: []
    property var shownRows: []

    KeyboardSprite { id: sprite }

    function hits(keyword, count) {
        var list = [];
        for (var i = 0; i < count; ++i) {
            var code = String(600000 + i * 7 + keyword.length);
            list.push({ DaiMa: "SH" + code, MingCheng: "股票" + code, ShuXing: "股票" });
        }
        return [{ GuanJianZi: keyword, JieGuo: [{ LeiXing: 6, ShuJu: list }] }];
    }

    function prepare() {
        sprite.show("");
        for (var i = 0; i < inputs.length; ++i) {
            sprite.__onInput(inputs[i]);
            answers.push(hits(inputs[i], 60 - sprite.__currentModelCount));
            sprite.__onAnswer(answers[i]);
            var rows = [];
            for (var r = 0; r < sprite.listModel.count; ++r) {
                var row = sprite.listModel.get(r);
                rows.push({ DaiMa: row.DaiMa, MingCheng: row.MingCheng, ShuXing: row.ShuXing,
                            Type: row.Type });
            }
            shownRows.push(rows);
        }
        sprite.queryTimer.stop();
        return sprite.listModel.count;
    }

    function keystroke(index) {
        // A text equal to the last search would search nothing.
        if (sprite.searchedText === inputs[index])
            index = 1 - index;
        sprite.__onInput(inputs[index]);
        sprite.__onAnswer(answers[index]);
        sprite.queryTimer.stop();
        return sprite.listModel.count;
    }

    function refill(index) {
        var rows = shownRows[index];
        sprite.listModel.clear();
        for (var i = 0; i < rows.length; ++i)
            sprite.listModel.append(rows[i]);
        return sprite.listModel.count;
    }
}
)";

QQuickWindow* page = nullptr;

int call(const char* function, int index) {
  QVariant rows;
  QMetaObject::invokeMethod(page, function, Q_RETURN_ARG(QVariant, rows), Q_ARG(QVariant, index));
  return rows.toInt();
}

void run(benchmark::State& state, const char* function) {
  int index = 0;
  for (auto _ : state) {
    index = 1 - index;
    if (call(function, index) != 60) state.SkipWithError("the list does not hold 60 rows");
    // The view lays out and draws the rows it shows.
    benchmark::DoNotOptimize(page->grabWindow());
  }
}

void inPlaceKeystroke(benchmark::State& state) { run(state, "keystroke"); }
void clearedAndRefilled(benchmark::State& state) { run(state, "refill"); }

BENCHMARK(inPlaceKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(clearedAndRefilled)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  zud_bench::QmlBenchHost host(argc, argv);
  {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    std::unique_ptr<QObject> root = zud_bench::createFromSource(
        &engine, kPage, QStringLiteral("KeyboardSpriteBench.qml"));
    page = qobject_cast<QQuickWindow*>(root.get());
    if (!page) return 1;
    QVariant rows;
    QMetaObject::invokeMethod(page, "prepare", Q_RETURN_ARG(QVariant, rows));
    if (rows.toInt() != 60) {
      std::fprintf(stderr, "the popup holds %d rows, not 60\n", rows.toInt());
      return 1;
    }
    zud_bench::RunWithRatios(argc, argv, {{"inPlaceKeystroke", "clearedAndRefilled"}});
    page = nullptr;
  }
  return 0;
}
