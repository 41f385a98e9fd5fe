import QtQuick 2.0
import QtTest 1.2
import "qrc:/zud/chart"

// The minute price chart and the minute volume chart: value steps, ranges, label precision
// and colours, time ticks, tooltip rows, volume range and labels.
Item {
    id: root
    width: 700
    height: 400

    MinChart {
        id: chart
        width: 300
        height: 100
        leftSpace: 0
        rightSpace: 0
        fontSize: 10
        stock: ({ obj: "SZ000002", type: 1, precision: 2, isFund: false, volumeUnit: 100 })
    }

    MinVOLChart {
        id: volume
        y: 150
        width: 300
        height: 100
        leftSpace: 50
        rightSpace: 50
        fontSize: 10
        xAxis: chart.xAxis
        stock: chart.stock
    }

    VOLChart {
        id: bars
        y: 260
        width: 300
        height: 100
        leftSpace: 0
        rightSpace: 0
        cache: [{ ShiJian: 1 }, { ShiJian: 2 }]
        yMax: 100
        yMin: 0
    }

    TestCase {
        name: "MinChart"
        when: windowShown

        readonly property int t0: Date.UTC(2026, 11, 14, 1, 30) / 1000

        // A cache of one record per price, a minute apart from 09:30 (UTC+8).
        function cacheOf(close, records) {
            var cache = { lastClose: close, minTimes: [] }
            for (var i = 0; i < records.length; ++i) {
                var t = t0 + 60 * i
                var record = records[i]
                record.ShiJian = t
                cache[t] = record
                cache.minTimes.push(t)
            }
            return cache
        }

        function prices(list) {
            return list.map(function (p) { return { ChengJiaoJia: p } })
        }

        function init() {
            chart.height = 100
            chart.index = false
            chart.leftSpace = 0
            chart.rightSpace = 0
            chart.width = 300
            chart.stock = { obj: "SZ000002", type: 1, precision: 2, isFund: false, volumeUnit: 100 }
        }

        function test_tick_count_data() {
            return [
                { tag: "100 px: three ticks, two steps", height: 100, count: 2 },
                { tag: "an odd count is lowered", height: 90, count: 2 },
                { tag: "150 px", height: 150, count: 4 },
                { tag: "60 px keeps two steps", height: 60, count: 2 },
                { tag: "under 60 px no steps", height: 59, count: 0 }
            ]
        }

        function test_tick_count(data) {
            chart.height = data.height
            compare(chart.tickCount, data.count)
            compare(chart.getYTicks(10, 0, data.height, 30).length, data.count + 1)
        }

        function test_chart_under_60_px_draws_no_data() {
            chart.height = 59
            chart.takeData(cacheOf(10, prices([10.2, 10.1])))
            verify(!isFinite(chart.yAxis.getY(10.2)), "no finite position for any value")
        }

        function test_ranges_data() {
            return [
                { tag: "stock within 0.5 %: 1 % floor", close: 10, index: false, isFund: false,
                  precision: 2, records: prices([10.03, 9.97, 10.04]), max: 10.15, min: 9.85,
                  ticks: [10.1, 10, 9.9] },
                { tag: "fund follows its prices, at least a price step per tick", close: 1,
                  index: false, isFund: true, precision: 3, records: prices([1.002, 0.999]),
                  max: 1.003, min: 0.997, ticks: [1.002, 1, 0.998] },
                { tag: "fund with flat prices: one price step per tick", close: 1, index: false,
                  isFund: true, precision: 3, records: prices([1, 1]), max: 1.0015,
                  min: 0.9985, ticks: [1.001, 1, 0.999] },
                { tag: "index: the lead line widens the range", close: 3000, index: true,
                  isFund: false, precision: 2,
                  records: [{ ChengJiaoJia: 3010, LingXianZhiBiao: 3050 }], max: 3075,
                  min: 2925, ticks: [3050, 3000, 2950] },
                { tag: "other charts ignore the lead value", close: 3000, index: false,
                  isFund: false, precision: 2,
                  records: [{ ChengJiaoJia: 3010, LingXianZhiBiao: 3050 }], max: 3045,
                  min: 2955, ticks: [3030, 3000, 2970] },
                { tag: "no previous close: the prices' span", close: 0, index: false,
                  isFund: false, precision: 2, records: prices([5, 7, 6]), max: 7.5, min: 4.5,
                  ticks: [7, 6, 5] },
                { tag: "call-auction records count", close: 10, index: false, isFund: false,
                  precision: 2, records: prices([10.5]), auction: 8, max: 13, min: 7,
                  ticks: [12, 10, 8] }
            ]
        }

        function test_ranges(data) {
            chart.index = data.index
            chart.stock = { obj: "X", type: 1, precision: data.precision, isFund: data.isFund,
                            volumeUnit: 100 }
            var cache = cacheOf(data.close, data.records)
            if (data.auction !== undefined) {
                // A record stored but not shown, as the provider keeps call-auction minutes.
                cache[t0 - 600] = { ShiJian: t0 - 600, ChengJiaoJia: data.auction }
                cache._minTimes = [t0 - 600].concat(cache.minTimes)
            }
            chart.takeData(cache)
            fuzzyCompare(chart.yMax, data.max, 1e-9)
            fuzzyCompare(chart.yMin, data.min, 1e-9)
            var values = chart.yAxis.ticks.map(function (t) { return Number(t.value.toFixed(6)) })
            compare(values, data.ticks)
        }

        function test_no_close_and_no_price_gives_an_empty_range() {
            chart.takeData(cacheOf(0, [{ ChengJiaoLiang: 5 }]))
            verify(chart.yMax < Number.MIN_VALUE)
            compare(chart.yAxis.range, [0, 0])
        }

        function test_right_label_precision_data() {
            return [
                { tag: "wide range: 2", close: 10, isFund: false, precision: 2, want: 2 },
                { tag: "tight fund range: 3", close: 100, isFund: true, precision: 3, want: 3 },
                { tag: "no previous close: 2", close: 0, isFund: false, precision: 2, want: 2 }
            ]
        }

        function test_right_label_precision(data) {
            chart.stock = { obj: "X", type: 10, precision: data.precision, isFund: data.isFund,
                            volumeUnit: 1 }
            chart.takeData(cacheOf(data.close, prices([data.close || 5])))
            compare(chart.rightRatioPrecision, data.want)
        }

        // [{text, color}] of the value labels drawn by drawYAxisTicks.
        function labels() {
            var c = chart.ctx
            c.reset()
            chart.drawYAxisTicks()
            var out = []
            var fill = ""
            for (var i = 0; i < c._n;) {
                var op = c._data[i]
                if (op === 3)
                    fill = c._strings[c._data[i + 1]]
                if (op === 17)
                    out.push({ text: c._strings[c._data[i + 1]], x: c._data[i + 2], color: fill })
                var sizes = { 1: 1, 2: 1, 3: 1, 4: 1, 5: 1, 6: 1, 7: 0, 8: 2, 9: 2, 10: 4, 12: 0,
                              13: 0, 14: 0, 15: 4, 16: 4, 17: 3, 18: 0, 19: 0, 22: 1, 23: 4 }
                i += 1 + (op === 20 ? 1 + 2 * c._data[i + 1] : sizes[op])
            }
            return out
        }

        function test_tick_labels_and_colours() {
            chart.leftSpace = 50
            chart.rightSpace = 50
            chart.takeData(cacheOf(10, prices([10.03])))
            var shown = labels()
            compare(shown.map(function (l) { return l.text }),
                    ["10.10", "1.00%", "10.00", "0.00%", "9.90", "-1.00%"])
            compare(shown.map(function (l) { return l.color }),
                    ["#ee2c2c", "#ee2c2c", "#222222", "#222222", "#1ca049", "#1ca049"])
        }

        function test_no_right_labels_without_previous_close() {
            chart.leftSpace = 50
            chart.rightSpace = 50
            chart.takeData(cacheOf(0, prices([5, 7])))
            compare(labels().map(function (l) { return l.text }), ["7.00", "6.00", "5.00"])
        }

        function dayCache(minutes) {
            var cache = { lastClose: 10, minTimes: minutes }
            return cache
        }

        function localMinute(hhmm) {
            return Date.UTC(2026, 11, 14, Math.floor(hhmm / 100) - 8, hhmm % 100) / 1000
        }

        function fullDay() {
            var list = []
            for (var i = 0; i <= 120; ++i)
                list.push(localMinute(930) + 60 * i)
            for (var k = 0; k < 120; ++k)
                list.push(localMinute(1301) + 60 * k)
            return list
        }

        function test_time_ticks_data() {
            var morningAndAfternoon = []
            for (var i = 0; i <= 20; ++i)
                morningAndAfternoon.push(localMinute(930) + 60 * i)
            for (var k = 0; k <= 20; ++k)
                morningAndAfternoon.push(localMinute(1300) + 60 * k)
            return [
                { tag: "270 px: the last minute only by the interval rule", width: 270,
                  times: fullDay(),
                  labels: ["09:30", "10:30", "11:30", "14:00", "15:00"],
                  positions: [0, 67.78, 135, 202.22, 270] },
                { tag: "600 px: every half hour", width: 600, times: fullDay(),
                  labels: ["09:30", "10:00", "10:30", "11:00", "11:30", "13:30", "14:00", "14:30",
                           "15:00"],
                  positions: [0, 75.93, 150.62, 225.31, 300, 374.69, 449.38, 524.07, 600] },
                { tag: "140 px: ticks more than 50 px apart", width: 140, times: fullDay(),
                  labels: ["09:30", "11:00", "14:00"], positions: [0, 52.57, 104.85] },
                { tag: "a break ticks its last minute at the next slot", width: 300,
                  times: morningAndAfternoon, labels: ["09:30", "09:50"],
                  positions: [0, 153.57] }
            ]
        }

        function test_time_ticks(data) {
            chart.width = data.width
            chart.takeData(dayCache(data.times))
            var ticks = chart.xAxis.ticks
            compare(ticks.map(function (t) { return t.xAxisLabel }), data.labels)
            compare(ticks.map(function (t) { return Math.round(t.position * 100) / 100 }),
                    data.positions)
        }

        function test_sixty_minute_interval_over_300_minutes() {
            var times = []
            for (var i = 0; i < 301; ++i)
                times.push(localMinute(900) + 60 * i)
            chart.width = 1200
            chart.takeData(dayCache(times))
            var labels = chart.xAxis.ticks.map(function (t) { return t.xAxisLabel })
            compare(labels, ["09:00", "10:00", "11:00", "12:00", "13:00", "14:00"])
        }

        function rowsFor(stock, record, close) {
            chart.stock = stock
            var cache = cacheOf(close, [record])
            chart.takeData(cache)
            return chart.tooltipModel(t0)
        }

        function test_tooltip_rows_data() {
            return [
                { tag: "stock", stock: { obj: "SZ000002", type: 1 }, index: false, queue: true },
                { tag: "SH000001", stock: { obj: "SH000001", type: 0 }, index: true, queue: true },
                { tag: "SZ399001", stock: { obj: "SZ399001", type: 0 }, index: true, queue: true },
                { tag: "SZ399006 has no queue rows", stock: { obj: "SZ399006", type: 0 },
                  index: true, queue: false },
                { tag: "a fund has none", stock: { obj: "SZ159915", type: 10 }, index: false,
                  queue: false }
            ]
        }

        function test_tooltip_rows(data) {
            chart.index = data.index
            var stock = data.stock
            stock.precision = 2
            stock.volumeUnit = 100
            var rows = rowsFor(stock, { ChengJiaoJia: 10.5, JunJia: 10.2, LingXianZhiBiao: 10.3,
                                        ChengJiaoLiang: 1234500, ChengJiaoE: 98765,
                                        WeiTuoMaiRuZongLiang: 2000, WeiTuoMaiChuZongLiang: 3000 },
                               10)
            compare(rows.map(function (r) { return r.label }),
                    ["时间", "价格", data.index ? "领先" : "均价", "涨跌", "涨幅", "成交量", "成交额",
                     "委卖量", "委买量"])
            compare(rows[0].defaultText, "09:30")
            compare(rows[1].value, 10.5)
            compare(rows[1].baseValue, 10)
            compare(rows[2].value, data.index ? 10.3 : 10.2)
            fuzzyCompare(rows[3].value, 0.5, 1e-9)
            fuzzyCompare(rows[4].value, 0.05, 1e-9)
            compare(rows[4].unit, "%")
            compare(rows[5].value, 12345, "volume in units")
            compare(rows[7].value, 30)
            compare(rows[8].value, 20)
            compare(rows[7].visible, data.queue)
            compare(rows[8].visible, data.queue)
            compare(rows[7].color, "#1ca049")
            compare(rows[8].color, "#ee2c2c")
        }

        function test_tooltip_defaults_without_a_price() {
            var rows = rowsFor({ obj: "SZ000002", type: 1, precision: 2, volumeUnit: 100 }, {}, 10)
            compare(rows.slice(1).map(function (r) { return r.defaultText || "--" }),
                    ["--", "--", "--", "--", "--", "--", "--", "--"])
            var priced = rowsFor({ obj: "SZ000002", type: 1, precision: 2, volumeUnit: 100 },
                                 { ChengJiaoJia: 10 }, 10)
            compare(priced.slice(3).map(function (r) { return r.defaultText }),
                    ["0.00", "0.00%", "0", "0", "0", "0"])
        }

        function test_volume_range_and_labels() {
            chart.takeData(cacheOf(10, [{ ChengJiaoJia: 10, ChengJiaoLiang: 1000000 },
                                        { ChengJiaoJia: 9, ChengJiaoLiang: 500 }]))
            volume.takeData(chart.cache)
            compare(volume.yMin, 0)
            fuzzyCompare(volume.yMax, 1100000, 1e-6)
            compare(volume.yAxis.range[0], volume.yMax)
            compare(volume.getYTickLabel(1100000), "1.10万", "volume in units of 100")
            compare(volume.getYTickLabel(12345), "123.45")
        }

        function test_no_volume_gives_labels_of_zero() {
            volume.takeData(cacheOf(10, [{ ChengJiaoJia: 10 }]))
            compare(volume.yAxis.range, [0, 0])
            var labels = volume.yAxis.ticks.map(function (t) { return volume.getYTickLabel(t.value) })
            verify(labels.length > 0)
            labels.forEach(function (l) { compare(l, "0.00") })
        }

        function test_volume_bars_hollow_when_rising() {
            var data = { 1: { ChengJiaoLiang: 50, isUp: true }, 2: { ChengJiaoLiang: 100, isUp: false } }
            bars.ctx.reset()
            bars.drawVolumes(data, [1, 2])
            var c = bars.ctx
            var fills = []
            var strokes = []
            var sizes = { 1: 1, 2: 1, 3: 1, 4: 1, 5: 1, 6: 1, 7: 0, 8: 2, 9: 2, 10: 4, 12: 0, 13: 0,
                          14: 0, 15: 4, 16: 4, 17: 3, 18: 0, 19: 0, 22: 1, 23: 4 }
            for (var i = 0; i < c._n;) {
                var op = c._data[i]
                if (op === 15)
                    fills.push(c._data[i + 1])
                if (op === 16)
                    strokes.push([c._data[i + 1], c._data[i + 2], c._data[i + 4]])
                i += 1 + (op === 20 ? 1 + 2 * c._data[i + 1] : sizes[op])
            }
            // Slots of 150 px: bars 100 px wide from 25 and 175; 50 reaches half way up.
            compare(strokes, [[25.5, 50.5, 50], [175.5, 0.5, 100]])
            compare(fills, [175.5], "only the falling bar is filled")
        }

        // The polylines and segment runs recorded on `c`, as arrays of numbers.
        function recorded(c) {
            var runs = []
            var sizes = { 1: 1, 2: 1, 3: 1, 4: 1, 5: 1, 6: 1, 7: 0, 8: 2, 9: 2, 10: 4, 12: 0, 13: 0,
                          14: 0, 15: 4, 16: 4, 17: 3, 18: 0, 19: 0, 21: 8, 22: 1, 23: 4 }
            for (var i = 0; i < c._n;) {
                var op = c._data[i]
                if (op === 20)
                    runs.push(Array.prototype.slice.call(c._data, i + 2,
                                                         i + 2 + 2 * c._data[i + 1]))
                if (op === 8 || op === 9)
                    runs.push([op, c._data[i + 1], c._data[i + 2]])
                i += 1 + (op === 20 ? 1 + 2 * c._data[i + 1] : sizes[op])
            }
            return runs
        }

        function drawBoth() {
            chart.ctx.reset()
            chart.drawChart()
            volume.ctx.reset()
            volume.drawChart()
            return { lines: recorded(chart.ctx), volumes: recorded(volume.ctx),
                     ups: chart.cache.minTimes.map(function (t) { return chart.cache[t].isUp }) }
        }

        // A merge replaces a minute's record: that minute is drawn anew, the rise of a later
        // minute follows its new price across a minute without one, and the result equals
        // drawing every minute afresh.
        function test_replaced_minute_is_drawn_anew() {
            var cache = cacheOf(10, [{ ChengJiaoJia: 10, JunJia: 10, ChengJiaoLiang: 10 },
                                     { ChengJiaoJia: 9.9, JunJia: 9.95, ChengJiaoLiang: 20 },
                                     { ChengJiaoLiang: 5 },
                                     { ChengJiaoJia: 9.9, JunJia: 9.93, ChengJiaoLiang: 30 },
                                     { ChengJiaoJia: 10.1, JunJia: 9.97, ChengJiaoLiang: 40 }])
            chart.takeData(cache)
            volume.takeData(cache)
            var before = drawBoth()
            compare(before.ups, [true, false, false, true, true])
            var t = cache.minTimes[1]
            cache[t] = { ShiJian: t, ChengJiaoJia: 10.05, JunJia: 10.01, ChengJiaoLiang: 15 }
            chart.takeData(cache)
            volume.takeData(cache)
            var after = drawBoth()
            compare(after.ups, [true, true, false, false, true])
            verify(JSON.stringify(after.lines) !== JSON.stringify(before.lines))
            // The same minutes under a new list of times share nothing with the passes above.
            cache.minTimes = cache.minTimes.slice()
            for (var i = 0; i < cache.minTimes.length; ++i)
                delete cache[cache.minTimes[i]].isUp
            chart.takeData(cache)
            volume.takeData(cache)
            var fresh = drawBoth()
            compare(after.ups, fresh.ups)
            compare(after.lines, fresh.lines)
            compare(after.volumes, fresh.volumes)
        }

        function test_is_up_against_the_previous_priced_minute() {
            chart.takeData(cacheOf(10, [{ ChengJiaoJia: 10 }, { ChengJiaoJia: 9.9 }, {},
                                        { ChengJiaoJia: 9.9 }, { ChengJiaoJia: 10.1 }]))
            chart.ctx.reset()
            chart.drawChart()
            var ups = chart.cache.minTimes.map(function (t) { return chart.cache[t].isUp })
            compare(ups, [true, false, false, true, true])
        }
    }
}
