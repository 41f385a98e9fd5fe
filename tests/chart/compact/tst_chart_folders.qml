import QtQuick 2.0
import QtTest 1.2

// The two chart folders define types of the same names: a document gets the folder it imports
// last, each folder's own files always get their own, and each has its own store.
TestCase {
    name: "ChartFolders"

    property Item holder: Item {}

    function make(imports, body) {
        var text = "import QtQuick 2.0\n"
        for (var i = 0; i < imports.length; ++i)
            text += 'import "qrc:/zud/' + imports[i] + '"\n'
        var object = Qt.createQmlObject(text + body, holder, "folders.qml")
        verify(object, body)
        return object
    }

    function isCompact(chart) {
        return chart.showXAxis !== undefined && chart.chart_type_main === undefined
    }

    function isNewer(chart) {
        return chart.chart_type_main === 1 && chart.showXAxis === undefined
    }

    function test_last_import_wins_data() {
        return [
            { tag: "chart then newChart", imports: ["chart", "newChart"], compact: false },
            { tag: "newChart then chart", imports: ["newChart", "chart"], compact: true },
            { tag: "chart alone", imports: ["chart"], compact: true }
        ]
    }

    function test_last_import_wins(data) {
        var chart = make(data.imports, "BaseChart {}")
        compare(isCompact(chart), data.compact)
        compare(isNewer(chart), !data.compact)
        chart.destroy()
    }

    function test_singletons_follow_the_last_import() {
        var compact = make(["chart"], "QtObject { property var store: ChartLocalStorage }").store
        var newer = make(["newChart"], "QtObject { property var store: ChartLocalStorage }").store
        verify(compact !== newer, "two separate stores")
        var viaNewerLast = make(["chart", "newChart"],
                                "QtObject { property var store: ChartLocalStorage }").store
        var viaCompactLast = make(["newChart", "chart"],
                                  "QtObject { property var store: ChartLocalStorage }").store
        verify(viaNewerLast === newer)
        verify(viaCompactLast === compact)
        var key = "/quote/min_SZ000099"
        compact.setItem(key, { minTimes: [] })
        compare(newer.getItem(key), undefined, "the same key is not shared")
    }

    function test_each_folders_files_keep_their_own_types() {
        var minChart = make(["chart", "newChart"], "MinVOLChart {}")
        verify(isCompact(minChart), "a compact file in a document that imports newChart last")
        verify(minChart.xAxis._slots !== undefined, "with the compact time axis")
        // Both folders have a minute chart: the last import's.
        var newerMin = make(["chart", "newChart"], "MinChart {}")
        verify(isNewer(newerMin), "the newer minute chart when newChart is imported last")
        newerMin.destroy()
        var mini = make(["newChart"], 'import "qrc:/zud/components"; MiniChartComponent {}')
        verify(isCompact(mini.canvas.minChart), "the mini chart draws with the compact types")
        var kline = make(["newChart", "chart"], "KlineChart {}")
        verify(isNewer(kline), "a newer file in a document that imports chart last")
        minChart.destroy()
        mini.destroy()
        kline.destroy()
    }
}
