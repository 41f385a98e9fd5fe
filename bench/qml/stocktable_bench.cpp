// The quote grid's costs, each against a baseline of the same run:
//  - a formatting pass over 40 rows x 25 columns with nothing changed / the first pass (goal 0.5);
//  - a model update and its formatting pass with 10,000 rows / with 100 rows (goal 1.2);
//  - formatting passes during 10 s of a model replaced every 100 ms / one per replacement;
//  - CPU time of 120 cells flashing once a second / the same scene with OpacityAnimator (goal 3),
//    for cells of their own with HighlightAnimation and for the grid's painted rows.
// Runs in one engine with the program's resource trees and native types.
#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <memory>

#include "qml_bench_host.h"
#include "ratio_reporter.h"

namespace {

QQmlEngine* engine = nullptr;

// Rows and columns for the worker and the grid, built once in script.
const char kFixture[] = R"(
import QtQuick 2.7
import "qrc:/zud/controls"
import "qrc:/zud/js/TableWorker.js" as TableWorker

Item {
    id: root
    width: 1200; height: 40 * 30 + 60
    property var columns: []
    property var rows40: []
    property var first: []
    property var models: ({})
    property int passes: 0

    function makeRows(n, shift) {
        var rows = [];
        for (var i = 0; i < n; ++i) {
            var row = { Obj: "SH" + (600000 + i), ZuoShou: 10, XiaoShuWei: 2 };
            for (var c = 0; c < 25; ++c)
                row["F" + c] = 10 + (i + c + shift) % 97 / 10;
            rows.push(row);
        }
        return rows;
    }
    function setUp() {
        var cols = [];
        for (var c = 0; c < 25; ++c)
            cols.push({ field: "F" + c, precision: -1, updownStyle: true, compareField: "ZuoShou",
                        highlightPolicy: "updown", unit: c % 3 === 0 ? "万/亿" : "" });
        columns = cols;
        rows40 = makeRows(40, 0);
        first = TableWorker.handleData({ columns: columns, lastData: [], currentData: rows40,
                                         idField: "Obj" });
        var gridColumns = [];
        for (var k = 0; k < 25; ++k)
            gridColumns.push(columnComponent.createObject(root, { field: "F" + k }));
        grid.columns = gridColumns;
    }
    // The large models live only for the grid's benchmarks: a larger heap makes every
    // collection of the worker's garbage dearer.
    function ensureModels() {
        if (!models["100"])
            models = { "100": [makeRows(100, 0), makeRows(100, 1)],
                       "10000": [makeRows(10000, 0), makeRows(10000, 1)] };
    }
    function firstPass() {
        return TableWorker.handleData({ columns: columns, lastData: [], currentData: rows40,
                                        idField: "Obj" }).length;
    }
    function unchangedPass() {
        return TableWorker.handleData({ columns: columns, lastData: first, currentData: rows40,
                                        idField: "Obj" }).length;
    }
    function update(size, turn) {
        grid.model = models[size][turn % 2];
        grid._format();
    }
    function replace(turn) {
        grid.model = models["100"][turn % 2];
    }

    Component { id: columnComponent; StockTableColumn { updownStyle: true; compareField: "ZuoShou"; highlightPolicy: "updown" } }
    StockTable { id: grid; anchors.fill: parent; on_ShowRowDataChanged: root.passes++ }
}
)";

// Twelve columns of 80 by ten rows of 30 fill the 960 x 300 window of cpuSeconds exactly. The
// timer only sets the opacity to 1; the fade back is left to HighlightAnimation. triggeredOnStart
// makes the cells flash at once, then every second.
const char kFlashScene[] = R"(
import QtQuick 2.7
import "qrc:/zud/controls"
Grid {
    columns: 12
    Repeater {
        model: 120
        Rectangle {
            width: 80; height: 30; color: "white"
            Rectangle { id: bg; anchors.fill: parent; color: "#ffcece"; opacity: 0 }
            HighlightAnimation { target: bg }
            Timer { interval: 1000; repeat: true; running: true; triggeredOnStart: true
                    onTriggered: bg.opacity = 1 }
        }
    }
}
)";

// The grid's own flashing: ten painted rows of twelve cells, each cell flashing once a second.
const char kPaintedFlashScene[] = R"(
import QtQuick 2.7
import Zud.Grid 1.0
Column {
    Repeater {
        model: 10
        StockTableRowPainter {
            id: painter
            width: 960; height: 30
            property int turn: 0
            columns: {
                var places = [];
                for (var i = 0; i < 12; ++i)
                    places.push({ x: i * 80, width: 80, laidOut: true, painted: true,
                                  align: Text.AlignRight, fontSize: 14, fontWeight: Font.Normal,
                                  textColor: "black", normalColor: "black", upColor: "red",
                                  downColor: "green", updownStyle: true, flashes: true });
                return places;
            }
            Timer { interval: 1000; repeat: true; running: true; triggeredOnStart: true
                    onTriggered: {
                        painter.turn++;
                        var texts = [];
                        var marks = new Int32Array(24);
                        for (var i = 0; i < 12; ++i) {
                            texts.push("10.00");
                            marks[2 * i + 1] = painter.turn % 2 ? 1 : -1;
                        }
                        painter.setCells(texts, marks.buffer);
                    } }
        }
    }
}
)";

// Same cells, colours and timer period as kFlashScene, so that the two differ only in what fades
// the cell. The fade lasts 1000 ms, as long as the timer's period, so an animation is running
// nearly all the time.
const char kAnimatorScene[] = R"(
import QtQuick 2.7
Grid {
    columns: 12
    Repeater {
        model: 120
        Rectangle {
            width: 80; height: 30; color: "white"
            Rectangle { id: bg; anchors.fill: parent; color: "#ffcece"; opacity: 0 }
            OpacityAnimator { id: fade; target: bg; from: 1; to: 0; duration: 1000
                              easing.type: Easing.OutQuint }
            Timer { interval: 1000; repeat: true; running: true; triggeredOnStart: true
                    onTriggered: fade.restart() }
        }
    }
}
)";

QObject* fixture = nullptr;

// Needs the global engine to be set. The object has no parent and belongs to the caller, who must
// delete it before the engine; a source that does not load gives null.
QObject* create(const char* source, const char* name) {
  QQmlComponent component(engine);
  component.setData(source, QUrl(QStringLiteral("qrc:/zud/bench/%1.qml").arg(name)));
  QObject* object = component.create();
  if (!object) std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
  return object;
}

void call(const char* method) { QMetaObject::invokeMethod(fixture, method); }

// With lastData empty there is no earlier result to compare the 40 x 25 = 1000 cells with. The new
// result is not kept, so each iteration starts from the same state.
void firstPass(benchmark::State& state) {
  for (auto _ : state) call("firstPass");
}

// Passes the same rows40 from which setUp computed first, so no cell differs from the last data.
// setUp must have run before.
void unchangedPass(benchmark::State& state) {
  for (auto _ : state) call("unchangedPass");
}

// The size is a key of the fixture's models, hence a string. ++turn switches between two models
// shifted by one step, so every F cell changes on each update: F0 of row 0 goes between 10 and
// 10.1, and where the remainder wraps from 96 to 0, between 19.6 and 10. The fixture calls _format
// itself, so no timer wait is measured.
void updateModel(benchmark::State& state, const char* size) {
  call("ensureModels");
  int turn = 0;
  for (auto _ : state)
    QMetaObject::invokeMethod(fixture, "update", Q_ARG(QVariant, QString::fromLatin1(size)),
                              Q_ARG(QVariant, ++turn));
}

void update100(benchmark::State& state) { updateModel(state, "100"); }
void update10000(benchmark::State& state) { updateModel(state, "10000"); }

// The function names become the benchmark names by which main pairs each one with its baseline; a
// pair with a name that did not run is left out of the report.
BENCHMARK(firstPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(unchangedPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(update100)->Unit(benchmark::kMicrosecond);
BENCHMARK(update10000)->Unit(benchmark::kMicrosecond);

// Runs the event loop for ms, sleeping while idle so that CPU time measures only the work.
void runFor(int ms) {
  // exec delivers timers and other events to the scenes until quit; a plain sleep would block the
  // thread that runs them.
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Formatting passes while the whole model is replaced every 100 ms for 10 s.
void countStreamingPasses() {
  // A command-line filter can leave out the update benchmarks, which otherwise have built the
  // models by now.
  call("ensureModels");
  QMetaObject::invokeMethod(fixture, "replace", Q_ARG(QVariant, 0));
  // Gives passes set off by this first replacement time to end before the counter is zeroed; the
  // counter has also been running during the benchmarks.
  runFor(1200);
  fixture->setProperty("passes", 0);
  int replacements = 0;
  QTimer replace;
  replace.setInterval(100);
  // The count is raised before the call, so the first tick already swaps model 0 for the other
  // one. Ten seconds at 100 ms give about 100 replacements; 25 passes would then print as 0.25.
  QObject::connect(&replace, &QTimer::timeout, [&] {
    QMetaObject::invokeMethod(fixture, "replace", Q_ARG(QVariant, ++replacements));
  });
  replace.start();
  runFor(10000);
  replace.stop();
  // No event loop runs between the stop and this read, so a pass still waiting for its timer is
  // not counted.
  const int passes = fixture->property("passes").toInt();
  std::printf("Formatting passes in 10 s: %d for %d replacements (ratio %.2f)\n", passes,
              replacements, replacements ? double(passes) / replacements : 0.0);
}

// std::clock counts the CPU time of the whole process, other threads included, and does not
// advance while they all sleep: 0.6 s of work within the 5 s returns 0.6. Other work in the
// process during the measurement would be added to the scene's.
double cpuSeconds(const char* source, const char* name) {
  QQuickWindow window;
  window.resize(960, 300);
  std::unique_ptr<QObject> scene(create(source, name));
  if (auto* item = qobject_cast<QQuickItem*>(scene.get()))
    item->setParentItem(window.contentItem());
  window.show();
  // Start-up, the first frame and the flash of triggeredOnStart fall before the clock is read; the
  // 5 s after it hold about five flashes per cell.
  runFor(500);
  const std::clock_t start = std::clock();
  runFor(5000);
  return double(std::clock() - start) / CLOCKS_PER_SEC;
}

}  // namespace

int main(int argc, char** argv) {
  zud_bench::QmlBenchHost host(argc, argv);
  {
    QQmlEngine qmlEngine;
    qmlEngine.addImportPath(QStringLiteral("qrc:/"));
    engine = &qmlEngine;
    std::unique_ptr<QObject> owner(create(kFixture, "Fixture"));
    fixture = owner.get();
    if (!fixture) return 1;
    // Fills columns, rows40 and first, which the pass benchmarks read, and gives the grid its
    // columns. The short run of the event loop afterwards lets work queued by this finish untimed.
    call("setUp");
    runFor(100);
    zud_bench::RunWithRatios(argc, argv,
                             {{"unchangedPass", "firstPass"}, {"update10000", "update100"}});
    countStreamingPasses();
    // The scenes run one after another, and each window is gone when cpuSeconds returns, so no
    // scene adds to the next one's CPU time.
    const double flashing = cpuSeconds(kFlashScene, "Flash");
    const double painted = cpuSeconds(kPaintedFlashScene, "PaintedFlash");
    const double animator = cpuSeconds(kAnimatorScene, "Animator");
    std::printf(
        "CPU time of 120 flashing cells over 5 s: %.3f s, with OpacityAnimator %.3f s "
        "(ratio %.2f)\n",
        flashing, animator, animator > 0 ? flashing / animator : 0.0);
    std::printf(
        "CPU time of 120 flashing cells in painted grid rows over 5 s: %.3f s "
        "(ratio %.2f against OpacityAnimator)\n",
        painted, animator > 0 ? painted / animator : 0.0);
    fixture = nullptr;
    // The fixture was created in the engine, so it goes before the engine does.
    owner.reset();
    engine = nullptr;
  }
  return 0;
}
