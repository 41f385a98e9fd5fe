import QtQuick 2.0
import QtTest 1.2
import Zud.Data 1.0
import "qrc:/zud/core/data"
import "qrc:/zud/newChart"

// The K-line provider against the recording channel: the queries and windows of zooming and
// panning over long, short and exhausted series, the merges, hide and show, keys and skipping.
Item {
    id: root
    width: 200
    height: 100

    property int base: 1600000000
    // One instrument's whole series on the fake gateway.
    property var series: []

    function makeSeries(n) {
        var out = []
        for (var i = 0; i < n; ++i)
            out.push({ ShiJian: base + 86400 * i, ShouPanJia: 10 + i / 100 })
        return out
    }

    QtObject {
        id: fakeChart
        property bool skip: false
    }

    Item {
        id: holder
    }

    Component {
        id: providerComponent
        KlineChartDataProvider {
            serviceUrl: "/quote/kline"
            chart: fakeChart
        }
    }

    TestCase {
        name: "KlineProvider"
        when: windowShown

        property int keySerial: 0

        function init() {
            Channel.simulateClose()
            Channel.simulateOpen()
            Channel.reset()
            fakeChart.skip = false
            holder.visible = true
        }

        // A provider under a key no earlier test used, its window not yet asked for.
        function create(extra) {
            keySerial += 1
            var properties = { params: { obj: "SH60" + (1000 + keySerial), period: "1day",
                                         split: 1 } }
            for (var k in extra)
                properties[k] = extra[k]
            return createTemporaryObject(providerComponent, holder, properties)
        }

        function sentKline() {
            return Channel.sentTo("/quote/kline")
        }

        function history() {
            return sentKline().filter(function (s) { return s.params.sub !== "1" })
        }

        function subscriptions() {
            return sentKline().filter(function (s) { return s.params.sub === "1" })
        }

        function reply(qid, rows) {
            Channel.reply(qid, { Id: 1, RepDataQuoteKlineSingle: [{ Obj: "X", Data: rows }] })
        }

        // Answers the newest history query from `series` as the gateway would.
        function answerHistory() {
            var asked = history()
            var last = asked[asked.length - 1]
            var rows = series
            if (last.params.start !== undefined) {
                var start = Math.max(0, series.length + Number(last.params.start))
                rows = series.slice(start, start + Number(last.params.count))
            }
            reply(last.params.qid, rows)
        }

        function startWith(n, extra) {
            series = makeSeries(n)
            var provider = create(extra)
            provider.requestOffsetPosition = [100, 0]
            answerHistory()
            return provider
        }

        function test_first_start_then_subscription() {
            var provider = startWith(1000)
            var asked = history()
            compare(asked.length, 1)
            compare(asked[0].params.start, "-200")
            compare(asked[0].params.count, "200")
            compare(asked[0].params.obj, provider.params.obj)
            compare(provider.cache.length, 200)
            compare(provider.chartData.length, 100)
            compare(provider.count, 100)
            compare(provider.lastOffset, 0)
            compare(provider.chartData[99], series[999])
            var subs = subscriptions()
            compare(subs.length, 1)
            var newest = new Date(series[999].ShiJian * 1000)
            var text = Qt.formatDateTime(newest, "yyyyMMdd-HHmmss")
            compare(subs[0].params.begin_time, text)
            compare(subs[0].params.start, undefined)
            verify(provider.hasMoreData)
        }

        function test_zoom_and_pan_sequence_over_a_long_series() {
            var provider = startWith(1000)
            // [count, offset] asked -> expected query (or none), then window and offset.
            var steps = [
                { ask: [100, 120], start: -320, count: 120, window: 100, offset: 120 },
                { ask: [300, 0], start: null, window: 300, offset: 0 },
                { ask: [400, 0], start: -600, count: 280, window: 400, offset: 0 },
                { ask: [333, 0], start: null, window: 333, offset: 0 },
                { ask: [333, 500], start: -1033, count: 433, window: 333, offset: 500 }
            ]
            for (var i = 0; i < steps.length; ++i) {
                var step = steps[i]
                var before = history().length
                provider.requestOffsetPosition = step.ask
                var asked = history()
                if (step.start === null) {
                    compare(asked.length, before, "step " + i + ": no query")
                } else {
                    compare(asked.length, before + 1, "step " + i + ": one query")
                    compare(Number(asked[before].params.start), step.start, "step " + i)
                    compare(Number(asked[before].params.count), step.count, "step " + i)
                    answerHistory()
                }
                compare(provider.chartData.length, step.window, "step " + i + " window")
                compare(provider.lastOffset, step.offset, "step " + i + " offset")
                var newestShown = provider.chartData[provider.chartData.length - 1]
                compare(newestShown, series[series.length - 1 - step.offset], "step " + i)
            }
            compare(subscriptions().length, 1, "window requests never subscribe")
            var times = provider.cache.map(function (r) { return r.ShiJian })
            for (var t = 1; t < times.length; ++t)
                verify(times[t] > times[t - 1], "ascending without duplicates")
        }

        function test_worked_examples_as_a_table() {
            var cases = [
                { n: 1000, cached: 200, shown: [100, 0], ask: [100, 120], start: -320, count: 120 },
                { n: 1000, cached: 300, shown: [300, 0], ask: [400, 0], start: -600, count: 300 },
                { n: 1000, cached: 400, shown: [100, 0], ask: [333, 0], start: null },
            ]
            for (var i = 0; i < cases.length; ++i) {
                var c = cases[i]
                series = makeSeries(c.n)
                var provider = create()
                provider.requestOffsetPosition = c.shown
                provider.updateCache(series.slice(c.n - c.cached), false)
                provider.updateChartData(true)
                Channel.reset()
                provider.requestOffsetPosition = c.ask
                var asked = history()
                if (c.start === null) {
                    compare(asked.length, 0, "case " + i)
                    compare(provider.chartData.length, c.ask[0], "case " + i)
                } else {
                    compare(asked.length, 1, "case " + i)
                    compare(Number(asked[0].params.start), c.start, "case " + i)
                    compare(Number(asked[0].params.count), c.count, "case " + i)
                }
            }
        }

        function test_exhausted_series_caps_the_offset() {
            var provider = startWith(150)
            compare(provider.cache.length, 150)
            verify(provider.hasMoreData, "the 100 rows asked for are there")
            Channel.reset()
            provider.requestOffsetPosition = [100, 60]
            compare(history().length, 1)
            answerHistory()
            verify(!provider.hasMoreData, "nothing older came")
            compare(provider.cache.length, 150)
            Channel.reset()
            provider.requestOffsetPosition = [100, 70]
            compare(history().length, 0, "no more queries")
            compare(provider.chartData.length, 100)
            compare(provider.lastOffset, 50)
            compare(provider.chartData[0], series[0])
        }

        function test_short_series() {
            var provider = startWith(50)
            compare(history().length, 1)
            compare(provider.chartData.length, 50)
            compare(provider.count, 50)
            verify(!provider.hasMoreData)
            Channel.reset()
            provider.requestOffsetPosition = [133, 0]
            compare(history().length, 0, "zooming out sends nothing")
            compare(provider.chartData.length, 50)
        }

        function test_history_reaching_into_the_cache_ends_the_series() {
            series = makeSeries(300)
            var provider = create()
            provider.requestOffsetPosition = [100, 0]
            provider.updateCache(series.slice(200), false)
            provider.updateChartData(true)
            verify(provider.hasMoreData)
            // Older rows and two already cached: prepended once, no more data.
            provider.updateCache(series.slice(150, 202), false)
            compare(provider.cache.length, 150)
            compare(provider.cache[0], series[150])
            compare(provider.cache[50], series[200])
            verify(!provider.hasMoreData)
            var other = create()
            other.updateCache(series.slice(200), false)
            other.updateCache(series.slice(250, 260), false)
            compare(other.cache.length, 100, "nothing older: nothing added")
            verify(!other.hasMoreData)
        }

        function test_whole_series_window() {
            series = makeSeries(240)
            var provider = create()
            provider.requestOffsetPosition = [-1, 0]
            var asked = history()
            compare(asked.length, 1)
            compare(asked[0].params.start, undefined)
            compare(asked[0].params.count, undefined)
            answerHistory()
            compare(provider.chartData.length, 240)
            verify(!provider.hasMoreData)
            compare(subscriptions().length, 1)
        }

        function test_push_merges_in_place() {
            var provider = startWith(1000)
            var cache = provider.cache
            var sub = subscriptions()[0]
            var newest = series[999]
            var next = { ShiJian: newest.ShiJian + 86400, ShouPanJia: 20 }
            var changed = { ShiJian: newest.ShiJian, ShouPanJia: 19 }
            reply(sub.params.qid, [changed, next])
            verify(provider.cache === cache, "the same array")
            compare(provider.cache.length, 201)
            compare(provider.cache[199], changed)
            compare(provider.cache[200], next)
            compare(provider.chartData[99], next, "below 500 shown the window follows")
            // A push starting at a time the cache lacks replaces from the row after it.
            var between = { ShiJian: newest.ShiJian + 3600, ShouPanJia: 21 }
            reply(sub.params.qid, [between])
            compare(provider.cache.length, 201)
            compare(provider.cache[199], changed)
            compare(provider.cache[200], between)
            // After the newest row: appended.
            var later = { ShiJian: newest.ShiJian + 86400 * 5, ShouPanJia: 22 }
            reply(sub.params.qid, [later])
            compare(provider.cache.length, 202)
            compare(provider.cache[201], later)
            reply(sub.params.qid, [])
            compare(provider.cache.length, 202, "a push without rows changes nothing")
            var entry = ChartLocalStorage.getItem(provider.getStorageKey())
            verify(entry.cache === provider.cache)
        }

        function test_push_at_500_shown_updates_only_the_cache() {
            var provider = startWith(2000)
            provider.requestOffsetPosition = [500, 0]
            answerHistory()
            compare(provider.count, 500)
            var windowBefore = provider.chartData
            var newest = series[1999]
            var next = { ShiJian: newest.ShiJian + 86400, ShouPanJia: 20 }
            reply(subscriptions()[0].params.qid, [next])
            verify(provider.chartData === windowBefore, "window untouched")
            compare(provider.cache[provider.cache.length - 1], next)
            var entry = ChartLocalStorage.getItem(provider.getStorageKey())
            compare(entry.cache[entry.cache.length - 1], next)
        }

        function test_hide_and_show_restores_from_the_cache() {
            var provider = startWith(1000)
            var cache = provider.cache
            holder.visible = false
            verify(provider.stop)
            compare(provider.cache, null)
            compare(provider.chartData.length, 0)
            Channel.reset()
            holder.visible = true
            compare(history().length, 0, "no history query")
            verify(provider.cache === cache)
            compare(provider.chartData.length, 100)
            var subs = subscriptions()
            compare(subs.length, 1)
            compare(subs[0].params.begin_time,
                    Qt.formatDateTime(new Date(series[999].ShiJian * 1000), "yyyyMMdd-HHmmss"))
        }

        function test_clear_resets_the_shared_offset_in_place() {
            var provider = startWith(1000)
            var position = [100, 50]
            provider.requestOffsetPosition = position
            compare(provider.lastOffset, 50)
            provider.clear()
            verify(provider.requestOffsetPosition === position)
            compare(position[1], 0)
            compare(provider.lastOffset, 0)
            verify(provider.hasMoreData)
        }

        function test_skipped_chart_sends_nothing() {
            fakeChart.skip = true
            series = makeSeries(300)
            var provider = create()
            provider.requestOffsetPosition = [100, 0]
            compare(sentKline().length, 0)
        }

        function test_key_keeps_split_0_but_the_request_does_not() {
            series = makeSeries(300)
            var provider = create()
            provider.params = { obj: "SH600000", period: "week", split: 0 }
            compare(provider.getStorageKey(),
                    '/quote/kline_{"obj":"SH600000","period":"week","split":0}')
            provider.requestOffsetPosition = [100, 0]
            var asked = history()
            compare(asked[asked.length - 1].params.split, undefined)
            answerHistory()
            compare(subscriptions()[0].params.split, undefined)
            var indicator = create()
            indicator.params = { name: "MA", parameter: undefined, text: undefined,
                                 obj: "SH600000", period: "1day", split: 1 }
            compare(indicator.getStorageKey(),
                    '/quote/kline_{"name":"MA","obj":"SH600000","period":"1day","split":1}')
        }

        function test_new_params_restart_and_switching_back_costs_no_history() {
            var provider = startWith(1000)
            var first = provider.params
            var firstCache = provider.cache
            provider.params = { obj: first.obj, period: first.period, split: 0 }
            compare(history().length, 2, "the new series asks its history")
            answerHistory()
            Channel.reset()
            provider.params = first
            compare(history().length, 0, "back from the cache")
            verify(provider.cache === firstCache)
            compare(subscriptions().length, 1)
        }

        function test_errors_are_ignored_and_nothing_subscribes() {
            series = makeSeries(1000)
            var provider = create()
            provider.requestOffsetPosition = [100, 0]
            Channel.replyError(history()[0].params.qid, 3)
            compare(provider.chartData.length, 0)
            compare(subscriptions().length, 0, "the continuation does not run")
            provider.requestOffsetPosition = [120, 0]
            compare(history().length, 2, "the next window asks again")
        }

        function test_empty_first_reply_still_subscribes_from_the_newest() {
            series = []
            var provider = create()
            provider.requestOffsetPosition = [100, 0]
            answerHistory()
            compare(provider.count, 0)
            verify(!provider.hasMoreData)
            var subs = subscriptions()
            compare(subs.length, 1)
            compare(subs[0].params.start, "-1")
            reply(subs[0].params.qid, makeSeries(3))
            compare(provider.cache.length, 3)
            compare(provider.chartData.length, 3)
        }
    }
}
