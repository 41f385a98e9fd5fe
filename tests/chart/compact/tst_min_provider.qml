import QtQuick 2.0
import QtTest 1.2
import Zud.Data 1.0
import "qrc:/zud/core/data"
import "qrc:/zud/chart"

// The compact minute provider against the recording channel: laying out the day, merging,
// date moves, clearing, resuming and sharing one cache object per instrument.
Item {
    id: root
    width: 300
    height: 200

    // Stands in for a chart: only its visibility matters to the provider.
    Component {
        id: chartComponent
        Item { width: 10; height: 10 }
    }

    Component {
        id: providerComponent
        MinChartDataProvider {}
    }

    TestCase {
        name: "MinChartDataProvider"
        when: windowShown

        property var created: []
        property int codeCounter: 0

        // A fresh code per test: the compact store keeps every cache for the run.
        function freshCode() {
            codeCounter += 1
            return "SZ30" + (1000 + codeCounter)
        }

        function makeProvider(obj) {
            var provider = providerComponent.createObject(null, { params: { obj: obj } })
            var chart = chartComponent.createObject(root)
            provider.addChart(chart)
            created.push(provider, chart)
            return { provider: provider, chart: chart }
        }

        function init() {
            Channel.simulateOpen()
            Channel.reset()
        }

        function cleanup() {
            for (var i = created.length - 1; i >= 0; --i)
                created[i].destroy()
            created = []
            wait(0)
        }

        function lastMinSend() {
            var sends = Channel.sentTo("/quote/min")
            return sends.length > 0 ? sends[sends.length - 1] : null
        }

        // Seconds of YYYYMMDD HH:MM in UTC+8.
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

        function reply(obj, extra) {
            var r = { Obj: obj, Data: [] }
            for (var k in extra)
                r[k] = extra[k]
            var send = lastMinSend()
            Channel.reply(send.params.qid, { Id: 23, RepDataQuoteMinSingle: [r] })
        }

        function minute(time, price, volume) {
            return { ShiJian: time, ChengJiaoJia: price, ChengJiaoLiang: volume || 100 }
        }

        function test_subscribes_with_obj_only_while_a_chart_shows() {
            var code = freshCode()
            var made = makeProvider(code)
            var send = lastMinSend()
            verify(send, "a visible chart starts the subscription")
            compare(send.params.obj, code)
            compare(String(send.params.sub), "1")
            compare(send.params.begin_time, undefined)
            var qid = send.params.qid
            made.chart.visible = false
            verify(made.provider.stop)
            compare(made.provider.isRequested, false, "the last hidden chart cancels")
            compare(Channel.sentTo("/cancel").length, 1)
            compare(String(Channel.sentTo("/cancel")[0].params.qid), String(qid))
        }

        function test_default_table_when_the_reply_has_no_sessions() {
            var code = freshCode()
            var made = makeProvider(code)
            var results = []
            made.provider.success.connect(function (data) { results.push(data) })
            reply(code, { ZuoShou: 10 })
            compare(results.length, 1)
            var cache = results[0]
            compare(cache.minTimes.length, 241, "09:30-11:30 and 13:01-15:00")
            compare(cache._minTimes.length, 256, "15 call-auction minutes kept in front")
            compare(cache._auctionIndex, 15)
            var today = new Date()
            var ymd = today.getFullYear() * 10000 + (today.getMonth() + 1) * 100 + today.getDate()
            compare(typeof cache.date, "string", "the default table's date is text")
            compare(Number(cache.date), ymd)
            compare(cache.lastClose, 0, "the default table has no previous close")
            // The default table is in exchange time, UTC+8.
            compare(cache._minTimes[0], at(ymd, 915))
            compare(cache.minTimes[0], at(ymd, 930))
            compare(cache.minTimes[120], at(ymd, 1130))
            compare(cache.minTimes[121], at(ymd, 1301))
            compare(cache.minTimes[240], at(ymd, 1500))
        }

        function test_layout_from_sessions_and_merging() {
            var code = freshCode()
            var made = makeProvider(code)
            var results = []
            made.provider.success.connect(function (data) { results.push(data) })
            var d = 20261214
            reply(code, { RiQi: d, ShiQu: 8, JiHeJingJiaDianShu: 15, ZuoShou: 12.5,
                          JiaoYiShiJianDuan: sessions(d),
                          Data: [minute(at(d, 925), 12.4), minute(at(d, 930), 12.6),
                                 minute(at(d, 931), 12.7), minute(at(d, 1200), 1)] })
            var cache = results[0]
            compare(cache.lastClose, 12.5)
            compare(cache.date, d)
            compare(cache.minTimes.length, 241)
            compare(cache[at(d, 925)].ChengJiaoJia, 12.4, "call-auction minutes are stored")
            compare(cache[at(d, 930)].ChengJiaoJia, 12.6)
            compare(cache[at(d, 1200)], undefined, "the lunch break is no minute of the day")
            compare(cache.lastTime, at(d, 1200), "a dropped record still sets lastTime")
            // A push merges into the same object.
            Channel.reply(lastMinSend().params.qid,
                          { Id: 23, RepDataQuoteMinSingle: [{ Obj: code, RiQi: d,
                                                              Data: [minute(at(d, 932), 12.8)] }] },
                          2)
            compare(results.length, 2)
            verify(results[1] === cache, "the cache object stays the same")
            compare(cache[at(d, 932)].ChengJiaoJia, 12.8)
            verify(ChartLocalStorage.getItem("/quote/min_" + code) === cache, "stored by reference")
        }

        function test_next_day_record_moves_the_days_minutes() {
            var code = freshCode()
            var made = makeProvider(code)
            var results = []
            made.provider.success.connect(function (data) { results.push(data) })
            var d = 20261211
            reply(code, { RiQi: d, ShiQu: 8, JiHeJingJiaDianShu: 15, ZuoShou: 9,
                          JiaoYiShiJianDuan: sessions(d) })
            var next = 20261212
            Channel.reply(lastMinSend().params.qid,
                          { Id: 23, RepDataQuoteMinSingle: [{ Obj: code, RiQi: d,
                                                              Data: [minute(at(next, 1301), 9.1)] }] },
                          2)
            var cache = results[1]
            var i = cache._minTimes.indexOf(at(next, 1301))
            compare(i, 15 + 121, "13:01 and every later minute moved by a day")
            compare(cache._minTimes[i - 1], at(d, 1130), "earlier minutes stay")
            compare(cache._minTimes[cache._minTimes.length - 1], at(next, 1500))
            compare(cache[at(next, 1301)].ChengJiaoJia, 9.1)
            compare(cache.minTimes[121], at(next, 1301), "moved minutes stay on the axis")
            compare(cache.minTimes.length, 241)
            compare(cache.lastTime, at(next, 1301))
        }

        function test_clearing_and_new_date_rebuild_the_cache() {
            var code = freshCode()
            var made = makeProvider(code)
            var results = []
            made.provider.success.connect(function (data) { results.push(data) })
            var d = 20261214
            reply(code, { RiQi: d, ShiQu: 8, JiHeJingJiaDianShu: 15, ZuoShou: 5,
                          JiaoYiShiJianDuan: sessions(d),
                          Data: [minute(at(d, 930), 5.1), minute(at(d, 931), 5.2)] })
            var first = results[0]
            var qid = lastMinSend().params.qid
            Channel.reply(qid, { Id: 23, RepDataQuoteMinSingle: [{
                                     Obj: code, RiQi: d, QingPan: 1, ZuoShou: 5,
                                     JiaoYiShiJianDuan: sessions(d),
                                     Data: [minute(at(d, 930), 6)] }] }, 2)
            var cleared = results[1]
            verify(cleared !== first, "a cleared day starts a new cache")
            compare(cleared[at(d, 930)].ChengJiaoJia, 6)
            compare(cleared[at(d, 931)], undefined, "only the clearing reply's records stay")
            verify(ChartLocalStorage.getItem("/quote/min_" + code) === cleared)
            var next = 20261215
            Channel.reply(qid, { Id: 23, RepDataQuoteMinSingle: [{
                                     Obj: code, RiQi: next, ZuoShou: 6.1, ShiQu: 8,
                                     JiHeJingJiaDianShu: 15, JiaoYiShiJianDuan: sessions(next),
                                     Data: [minute(at(next, 930), 6.2)] }] }, 3)
            var renewed = results[2]
            verify(renewed !== cleared, "a new date drops the cache before merging")
            compare(renewed.date, next)
            compare(renewed.lastClose, 6.1)
            compare(renewed.minTimes[0], at(next, 930))
            compare(renewed[at(next, 930)].ChengJiaoJia, 6.2)
        }

        function test_default_table_date_matches_numeric_dates() {
            var code = freshCode()
            var made = makeProvider(code)
            var results = []
            made.provider.success.connect(function (data) { results.push(data) })
            reply(code, {})
            var cache = results[0]
            var today = Number(cache.date)
            var t = cache.minTimes[3]
            Channel.reply(lastMinSend().params.qid, { Id: 23, RepDataQuoteMinSingle: [{
                                     Obj: code, RiQi: today, Data: [minute(t, 3)] }] }, 2)
            verify(results[1] === cache, "text and number of the same date are one date")
            compare(cache[t].ChengJiaoJia, 3)
        }

        function test_hide_and_show_resumes_with_begin_time() {
            var code = freshCode()
            var made = makeProvider(code)
            var d = 20261214
            reply(code, { RiQi: d, ShiQu: 8, JiHeJingJiaDianShu: 15, ZuoShou: 5,
                          JiaoYiShiJianDuan: sessions(d),
                          Data: [minute(at(d, 930), 5.1), minute(at(d, 1015), 5.2)] })
            made.chart.visible = false
            compare(made.provider._cache, null, "hiding forgets the working cache")
            made.chart.visible = true
            var send = lastMinSend()
            compare(Channel.sentTo("/quote/min").length, 2)
            // begin_time is local time of the computer; under TZ Asia/Shanghai 10:15.
            var local = new Date(at(d, 1015) * 1000)
            var pad = function (n) { return (n < 10 ? "0" : "") + n }
            compare(send.params.begin_time,
                    "" + local.getFullYear() + pad(local.getMonth() + 1) + pad(local.getDate())
                    + "-" + pad(local.getHours()) + pad(local.getMinutes()) + "00")
            verify(made.provider._cache === ChartLocalStorage.getItem("/quote/min_" + code),
                   "the stored cache becomes the working cache again")
        }

        function test_two_providers_share_one_object() {
            var code = freshCode()
            var a = makeProvider(code)
            var d = 20261214
            reply(code, { RiQi: d, ShiQu: 8, JiHeJingJiaDianShu: 15, ZuoShou: 5,
                          JiaoYiShiJianDuan: sessions(d), Data: [minute(at(d, 930), 5.1)] })
            var b = makeProvider(code)
            verify(b.provider._cache === a.provider._cache, "the second picks up the stored object")
            compare(lastMinSend().params.begin_time !== undefined, true)
            Channel.reply(lastMinSend().params.qid, { Id: 23, RepDataQuoteMinSingle: [{
                                     Obj: code, RiQi: d, Data: [minute(at(d, 931), 5.3)] }] })
            compare(a.provider._cache[at(d, 931)].ChengJiaoJia, 5.3, "both merge into one object")
        }

        function test_params_change_restarts_for_the_new_code() {
            var code = freshCode()
            var other = freshCode()
            var made = makeProvider(code)
            var before = lastMinSend().params.qid
            made.provider.params = { obj: other }
            compare(Channel.sentTo("/cancel").length, 1)
            compare(String(Channel.sentTo("/cancel")[0].params.qid), String(before))
            compare(lastMinSend().params.obj, other)
        }

        function test_error_reply_changes_nothing() {
            var code = freshCode()
            var made = makeProvider(code)
            var d = 20261214
            reply(code, { RiQi: d, ShiQu: 8, JiHeJingJiaDianShu: 15, ZuoShou: 5,
                          JiaoYiShiJianDuan: sessions(d), Data: [minute(at(d, 930), 5.1)] })
            var cache = made.provider._cache
            Channel.replyError(lastMinSend().params.qid, 2, { msg: "bad" })
            verify(made.provider._cache === cache)
            compare(cache.lastTime, at(d, 930))
        }
    }
}
