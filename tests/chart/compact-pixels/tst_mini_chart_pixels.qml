import QtQuick 2.0
import QtTest 1.2
import Zud.Data 1.0
import ChartTest 1.0

// The mini charts of the test page on a real screen at pixel ratio 1: line and grid colours,
// up and down volume lines, no bull/bear bars; the page is kept as a PNG for a look by eye.
Item {
    id: root
    width: 900
    height: 560

    MiniChartTestPage {
        id: page
        anchors.fill: parent
    }

    TestCase {
        name: "MiniChartPixels"
        when: windowShown

        property var image: null

        function at(date, hhmm) {
            var s = String(date)
            return Date.UTC(Number(s.substring(0, 4)), Number(s.substring(4, 6)) - 1,
                            Number(s.substring(6, 8)), Math.floor(hhmm / 100) - 8,
                            hhmm % 100) / 1000
        }

        function sessions(date) {
            return [{ KaiShiShiJian: 930, JieShuShiJian: 1130, KaiShiRiQi: date, JieShuRiQi: date },
                    { KaiShiShiJian: 1300, JieShuShiJian: 1500, KaiShiRiQi: date,
                      JieShuRiQi: date }]
        }

        // A whole day: prices wander around the close, the index with lead and bull/bear values.
        function day(obj, close, isIndex) {
            var d = 20261214
            var rows = []
            var t = at(d, 930)
            var lunch = at(d, 1130)
            var afternoon = at(d, 1301)
            for (var i = 0; i < 241; ++i) {
                var time = i <= 120 ? t + i * 60 : afternoon + (i - 121) * 60
                var price = close * (1 + 0.012 * Math.sin(i / 20) + 0.002 * Math.sin(i))
                var row = { ShiJian: time, ChengJiaoJia: Number(price.toFixed(2)),
                            ChengJiaoLiang: 1000 + 800 * Math.abs(Math.sin(i / 7)),
                            ChengJiaoE: price * 1000, JunJia: close * (1 + 0.006 * Math.sin(i / 30)) }
                if (isIndex) {
                    row.LingXianZhiBiao = close * (1 + 0.01 * Math.sin(i / 18 + 1))
                    row.DuoKongXian = Math.sin(i / 9)
                }
                rows.push(row)
            }
            return { Obj: obj, RiQi: d, ShiQu: 8, JiHeJingJiaDianShu: 15, ZuoShou: close,
                     JiaoYiShiJianDuan: sessions(d), Data: rows }
        }

        function answer(obj, reply) {
            var sends = Channel.sentTo("/quote/min").filter(function (s) {
                return s.params.obj === obj
            })
            compare(sends.length, 1, "one subscription for " + obj)
            Channel.reply(sends[0].params.qid, { Id: 23, RepDataQuoteMinSingle: [reply] })
        }

        function near(c, hex) {
            var limit = 0.08
            var r = parseInt(hex.substr(1, 2), 16) / 255
            var g = parseInt(hex.substr(3, 2), 16) / 255
            var b = parseInt(hex.substr(5, 2), 16) / 255
            return Math.abs(c.r - r) < limit && Math.abs(c.g - g) < limit && Math.abs(c.b - b) < limit
        }

        // Smoothed line pixels by hue: the line colour blended with the white background.
        function tinted(c, hex) {
            var r = parseInt(hex.substr(1, 2), 16) / 255
            var g = parseInt(hex.substr(3, 2), 16) / 255
            var b = parseInt(hex.substr(5, 2), 16) / 255
            // c = w + a * (line - w) with w white: the same a for every channel.
            var line = [r, g, b]
            var seen = [c.r, c.g, c.b]
            var k = line.indexOf(Math.min(r, g, b))
            var a = (1 - seen[k]) / (1 - line[k])
            if (!(a > 0.3))
                return false
            for (var i = 0; i < 3; ++i) {
                if (Math.abs(seen[i] - (1 - a * (1 - line[i]))) > 0.06)
                    return false
            }
            return true
        }

        function countTinted(item, hex) {
            var origin = item.mapToItem(root, 0, 0)
            var n = 0
            for (var y = Math.round(origin.y); y < Math.round(origin.y + item.height); ++y) {
                for (var x = Math.round(origin.x); x < Math.round(origin.x + item.width); ++x) {
                    if (tinted(image.pixel(x, y), hex))
                        ++n
                }
            }
            return n
        }

        // Pixels of `hex` inside the rectangle of `item` (page coordinates of the grab).
        function count(item, hex, top, bottom, left) {
            var origin = item.mapToItem(root, 0, 0)
            var n = 0
            var y0 = Math.round(origin.y + (top || 0))
            var y1 = Math.round(origin.y + (bottom === undefined ? item.height : bottom))
            for (var y = y0; y < y1; ++y) {
                // The plot only: the labels in the margins are drawn in the rise and fall colours.
                for (var x = Math.round(origin.x + Math.max(item.leftSpace, left || 0));
                     x < Math.round(origin.x + item.width - item.rightSpace); ++x) {
                    if (near(image.pixel(x, y), hex))
                        ++n
                }
            }
            return n
        }

        function initTestCase() {
            Channel.simulateOpen()
            compare(requestedScaleFactor, 1)
            answer("SZ000002", day("SZ000002", 12.5, false))
            answer("SH000001", day("SH000001", 3200, true))
            var stkdata = Channel.sentTo("/stkdata")
            for (var i = 0; i < stkdata.length; ++i) {
                Channel.reply(stkdata[i].params.qid, { Id: 1, RepDataStkData: [
                    { Obj: "SZ000002", ZhongWenJianCheng: "万科A", LeiXing: 1, XiaoShuWei: 2,
                      ChengJiaoLiangDanWei: 100, ZuoShou: 12.5 },
                    { Obj: "SH000001", ZhongWenJianCheng: "上证指数", LeiXing: 0, XiaoShuWei: 2,
                      ChengJiaoLiangDanWei: 100, ZuoShou: 3200 }] })
            }
            waitForRendering(page, 3000)
            wait(300)
            image = grabImage(root)
            image.save(screenshotDir + "/mini_chart_page.png")
        }

        function test_price_and_average_lines() {
            var stockChart = page.sideBarChart.canvas.minChart
            // Sloped lines are smoothed at their edges.
            verify(countTinted(stockChart, "#3e6ac5") > 300, "price line")
            verify(countTinted(stockChart, "#ff8800") > 150, "average line")
        }

        function test_index_draws_lead_line_and_no_bull_bear_bars() {
            var indexChart = page.statusBarChart.canvas.minChart
            verify(indexChart.index)
            verify(countTinted(indexChart, "#ff8800") > 300, "lead line")
            // Right of the wide index labels, which reach into the plot.
            compare(count(indexChart, "#f36c6c", 0, undefined, 80), 0, "no bull bars")
            compare(count(indexChart, "#61bd80", 0, undefined, 80), 0, "no bear bars")
        }

        function test_bull_bear_bars_outside_the_mini_form() {
            var canvas = page.statusBarChart.canvas
            var surface = canvas.minChart.canvas
            var before = surface.framesPainted
            canvas.mini = false
            surface.requestPaint()
            tryVerify(function () { return surface.framesPainted > before }, 3000)
            waitForRendering(page, 3000)
            var shown = grabImage(root)
            var saved = image
            image = shown
            var bull = count(canvas.minChart, "#f36c6c", 0, undefined, 80)
            var bear = count(canvas.minChart, "#61bd80", 0, undefined, 80)
            image = saved
            canvas.mini = true
            surface.requestPaint()
            verify(bull > 20 && bear > 20, "bars of both kinds: " + bull + ", " + bear)
        }

        function test_up_and_down_volume_lines() {
            var volume = page.sideBarChart.canvas.volumeChart
            var plotBottom = volume.chartHeight - volume.bottomSpace
            verify(count(volume, "#ee2c2c", 2, plotBottom) > 40, "rising minutes in the up colour")
            verify(count(volume, "#1ca049", 2, plotBottom) > 40, "falling minutes in the down colour")
        }

        function test_middle_grid_line() {
            var chart = page.sideBarChart.canvas.minChart
            var ticks = chart.yAxis.ticks
            compare(ticks.length % 2, 1, "an odd number of ticks has a middle one")
            var middle = ticks[Math.floor(ticks.length / 2)]
            compare(middle.value.toFixed(2), "12.50", "the middle tick is the previous close")
            var origin = chart.mapToItem(root, 0, 0)
            var y = Math.floor(origin.y + middle.position)
            var x = Math.round(origin.x + chart.leftSpace + 3)
            // Away from the lines, the grid itself.
            var found = false
            for (var dx = 0; dx < 200 && !found; ++dx)
                found = near(image.pixel(x + dx, y), "#aec1da")
            verify(found, "middle grid line in #AEC1DA at y " + y)
            var upper = ticks[0]
            var gridRow = Math.floor(origin.y + upper.position)
            var other = 0
            for (var k = 0; k < 200; ++k) {
                if (near(image.pixel(x + k, gridRow), "#aec1da"))
                    ++other
            }
            compare(other, 0, "the other grid lines keep the grid colour")
        }
    }
}
