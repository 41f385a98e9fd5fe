import QtQuick 2.0
import QtTest 1.2
import Zud.Data 1.0
import ChartTest 1.0
import "qrc:/zud/newChart"

// The minute screen over the recording channel: value ranges and ticks about the previous
// close, right labels, time ticks over one, two and six days, the shaded bands, bull/bear bars,
// tooltip rows, the minute volume colours, menu items, Up/Down days and the indicator tabs.
Item {
    id: root
    width: 640
    height: 560

    KlineFeed {
        id: feed
        stocks: ({ "SH600000": { Obj: "SH600000", LeiXing: 1, XiaoShuWei: 2,
                                 ChengJiaoLiangDanWei: 100 },
                   "SH510050": { Obj: "SH510050", LeiXing: 2, XiaoShuWei: 2,
                                 ChengJiaoLiangDanWei: 100 },
                   "SZ399006": { Obj: "SZ399006", LeiXing: 0, XiaoShuWei: 2,
                                 ChengJiaoLiangDanWei: 100 },
                   "SH000001": { Obj: "SH000001", LeiXing: 0, XiaoShuWei: 2,
                                 ChengJiaoLiangDanWei: 100 } })
    }

    MinCanvas {
        id: screen
        width: root.width
        height: root.height
        visible: false
    }

    TestCase {
        id: test
        name: "MinuteScreen"
        when: windowShown

        property var chart: screen.minChart
        property var provider: screen.minChart.dataProvider

        function utc(y, mo, d, h, mi) {
            return Date.UTC(y, mo - 1, d, h, mi) / 1000
        }

        function paintOnce() {
            var before = screen.redrawCount
            screen.requestPaint()
            tryVerify(function () { return screen.redrawCount > before }, 3000)
        }

        // The slots of one default day without its auction minutes, as rows.
        function day(date, close, price) {
            var info = { RiQi: date, ShiQu: 8, JiHeJingJiaDianShu: 15, ZuoShou: close,
                         JiaoYiShiJianDuan: [
                             { KaiShiShiJian: "0930", JieShuShiJian: "1130", KaiShiRiQi: date,
                               JieShuRiQi: date },
                             { KaiShiShiJian: "1300", JieShuShiJian: "1500", KaiShiRiQi: date,
                               JieShuRiQi: date }] }
            var record = provider.getMinInitData(info)
            return record.Rows.slice(15).map(function (r, i) {
                return { ShiJian: r.ShiJian, ChengJiaoJia: price ? price(i) : undefined,
                         JunJia: 10, ChengJiaoLiang: 100 + i }
            })
        }

        // Shows `days` (arrays of rows) as the provider's chart data with `close`.
        function show(days, close) {
            var data = days.slice()
            data.lastClose = close
            provider.chartData = data
        }

        function open(obj) {
            Channel.simulateClose()
            Channel.simulateOpen()
            Channel.reset()
            feed.reset()
            screen.visible = false
            screen._enableCrossline = false
            screen.indicatorTabBar.checkedTabs = []
            screen.obj = obj
            screen.visible = true
            feed.settle()
            wait(10)
            feed.settle()
            tryCompare(screen.stock, "obj", obj)
            tryVerify(function () { return screen.stock.precision !== undefined })
        }

        function test_ranges_data() {
            var prices = function (i) { return [9.98, 10.03, 10.0][i % 3] }
            return [
                { tag: "stock: the 1 % floor", obj: "SH600000", close: 10, prices: prices,
                  height: 310, range: [10.11, 9.89] },
                { tag: "fund: no floor, half the ticks in the last decimal", obj: "SH510050",
                  close: 10, prices: prices, height: 310, range: [10.055, 9.945] },
                { tag: "index: the lead line counts", obj: "SZ399006", close: 10,
                  prices: prices, lead: 10.2, height: 310, range: [10.22, 9.78] },
                { tag: "no previous close: the prices", obj: "SH600000", close: 0,
                  prices: function (i) { return i === 0 ? 9.5 : 10.5 }, height: 310,
                  range: [10.55, 9.45] },
                { tag: "no previous close and no price", obj: "SH600000", close: 0,
                  prices: null, height: 310, range: [0, 0] },
                { tag: "plot under 60 px: not widened", obj: "SH600000", close: 10,
                  prices: prices, height: 59, range: [10.1, 9.9] }
            ]
        }

        function test_ranges(row) {
            open(row.obj)
            var rows = day(20261214, row.close, row.prices)
            if (row.lead)
                rows[5].LingXianZhiBiao = row.lead
            show([rows], row.close)
            var range = chart.getRange(row.height, 30)
            fuzzyCompare(range[0], row.range[0], 1e-9)
            fuzzyCompare(range[1], row.range[1], 1e-9)
        }

        function test_value_ticks_and_right_labels() {
            open("SH600000")
            show([day(20261214, 10, function () { return 10 })], 10)
            var ticks = chart.getYTicks(10.11, 9.89, 20, 310, 30)
            compare(ticks.length, 11)
            compare(ticks.map(function (t) { return t.label }),
                    ["10.10", "10.08", "10.06", "10.04", "10.02", "10.00", "9.98", "9.96",
                     "9.94", "9.92", "9.90"])
            compare(ticks[0].rightLabel, "1.00%")
            compare(ticks[5].rightLabel, "0.00%")
            compare(ticks[10].rightLabel, "-1.00%")
            fuzzyCompare(ticks[0].position, 20 + 310 / 11 * 0.5, 1e-9)
            compare(ticks[0].color, String(chart.upColor))
            compare(ticks[4].color, String(chart.upColor))
            compare(ticks[5].color, String(chart.tickColor))
            compare(ticks[5].gridLineColor, "#aec1da")
            compare(ticks[6].color, String(chart.downColor))
            compare(ticks[6].gridLineColor, undefined)

            // Steps under 0.01 % of the close: three decimals.
            show([day(20261214, 100, function () { return 100 })], 100)
            ticks = chart.getYTicks(100.033, 99.967, 0, 310, 30)
            compare(ticks[0].rightLabel, "0.030%")
            compare(ticks[5].rightLabel, "0.000%")

            // No previous close: no base for the percentages.
            show([day(20261214, 0, function () { return 10 })], 0)
            ticks = chart.getYTicks(10.5, 9.5, 0, 310, 30)
            compare(ticks[0].rightLabel, "--")
            compare(ticks[0].label, "10.45")

            // Before any range and under 60 px.
            compare(chart.getYTicks(Number.MIN_VALUE, Number.MAX_VALUE, 0, 310, 30)[0].label,
                    "0.00")
            compare(chart.getYTicks(10.1, 9.9, 0, 59, 30).length, 0)
        }

        function labels(ticks) {
            return ticks.map(function (t) { return t.label })
        }

        function local(time, pattern) {
            return Qt.formatDateTime(new Date(time * 1000), pattern)
        }

        function test_time_ticks_one_day() {
            open("SH600000")
            var rows = day(20261214, 10)
            show([rows], 10)
            var ticks = chart.getXTicks(3, 80)
            var expected = [0, 30, 60, 90, 120, 150, 180, 210, 240].map(function (i) {
                return local(rows[i].ShiJian, "hh:mm")
            })
            compare(labels(ticks), expected)
            compare(ticks[0].position, 80)
            compare(ticks[1].position, 80 + 30.5 * 3)
            compare(ticks[8].position, 80 + 241 * 3)
            // 13:01 gives no tick: 11:30 already is one.
            compare(ticks[5].value, rows[150].ShiJian)

            // Narrow slots: 50 px between ticks that are not fixed.
            ticks = chart.getXTicks(1, 80)
            for (var i = 2; i < ticks.length - 1; ++i)
                verify(ticks[i].position - ticks[i - 1].position > 50, labels(ticks))
            compare(ticks[ticks.length - 1].position, 80 + 241)
        }

        function test_time_ticks_two_days() {
            open("SH600000")
            var older = day(20261211, 10)
            var current = day(20261214, 10)
            show([older, current], 10)
            compare(chart.chartData.length, 482)
            var ticks = chart.getXTicks(2, 80)
            compare(labels(ticks), [local(older[0].ShiJian, "MM/dd"),
                                    local(current[0].ShiJian, "MM/dd"),
                                    local(current[30].ShiJian, "hh:mm"),
                                    local(current[90].ShiJian, "hh:mm"),
                                    local(current[120].ShiJian, "hh:mm"),
                                    local(current[180].ShiJian, "hh:mm"),
                                    local(current[240].ShiJian, "hh:mm")])
            compare(ticks[0].position, 80)
            compare(ticks[1].position, 80 + 241.5 * 2)
            // 11:30 stands at the centre of the 13:01 slot.
            compare(ticks[4].position, 80 + (241 + 121.5) * 2)
            compare(ticks[6].position, 80 + 482 * 2)
            // 30 slots of 1.2 px after 11:00 are not more than 50 px: no 11:30.
            ticks = chart.getXTicks(1.2, 80)
            verify(labels(ticks).indexOf(local(current[120].ShiJian, "hh:mm")) < 0,
                   labels(ticks))
            // Earlier days: the date, with the time in the detailed form.
            compare(chart.getXTickLabel(older[10].ShiJian, false), local(older[10].ShiJian, "MM/dd"))
            compare(chart.getXTickLabel(older[10].ShiJian, true),
                    local(older[10].ShiJian, "MM/dd hh:mm"))
            compare(chart.getXTickLabel(current[10].ShiJian, true),
                    local(current[10].ShiJian, "hh:mm"))
        }

        function test_time_ticks_six_days() {
            open("SH600000")
            var days = []
            var dates = [20261207, 20261208, 20261209, 20261210, 20261211, 20261214]
            for (var d = 0; d < dates.length; ++d)
                days.push(day(dates[d], 10))
            show(days, 10)
            compare(chart.chartData.length, 1446)
            var ticks = chart.getXTicks(0.4, 80)
            var starts = ticks.filter(function (t) { return /^\d\d\/\d\d$/.test(t.label) })
            compare(starts.length, 6)
            compare(starts[5].position, 80 + (1205 + 0.5) * 0.4)
            compare(ticks[ticks.length - 1].position, 80 + 1446 * 0.4)
        }

        function test_band_extents() {
            open("SH600000")
            var older = day(20261211, 10)
            var current = day(20261214, 10)
            show([older, current], 10)
            compare(chart.bandExtents(2, 80), [[80, 80 + 241 * 2]])
            current.auctionIndex = 15
            show([older, current], 10)
            compare(chart.bandExtents(2, 80), [[80, 80 + 241 * 2]])
            provider.auction = true
            show([older, current], 10)
            compare(chart.bandExtents(2, 80), [[80 + 241 * 2, 80 + (241 + 15.5) * 2],
                                               [80, 80 + 241 * 2]])
            provider.auction = false
            show([current], 10)
            compare(chart.bandExtents(2, 80), [])
        }

        function test_tooltip_rows_data() {
            return [
                { tag: "stock", obj: "SH600000", third: "均价", bidAsk: true },
                { tag: "fund", obj: "SH510050", third: "均价", bidAsk: false },
                { tag: "ChiNext index: lead, no bid/ask", obj: "SZ399006", third: "领先",
                  bidAsk: false },
                { tag: "Shanghai index: lead and bid/ask", obj: "SH000001", third: "领先",
                  bidAsk: true }
            ]
        }

        function test_tooltip_rows(row) {
            open(row.obj)
            var rows = day(20261214, 10, function () { return 10.2 })
            rows[1].ChengJiaoJia = 0
            rows[0].LingXianZhiBiao = 10.1
            show([rows], 10)
            paintOnce()
            var tips = chart.tooltipRows(rows[0])
            var names = tips.map(function (t) { return t.label })
            var expected = ["时间", "价格", row.third, "涨跌", "涨幅", "成交量", "成交额"]
            if (row.bidAsk)
                expected = expected.concat(["委卖量", "委买量"])
            compare(names, expected)
            compare(tips[0].height, 26)
            compare(tips[0].defaultText, local(rows[0].ShiJian, "hh:mm"))
            compare(tips[1].value, 10.2)
            fuzzyCompare(tips[3].value, 0.2, 1e-9)
            fuzzyCompare(tips[4].value, 0.02, 1e-9)
            compare(tips[4].unit, "%")
            // A minute without a price.
            tips = chart.tooltipRows(rows[1])
            compare(tips[1].defaultText, "--")
            compare(tips[3].defaultText, "--")
            compare(tips[5].defaultText, "--")

            // Only while the cross-line is on and the mouse is over a slot.
            compare(chart.tooltipComponentModel.length, 0)
            screen._enableCrossline = true
            screen._mouseX = 100
            verify(chart.tooltipComponentModel.length > 0)
            screen._mouseX = 5
            compare(chart.tooltipComponentModel.length, 0)
        }

        function test_screen_draws_index_with_bars_and_lead() {
            open("SZ399006")
            var rows = day(20261214, 10, function (i) { return 10 + i / 1000 })
            rows[3].LingXianZhiBiao = 10.05
            rows[3].DuoKongXian = 0.5
            rows[4].DuoKongXian = -1
            rows[5].DuoKongXian = 0
            var older = day(20261211, 9.9, function () { return 9.95 })
            older[3].DuoKongXian = 1
            show([older, rows], 10)
            paintOnce()
            var rects = chart.figureData.filter(function (f) { return f.name === "Rect" })
            compare(rects.length, 2)
            compare(rects[0].fillStyle, "#f36c6c")
            compare(rects[1].fillStyle, "#61bd80")
            var axis = chart.yAxis
            // The painted range: symmetric about the close, widened by half a tick step.
            fuzzyCompare((axis.max + axis.min) / 2, 10, 1e-9)
            var rowsOfTicks = chart.tickRows(axis.height)
            fuzzyCompare(axis.max, 10.24 + 0.48 / rowsOfTicks / 2, 1e-9)
            var y0 = axis.getY(10)
            fuzzyCompare(rects[0].y, y0, 1e-6)
            fuzzyCompare(rects[0].y + rects[0].height, axis.getY(axis.max - (axis.max - axis.min)
                                                                  * 0.25), 1e-6)
            fuzzyCompare(rects[1].y + rects[1].height, axis.getY(axis.min), 1e-6)
            verify(rects[0].width <= 1)
            var paths = chart.figureData.filter(function (f) { return f.name === "Path" })
            compare(paths.length, 3)
            compare(paths[0].strokeStyle, "#3e6ac5")
            compare(paths[0].points.length, 2 * 482)
            // Lead on the current day; the average line only over the earlier day.
            compare(paths[1].points.length, 2)
            compare(paths[2].points.length, 2 * 241)
            compare(chart.topComponentModel[2].text, "领先指标")
            // The earlier day's band is among the time axis's figures.
            var bands = chart.xAxis.figureData.filter(function (f) {
                return f.name === "Rect" && f.fillStyle === "#f2f5ff"
            })
            compare(bands.length, 1)
        }

        function test_small_plot_draws_nothing() {
            open("SH600000")
            show([day(20261214, 10, function () { return 10 })], 10)
            screen.height = 120
            paintOnce()
            compare(chart.figureData.length, 0)
            compare(chart.yAxis.figureData.filter(function (f) { return f.name === "Text" })
                    .length, 0)
            screen.height = root.height
        }

        function texts(item, out) {
            for (var i = 0; i < item.children.length; ++i) {
                var child = item.children[i]
                if (child.text !== undefined && child.visible && child.text !== "")
                    out.push([child.text, String(child.color)])
                texts(child, out)
            }
            return out
        }

        function test_header_row_texts_data() {
            return [
                { tag: "stock", obj: "SH600000", third: "均线" },
                { tag: "index", obj: "SZ399006", third: "领先指标" }
            ]
        }

        function test_header_row_texts(row) {
            open(row.obj)
            var loader = screen.chartContainer.children[0].topComponentLoader
            tryVerify(function () { return loader.item !== null })
            compare(texts(loader.item, []), [["分时走势", String(chart.topComponentModel[0].color)],
                                              ["分时", "#3e6ac5"], [row.third, "#ff8800"]])
        }

        function test_volume_up_and_down() {
            open("SH600000")
            var prices = [10, 10.1, 10.1, 10.0, undefined, 10.2]
            var rows = day(20261214, 10, function (i) { return i < prices.length ? prices[i]
                                                                                 : undefined })
            show([rows], 10)
            paintOnce()
            var marks = rows.slice(0, 6).map(function (r) { return r.isUp })
            compare(marks, [true, true, true, false, false, true])
        }

        // The figures of `drawable` as plain values, for comparing two recomputes.
        function plain(drawable) {
            return JSON.stringify(drawable.figureData.map(function (f) {
                var copy = {}
                for (var key in f)
                    copy[key] = f[key] instanceof Float64Array ? Array.prototype.slice.call(f[key])
                                                              : f[key]
                return copy
            }))
        }

        // A push within the day's range keeps the axes' figures and the earlier days' volume
        // marks; a push past the largest volume, a day more and a new day do not; whatever was
        // kept equals a full recompute.
        function test_push_keeps_what_did_not_change() {
            open("SH600000")
            var price = function (i) { return 10 + 0.05 * Math.sin(i / 10) }
            var first = day(20261210, 10, price)
            var second = day(20261211, 10, price)
            var current = day(20261214, 10, function (i) { return i < 120 ? price(i) : undefined })
            for (var k = 120; k < current.length; ++k)
                current[k].ChengJiaoLiang = undefined
            var vol = screen.volChart
            show([first, second, current], 10)
            paintOnce()
            var xFigures = chart.xAxis.figureData
            var yFigures = chart.yAxis.figureData
            var earlier = vol.figureData.slice(0, 482)
            compare(vol._nativeLists.indexOf(vol._earlier.id) >= 0, true)

            // The running minute again, with a new price and a small volume.
            var pushed = current.slice()
            pushed[119] = { ShiJian: current[119].ShiJian, ChengJiaoJia: 10.02, JunJia: 10,
                            ChengJiaoLiang: 50 }
            show([first, second, pushed], 10)
            paintOnce()
            verify(chart.xAxis.figureData === xFigures, "time axis recomputed")
            verify(chart.yAxis.figureData === yFigures, "value axis recomputed")
            for (var i = 0; i < earlier.length; ++i)
                verify(vol.figureData[i] === earlier[i], "earlier mark " + i + " recomputed")
            compare(vol._nativeLists.indexOf(vol._earlier.id) >= 0, true)
            var mark = vol.figureData[vol.figureData.length - 1]
            fuzzyCompare(mark.y1, vol.yAxis.getY(50), 1e-9)
            compare(mark.style, String(vol.upColor))
            var kept = plain(vol)
            // Copies of the earlier days miss every kept list: the full recompute is the same.
            show([first.slice(), second.slice(), pushed], 10)
            paintOnce()
            verify(vol.figureData[0] !== earlier[0], "earlier marks not recomputed")
            compare(plain(vol), kept)

            // Past the largest volume the scale changes for every mark.
            var louder = pushed.slice()
            louder[119] = { ShiJian: current[119].ShiJian, ChengJiaoJia: 10.02, JunJia: 10,
                            ChengJiaoLiang: 5000 }
            var before = vol.figureData[0].y1
            show([first, second, louder], 10)
            paintOnce()
            verify(vol.figureData[0].y1 > before, "earlier marks kept their scale")
            verify(vol.yAxis.figureData !== yFigures)

            // A price past the range moves the value axis; a day more moves the time axis.
            yFigures = chart.yAxis.figureData
            var higher = louder.slice()
            higher[119] = { ShiJian: current[119].ShiJian, ChengJiaoJia: 10.5, JunJia: 10,
                            ChengJiaoLiang: 50 }
            show([first, second, higher], 10)
            paintOnce()
            verify(chart.yAxis.figureData !== yFigures, "value axis kept past its range")
            xFigures = chart.xAxis.figureData
            show([second, higher], 10)
            paintOnce()
            verify(chart.xAxis.figureData !== xFigures, "time axis kept for fewer days")
            compare(vol.figureData.length, 241 + 120)
            xFigures = chart.xAxis.figureData
            show([second, day(20261215, 10, price)], 10)
            paintOnce()
            verify(chart.xAxis.figureData !== xFigures, "time axis kept for a new day")
        }

        function test_menu_days_and_tabs() {
            open("SH600000")
            compare(screen.showMenuItems.map(function (m) { return m.text }), ["十字线", "集合竞价"])
            compare(screen.showMenuItems[1].checked, false)
            screen.showMenuItems[1].triggered()
            compare(provider.auction, true)
            compare(screen.showMenuItems[1].checked, true)
            screen.showMenuItems[1].triggered()
            compare(provider.auction, false)
            screen.showMenuItems[0].triggered()
            compare(screen.enableCrossline, true)
            screen.showMenuItems[0].triggered()

            var tabs = screen.indicatorTabBar.tabs.filter(function (t) { return t.tabVisible })
            compare(tabs.map(function (t) { return t.tabTitle }), ["双突战法", "分时DDX"])
            compare(screen.indicatorTabBar.checkedTabs.length, 0)

            show([day(20261211, 10), day(20261214, 10)], 10)
            screen.forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(provider.days, 3)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            compare(provider.days, 1)

            open("SH510050")
            tabs = screen.indicatorTabBar.tabs.filter(function (t) { return t.tabVisible })
            compare(tabs.length, 0)
        }
    }
}
