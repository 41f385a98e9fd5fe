import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core"
import "qrc:/zud/core/data"
import "qrc:/zud/components" as Components
import "../data"
import "../data/EndToEnd.js" as EndToEnd

// The K-line screen against the simulated market through the real channel and core: the first
// window and the subscription, MA and MACD drawn, a zoom past the cache, pushes below and above
// 500 shown bars, the week period skipping DDE and TS, and screenshots of a day screen with MA
// and MACD, one with TS and DDE, and a 5-minute screen (kline-*.png in the test's build folder).
TestCase {
    id: testCase
    name: "KlineScreenEndToEnd"
    when: windowShown

    property var lines: []

    Window {
        id: window
        width: 1200
        height: 760
        visible: true

        KlineDetailPage {
            id: page
            anchors.fill: parent
            visible: false
        }
    }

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

    // The lines to `path` among `recorded` (by default the gateway's since its mark), as
    // parameter objects.
    function sent(path, name, recorded) {
        return (recorded || gateway.requestLines()).filter(function (line) {
            return line.indexOf(path + "?") === 0
        }).map(params).filter(function (p) { return name === undefined || p.name === name })
    }

    // Waits for a frame of the window prepared after the call.
    function freshFrame() {
        EndToEnd.freshFrame(testCase, window)
    }

    function save(name) {
        freshFrame()
        var saved = false
        page.grabToImage(function (result) { saved = result.saveToFile(name) })
        tryVerify(function () { return saved }, 20000, name + " saved")
    }

    function test_1_day_screen_with_ma_and_macd() {
        var screen = page.screen
        var provider = screen.klineChart.dataProvider
        gateway.markRequests()
        page.obj = "SH600000"
        page.period = "1day"
        page.visible = true
        tryVerify(function () { return provider.chartData.length === 100 }, 20000, "first window")
        var history = sent("/quote/kline").filter(function (p) { return p.sub !== "1" })
        compare(history.length, 1)
        compare(history[0].start, "-200")
        compare(history[0].count, "200")
        compare(history[0].split, "1")
        tryVerify(function () {
            return sent("/quote/kline").filter(function (p) { return p.sub === "1" }).length === 1
        }, 10000, "subscribed")
        var sub = sent("/quote/kline").filter(function (p) { return p.sub === "1" })[0]
        var newest = provider.cache[provider.cache.length - 1]
        compare(sub.begin_time, Qt.formatDateTime(new Date(newest.ShiJian * 1000),
                                                  "yyyyMMdd-HHmmss"))
        compare(sub.start, undefined)
        screen.indicatorTabBar.checkedTabs = [screen.maChart, screen.macdChart]
        tryVerify(function () { return screen.macdChart.chartData.length === 100 }, 20000,
                  "MACD rows")
        tryVerify(function () {
            return screen.maChart.figureData.filter(function (f) { return f.name === "Path" })
                   .length === 6
        }, 10000, "six MA lines")
        tryVerify(function () { return screen.macdChart.figureData.length > 100 }, 10000,
                  "MACD bars and lines")
        var ma = sent("/indicator/calc", "MA")
        compare(ma[0].parameter, "P1=5,P2=10,P3=20,P4=30,P5=60,P6=120")
        compare(ma[0].start, "-200")
        var area = screen.chartContainer.children[0]
        compare(area.topComponentModel[0].text, "日K线(复权)")
        verify(area.topComponentModel[1].text.indexOf("MA5：") === 0)
        save("kline-day-ma-macd.png")
    }

    function test_2_zoom_out_past_the_cache_asks_once_with_the_preload() {
        var screen = page.screen
        var provider = screen.klineChart.dataProvider
        var axis = screen.klineChart.xAxis
        gateway.markRequests()
        axis.moreData()
        axis.moreData()
        compare(provider.count, 177)
        compare(sent("/quote/kline").length, 0, "within the cache")
        axis.moreData()
        tryCompare(provider, "count", 236, 20000)
        var history = sent("/quote/kline")
        compare(history.length, 1)
        compare(history[0].start, "-413")
        compare(history[0].count, "213")
        compare(provider.cache.length, 413)
        tryVerify(function () { return screen.macdChart.chartData.length === 236 }, 20000)
    }

    function test_3_pushes_redraw_below_500_bars_only() {
        var screen = page.screen
        var provider = screen.klineChart.dataProvider
        var window = provider.chartData
        var figures = screen.klineChart.figureData
        gateway.stepMarket(120)
        gateway.pushMarketNow()
        tryVerify(function () { return provider.chartData !== window }, 10000, "re-cut")
        tryVerify(function () { return screen.klineChart.figureData !== figures }, 10000,
                  "redrawn")
        screen.klineChart.xAxis.requestOffsetPosition = [600, 0]
        tryCompare(provider, "count", 600, 20000)
        // The charts recompute their figures when the window draws.
        freshFrame()
        window = provider.chartData
        figures = screen.klineChart.figureData
        var newest = provider.cache[provider.cache.length - 1]
        gateway.stepMarket(120)
        gateway.pushMarketNow()
        tryVerify(function () { return provider.cache[provider.cache.length - 1] !== newest },
                  10000, "the cache takes the push")
        freshFrame()
        verify(provider.chartData === window, "the window stays")
        verify(screen.klineChart.figureData === figures, "not redrawn")
    }

    function test_4_week_skips_dde_and_ts() {
        var screen = page.screen
        screen.indicatorTabBar.checkedTabs = [screen.tsChart, screen.ddeChart]
        tryVerify(function () { return screen.ddeChart.ddzChart.figureData.length > 0 }, 20000,
                  "DDE drawn")
        tryVerify(function () { return screen.tsChart.dataProvider.chartData.length > 0 },
                  20000, "TS rows")
        screen.klineChart.xAxis.requestOffsetPosition = [150, 0]
        tryCompare(screen.klineChart.dataProvider, "count", 150, 20000)
        save("kline-day-ts-dde.png")
        gateway.markRequests()
        page.period = "week"
        tryVerify(function () {
            return sent("/quote/kline").filter(function (p) { return p.sub === "1" }).length > 0
        }, 20000, "weeks subscribed")
        compare(sent("/quote/kline")[0].period, "week")
        tryVerify(function () { return screen.klineChart.dataProvider.chartData.length > 0 },
                  20000, "weeks shown")
        EndToEnd.roundTrip(testCase, DataChannel)
        compare(sent("/indicator/calc", "DDX").length, 0)
        compare(sent("/indicator/calc", "DDY").length, 0)
        compare(sent("/indicator/calc", "DDZ").length, 0)
        compare(sent("/indicator/calc", "TS").length, 0)
        verify(screen.ddeChart.skip)
        compare(screen.tsChart.topComponentModel[0].text, "本指标仅适用于日K线周期")
        save("kline-week-skipped.png")

        // Back to days: each skipped indicator asks at most once for its window and subscribes
        // once; nothing is cancelled and asked again.
        var names = ["DDX", "DDY", "DDZ", "TS"]
        var recorded = EndToEnd.linesWithoutOwnReconnect(
                    testCase, gateway, DataChannel, 0, function () {
            if (page.period !== "week") {
                // Measured again: from the weeks, as the first time.
                gateway.markRequests()
                page.period = "week"
                tryVerify(function () {
                    return sent("/quote/kline").some(function (p) { return p.period === "week" })
                            && screen.ddeChart.skip
                }, 20000, "weeks again")
            }
            gateway.markRequests()
            page.period = "1day"
            tryVerify(function () {
                return names.every(function (name) {
                    return sent("/indicator/calc", name).some(function (p) { return p.sub === "1" })
                })
            }, 20000, "the indicators subscribed again")
            tryVerify(function () { return screen.ddeChart.ddzChart.figureData.length > 0 }, 20000)
        })
        var cancelled = sent("/cancel", undefined, recorded).map(function (p) { return p.qid })
        names.forEach(function (name) {
            var lines = sent("/indicator/calc", name, recorded)
            // The rows cached for days may spare the window's query.
            verify(lines.filter(function (p) { return p.sub !== "1" }).length <= 1,
                   name + " window asked at most once")
            compare(lines.filter(function (p) { return p.sub === "1" }).length, 1,
                    name + " subscribed once")
            lines.forEach(function (p) {
                verify(cancelled.indexOf(p.qid) < 0, name + " cancelled: " + p.qid)
            })
        })
    }

    function test_5_five_minute_screen() {
        var screen = page.screen
        screen.indicatorTabBar.checkedTabs = [screen.maChart, screen.kdjChart]
        page.period = "5min"
        tryVerify(function () { return screen.klineChart.dataProvider.count >= 100 }, 20000)
        tryVerify(function () { return screen.kdjChart.chartData.length > 0 }, 20000)
        compare(screen.klineChart.topComponentModel[0].text, "5分钟K线(复权)")
        screen._enableCrossline = true
        screen._mouseX = 600
        screen._mouseY = 200
        tryVerify(function () { return screen.tooltipComponentModel.length > 0 }, 20000)
        save("kline-5min.png")
        screen._enableCrossline = false
    }
}
