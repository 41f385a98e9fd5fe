import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import ZudTest 1.0
import "qrc:/zud/core"
import "qrc:/zud/core/data"
import "qrc:/zud/components" as Components
import "../data"
import "../data/EndToEnd.js" as EndToEnd

// The minute screen and the history-minute pop-up against the simulated market through the
// real channel and core: a stock over one day, then three and six days with one history query,
// the auction minutes, an index with its lead line and bull/bear bars, the indicator tabs of a
// stock and of a fund with the minute DDX kept inside its pane, the pop-up opened, moved and
// closed from the K-line screen's day bars, and a futures contract laid out over its night
// session and three day sessions; screenshots minute-one-day.png, minute-six-days.png,
// minute-index.png, history-min-popup.png and minute-night.png in the test's build folder, and
// minute-ddx.png (the whole screen) in screenshots/.
TestCase {
    id: testCase
    name: "MinuteScreenEndToEnd"
    when: windowShown

    Window {
        id: window
        width: 1200
        height: 760
        visible: true

        // Counts the keys that reach the page.
        Item {
            id: pageKeys
            anchors.fill: parent
            property int escapes: 0
            Keys.onEscapePressed: ++escapes

            KlineDetailPage {
                id: page
                anchors.fill: parent
                visible: false
                view: "min"
            }
        }
    }

    TestScreenGrab { id: grab }

    QtObject {
        id: picker
        property bool inited: true
        function openWindow(name) {}
    }

    function initTestCase() {
        gateway.revive()
        var logins = []
        UserService.login(gateway.userName, gateway.password, false, function (r) {
            logins.push(r)
        })
        tryVerify(function () { return logins.length === 1 }, 20000, "login answered")
        DataChannel.openChannel()
        tryCompare(DataChannel, "state", Channel.Connected, 20000)
        page.screen.tsChart.stockPicker = picker
        page.minScreen.ttChart.stockPicker = picker
    }

    function cleanupTestCase() {
        EndToEnd.destroySharedWindows(testCase, [ApplicationContext.commonNewsWindow,
            Components.SingletonStockSelectionWindow.stockSelectionWindow]);
        page.visible = false
        DataChannel.closeChannel()
    }

    function params(line) {
        var items = {}
        var text = line.split("?")[1] || ""
        text.split("&").forEach(function (item) {
            var at = item.indexOf("=")
            items[item.substring(0, at)] = decodeURIComponent(item.substring(at + 1))
        })
        return items
    }

    function sent(path) {
        return gateway.requestLines().filter(function (line) {
            return line.indexOf(path + "?") === 0
        }).map(params)
    }

    // Waits for a frame of the window prepared after the call: the charts draw their figures
    // when the window draws.
    function freshFrame() {
        EndToEnd.freshFrame(testCase, window)
    }

    function save(name) {
        freshFrame()
        var saved = false
        page.grabToImage(function (result) { saved = result.saveToFile(name) })
        tryVerify(function () { return saved }, 20000, name + " saved")
    }

    function focus(item) {
        window.requestActivate()
        item.forceActiveFocus()
        tryVerify(function () { return item.activeFocus }, 20000, "keys reach the screen")
    }

    // Pixels of `item`'s area in `image` that have the colour `hex` ("#rrggbb").
    function countColour(image, item, hex) {
        var origin = item.mapToItem(page, 0, 0)
        var want = [parseInt(hex.substr(1, 2), 16), parseInt(hex.substr(3, 2), 16),
                    parseInt(hex.substr(5, 2), 16)]
        var count = 0
        for (var y = Math.floor(origin.y); y < origin.y + item.height; y += 1) {
            for (var x = Math.floor(origin.x); x < origin.x + item.width; x += 2) {
                var c = image.pixel(x, y)
                if (Math.round(c.r * 255) === want[0] && Math.round(c.g * 255) === want[1]
                        && Math.round(c.b * 255) === want[2])
                    ++count
            }
        }
        return count
    }

    function paths(chart) {
        return chart.figureData.filter(function (f) { return f.name === "Path" })
    }

    function visibleTabs() {
        return page.minScreen.indicatorTabBar.tabs.filter(function (t) { return t.tabVisible })
                .map(function (t) { return t.tabTitle })
    }

    function test_1_stock_over_one_day() {
        var screen = page.minScreen
        var provider = screen.minChart.dataProvider
        gateway.markRequests()
        page.obj = "SH600000"
        page.visible = true
        tryVerify(function () {
            return provider.chartData.length === 1 && provider.chartData[0].length === 241
        }, 20000, "the day laid out from the first answer")
        var subs = sent("/quote/min")
        compare(subs.length, 1)
        compare(subs[0].sub, "1")
        compare(subs[0].obj, "SH600000")
        compare(subs[0].begin_time, undefined)
        compare(subs[0].days, undefined)
        verify(screen.minChart.lastClose > 0)
        tryVerify(function () { return paths(screen.minChart).length === 2 }, 10000,
                  "price and average lines")
        compare(screen.minChart.topComponentModel[2].text, "均线")
        tryCompare(screen.stock, "type", 1, 10000)
        compare(visibleTabs(), ["双突战法", "分时DDX"])
        screen.indicatorTabBar.checkedTabs = [screen.ddxChart]
        tryVerify(function () { return screen.ddxChart.chartData.length > 0 }, 20000, "DDX rows")
        verify(sent("/indicator/calc").some(function (p) { return p.name === "DDXMIN" }))
        save("minute-one-day.png")
    }

    // The vertical extent [top, bottom] of a figure of a chart.
    function verticalExtent(figure) {
        if (figure.name === "Rect")
            return [Math.min(figure.y, figure.y + figure.height),
                    Math.max(figure.y, figure.y + figure.height)]
        if (figure.name === "Line")
            return [Math.min(figure.y1, figure.y2), Math.max(figure.y1, figure.y2)]
        var ys = figure.points.map(function (p) { return p[1] })
        return [Math.min.apply(Math, ys), Math.max.apply(Math, ys)]
    }

    // The figures of `chart` that reach out of its own pane: the chart's place in its canvas
    // below its header row.
    function figuresOutsideThePane(chart) {
        var top = chart.mapToItem(chart.canvas, 0, 0).y + chart.topComponentHeight
        var bottom = chart.mapToItem(chart.canvas, 0, chart.height).y
        return chart.figureData.filter(function (f) {
            var extent = verticalExtent(f)
            return extent[0] < top - 1 || extent[1] > bottom + 1
        }).map(function (f) {
            return f.name + " " + verticalExtent(f) + " outside " + [top, bottom]
        })
    }

    // The values of both columns (DDX and its running total) that lie outside the value range.
    function valuesOutsideTheRange(chart) {
        var axis = chart.yAxis
        var outside = []
        chart.chartData.forEach(function (row) {
            for (var c = 0; c < 2; ++c) {
                var value = row.JieGuo[c]
                if (value > axis.max || value < axis.min)
                    outside.push(row.ShiJian + ": " + value + " outside " + [axis.min, axis.max])
            }
        })
        return outside
    }

    // The range of the minute DDX covers both of its columns, and every bar and the running total
    // lie inside the DDX pane, also as the day's minutes come in.
    function test_1a_ddx_figures_stay_inside_their_pane() {
        var screen = page.minScreen
        var chart = screen.ddxChart
        tryVerify(function () { return paths(chart).length === 1 }, 10000, "the running total")
        freshFrame()
        compare(valuesOutsideTheRange(chart), [])
        compare(figuresOutsideThePane(chart), [])
        for (var step = 0; step < 3; ++step) {
            var before = chart.chartData.length
            gateway.stepMarket(120)
            gateway.pushMarketNow()
            tryVerify(function () { return chart.chartData.length > before }, 20000, "pushed")
            freshFrame()
            compare(valuesOutsideTheRange(chart), [], "after " + (step + 1) + " pushes")
            compare(figuresOutsideThePane(chart), [], "after " + (step + 1) + " pushes")
        }
        verify(grab.saveScreen("minute-ddx.png") !== "")
    }

    // The lower panes (volume and DDX) lie in a column below the price area: each value axis
    // keeps its band at its pane's place in the canvas, also when the column alone moves (the
    // price area above it changed height while the panes kept their size) and as the window is
    // resized with the DDX tab open, so that every figure stays inside its own pane.
    function test_1a_lower_panes_follow_their_column() {
        var screen = page.minScreen
        var charts = [screen.volChart, screen.ddxChart]
        var main = screen.chartContainer.children[0]
        tryVerify(function () { return paths(screen.ddxChart).length === 1 }, 10000,
                  "the running total")
        function check(where) {
            freshFrame()
            for (var c = 0; c < charts.length; ++c) {
                var chart = charts[c]
                var top = chart.mapToItem(chart.canvas, 0, 0).y + chart.topComponentHeight
                var name = chart.objectName + " " + where
                verify(Math.abs(chart.yAxis.yOffset - top) <= 1,
                       name + ": band from " + chart.yAxis.yOffset + ", pane from " + top)
                compare(figuresOutsideThePane(chart), [], name)
            }
        }
        check("at first")
        var shared = main.height
        main.height = shared - 60
        tryVerify(function () {
            return screen.volChart.mapToItem(screen, 0, 0).y === main.height
        }, 20000, "the column moved up")
        check("with the column moved up")
        main.height = Qt.binding(function () { return screen.heightPerChart * main.flex })
        tryCompare(main, "height", shared, 20000)
        check("with the column back")
        var sizes = [[1000, 600], [1200, 760], [1000, 600], [1400, 900], [1200, 760]]
        for (var s = 0; s < sizes.length; ++s) {
            window.width = sizes[s][0]
            window.height = sizes[s][1]
            tryCompare(page, "height", sizes[s][1], 20000)
            check("at " + sizes[s])
        }
    }

    // The auction band of one day: indicative prices from 09:15, the opening match at 09:25 with
    // the first trade's volume, the opening price to 09:30, shaded and drawn.
    function test_1b_auction_band_of_one_day() {
        var screen = page.minScreen
        var provider = screen.minChart.dataProvider
        screen.showMenuItems[1].triggered()
        compare(screen.minChart.auction, true)
        tryVerify(function () { return provider.chartData[0].length === 256 }, 10000)
        var day = provider.chartData[0]
        compare(day.auctionIndex, 15)
        var answers = []
        DataChannel.query("/stkdata", { obj: "SH600000", field: "KaiPanJia" }, function (d) {
            answers.push(d)
        })
        DataChannel.query("/quote/tick", { obj: "SH600000", start: 0 }, function (d) {
            answers.push(d)
        })
        tryVerify(function () { return answers.length === 2 }, 20000, "open and first trade")
        var open = answers[0][0].KaiPanJia
        var first = answers[1][0].Data[0]
        for (var k = 0; k < 16; ++k) {
            verify(day[k].ChengJiaoJia > 0, "auction minute " + k + " has its price")
            compare(new Date(Number(day[k].ShiJian) * 1000).getMinutes(), (15 + k) % 60)
        }
        compare(day[10].ChengJiaoJia, open, "09:25: the opening price")
        compare(day[10].ChengJiaoLiang, first.DanCiChengJiaoLiang, "09:25: the opening match")
        for (k = 11; k < 16; ++k) {
            compare(day[k].ChengJiaoJia, open)
            compare(day[k].ChengJiaoLiang, 0)
        }
        // The band is on screen once a frame drawn after the answers shows it.
        tryVerify(function () {
            return countColour(grabImage(page), screen.chartContainer, "#f2f5ff") > 50
        }, 10000, "the auction band")
        save("minute-auction.png")
        screen.showMenuItems[1].triggered()
        compare(screen.minChart.auction, false)
    }

    function test_2_down_to_three_and_six_days_with_one_history_query() {
        var screen = page.minScreen
        var provider = screen.minChart.dataProvider
        gateway.markRequests()
        focus(screen)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        compare(provider.days, 2)
        tryVerify(function () { return provider.chartData.length === 2 }, 20000, "two days")
        keyClick(Qt.Key_Down)
        compare(provider.days, 3)
        compare(provider.chartData.length, 3)
        for (var i = 0; i < 5; ++i)
            keyClick(Qt.Key_Down)
        compare(provider.days, 6)
        compare(provider.chartData.length, 6)
        var history = sent("/quote/min").filter(function (p) { return p.sub !== "1" })
        compare(history.length, 1)
        compare(history[0].days, "6")
        // The auction minutes of the current day, shaded.
        screen.showMenuItems[1].triggered()
        var current = provider.chartData[5]
        compare(current.length, 256)
        compare(current.auctionIndex, 15)
        screen.indicatorTabBar.checkedTabs = [screen.ttChart]
        freshFrame()
        var image = grabImage(page)
        // Five earlier days shaded across the whole chart area: a third of its sampled pixels.
        var area = screen.chartContainer
        verify(countColour(image, area, "#f2f5ff") > area.width * area.height / 2 / 3,
               "earlier days shaded")
        screen._enableCrossline = true
        screen._mouseX = 900
        screen._mouseY = 200
        save("minute-six-days.png")
        screen._enableCrossline = false
        compare(sent("/quote/min").filter(function (p) { return p.sub !== "1" }).length, 1)
    }

    function test_3_index_with_lead_line_and_bars() {
        var screen = page.minScreen
        var provider = screen.minChart.dataProvider
        screen.minChart.auction = false
        page.obj = "SH000001"
        tryVerify(function () { return provider.chartData.length === 6 }, 20000, "six days")
        while (provider.days > 1)
            provider.lessData()
        tryVerify(function () {
            return screen.minChart.figureData.some(function (f) { return f.name === "Rect" })
        }, 10000, "bull/bear bars")
        compare(screen.minChart.index, true)
        compare(screen.minChart.topComponentModel[2].text, "领先指标")
        // One day: the price and the lead line, no average line.
        tryVerify(function () { return paths(screen.minChart).length === 2 }, 10000)
        compare(paths(screen.minChart)[1].strokeStyle, "#ff8800")
        freshFrame()
        var image = grabImage(page)
        var area = screen.chartContainer
        verify(countColour(image, area, "#f36c6c") > 3, "bull bars")
        verify(countColour(image, area, "#61bd80") > 3, "bear bars")
        // The previous close's grid line runs across the plot.
        verify(countColour(image, area, "#aec1da") > (area.width - 160) / 2 / 2,
               "previous-close grid line")
        compare(countColour(image, area, "#f2f5ff"), 0, "one day: no shading")
        save("minute-index.png")
    }

    function test_4_fund_has_no_indicator_tabs() {
        var screen = page.minScreen
        page.obj = "SH510010"
        tryVerify(function () { return screen.stock.obj === "SH510010" && screen.stock.isFund },
                  10000)
        compare(visibleTabs(), [])
    }

    function test_5_history_minute_pop_up_from_the_day_bars() {
        var kline = page.screen
        var historyMin = page.historyMin
        page.obj = "SH600000"
        page.period = "1day"
        page.view = "kline"
        tryVerify(function () { return kline.klineChart.dataProvider.chartData.length > 10 },
                  20000, "day bars")
        tryVerify(function () { return kline.klineChart.xAxis.times.length > 10 }, 10000,
                  "day bars painted")
        // The pointer rests on the header, off the screen and the pop-up.
        mouseMove(page, page.width - 10, 5)
        focus(kline)
        gateway.markRequests()
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Left)
        tryVerify(function () { return kline.klineChart.xAxis.mouseIndex > 0 }, 20000)
        keyClick(Qt.Key_Space)
        verify(kline.historyMinParams)
        var first = kline.historyMinParams.date
        tryVerify(function () { return historyMin.visible }, 20000, "pop-up shown")
        compare(historyMin.width, 600)
        compare(historyMin.height, 400)
        var asked = sent("/quote/history/min")
        compare(asked.length, 1)
        compare(asked[0].date, first)
        verify(historyMin.title.indexOf(first.substring(0, 4) + "/") > 0, historyMin.title)
        save("history-min-popup.png")

        keyClick(Qt.Key_Left)
        verify(kline.historyMinParams.date !== first)
        var second = kline.historyMinParams.date
        tryVerify(function () {
            return historyMin.title.indexOf(second.substring(0, 4) + "/" + second.substring(4, 6)
                                            + "/" + second.substring(6, 8)) > 0
        }, 20000, "moved to the day before")
        keyClick(Qt.Key_Escape)
        compare(kline.historyMinParams, null)
        verify(!historyMin.visible)
    }

    function test_6_pop_up_keys_close_button_and_error() {
        var kline = page.screen
        var historyMin = page.historyMin
        focus(kline)
        keyClick(Qt.Key_Space)
        tryVerify(function () { return historyMin.visible }, 20000, "pop-up shown")
        verify(kline.activeFocus, "showing takes no focus")

        // A click gives the pop-up the focus; its arrows move its own cross line.
        mouseClick(historyMin, 300, 200)
        tryVerify(function () { return historyMin.activeFocus }, 20000, "click to focus")
        var escapes = pageKeys.escapes
        keyClick(Qt.Key_Left)
        verify(historyMin.crossLine, "arrows show the cross line")
        keyClick(Qt.Key_Escape)
        verify(!historyMin.crossLine)
        compare(pageKeys.escapes, escapes, "the first Escape only hides the cross line")
        keyClick(Qt.Key_Escape)
        compare(pageKeys.escapes, escapes + 1, "the second Escape reaches the page")
        verify(kline.historyMinParams, "the pop-up's Escape leaves the K-line screen's day")

        // The close button closes through the K-line screen.
        historyMin.panel.onClickMiniButton()
        compare(kline.historyMinParams, null)
        verify(!historyMin.visible)

        // An error answer closes it as well.
        gateway.setReply("/quote/history/min", "{\"msg\":\"busy\"}", 500)
        focus(kline)
        keyClick(Qt.Key_Space)
        verify(kline.historyMinParams)
        tryVerify(function () { return kline.historyMinParams === null }, 20000,
                  "closed by the error answer")
        verify(!historyMin.visible)
        gateway.clearScript("/quote/history/min")
    }

    // A push replaces the newest day with a row of its own; Space on that day before the next
    // frame still opens its minutes, with the close of the day before.
    function test_6b_pop_up_on_a_day_a_push_just_replaced() {
        var kline = page.screen
        var provider = kline.klineChart.dataProvider
        tryVerify(function () { return kline.klineChart.xAxis.times.length > 10 }, 10000,
                  "day bars painted")
        focus(kline)
        keyClick(Qt.Key_Escape)
        var rows = provider.chartData
        var newest = rows[rows.length - 1]
        var pushed = {}
        for (var key in newest) {
            if (key !== "lastClose" && key !== "isUp")
                pushed[key] = newest[key]
        }
        provider._onPush([pushed])
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Space)
        verify(kline.historyMinParams, "the pushed day opens its minutes")
        compare(kline.historyMinParams.lastClose, Number(rows[rows.length - 2].ShouPanJia))
        kline.historyMinParams.close()
    }

    // The contract's day opens at 21:00 of the trading day before and runs to 02:30, then
    // 09:00-10:15, 10:30-11:30 and 13:30-15:00: 556 slots, each later session without its start
    // minute, and no time ticks in the breaks.
    function test_7_night_session_contract() {
        var screen = page.minScreen
        var provider = screen.minChart.dataProvider
        page.view = "min"
        screen.minChart.auction = false
        page.obj = "SQAU9999"
        tryVerify(function () {
            return provider.chartData.length === 1 && provider.chartData[0].length === 556
        }, 20000, "the night day laid out")
        var day = provider.chartData[0]
        function clock(i) {
            var d = new Date(Number(day[i].ShiJian) * 1000)
            return (d.getHours() < 10 ? "0" : "") + d.getHours() + ":"
                    + (d.getMinutes() < 10 ? "0" : "") + d.getMinutes()
        }
        var expected = [[0, "21:00"], [1, "21:01"], [330, "02:30"], [331, "09:01"],
                        [405, "10:15"], [406, "10:31"], [465, "11:30"], [466, "13:31"],
                        [555, "15:00"]]
        for (var k = 0; k < expected.length; ++k)
            compare(clock(expected[k][0]), expected[k][1], "slot " + expected[k][0])
        verify(Number(day[331].ShiJian) - Number(day[330].ShiJian) > 6 * 3600,
               "the day sessions follow the night on the next morning")
        // The market opens at 09:30: the night and 09:00-09:30 are traded.
        tryVerify(function () { return day[360].ChengJiaoJia !== undefined }, 20000,
                  "the night's minutes")
        verify(day[0].ChengJiaoJia > 0, "the session's start minute holds the opening price")
        for (var i = 0; i <= 360; ++i)
            verify(day[i].ChengJiaoJia > 0, "minute " + i)
        // The contract's facts come with the stock batch's answer, which may come later.
        tryCompare(screen.stock, "type", 5, 20000)
        tryVerify(function () { return visibleTabs().length === 0 }, 10000, "no tabs")

        tryVerify(function () { return paths(screen.minChart).length === 2 }, 10000,
                  "price and average lines")
        var chart = screen.minChart
        var ticks = chart.getXTicks(chart.xAxis.pixelPer, screen.leftYAxisWidth)
        var labels = ticks.map(function (t) { return t.label })
        compare(labels[0], "21:00")
        compare(labels[labels.length - 1], "15:00")
        verify(labels.indexOf("02:30") >= 0, "the night session's end: " + labels)
        for (var h = 3; h <= 8; ++h)
            verify(labels.indexOf("0" + h + ":00") < 0, "no tick in the break: " + labels)
        for (var t = 1; t < ticks.length; ++t)
            verify(ticks[t].position > ticks[t - 1].position && ticks[t].value > ticks[t - 1].value)

        // The five auction minutes stand ahead of 21:00.
        screen.showMenuItems[1].triggered()
        tryVerify(function () { return provider.chartData[0].length === 561 }, 10000)
        compare(provider.chartData[0].auctionIndex, 5)
        day = provider.chartData[0]
        compare(clock(0), "20:55")
        compare(clock(5), "21:00")
        for (var a = 0; a < 5; ++a)
            verify(day[a].ChengJiaoJia > 0, "auction minute " + a)
        save("minute-night.png")
        screen.showMenuItems[1].triggered()

        // Two days: the day before ends at its 15:00, ahead of this day's evening session.
        gateway.markRequests()
        focus(screen)
        keyClick(Qt.Key_Down)
        tryVerify(function () { return provider.chartData.length === 2 }, 20000, "two days")
        compare(sent("/quote/min").filter(function (p) { return p.sub !== "1" }).length, 1)
        var before = provider.chartData[0]
        compare(before.length, 555)
        day = provider.chartData[1]
        compare(day.length, 556)
        var first = new Date(Number(before[0].ShiJian) * 1000)
        var last = new Date(Number(before[554].ShiJian) * 1000)
        compare([first.getHours(), first.getMinutes(), last.getHours(), last.getMinutes()],
                [21, 1, 15, 0])
        verify(Number(before[554].ShiJian) < Number(day[0].ShiJian))
        compare(Number(day[0].ShiJian) - Number(before[554].ShiJian), 6 * 3600,
                "the evening session opens six hours after the day before closed")
        save("minute-night-two-days.png")
        keyClick(Qt.Key_Up)
        compare(provider.days, 1)
    }
}
