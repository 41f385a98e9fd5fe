import QtQuick 2.0
import "qrc:/zud/newChart"

// The real K-line screen with MA and MACD checked, fed straight into its providers' caches as a
// channel would: load(n) gives n day bars and shows them all, push() adds a bar as a
// subscription answer, changeData() re-cuts every window so that every figure is recomputed,
// pan() moves the window one bar back or forth so that every row shown is another one.
KlineCanvas {
    id: screen

    property int version: 0

    obj: "SH600000"
    period: "1day"

    function bar(i) {
        var mid = 100 + 10 * Math.sin(i / 40)
        var open = mid - 0.5 * Math.cos(i / 3)
        var close = mid + 0.5 * Math.cos(i / 3)
        return { ShiJian: 1300000000 + 86400 * i, KaiPanJia: open, ShouPanJia: close,
                 ZuiGaoJia: Math.max(open, close) + 1, ZuiDiJia: Math.min(open, close) - 1,
                 ChengJiaoLiang: 100000 + 50000 * Math.sin(i / 7), ChengJiaoE: 1e7 }
    }

    function indicatorRow(name, i) {
        var mid = 100 + 10 * Math.sin(i / 40)
        var values = name === "MA" ? [mid, mid + 0.5, mid + 1, mid + 1.5, mid + 2, mid + 2.5]
                                   : [0.8 * Math.sin(i / 15), 0.6 * Math.sin(i / 15),
                                      Math.sin(i / 15)]
        return { ShiJian: 1300000000 + 86400 * i, JieGuo: values }
    }

    function providers() {
        return [klineChart.dataProvider, maChart.dataProvider, macdChart.dataProvider]
    }

    function load(n) {
        indicatorTabBar.checkedTabs = [maChart, macdChart]
        var sets = [[], [], []]
        for (var i = 0; i < n; ++i) {
            sets[0].push(bar(i))
            sets[1].push(indicatorRow("MA", i))
            sets[2].push(indicatorRow("MACD", i))
        }
        var all = providers()
        for (var p = 0; p < all.length; ++p) {
            all[p].cancel()
            all[p].cache = null
            all[p].updateCache(sets[p], false)
        }
        version = n
        klineChart.xAxis.requestOffsetPosition = [n, 0]
        for (var q = 0; q < all.length; ++q)
            all[q].updateChartData(true)
    }

    function show(count) {
        klineChart.xAxis.requestOffsetPosition = [count, 0]
    }

    function changeData() {
        var all = providers()
        for (var p = 0; p < all.length; ++p)
            all[p].updateChartData(true)
    }

    function pan() {
        var axis = klineChart.xAxis
        axis.requestOffsetPosition = [axis.requestOffsetPosition[0],
                                      axis.requestOffsetPosition[1] === 0 ? 1 : 0]
    }

    // A new bar for each series, as the subscriptions would bring it.
    function push() {
        var i = version++
        klineChart.dataProvider._onPush([bar(i)])
        maChart.dataProvider._onPush([indicatorRow("MA", i)])
        macdChart.dataProvider._onPush([indicatorRow("MACD", i)])
    }

    function drawables() {
        return [klineChart, klineChart.xAxis, klineChart.yAxis, maChart, volChart, volChart.yAxis,
                macdChart, macdChart.yAxis]
    }

    function figureCount() {
        var sum = 0
        var list = drawables()
        for (var i = 0; i < list.length; ++i)
            sum += list[i].figureData.length
        return sum
    }

    // The figures as plain records for the QPainter baseline.
    function figures() {
        var out = []
        var list = drawables()
        for (var i = 0; i < list.length; ++i) {
            var figures = list[i].figureData
            for (var k = 0; k < figures.length; ++k) {
                var f = figures[k]
                var copy = {}
                for (var key in f) {
                    var value = f[key]
                    if (key === "points") {
                        var flat = []
                        for (var j = 0; j < value.length; ++j)
                            flat.push(value[j][0], value[j][1])
                        copy[key] = flat
                        continue
                    }
                    if (typeof value === "object" && value !== null)
                        continue
                    copy[key] = typeof value === "number" || typeof value === "string"
                                ? value : String(value)
                }
                out.push(copy)
            }
        }
        return out
    }
}
