import QtQuick 2.0
import QtTest 1.2
import Zud.Data 1.0
import ChartTest 1.0
import "qrc:/zud/newChart"

// Fund-flow and signal charts: availability and skipping per instrument and period, DDX bars,
// the DDZ band, the DDE pane's cross-line and close button, nine-turn counts, level runs and
// arrows, breakout marks and headers, and the stock-pick buttons.
Item {
    id: root
    width: 560
    height: 600

    // Row index -> TS columns [0, count, rising level, falling level, signal].
    property var tsColumns: ({})

    KlineFeed {
        id: feed
        stocks: ({ "SH000001": { Obj: "SH000001", LeiXing: 0, XiaoShuWei: 2 },
                   "SZ159915": { Obj: "SZ159915", LeiXing: 2, XiaoShuWei: 3 } })
        indicators: ({
            "MA": function (i, row) { return [10, 10, 10, 10, 10, 10] },
            "DDX": function (i, row) { return [i % 3 === 0 ? 0 : Math.sin(i), 0.1, 0.2, -0.1] },
            "DDY": function (i, row) { return [Math.cos(i), 0.1, 0.2, -0.1] },
            "DDZ": function (i, row) { return [i < 50 ? 1 : -1, 0.5] },
            "TS": function (i, row) {
                return root.tsColumns[i] || [0, 0, 0, 0, 0] },
            "DDXMIN": function (i, row) { return [i % 4 === 0 ? 0 : (i % 2 ? 0.001 : -0.002),
                                                  0.0005 * i] },
            "TT": function (i, row) {
                return i === 40 ? [1, 0, 10.5] : i === 70 ? [0, 1, 9.5] : i === 90 ? [0, 1, 11]
                                                                          : [0, 0, 0] }
        })
    }

    StockPickerStandIn {
        id: picker
    }

    KlineCanvas {
        id: screen
        width: root.width
        height: 400
        visible: false
    }

    TestCanvas {
        id: minute
        property string obj: "SH600000"
        property var stock: ({ type: 1, precision: 2, lastClose: 10 })
        y: 400
        width: root.width
        height: 200
        visible: false

        TestChart {
            id: minuteMain
            canvas: minute
            objectName: "minuteChart"
            property real lastClose: 10
            chartType: chart_type_main
            chartData: feed.rows
            range: [12, 8]
            xAxis: XAxis {
                canvas: minute
                chart: minuteMain
            }
            function getXTickLabel(time, detail) {
                return ""
            }
        }
        MinTTChart {
            id: ttChart
            canvas: minute
            stockPicker: picker
        }
        MinDDXChart {
            id: minDdx
            canvas: minute
        }
    }

    TestCase {
        name: "SignalCharts"
        when: windowShown

        property int serial: 0

        function paintOnce(host) {
            var before = host.redrawCount
            host.requestPaint()
            tryVerify(function () { return host.redrawCount > before }, 3000)
        }

        function settle(host) {
            feed.settle()
            wait(10)
            feed.settle()
            paintOnce(host || screen)
        }

        function open(obj, period, tabs) {
            Channel.simulateClose()
            Channel.simulateOpen()
            Channel.reset()
            feed.reset()
            feed.rows = feed.makeDays(100)
            screen.visible = false
            serial += 1
            screen.obj = obj || "SZ00" + (2000 + serial)
            screen.period = period || "1day"
            screen.klineChart.xAxis.requestOffsetPosition = [100, 0]
            screen.tsChart.stockPicker = picker
            screen.visible = true
            settle()
            screen.indicatorTabBar.checkedTabs = tabs || []
            settle()
        }

        function figures(chart, name) {
            return chart.figureData.filter(function (f) { return f.name === name })
        }

        function indicatorRequests(name) {
            return Channel.sentTo("/indicator/calc").filter(function (s) {
                return s.params.name === name })
        }

        function test_availability_and_skip_table() {
            // code -> DDE offered, TS offered
            var cases = [
                { obj: "SH600000", dde: true, ts: true },
                { obj: "SZ000001", dde: true, ts: true },
                { obj: "SH000001", dde: false, ts: true },
                { obj: "SZ159915", dde: false, ts: true },
                { obj: "HI000001", dde: false, ts: false },
                { obj: "IXDJI", dde: false, ts: false },
                { obj: "B$991001", dde: false, ts: false }
            ]
            for (var i = 0; i < cases.length; ++i) {
                open(cases[i].obj)
                compare(screen.ddeChart.tabVisible, cases[i].dde, cases[i].obj + " DDE")
                compare(screen.tsChart.tabVisible, cases[i].ts, cases[i].obj + " TS")
                minute.obj = cases[i].obj
                minute.stock = { type: feed.stocks[cases[i].obj]
                                       ? feed.stocks[cases[i].obj].LeiXing : 1, precision: 2 }
                compare(ttChart.tabVisible, cases[i].dde, cases[i].obj + " TT")
                compare(minDdx.tabVisible, cases[i].dde, cases[i].obj + " minute DDX")
            }
            minute.obj = "SH600000"
            minute.stock = { type: 1, precision: 2, lastClose: 10 }
        }

        function test_week_skips_dde_and_ts() {
            open("SZ000777", "week", [screen.tsChart, screen.ddeChart])
            verify(screen.ddeChart.visible)
            verify(screen.ddeChart.skip)
            verify(screen.tsChart.skip)
            compare(indicatorRequests("DDX").length, 0)
            compare(indicatorRequests("DDY").length, 0)
            compare(indicatorRequests("DDZ").length, 0)
            compare(indicatorRequests("TS").length, 0)
            compare(screen.tsChart.topComponentModel[0].text, "本指标仅适用于日K线周期")
            compare(screen.ddeChart.skipTip, "本指标仅适用于日K线周期")
            var drawn = screen.ddeChart.ddxChart.redrawCount
            paintOnce(screen)
            compare(screen.ddeChart.ddxChart.redrawCount, drawn, "skipped: not drawn")
            screen.period = "1day"
            settle()
            compare(indicatorRequests("DDX").length, 2, "history, then the subscription")
            verify(indicatorRequests("DDX").every(function (s) { return s.params.period === "1day" }),
                   "nothing under the old period")
            compare(indicatorRequests("TS").length, 2)
            verify(indicatorRequests("DDX")[0].params.parameter === undefined)
        }

        function test_dde_pane() {
            open("SH600000", "1day", [screen.ddeChart])
            var dde = screen.ddeChart
            var ddx = dde.ddxChart
            verify(ddx.figureData.length > 0)
            // 100 bars on 400 px: bars are lines; a DDX of 0 is a down line.
            var lines = figures(ddx, "Line")
            compare(lines.length, 100)
            compare(lines[0].style, "#1ca049")
            compare(figures(ddx, "Path").length, 3)
            compare(ddx.topComponentModel.map(function (t) { return t.text.split("：")[0] }),
                    ["DDX(60, 5, 10)", "DDX", "DDX1", "DDX2", "DDX3"])
            compare(dde.ddyChart.topComponentModel[0].text, "DDY(60, 5, 10)")
            compare(dde.ddzChart.topComponentModel[0].text, "DDZ")
            // Only DDX closes, and it closes the whole pane.
            verify(typeof ddx.close === "function")
            compare(dde.ddyChart.close, false)
            compare(dde.ddzChart.close, false)
            ddx.close()
            verify(!dde.visible)
            screen.indicatorTabBar.checkedTabs = [dde]
            settle()
            // Wide bars: rectangles, hollow when up.
            screen.klineChart.xAxis.requestOffsetPosition = [50, 0]
            settle()
            var rects = figures(ddx, "Rect")
            verify(rects.length > 0)
            var up = rects.filter(function (r) { return r.strokeStyle === "#ee2c2c" })
            verify(up.length > 0 && up[0].fillStyle === "#ffffff")
            // The cross-line over the DDY chart answers with DDY's value.
            var origin = dde.ddyChart.mapToItem(screen, 0, 0)
            screen._enableCrossline = true
            screen._mouseX = 200
            screen._mouseY = origin.y + dde.ddyChart.height / 2
            var line = dde.yAxis.getYAxisCrossLine()
            verify(line)
            compare(line.position, screen._mouseY)
            compare(line.bound.top, dde.ddyChart.yAxis.yOffset)
            screen._enableCrossline = false
        }

        function test_ddz_band_splits_at_the_slot_boundary() {
            var ddz = screen.ddeChart.ddzChart
            var points = [{ x: 10, y1: 50, y2: 40, value: 1 }, { x: 20, y1: 52, y2: 42, value: 2 },
                          { x: 30, y1: 70, y2: 60, value: -1 }]
            var pieces = ddz.bandPieces(points, 10)
            compare(pieces.length, 5)
            compare(pieces[0].from.x, 5)
            compare(String(pieces[0].color), "#ee2c2c")
            compare(pieces[1].to, points[1])
            compare(pieces[2].to.x, 25)
            compare(pieces[2].to.y1, 61)
            compare(pieces[2].to.y2, 51)
            compare(String(pieces[2].color), "#ee2c2c")
            compare(pieces[3].from.x, 25)
            compare(String(pieces[3].color), "#1ca049")
            compare(pieces[4].to.x, 35)
            compare(ddz.getYTicks(2, -1, 0, 90, 30), [{ position: 60, value: 0, label: "0.00" }])
        }

        function test_nine_turn_counts_runs_and_arrows() {
            var columns = {}
            columns[2] = [0, 3, 10.5, 0, 0]
            columns[3] = [0, 4, 10.5, 0, 0]
            columns[4] = [0, 5, 10.8, 0, 0]
            columns[5] = [0, -2, 10.8, 9.5, -1]
            columns[6] = [0, 0, 0, 9.5, 1]
            for (var r = 20; r <= 40; ++r)
                columns[r] = [0, 0, 11, 0, 0]
            root.tsColumns = columns
            open("SH600000", "1day", [screen.tsChart])
            var ts = screen.tsChart
            var axis = screen.klineChart.xAxis
            var x = function (i) { return axis.getCenterX(feed.rows[i].ShiJian) }
            var texts = figures(ts, "Text")
            compare(texts.map(function (t) { return t.text }), ["3", "4", "5", "2"])
            compare(texts[0].fillStyle, "#ff00ff")
            compare(texts[3].fillStyle, "#00aeff")
            var kline = screen.klineChart
            fuzzyCompare(texts[0].y, kline.yAxis.getY(feed.rows[2].ZuiGaoJia) - 2, 1e-6)
            fuzzyCompare(texts[3].y, kline.yAxis.getY(feed.rows[5].ZuiDiJia) + 13 + 2, 1e-6)
            // Runs: 10.5 over rows 2-3 (row 4 closes it and opens none), 10.8 over 5 alone,
            // 9.5 over 5-6,
            // 11 over 20-40; each with a dot at both ends.
            var dots = figures(ts, "Circle").map(function (c) { return Math.round(c.x) })
            compare(dots, [x(2), x(3), x(5), x(5), x(5), x(6), x(20), x(40)].map(Math.round))
            var lines = figures(ts, "Line")
            var dashes = lines.filter(function (l) { return l.x1 >= x(20) - 0.01 })
            var c = Math.floor((x(40) - x(20)) / 8)
            compare(dashes.length, c, "dashes")
            fuzzyCompare(dashes[c - 1].x2, x(40), 1e-6)
            fuzzyCompare(dashes[1].x1 - dashes[0].x2, dashes[0].x2 - dashes[0].x1, 1e-6)
            // A buy arrow under a falling count sits a font size lower; a sell arrow above.
            var arrows = figures(ts, "Path")
            compare(arrows.length, 2)
            fuzzyCompare(arrows[0].points[0][1], kline.yAxis.getY(feed.rows[5].ZuiDiJia) + 2 + 13,
                         1e-6)
            compare(arrows[0].points[3][1] - arrows[0].points[0][1], 10)
            fuzzyCompare(arrows[1].points[0][1], kline.yAxis.getY(feed.rows[6].ZuiGaoJia) - 2,
                         1e-6)
            compare(arrows[1].points[3][1] - arrows[1].points[0][1], -10)
            compare(arrows[1].fillStyle, "#00aeff")
            var header = ts.topComponentModel
            compare(header[0].text, "上升压力位：--")
            compare(header[1].text, "下降阻力位：--")
            screen._enableCrossline = true
            screen._mouseX = x(5)
            compare(ts.topComponentModel[0].text, "上升压力位：10.80")
            compare(ts.topComponentModel[1].text, "下降阻力位：9.50")
            screen._enableCrossline = false
        }

        function test_stock_pick_buttons() {
            open("SH600000", "1day", [screen.tsChart])
            var buttons = screen.customButtons
            compare(buttons.map(function (b) { return b.name }), ["hongjiu", "lvjiu"])
            compare(buttons.map(function (b) { return b.text }), ["红九选股", "绿九选股"])
            compare(buttons[0].params, { type: "ts", start: -1 })
            var answer = [
                { DaiMa: "SZ000002", ShuJu: [{ ShiJianLeiXing: -1, XinHaoLeiXing: 1 }] },
                { DaiMa: "SH600000", ShuJu: [{ ShiJianLeiXing: -1, XinHaoLeiXing: 1 }] },
                { DaiMa: "SH600001", ShuJu: [{ ShiJianLeiXing: -1, XinHaoLeiXing: -1 }] },
                { DaiMa: "SH600002", ShuJu: [{ ShiJianLeiXing: 1, XinHaoLeiXing: 1 }] },
                { DaiMa: "SH600003", ShuJu: [] }
            ]
            compare(buttons[0].adapt(answer), ["SH600000", "SZ000002"])
            compare(buttons[1].adapt(answer), ["SH600001"])
            buttons[1].triggered()
            compare(picker.opened[picker.opened.length - 1], "lvjiu")
            var tt = ttChart.customButtons
            compare(tt.map(function (b) { return b.text }), ["一突选股", "双突选股"])
            compare(tt[1].params, { type: "tt", submod: 2, start: -1 })
            compare(tt[0].adapt(answer), ["SH600000", "SH600001", "SZ000002"])
            tt[1].triggered()
            compare(picker.opened[picker.opened.length - 1], "ertu")
            screen.indicatorTabBar.checkedTabs = []
            compare(screen.customButtons, [], "the buttons go with their chart")
        }

        function test_breakout_marks_and_header() {
            Channel.simulateClose()
            Channel.simulateOpen()
            Channel.reset()
            feed.reset()
            var first = feed.dayStart(2024, 3, 4) + 9.5 * 3600
            var rows = []
            for (var i = 0; i < 120; ++i)
                rows.push({ ShiJian: first + 60 * i, ShouPanJia: 10 })
            feed.rows = rows
            minute.obj = "SH600000"
            minute.visible = true
            minute.indicatorTabBar.checkedTabs = [ttChart]
            settle(minute)
            var asked = Channel.sentTo("/indicator/calc").filter(function (s) {
                return s.params.name === "TT" })
            compare(asked[0].params.period, "min")
            compare(asked[0].params.start, undefined, "the whole day")
            compare(asked[0].params.split, undefined)
            paintOnce(minute)
            compare(ttChart.ttData.length, 3)
            var labels = figures(ttChart, "Text").map(function (t) { return t.text })
            compare(labels, ["一突", "双突"])
            var circles = figures(ttChart, "Circle")
            compare(circles.length, 4)
            compare(circles[0].radius, 7)
            compare(circles[0].strokeStyle, "#d959f7")
            compare(circles[3].fillStyle, "#ff3838")
            var header = ttChart.topComponentModel.map(function (t) { return t.text })
            compare(header.length, 9)
            compare(header[0], "一突")
            compare(header[1], "T：" + Qt.formatTime(new Date((first + 2400) * 1000), "HH:mm"))
            compare(header[2], "P：10.50")
            compare(String(ttChart.topComponentModel[2].color), "#ee2c2c")
            compare(String(ttChart.topComponentModel[5].color), "#1ca049")
            compare(header[6], "", "a third signal has no label")
            ttChart.ttData = []
            compare(ttChart.topComponentModel[0].text, "今天暂时未发出双突信号")
            minute.visible = false
        }
    

        function test_minute_ddx() {
            Channel.simulateClose()
            Channel.simulateOpen()
            Channel.reset()
            feed.reset()
            var first = feed.dayStart(2024, 3, 5) + 9.5 * 3600
            var rows = []
            for (var i = 0; i < 40; ++i)
                rows.push({ ShiJian: first + 60 * i, ShouPanJia: 10 })
            feed.rows = rows
            minute.obj = "SZ000002"
            minute.stock = { type: 1, precision: 2, lastClose: 10 }
            minute.visible = true
            minute.indicatorTabBar.checkedTabs = [minDdx]
            settle(minute)
            var asked = Channel.sentTo("/indicator/calc").filter(function (s) {
                return s.params.name === "DDXMIN" })
            compare(asked[0].params.period, "min")
            compare(asked[0].params.start, undefined)
            compare(asked[0].params.split, undefined)
            paintOnce(minute)
            // 40 minutes on 400 px: bars 6.67 px wide, so rectangles; none where DDX is 0.
            var bars = figures(minDdx, "Rect")
            compare(bars.length, 30)
            compare(figures(minDdx, "Line").length, 0)
            var up = bars.filter(function (b) { return b.strokeStyle === "#ee2c2c" })
            compare(up.length, 20)
            compare(up[0].fillStyle, "#ffffff")
            var total = figures(minDdx, "Path")
            compare(total.length, 1)
            compare(total[0].points.length, 40, "the running total also through zero rows")
            compare(total[0].points[39].length, 2, "[x, y] pairs")
            compare(total[0].points[39][0], minDdx.xAxis.getCenterX(rows[39].ShiJian))
            compare(total[0].strokeStyle, "#f4c537")
            var header = minDdx.topComponentModel.map(function (t) { return t.text })
            compare(header, ["DDX(60, 5, 10)", "DDX：0.00100", "DDX积累：0.01950"])
            minute.visible = false
        }
    }
}
