import QtQuick 2.0
import QtTest 1.2
import Zud.Data 1.0
import ChartTest 1.0
import "qrc:/zud/newChart"

// The K-line screen over the recording channel: price and indicator ticks and ranges, merged
// candles and volume, marks, time texts, tooltip rows, headers, keys and the menu.
Item {
    id: root
    width: 560
    height: 520

    KlineFeed {
        id: feed
        stocks: ({ "SH600000": { Obj: "SH600000", ZhongWenJianCheng: "浦发银行", LeiXing: 1,
                                 XiaoShuWei: 2, ChengJiaoLiangDanWei: 100, LiuTongAGu: 0 },
                   "SH600001": { Obj: "SH600001", LeiXing: 1, XiaoShuWei: 2,
                                 ChengJiaoLiangDanWei: 100, LiuTongAGu: 500 } })
        indicators: ({
            "MA": function (i, row) { return [row.ShouPanJia, 10.1, 10.2, 10.3, 10.4, 10.5] },
            "MACD": function (i, row) { return [0.1, 0.05, Math.sin(i / 4)] },
            "KDJ": function (i, row) { return [50, 40, 70] },
            "RSI": function (i, row) { return [55, 45, 35] }
        })
    }

    KlineCanvas {
        id: screen
        width: root.width
        height: root.height
        visible: false
    }

    TestCase {
        id: test
        name: "KlineScreen"
        when: windowShown

        property int serial: 0

        function paintOnce() {
            var before = screen.redrawCount
            screen.requestPaint()
            tryVerify(function () { return screen.redrawCount > before }, 3000)
        }

        // The screen on a fresh instrument key with `n` days of candles, settled and painted.
        function open(n, obj, period) {
            Channel.simulateClose()
            Channel.simulateOpen()
            Channel.reset()
            feed.reset()
            feed.rows = feed.makeDays(n)
            screen.visible = false
            screen._enableCrossline = false
            screen.historyMinParams = null
            screen.indicatorTabBar.checkedTabs = [screen.maChart]
            screen.width = root.width
            screen.split = 1
            screen.period = period || "1day"
            serial += 1
            screen.obj = obj || "SH6" + (10000 + serial)
            screen.klineChart.xAxis.requestOffsetPosition = [100, 0]
            screen.visible = true
            settle()
        }

        // Answers everything, also the static rows asked for in the next turn, and paints.
        function settle() {
            feed.settle()
            wait(10)
            feed.settle()
            paintOnce()
        }

        function figures(chart, name) {
            return chart.figureData.filter(function (f) { return f.name === name })
        }

        function sentTo(url) {
            return Channel.sentTo(url).filter(function (s) { return s.params.sub !== "1" })
        }

        function test_price_ticks_table() {
            var chart = screen.klineChart
            // [max, min] on 300 px -> tick values from the top.
            var cases = [
                { range: [18, 10], values: [18, 17, 16, 15, 14, 13, 12, 11], step: 37.5, top: 0 },
                { range: [150.5, 100.5], values: [150, 145, 140, 135, 130, 125, 120, 115, 110,
                                                  105], step: 30, top: 3 },
                { range: [1000, 500], values: [1000, 950, 900, 850, 800, 750, 700, 650, 600,
                                               550], step: 30, top: 0 },
                { range: [5000, 2000], values: [5000, 4500, 4000, 3500, 3000, 2500], step: 50,
                  top: 0 },
                { range: [60000, 20000], values: [60000, 55000, 50000, 45000, 40000, 35000,
                                                  30000, 25000], step: 37.5, top: 0 },
                { range: [10.55, 10.05], values: [10.5, 10.4, 10.3, 10.2, 10.1], step: 60,
                  top: 30 }
            ]
            for (var c = 0; c < cases.length; ++c) {
                var ticks = chart.getYTicks(cases[c].range[0], cases[c].range[1], 0, 300, 30)
                compare(ticks.length, cases[c].values.length, "case " + c)
                for (var i = 0; i < ticks.length; ++i) {
                    fuzzyCompare(ticks[i].value, cases[c].values[i], 1e-9, "case " + c)
                    fuzzyCompare(ticks[i].position, cases[c].top + i * cases[c].step, 1e-6,
                                 "case " + c + " tick " + i)
                }
            }
            var empty = chart.getYTicks(Number.MIN_VALUE, Number.MAX_VALUE, 10, 300, 30)
            compare(empty.length, 10)
            compare(empty[3].position, 100)
            compare(empty[3].value, 0)
            compare(empty[3].label, "0.00")
        }

        function test_abs_max_ticks_and_empty_range() {
            var macd = screen.macdChart
            var ticks = macd.getYTicksAbsMax(3.5, -3.5, 0, 240, 30)
            // 8 ticks fit, kept even: 8 -> steps of 7/9 around the middle at 120.
            compare(ticks.length, 9)
            compare(ticks[4].position, 120)
            compare(ticks[4].label, 0)
            fuzzyCompare(ticks[0].value, 4 * 7 / 9, 1e-9)
            fuzzyCompare(ticks[0].position, 120 - 4 * 240 / 9, 1e-9)
            fuzzyCompare(ticks[8].value, -4 * 7 / 9, 1e-9)
            compare(ticks[1].label, "2.33")
            var odd = macd.getYTicksAbsMax(1, -1, 0, 210, 30)
            compare(odd.length, 7, "7 fit, 6 kept, plus the middle")
            macd.dataProvider.chartData = []
            var range = macd.getRangeAbsMax()
            compare(range[0], Number.MIN_VALUE)
            compare(range[1], -Number.MIN_VALUE)
            compare(macd.getYTicksAbsMax(range[0], range[1], 0, 120, 30)[0].label, "0.00")
        }

        function test_indicator_ranges_follow_the_newest_candle() {
            open(120)
            var kdj = screen.kdjChart
            var last = screen.klineChart.xAxis.lastTime
            kdj.dataProvider.chartData = [
                { ShiJian: last - 86400, JieGuo: [20, 30, 80] },
                { ShiJian: last, JieGuo: [25, null] },
                { ShiJian: last + 86400, JieGuo: [500, 600, -700] }
            ]
            var range = kdj.getRangeMaxMin()
            compare(range, [80, 0], "the later row is out; unlisted columns count as 0")
            compare(kdj.chartData.length, 2)
            verify(kdj.timeMap[last] !== undefined)
            compare(kdj.timeMap[last + 86400], undefined)
            var macd = screen.macdChart
            macd.dataProvider.chartData = [{ ShiJian: last, JieGuo: [0.5, -2, 1] },
                                           { ShiJian: last + 86400, JieGuo: [9, 9, 9] }]
            compare(macd.getRangeAbsMax(), [2, -2])
        }

        // Indicator values are read once per set of rows and kept across repaints: a pushed row
        // that replaces the newest one, and a window moved by a bar, bring their own values.
        function test_indicator_figures_follow_new_rows() {
            open(120)
            screen.indicatorTabBar.checkedTabs = [screen.maChart, screen.macdChart]
            settle()
            var macd = screen.macdChart
            var axis = screen.klineChart.xAxis
            var newestBar = function () {
                var bars = figures(macd, "Line")
                return bars[bars.length - 1]
            }
            // MACD rows pushed for the newest time -> the range and the newest bar after.
            var cases = [
                { values: [0.1, 0.05, 40], range: 40, why: "a larger value widens the range" },
                { values: [0.1, 0.05, -3], range: 3, why: "the same time again replaces it" },
                { values: [0.1, 0.05, -3], range: 3, why: "an equal row again changes nothing" }
            ]
            for (var c = 0; c < cases.length; ++c) {
                var last = axis.lastTime
                macd.dataProvider._onPush([{ ShiJian: last, JieGuo: cases[c].values }])
                paintOnce()
                compare(macd.yAxis.max, cases[c].range, cases[c].why)
                var bar = newestBar()
                compare(bar.x1, axis.getCenterX(last), cases[c].why)
                fuzzyCompare(bar.y2, macd.yAxis.getY(cases[c].values[2]), 1e-9, cases[c].why)
            }
            // Moved one bar back: the newest bar shown is the one before, with its own value.
            var before = axis.lastTime - 86400
            var value = macd.timeMap[before].JieGuo[2]
            axis.requestOffsetPosition = [100, 1]
            paintOnce()
            compare(axis.lastTime, before)
            compare(macd.yAxis.max < 3, true, "the pushed row is out of the window")
            compare(newestBar().x1, axis.getCenterX(before))
            fuzzyCompare(newestBar().y2, macd.yAxis.getY(value), 1e-9)
            // An MA row pushed with a new MA5 moves the newest point of its line.
            axis.requestOffsetPosition = [100, 0]
            screen.maChart.dataProvider._onPush([{ ShiJian: axis.lastTime,
                                                   JieGuo: [12.5, 10.1, 10.2, 10.3, 10.4, 10.5] }])
            paintOnce()
            var ma5 = figures(screen.maChart, "Path")[0].points
            var y = screen.chartContainer.children[0].yAxis
            compare(ma5[ma5.length - 1][0], axis.getCenterX(axis.lastTime))
            fuzzyCompare(ma5[ma5.length - 1][1], y.getY(12.5), 1e-9)
        }

        // Candle and volume numbers are kept only while the window holds the same rows: a bar
        // pushed again for the newest time brings its own prices and volume.
        function test_candles_and_volume_follow_a_pushed_bar() {
            open(120)
            var kline = screen.klineChart
            var axis = kline.xAxis
            var newest = function (chart, name) {
                var list = figures(chart, name)
                return list[list.length - 1]
            }
            // [bar pushed for the newest time] -> its wick and volume bar.
            var cases = [
                { high: 11.5, low: 9.0, volume: 300000, why: "a new high, low and volume" },
                { high: 10.9, low: 9.5, volume: 150000, why: "the same time again replaces it" }
            ]
            for (var c = 0; c < cases.length; ++c) {
                var time = axis.lastTime
                kline.dataProvider._onPush([{ ShiJian: time, KaiPanJia: 10, ShouPanJia: 10.2,
                                              ZuiGaoJia: cases[c].high, ZuiDiJia: cases[c].low,
                                              ChengJiaoLiang: cases[c].volume,
                                              ChengJiaoE: 1e6 }])
                paintOnce()
                var wicks = figures(kline, "Line")
                var wick = wicks[wicks.length - 1]
                compare(wick.x1, axis.getCenterX(time), cases[c].why)
                fuzzyCompare(wick.y1, kline.yAxis.getY(cases[c].high), 1e-9, cases[c].why)
                fuzzyCompare(wick.y2, kline.yAxis.getY(cases[c].low), 1e-9, cases[c].why)
                // Narrow bars: volume lines from the value down.
                var bar = newest(screen.volChart, "Line")
                compare(bar.x1, axis.getCenterX(time), cases[c].why)
                fuzzyCompare(bar.y1, screen.volChart.yAxis.getY(cases[c].volume), 1e-9,
                             cases[c].why)
            }
        }

        function test_first_window_and_headers() {
            open(400, "SH600000")
            var kline = sentTo("/quote/kline")
            compare(kline.length, 1)
            compare(kline[0].params.start, "-200")
            compare(kline[0].params.count, "200")
            compare(screen.klineChart.dataProvider.chartData.length, 100)
            verify(feed.subscription("/quote/kline") !== undefined)
            verify(feed.subscription("/indicator/calc", "MA") !== undefined)
            compare(screen.klineChart.topComponentModel[0].text, "日K线(复权)")
            var area = screen.chartContainer.children[0]
            var texts = area.topComponentModel.map(function (t) { return t.text })
            compare(texts[0], "日K线(复权)")
            var newest = feed.rows[399]
            compare(texts[1], "MA5：" + newest.ShouPanJia.toFixed(2))
            compare(texts[6], "MA120：10.50")
            compare(String(area.topComponentModel[2].color), "#ff8802")
            var names = { "1min": "1分钟K线", "5min": "5分钟K线", "15min": "15分钟K线",
                          "30min": "30分钟K线", "60min": "60分钟K线", "1day": "日K线",
                          "week": "周K线", "month": "月K线", "season": "季K线",
                          "halfyear": "半年K线", "year": "年K线" }
            for (var period in names) {
                screen.period = period
                compare(screen.klineChart.topComponentModel[0].text, names[period] + "(复权)")
            }
            screen.split = 0
            compare(screen.klineChart.topComponentModel[0].text, "年K线(除权)")
        }

        function test_sub_chart_headers() {
            open(120)
            var tabs = screen.indicatorTabBar
            var checks = [
                { chart: screen.macdChart, texts: ["MACD(12，26，9)", "MACD：", "DIFF：0.100",
                                                   "DEA：0.050"] },
                { chart: screen.kdjChart, texts: ["KDJ(9，3，3)", "K：50.000", "D：40.000",
                                                  "J：70.000"] },
                { chart: screen.rsiChart, texts: ["RSI(6, 12, 24)", "RSI1：55.000",
                                                  "RSI2：45.000", "RSI3：35.000"] }
            ]
            for (var i = 0; i < checks.length; ++i) {
                tabs.checkedTabs = [screen.maChart, checks[i].chart]
                feed.settle()
                paintOnce()
                var texts = checks[i].chart.topComponentModel.map(function (t) { return t.text })
                compare(texts[0], checks[i].texts[0])
                if (i === 0)
                    verify(texts[1].indexOf("MACD：") === 0 && texts[1].length > 6)
                else
                    compare(texts[1], checks[i].texts[1])
                compare(texts.slice(2), checks[i].texts.slice(2))
            }
            // On a bar the indicator lacks: bare labels.
            screen.rsiChart.timeMap = {}
            screen._enableCrossline = true
            screen._mouseX = 200
            compare(screen.rsiChart.topComponentModel[1].text, "RSI1：")
        }

        function test_candles_merge_by_k() {
            // [plot width, bars] -> k and the candles drawn.
            var cases = [{ width: 400, bars: 60, k: 1 }, { width: 100, bars: 300, k: 2 },
                         { width: 100, bars: 700, k: 4 }]
            for (var c = 0; c < cases.length; ++c) {
                open(1000)
                screen.width = cases[c].width + 160
                screen.klineChart.xAxis.requestOffsetPosition = [cases[c].bars, 0]
                settle()
                var rows = screen.klineChart.dataProvider.chartData
                compare(rows.length, cases[c].bars)
                var groups = Math.ceil(cases[c].bars / cases[c].k)
                var kline = screen.klineChart
                compare(figures(kline, "Line").length, groups, "case " + c + " wicks")
                compare(figures(kline, "Rect").length, cases[c].k === 1 ? groups : 0,
                        "case " + c + " bodies only while wider than a pixel")
                var vol = screen.volChart
                var drawn = figures(vol, "Line").length + figures(vol, "Rect").length
                compare(drawn, groups, "case " + c + " volume")
                if (cases[c].k === 1) {
                    compare(figures(vol, "Rect").length, groups, "bars wider than 4 px")
                    continue
                }
                // Each merged candle spans its group; each volume line is its group's largest.
                var k = cases[c].k
                var wick = figures(kline, "Line")[1]
                var group = rows.slice(k, 2 * k)
                var high = Math.max.apply(null, group.map(function (r) { return r.ZuiGaoJia }))
                var low = Math.min.apply(null, group.map(function (r) { return r.ZuiDiJia }))
                fuzzyCompare(wick.y1, kline.yAxis.getY(high), 1e-6)
                fuzzyCompare(wick.y2, kline.yAxis.getY(low), 1e-6)
                var biggest = Math.max.apply(null, group.map(function (r) {
                    return r.ChengJiaoLiang }))
                fuzzyCompare(figures(vol, "Line")[1].y1, vol.yAxis.getY(biggest), 1e-6)
            }
        }

        // The series the surface builds: records read back as the scripts keep them, stable
        // until the next recompute.
        function test_figure_records_of_the_native_series() {
            open(120)
            var kline = screen.klineChart
            var rows = kline.dataProvider.chartData
            var first = kline.figureData
            verify(first === kline.figureData, "the same records on every read")
            compare(figures(kline, "Line").length, rows.length)
            compare(figures(kline, "Rect").length, rows.length)
            compare(first.length, 2 * rows.length + figures(kline, "Text").length)
            paintOnce()
            verify(kline.figureData === first, "a replay keeps them")
            var paths = figures(screen.maChart, "Path")
            compare(paths.length, 6)
            compare(paths[0].points.length, rows.length)
            compare(paths[0].points[5][0], kline.xAxis.getCenterX(rows[5].ShiJian))
            fuzzyCompare(paths[0].points[5][1], kline.yAxis.getY(rows[5].ShouPanJia), 1e-9)
            compare(paths[1].strokeStyle, "#ff8802")
            screen.indicatorTabBar.checkedTabs = [screen.maChart, screen.macdChart]
            settle()
            var bars = figures(screen.macdChart, "Line")
            compare(bars.length, rows.length)
            compare(figures(screen.macdChart, "Path").length, 2)
            var value = screen.macdChart.chartData[3].JieGuo[2]
            fuzzyCompare(bars[3].y2, screen.macdChart.yAxis.getY(value), 1e-9)
            compare(bars[3].style, value > 0 ? "#ee2c2c" : "#1ca049")
            kline.xAxis.requestOffsetPosition = [90, 0]
            settle()
            verify(kline.figureData !== first, "a recompute brings new records")
            compare(figures(kline, "Line").length, 90)
        }

        function test_colour_rule_and_doji() {
            var kline = screen.klineChart
            var cases = [[10, 11, 0, true], [11, 10, 20, false], [10, 10, 9, true],
                         [10, 10, 10, false], [10, 10, 11, false], [10, 10, 0, true]]
            for (var i = 0; i < cases.length; ++i) {
                compare(kline.isUp(cases[i][0], cases[i][1], cases[i][2]), cases[i][3], "case " + i)
                compare(screen.volChart.isUp({}, cases[i][0], cases[i][1], cases[i][2]),
                        cases[i][3], "volume case " + i)
            }
            open(150)
            var rows = screen.klineChart.dataProvider.chartData
            compare(rows[0].lastClose, 0)
            compare(rows[5].lastClose, rows[4].ShouPanJia)
            compare(rows[5].isUp, rows[5].ShouPanJia > rows[5].KaiPanJia)
            var rect = figures(screen.klineChart, "Rect")[5]
            compare(rect.fillStyle, rows[5].isUp ? "#ffffff" : "#1ca049")
            compare(rect.strokeStyle, rows[5].isUp ? "#ee2c2c" : "#1ca049")
        }

        function test_marks() {
            open(100)
            feed.rows = feed.rows.map(function (r, i) {
                var copy = JSON.parse(JSON.stringify(r))
                copy.ZuiGaoJia = i === 20 || i === 80 ? 30 : 11
                copy.ZuiDiJia = i === 90 ? 1 : 9
                copy.KaiPanJia = 10
                copy.ShouPanJia = 10.5
                return copy
            })
            screen.indicatorTabBar.checkedTabs = []
            screen.obj = "SH600009"
            settle()
            var texts = figures(screen.klineChart, "Text")
            compare(texts.length, 2)
            compare(texts[0].text, "←30.00", "the leftmost high, left half")
            compare(texts[0].align, "left")
            compare(texts[0].x, screen.klineChart.xAxis.getCenterX(feed.rows[20].ShiJian))
            compare(texts[1].text, "1.00→", "the low, right half")
            compare(texts[1].align, "right")
            // One price everywhere: 1.05 and 0.95 of it, one mark.
            feed.rows = feed.rows.map(function (r) {
                var copy = JSON.parse(JSON.stringify(r))
                copy.ZuiGaoJia = copy.ZuiDiJia = copy.KaiPanJia = copy.ShouPanJia = 20
                return copy
            })
            screen.obj = "SH600010"
            settle()
            compare(figures(screen.klineChart, "Text").length, 1)
            fuzzyCompare(screen.klineChart.yAxis.max, 21, 1e-9)
            fuzzyCompare(screen.klineChart.yAxis.min, 19, 1e-9)
        }

        function test_time_ticks_and_texts_per_period() {
            open(300)
            var kline = screen.klineChart
            var rows = kline.dataProvider.chartData
            var ticks = kline.getXTicks(4, 80)
            verify(ticks.length > 0)
            var lastIndex = 0
            for (var i = 0; i < ticks.length; ++i) {
                var index = Math.round((ticks[i].position - 80) / 4 - 0.5)
                verify(index > 0)
                verify((index - lastIndex) * 4 > 80, "more than 80 px apart")
                compare(ticks[i].label, Qt.formatDate(new Date(rows[index].ShiJian * 1000),
                                                      "yyyy/MM"))
                verify(rows[index - 1].xAxisLabel !== rows[index].xAxisLabel)
                lastIndex = index
            }
            var t = rows[10].ShiJian + 9 * 3600 + 35 * 60
            var stamp = new Date(t * 1000)
            var table = [
                { period: "1day", tick: "yyyy/MM", cross: "yyyy/MM/dd" },
                { period: "year", tick: "yyyy/MM", cross: "yyyy/MM/dd" },
                { period: "5min", tick: "MM/dd", cross: "HH:mm" },
                { period: "60min", tick: "MM/dd", cross: "HH:mm" },
                { period: "2day", tick: "MM/dd", cross: "MM/dd" }
            ]
            for (var p = 0; p < table.length; ++p) {
                screen.period = table[p].period
                compare(kline.getXTickLabel(t, false), Qt.formatDateTime(stamp, table[p].tick))
                compare(kline.getXTickLabel(t, true), Qt.formatDateTime(stamp, table[p].cross))
            }
        }

        function test_tooltip_rows() {
            open(120)
            compare(screen.klineChart.tooltipComponentModel, [])
            screen._enableCrossline = true
            var axis = screen.klineChart.xAxis
            screen._mouseX = axis.getCenterX(null, 10)
            var rows = screen.klineChart.dataProvider.chartData
            var model = screen.klineChart.tooltipComponentModel
            compare(model.map(function (r) { return r.label }),
                    ["时间", "开盘价", "最高价", "最低价", "收盘价", "成交量", "成交额", "涨跌",
                     "涨跌幅", "振幅", "换手率"])
            compare(model[0].defaultText, Qt.formatDate(new Date(rows[10].ShiJian * 1000),
                                                        "yyyy MM/dd"))
            compare(model[1].baseValue, rows[9].ShouPanJia)
            compare(model[5].value, rows[10].ChengJiaoLiang / 100)
            fuzzyCompare(model[8].value, (rows[10].ShouPanJia - rows[9].ShouPanJia)
                         / rows[9].ShouPanJia, 1e-12)
            verify(model[7].visible)
            compare(model[10].defaultText, "--", "share count not known yet")
            verify(isNaN(model[10].value))
            verify(model[10].visible, "a stock")
            open(120, "SH600001")
            screen._enableCrossline = true
            screen._mouseX = axis.getCenterX(null, 0)
            model = screen.klineChart.tooltipComponentModel
            compare(model[10].defaultText, "0.00%")
            fuzzyCompare(model[10].value, rows[0].ChengJiaoLiang / 5000000, 1e-12)
            verify(!model[7].visible, "first row without a previous close")
            verify(!model[9].visible)
        }

        function test_menu_items_and_keys() {
            open(400, "SH600002")
            var items = screen.showMenuItems
            compare(items.map(function (i) { return i.text }), ["十字线", "除权"])
            verify(!items[0].checked)
            items[0].triggered()
            verify(screen.enableCrossline)
            verify(screen.showMenuItems[0].checked)
            screen._enableCrossline = false
            screen.forceActiveFocus()
            keyClick(Qt.Key_Up)
            compare(screen.klineChart.xAxis.requestOffsetPosition[0], 67)
            keyClick(Qt.Key_Down)
            compare(screen.klineChart.xAxis.requestOffsetPosition[0], 89)
            paintOnce()
            // The pop-up: Space on a day bar with a previous close.
            keyClick(Qt.Key_Left)
            verify(screen.enableCrossline)
            keyClick(Qt.Key_Space)
            var rows = screen.klineChart.dataProvider.chartData
            var index = screen.klineChart.xAxis.mouseIndex
            verify(screen.historyMinParams)
            compare(screen.historyMinParams.obj, "SH600002")
            compare(screen.historyMinParams.date,
                    Qt.formatDate(new Date(rows[index].ShiJian * 1000), "yyyyMMdd"))
            compare(screen.historyMinParams.lastClose, rows[index - 1].ShouPanJia)
            keyClick(Qt.Key_Left)
            compare(screen.historyMinParams.date,
                    Qt.formatDate(new Date(rows[index - 1].ShiJian * 1000), "yyyyMMdd"),
                    "moves with the cross-line")
            keyClick(Qt.Key_Escape)
            compare(screen.historyMinParams, null)
            verify(screen.enableCrossline, "the first Escape only closes the pop-up")
            keyClick(Qt.Key_Space)
            verify(screen.historyMinParams)
            screen.historyMinParams.close()
            compare(screen.historyMinParams, null)
            keyClick(Qt.Key_Escape)
            verify(!screen.enableCrossline)
            // F11 twice: back to the restored series from the cache, no history query.
            var before = sentTo("/quote/kline").length
            keyClick(Qt.Key_F11)
            compare(screen.split, 0)
            verify(screen.showMenuItems[1].checked)
            feed.settle()
            var afterFirst = sentTo("/quote/kline")
            compare(afterFirst.length, before + 1)
            compare(afterFirst[afterFirst.length - 1].params.split, undefined)
            keyClick(Qt.Key_F11)
            compare(screen.split, 1)
            compare(sentTo("/quote/kline").length, before + 1)
            compare(screen.klineChart.dataProvider.chartData.length, 89)
        }

        function test_pop_up_only_on_day_bars_with_a_previous_close() {
            open(120)
            screen._enableCrossline = true
            screen._mouseX = screen.klineChart.xAxis.getCenterX(null, 0)
            screen.showHistoryMin()
            compare(screen.historyMinParams, null, "first bar: no previous close")
            screen._mouseX = screen.klineChart.xAxis.getCenterX(null, 5)
            screen.showHistoryMin()
            verify(screen.historyMinParams)
            screen.period = "week"
            compare(screen.historyMinParams, null, "a new period closes it")
            screen.showHistoryMin()
            compare(screen.historyMinParams, null, "not on weeks")
        }
    }
}
