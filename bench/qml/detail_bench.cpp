// The detail page's Page Down: the left list steps to the next instrument and every region
// follows (requests replaced, panels cleared, one rendered frame), against creating the page
// afresh for an instrument and rendering it (goal 0.3). The list is the common indexes, which
// needs no list request; the channel is not connected, so requests are queued, not sent.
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

// One kept page stays alive for the whole run, while fresh ones come and go beside it. The step
// counter walks a cycle of 26: steps 0 to 12 call nextOne, 13 to 25 call prevOne, so thirteen
// moves down are matched by thirteen back up.
const char kFixture[] = R"(
import QtQuick 2.7
import "qrc:/zud/pages"

Item {
    id: root
    width: 1600
    height: 900

    property var fresh: null
    property int step: 0

    Component {
        id: pageComponent
        Detail { anchors.fill: undefined; width: 1600; height: 900; type: 7; market: "CYINX" }
    }

    function setUp() {
        kept.obj = "SH000001";
    }

    // Down through the fourteen indexes and back up, one instrument a call.
    function pageDown() {
        var list = kept.leftSideBar.listView;
        if (step % 26 < 13)
            list.nextOne();
        else
            list.prevOne();
        ++step;
    }

    function showKept(on) {
        kept.visible = on;
    }

    function createFresh(obj) {
        if (fresh)
            fresh.destroy();
        fresh = pageComponent.createObject(root, { obj: obj });
    }

    function dropFresh() {
        if (fresh)
            fresh.destroy();
        fresh = null;
    }

    Detail {
        id: kept
        anchors.fill: undefined
        width: 1600
        height: 900
        type: 7
        market: "CYINX"
    }
}
)";

// Borrowed pointers: main sets both before the run and clears them before their objects die.
QQuickWindow* window = nullptr;
QObject* fixture = nullptr;

// Grabbing renders the scene before it returns, so the frame's cost falls inside the iteration;
// both benchmarks also pay for reading the image back.
void render() { window->grabWindow(); }

void pageDownSwitch(benchmark::State& state) {
  QMetaObject::invokeMethod(fixture, "dropFresh");
  // QML functions are found by name at run time and take their arguments as QVariant, so a
  // misspelt name still compiles.
  QMetaObject::invokeMethod(fixture, "showKept", Q_ARG(QVariant, true));
  QMetaObject::invokeMethod(fixture, "setUp");
  QCoreApplication::processEvents();
  // The first frame after the setup is drawn here, outside the timing.
  render();
  for (auto _ : state) {
    QMetaObject::invokeMethod(fixture, "pageDown");
    QCoreApplication::processEvents();
    render();
  }
}

void freshPage(benchmark::State& state) {
  // A hidden item is not drawn, so the frames below do not include the kept page.
  QMetaObject::invokeMethod(fixture, "showKept", Q_ARG(QVariant, false));
  const char* codes[] = {"SZ399001", "SZ399005"};
  int turn = 0;
  for (auto _ : state) {
    // The increment comes first: turn 1 picks SZ399005, turn 2 SZ399001. Asking for the previous
    // page's destruction is timed too.
    QMetaObject::invokeMethod(fixture, "createFresh",
                              Q_ARG(QVariant, QString::fromLatin1(codes[++turn % 2])));
    QCoreApplication::processEvents();
    render();
  }
  QMetaObject::invokeMethod(fixture, "dropFresh");
}

BENCHMARK(pageDownSwitch)->Unit(benchmark::kMillisecond);
BENCHMARK(freshPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Outlives the engine, which ends with the inner block.
  zud_bench::QmlBenchHost host(argc, argv);
  {
    QQmlEngine qmlEngine;
    qmlEngine.addImportPath(QStringLiteral("qrc:/"));
    std::unique_ptr<QObject> owner =
        zud_bench::createFromSource(&qmlEngine, kFixture, QStringLiteral("DetailPage.qml"));
    if (!owner) return 1;
    fixture = owner.get();
    QQuickWindow quickWindow;
    window = &quickWindow;
    zud_bench::showInWindow(&quickWindow, qobject_cast<QQuickItem*>(fixture));
    // These names must match the registered functions.
    zud_bench::RunWithRatios(argc, argv, {{"pageDownSwitch", "freshPage"}});
    fixture = nullptr;
    window = nullptr;
    // Deletes the page while its window and engine still exist; left to scope exit, the window
    // would go first.
    owner.reset();
  }
  return 0;
}
