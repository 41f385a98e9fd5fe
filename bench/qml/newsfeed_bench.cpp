// A news list's collection of nine pages of 50 items (three files of three pages, their times
// interleaved), merged page by page and sorted by time as the list does, against one plain sort
// of the same 450 items by time, the baseline. Both run in one engine with the program's
// resource trees. Prints merged and sorted / plain sort at the end.
#include <benchmark/benchmark.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QVariant>
#include <cstdio>
#include <memory>

#include "qml_bench_host.h"
#include "ratio_reporter.h"

namespace {

const char kSource[] = R"(
import QtQuick 2.0
import "qrc:/zud/js/NewsFeed.js" as NewsFeed

QtObject {
    // Page p of file f: 50 items whose times step back from a start of the file's own.
    property var pages: {
        var list = [];
        for (var f = 0; f < 3; ++f) {
            for (var p = 0; p < 3; ++p) {
                var data = [];
                for (var i = 0; i < 50; ++i) {
                    var minutes = 7 * (p * 50 + i) + 3 * f;
                    var day = 14 - Math.floor(minutes / 600);
                    var minute = minutes % 600;
                    var hh = 9 + Math.floor(minute / 60);
                    var mm = minute % 60;
                    data.push({ id: f + "_" + p + "_" + i, type: "3", title: "t" + i,
                                otime: "202612" + (day < 10 ? "0" : "") + day
                                       + (hh < 10 ? "0" : "") + hh + (mm < 10 ? "0" : "") + mm
                                       + "00", source: "", url: "" });
                }
                list.push(data);
            }
        }
        return list;
    }
    property var flat: [].concat.apply([], pages)

    function merged() {
        var collection = [];
        for (var i = 0; i < pages.length; ++i)
            Array.prototype.push.apply(collection, pages[i]);
        return NewsFeed.sortByTime(collection).length;
    }

    function plain() {
        return flat.slice().sort(function(a, b) {
            return a.otime < b.otime ? 1 : a.otime > b.otime ? -1 : 0;
        }).length;
    }
}
)";

QObject* subject = nullptr;

void run(benchmark::State& state, const char* method) {
  for (auto _ : state) {
    QVariant count;
    QMetaObject::invokeMethod(subject, method, Q_RETURN_ARG(QVariant, count));
    if (count.toInt() != 450) state.SkipWithError("not 450 items");
  }
  state.SetItemsProcessed(state.iterations() * 450);
}

void plainSort(benchmark::State& state) { run(state, "plain"); }
void mergedAndSorted(benchmark::State& state) { run(state, "merged"); }

BENCHMARK(plainSort)->Unit(benchmark::kMicrosecond);
BENCHMARK(mergedAndSorted)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  zud_bench::QmlBenchHost host(argc, argv);
  {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    std::unique_ptr<QObject> object =
        zud_bench::createFromSource(&engine, kSource, QStringLiteral("NewsFeedBench.qml"));
    if (!object) return 1;
    subject = object.get();
    zud_bench::RunWithRatios(argc, argv, {{"mergedAndSorted", "plainSort"}});
    subject = nullptr;
  }
  return 0;
}
