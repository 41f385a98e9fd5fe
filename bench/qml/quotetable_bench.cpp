// The quote table's cost of one push of the rows on screen, from the reply to the rendered frame:
// 40 rows with all 34 fields of the basic set changed, in a list of 3,500 A shares and in one of
// 5,000 rows, against the same texts set into a plain ListView of 41 rows x 34 Text items in the
// same window and rendered (goal 0.1). The formatting pass runs at once here; the wait of the
// grid's formatting timer, which follows a push in the program, is reported apart.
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

// The table and the plain list lie on top of each other, and showTable picks the one that is seen.
// setUp seeds the rows, then takes the codes of the first 40 from the table itself, so that a push
// hits rows on screen. For row 0 and field 1 the two sets hold 10 + 3 / 10 + 1 = 11.3 and 11.67,
// so the cell changes with every push. The texts repeat row 0 at the end, which makes 41 rows.
const char kFixture[] = R"(
import QtQuick 2.7
import "qrc:/zud/components/zudTable"

Item {
    id: root
    width: 1400
    height: 30 + 40 * 30 + 12

    readonly property var fields: ["ZhongWenJianCheng", "ZuiXinJia", "ZhangDie", "ZhangFu",
        "ChengJiaoLiang", "HuanShou", "XianShou", "ChengJiaoE", "FenZhongZhangFu5", "ZuoShou",
        "KaiPanJia", "ZuiGaoJia", "ZuiDiJia", "HangYe", "ShiYingLv", "ShiJingLv", "ShiXiaoLv",
        "WeiTuoMaiRuJia1", "WeiTuoMaiChuJia1", "NeiPan", "WaiPan", "ZhenFu", "LiangBi", "JunJia",
        "WeiBi", "WeiCha", "ZongShiZhi", "LiuTongShiZhi", "BaoGaoQi", "LeiXing",
        "RongZiRongQuanBiaoJi", "LiuTongAGu", "XiaoShuWei", "ChengJiaoLiangDanWei"]
    // Two pushes of the rows on screen that differ in every field, per list size.
    property var pushes: ({})
    // The texts of the two pushes as the plain list shows them.
    property var texts: []

    function quote(code, i, turn) {
        var row = { Obj: code };
        for (var f = 0; f < fields.length; ++f) {
            var field = fields[f];
            if (field === "ZhongWenJianCheng" || field === "HangYe")
                row[field] = (turn ? "甲" : "乙") + i;
            else if (field === "BaoGaoQi")
                row[field] = turn ? "20250930000000" : "20250630000000";
            else if (field === "XiaoShuWei")
                row[field] = turn ? 2 : 3;
            else if (field === "ChengJiaoLiangDanWei")
                row[field] = turn ? 100 : 10;
            else
                row[field] = 10 + (i * 7 + f * 3) % 91 / 10 + turn * 0.37 + f;
        }
        return row;
    }

    function setUp(size) {
        var list = [];
        for (var i = 0; i < size; ++i)
            list.push({ Obj: (i % 2 ? "SH" : "SZ") + (600000 + i) });
        table.stockListDataProvider.success(list, 1);
        var visible = table.stockTable.showRowData.slice(0, 40);
        var sets = [];
        for (var turn = 0; turn < 2; ++turn)
            sets.push(visible.map(function(row, r) { return root.quote(row.Obj, r, turn); }));
        pushes[size] = sets;
        texts = sets.map(function(set) {
            var rows = set.map(function(row) {
                return root.fields.map(function(field) { return String(row[field]); });
            });
            rows.push(rows[0]);
            return rows;
        });
    }

    function showTable(on) {
        table.visible = on;
        plain.visible = !on;
    }

    // One push of the rows on screen, formatted at once.
    function push(size, turn) {
        table.dataProvider.success(pushes[size][turn % 2], turn);
        table.stockTable._format();
        return table.stockTable.timer.interval;
    }

    function setTexts(turn) {
        plain.model = texts[turn % 2];
    }

    ZUDTableV2 {
        id: table
        anchors.fill: parent
        showRightSideBar: false
        cacheLoadOpimizeEnabled: false
        focusAvailable: false
    }

    ListView {
        id: plain
        anchors.fill: parent
        interactive: false
        delegate: Row {
            Repeater {
                model: modelData
                Text { width: 40; height: 30; text: modelData }
            }
        }
    }
}
)";

QQmlEngine* engine = nullptr;
QQuickWindow* window = nullptr;
QObject* fixture = nullptr;
int lastInterval = 0;

// grabWindow draws the scene before it returns, so a frame's cost falls into the iteration that
// caused it and not into a later turn of the event loop.
void render() { window->grabWindow(); }

void setUp(int size) {
  QMetaObject::invokeMethod(fixture, "setUp", Q_ARG(QVariant, size));
  QMetaObject::invokeMethod(fixture, "showTable", Q_ARG(QVariant, true));
  // Lets queued events and a first frame pass before the timed loop, so the first push does not
  // pay for showing the new list.
  QCoreApplication::processEvents();
  render();
}

// turn grows by one per push from 1, and the fixture picks set turn % 2: 1, 0, 1 and so on. Two
// pushes in a row thus never carry the same values, which would measure an unchanged table.
void tablePush(benchmark::State& state, int size) {
  setUp(size);
  int turn = 0;
  for (auto _ : state) {
    QVariant interval;
    QMetaObject::invokeMethod(fixture, "push", Q_RETURN_ARG(QVariant, interval),
                              Q_ARG(QVariant, size), Q_ARG(QVariant, ++turn));
    render();
    lastInterval = interval.toInt();
  }
}

void tablePush3500(benchmark::State& state) { tablePush(state, 3500); }
void tablePush5000(benchmark::State& state) { tablePush(state, 5000); }

// setUp is needed here for its texts, which have 41 rows whatever the size. Hiding the table keeps
// it out of the rendered frame, and each new array makes the ListView build its delegates again.
void plainListView(benchmark::State& state) {
  setUp(3500);
  QMetaObject::invokeMethod(fixture, "showTable", Q_ARG(QVariant, false));
  int turn = 0;
  for (auto _ : state) {
    QMetaObject::invokeMethod(fixture, "setTexts", Q_ARG(QVariant, ++turn));
    render();
  }
}

// Both sides of a ratio need the same unit, since RatioReporter divides times already scaled to
// each benchmark's unit: 2 ms against 20 ms gives 0.10, but 2000 us against 20 ms would give 100.
BENCHMARK(tablePush3500)->Unit(benchmark::kMillisecond);
BENCHMARK(tablePush5000)->Unit(benchmark::kMillisecond);
BENCHMARK(plainListView)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The host holds the application object, so it comes before the engine and the window; the inner
  // block ends their lives before the host's.
  zud_bench::QmlBenchHost host(argc, argv);
  {
    QQmlEngine qmlEngine;
    qmlEngine.addImportPath(QStringLiteral("qrc:/"));
    engine = &qmlEngine;
    std::unique_ptr<QObject> owner =
        zud_bench::createFromSource(engine, kFixture, QStringLiteral("QuoteTable.qml"));
    if (!owner) return 1;
    fixture = owner.get();
    QQuickWindow quickWindow;
    window = &quickWindow;
    zud_bench::showInWindow(&quickWindow, qobject_cast<QQuickItem*>(fixture));
    zud_bench::RunWithRatios(argc, argv,
                             {{"tablePush3500", "plainListView"},
                              {"tablePush5000", "plainListView"}});
    // Repetitions run in random order, so the last push can belong to either list size; the value
    // stays 0 when a command-line filter leaves out both table benchmarks.
    std::printf("Formatting timer's wait after the last push: %d ms (1 ms after a change of the "
                "rows on screen, growing by 50 ms per pass up to 1000 ms)\n",
                lastInterval);
    fixture = nullptr;
    window = nullptr;
    // The item goes while its window and engine still exist; by scope alone the window, declared
    // later, would be destroyed first.
    owner.reset();
    engine = nullptr;
  }
  return 0;
}
