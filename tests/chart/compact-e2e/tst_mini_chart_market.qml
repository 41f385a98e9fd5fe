import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core/data"
import "../shared/ChartTest"

// The mini charts of the test page against the local gateway's market with the real native
// channel: one subscription each with obj only, the day laid out from the first answer, pushes
// followed, resuming from the last minute, /cancel on destruction, no cross line; the page is
// saved as mini-chart-market.png in the test's build folder.
TestCase {
    name: "MiniChartMarket"
    when: windowShown

    Window {
        id: window
        width: 900
        height: 560
        visible: true

        Item {
            id: holder
            anchors.fill: parent
            focus: true

            TextInput {
                id: focusHolder
                width: 10
                height: 10
                focus: true
            }
        }
    }

    Component {
        id: pageComponent
        MiniChartTestPage { anchors.fill: parent }
    }

    property var page: null

    function query(line) {
        var result = {}
        var parts = (line.split("?")[1] || "").split("&")
        for (var i = 0; i < parts.length; ++i) {
            var pair = parts[i].split("=")
            result[decodeURIComponent(pair[0])] = decodeURIComponent(pair[1] || "")
        }
        return result
    }

    function linesTo(path, obj) {
        return gateway.requestLines().filter(function (line) {
            return line.split("?")[0] === path && (!obj || query(line).obj === obj)
        })
    }

    function lastTime(chart) {
        var cache = chart.canvas.minChart.cache
        return cache && cache.lastTime ? cache.lastTime : 0
    }

    function initTestCase() {
        gateway.revive()
        var logins = []
        UserService.login(gateway.userName, gateway.password, false, function (r) { logins.push(r) })
        tryVerify(function () { return logins.length === 1 }, 20000, "login answered")
        verify(!(logins[0] instanceof Error), "login: " + logins[0])
        DataChannel.openChannel()
        tryCompare(DataChannel, "state", Channel.Connected, 20000)
        gateway.markRequests()
        // A Shenzhen stock of the simulated market.
        page = pageComponent.createObject(holder, { stockObj: "SZ000001" })
        verify(page)
    }

    function cleanupTestCase() {
        if (page)
            page.destroy()
        DataChannel.closeChannel()
    }

    function test_1_subscribes_with_obj_and_lays_out_the_day() {
        var charts = [page.statusBarChart, page.sideBarChart]
        tryVerify(function () {
            return charts.every(function (c) { return c.canvas.minChart.xAxis.data.length === 241 })
        }, 20000, "both days laid out from the first answer")
        var codes = ["SH000001", "SZ000001"]
        codes.forEach(function (obj) {
            var lines = linesTo("/quote/min", obj)
            compare(lines.length, 1, "one subscription for " + obj)
            // The native channel adds the transport's output and compression.
            compare(Object.keys(query(lines[0])).sort(),
                    ["compresser", "obj", "output", "qid", "sub", "yoxtoken"])
        })
        charts.forEach(function (c) {
            var minChart = c.canvas.minChart
            verify(minChart.cache.lastClose > 0, "the previous close came with the answer")
            var opening = minChart.xAxis.data.slice(0, 2)
            verify(minChart.cache[opening[0]] || minChart.cache[opening[1]],
                   "the first minutes of the day have records")
            verify(isFinite(minChart.yAxis.getY(minChart.cache.lastClose)))
        })
        var indexChart = page.statusBarChart.canvas.minChart
        compare(indexChart.index, true)
        var times = indexChart.xAxis.data
        var withLead = times.filter(function (t) {
            return indexChart.cache[t] && indexChart.cache[t].LingXianZhiBiao > 0
        })
        verify(withLead.length > 10, "the index minutes carry the lead line")
        compare(page.sideBarChart.canvas.minChart.index, false)
    }

    function test_2_follows_the_pushes() {
        var before = [lastTime(page.statusBarChart), lastTime(page.sideBarChart)]
        verify(before[0] > 0 && before[1] > 0)
        gateway.stepMarket(180)
        tryVerify(function () {
            return lastTime(page.statusBarChart) > before[0] && lastTime(page.sideBarChart) > before[1]
        }, 20000, "pushed minutes merged")
        var chart = page.sideBarChart.canvas.minChart
        verify(chart.cache[lastTime(page.sideBarChart)], "the pushed minute is on the axis")
        compare(linesTo("/quote/min").length, 2, "pushes come on the same subscriptions")
    }

    function test_3_hiding_and_showing_resumes_from_the_last_minute() {
        var chart = page.sideBarChart
        var qid = query(linesTo("/quote/min", "SZ000001")[0]).qid
        var last = lastTime(chart)
        chart.visible = false
        tryVerify(function () {
            return linesTo("/cancel").some(function (l) { return query(l).qid === qid })
        }, 20000, "hiding cancels")
        chart.visible = true
        tryVerify(function () { return linesTo("/quote/min", "SZ000001").length === 2 }, 20000)
        var resumed = query(linesTo("/quote/min", "SZ000001")[1])
        var local = new Date(last * 1000)
        var pad = function (n) { return (n < 10 ? "0" : "") + n }
        compare(resumed.begin_time, "" + local.getFullYear() + pad(local.getMonth() + 1)
                + pad(local.getDate()) + "-" + pad(local.getHours()) + pad(local.getMinutes())
                + pad(local.getSeconds()))
        gateway.stepMarket(60)
        tryVerify(function () { return lastTime(chart) > last }, 20000, "updates again")
    }

    function test_4_press_and_arrows_show_no_cross_line() {
        window.requestActivate()
        focusHolder.forceActiveFocus()
        tryVerify(function () { return focusHolder.activeFocus }, 5000, "the page has the focus")
        var chart = page.sideBarChart
        mousePress(chart, 150, 60)
        mouseRelease(chart, 150, 60)
        verify(focusHolder.activeFocus, "the press moves no focus")
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Right)
        compare(chart.canvas.crossLine, false)
        verify(!(chart.canvas.minChart.xAxis.lineX >= 0))
        var clicks = page.popUpClicks
        mouseClick(page.popUp, 100, 50)
        compare(page.popUpClicks, clicks + 1, "the pop-up's own mouse area gets its clicks")
    }

    function test_5_screenshot() {
        waitForRendering(page, 5000)
        wait(300)
        var image = grabImage(page)
        var chart = page.sideBarChart.canvas.minChart
        var origin = chart.mapToItem(page, 0, 0)
        var blue = 0
        for (var y = origin.y; y < origin.y + chart.height; ++y) {
            for (var x = origin.x + chart.leftSpace; x < origin.x + chart.width; ++x) {
                var c = image.pixel(x, y)
                if (c.b > c.r + 0.25 && c.b > 0.6)
                    ++blue
            }
        }
        verify(blue > 30, "the price line is drawn: " + blue)
        var saved = false
        page.grabToImage(function (result) { saved = result.saveToFile("mini-chart-market.png") })
        tryVerify(function () { return saved }, 5000, "screenshot saved")
    }

    function test_6_destroying_a_chart_cancels_its_subscription() {
        var qid = query(linesTo("/quote/min", "SH000001")[0]).qid
        page.statusBarChart.destroy()
        tryVerify(function () {
            return linesTo("/cancel").some(function (l) { return query(l).qid === qid })
        }, 20000, "/cancel for the destroyed chart's subscription")
    }
}
