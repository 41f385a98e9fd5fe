import QtQuick 2.0
import QtTest 1.2
import Zud.Data 1.0
import "qrc:/zud/core/data"
import "qrc:/zud/newChart"

// The minute provider against the recording channel: slot layouts in the reply's own zone,
// placement of answers and pushes, merges by date with the six-day limit, the one history
// query, the number of days shown, the auction toggle, and hide and show resuming.
Item {
    id: root
    width: 200
    height: 100

    property string today: "20261214"

    Item {
        id: holder
    }

    Component {
        id: providerComponent
        MinChartDataProvider {}
    }

    TestCase {
        name: "MinuteProvider"
        when: windowShown

        property int serial: 0

        function init() {
            Channel.simulateClose()
            Channel.simulateOpen()
            Channel.reset()
            holder.visible = true
        }

        function utc(y, mo, d, h, mi) {
            return Date.UTC(y, mo - 1, d, h, mi) / 1000
        }

        function nextObj() {
            serial += 1
            return "SZ30" + (1000 + serial)
        }

        function create(extra) {
            var properties = { obj: nextObj() }
            for (var k in extra)
                properties[k] = extra[k]
            return createTemporaryObject(providerComponent, holder, properties)
        }

        function sent() {
            return Channel.sentTo("/quote/min")
        }
        function subscriptions() {
            return sent().filter(function (s) { return s.params.sub === "1" })
        }
        function historyQueries() {
            return sent().filter(function (s) { return s.params.sub !== "1" })
        }

        function sessions(date, list) {
            return list.map(function (pair) {
                return { KaiShiShiJian: pair[0], JieShuShiJian: pair[1], KaiShiRiQi: date,
                         JieShuRiQi: date }
            })
        }

        // An answer of the default sessions in zone 8 for `date`, rows from `from` (a time).
        function answer(date, close, from, prices, extra) {
            var a = { Obj: "X", RiQi: Number(date), ShiQu: 8, JiHeJingJiaDianShu: 15,
                      ZuoShou: close,
                      JiaoYiShiJianDuan: sessions(Number(date), [["0930", "1130"],
                                                                 ["1300", "1500"]]),
                      Data: [] }
            for (var i = 0; i < prices.length; ++i)
                a.Data.push({ ShiJian: from + 60 * i, ChengJiaoJia: prices[i], JunJia: 10 })
            for (var k in extra)
                a[k] = extra[k]
            return a
        }

        function historyDay(date, close) {
            var y = Number(String(date).substring(0, 4))
            var m = Number(String(date).substring(4, 6))
            var d = Number(String(date).substring(6, 8))
            return { RiQi: Number(date), ZuoShou: close,
                     Rows: [{ ShiJian: utc(y, m, d, 1, 30), ChengJiaoJia: close }],
                     JiaoYiShiJianDuan: [] }
        }

        function reply(request, a) {
            Channel.reply(request.params.qid, { Id: 23, RepDataQuoteMinSingle: [a] })
        }

        function open930(date) {
            var t = String(date)
            return utc(Number(t.substring(0, 4)), Number(t.substring(4, 6)),
                       Number(t.substring(6, 8)), 1, 30)
        }

        function test_slot_layouts_data() {
            var d = Number(root.today)
            return [
                { tag: "default table when no sessions", info: null, count: 256, auction: 15,
                  first: "09:15+8", lunch: [136, "13:01+8"] },
                { tag: "0930-1200 and 1300-1600", count: 331, auction: 0,
                  info: { RiQi: d, ShiQu: 8, JiaoYiShiJianDuan:
                          sessions(d, [["0930", "1200"], ["1300", "1600"]]) },
                  firstTime: utc(2026, 12, 14, 1, 30), lunch: [151, utc(2026, 12, 14, 5, 1)] },
                { tag: "night session then three day sessions", count: 556, auction: 0,
                  info: { RiQi: d, ShiQu: 8, JiaoYiShiJianDuan:
                          sessions(d, [["2100", "0230"], ["0900", "1015"], ["1030", "1130"],
                                       ["1330", "1500"]]) },
                  firstTime: utc(2026, 12, 14, 13, 0), lunch: [331, utc(2026, 12, 15, 1, 1)] },
                { tag: "zone -5 whatever the machine's zone", count: 391, auction: 0,
                  info: { RiQi: d, ShiQu: -5, JiaoYiShiJianDuan:
                          sessions(d, [["0930", "1600"]]) },
                  firstTime: utc(2026, 12, 14, 14, 30), lunch: [390, utc(2026, 12, 14, 21, 0)] },
                { tag: "no zone is read as zone 8", count: 241 + 5, auction: 5,
                  info: { RiQi: d, JiHeJingJiaDianShu: 5, JiaoYiShiJianDuan:
                          sessions(d, [["0930", "1130"], ["1300", "1500"]]) },
                  firstTime: utc(2026, 12, 14, 1, 25), lunch: [126, utc(2026, 12, 14, 5, 1)] }
            ]
        }

        function test_slot_layouts(row) {
            var provider = create({ obj: "" })
            var record = provider.getMinInitData(row.info)
            compare(record.Rows.length, row.count)
            compare(record.JiHeJingJiaDianShu, row.auction)
            var first = row.firstTime
            var lunch = row.lunch[1]
            if (row.info === null) {
                var today = provider.defaultTimeInfo.RiQi
                first = open930(today) - 15 * 60
                lunch = open930(today) + (3 * 60 + 31) * 60
                compare(record.ZuoShou, 0)
                compare(provider.defaultTimeInfo.ShiQu, 8)
            }
            compare(record.Rows[0].ShiJian, first)
            compare(record.Rows[row.lunch[0]].ShiJian, lunch)
            for (var i = 1; i < record.Rows.length; ++i) {
                verify(record.Rows[i].ShiJian > record.Rows[i - 1].ShiJian, "slot " + i)
                compare(record.minTimeMap[record.Rows[i].ShiJian], i)
            }
        }

        function test_session_times() {
            var provider = create({ obj: "" })
            compare(provider.getTime(20261214, 930, 8), provider.getTime("20261214", "0930", 8))
            compare(provider.getTime(20261214, 930, 8), utc(2026, 12, 14, 1, 30))
            compare(provider.getTime("20261214", "0100", 8), utc(2026, 12, 13, 17, 0))
        }

        function test_first_display_one_day_and_auction() {
            var provider = create()
            compare(historyQueries().length, 0)
            var subs = subscriptions()
            compare(subs.length, 1)
            compare(subs[0].params.obj, provider.obj)
            compare(subs[0].params.begin_time, undefined)
            compare(subs[0].params.days, undefined)
            compare(provider.getStorageKey(), "/quote/min_" + provider.obj)

            var from = open930(root.today)
            reply(subs[0], answer(root.today, 10, from, [10.01, 10.02, 10.03]))
            compare(provider.chartData.length, 1)
            compare(provider.chartData.lastClose, 10)
            var day = provider.chartData[0]
            compare(day.length, 241)
            compare(day.auctionIndex, undefined)
            compare(day[0].ChengJiaoJia, 10.01)
            compare(day[2].ChengJiaoJia, 10.03)
            compare(day[3].ChengJiaoJia, undefined)
            compare(provider.cache.lastTime, from + 120)
            verify(ChartLocalStorage.getItem("/quote/min_" + provider.obj) === provider.cache)

            provider.auction = true
            compare(provider.chartData[0].length, 256)
            compare(provider.chartData[0].auctionIndex, 15)
            compare(provider.chartData[0][15].ChengJiaoJia, 10.01)
            provider.auction = false
            compare(provider.chartData[0].length, 241)

            // A push from a filled slot on overwrites from there.
            reply(subs[0], answer(root.today, 10, from + 60, [9.99, 9.98, 9.97]))
            day = provider.chartData[0]
            compare(day[0].ChengJiaoJia, 10.01)
            compare(day[1].ChengJiaoJia, 9.99)
            compare(day[3].ChengJiaoJia, 9.97)
            compare(provider.cache.lastTime, from + 180)

            // A first row on no slot places nothing.
            reply(subs[0], answer(root.today, 10, from + 30, [1, 2]))
            compare(provider.chartData[0][0].ChengJiaoJia, 10.01)
            compare(provider.cache.lastTime, from + 180)

            // Errors keep what is shown.
            Channel.replyError(subs[0].params.qid, 5)
            compare(provider.chartData[0][1].ChengJiaoJia, 9.99)
            compare(subscriptions().length, 1)
        }

        function test_auction_toggle_without_auction_minutes() {
            var provider = create({ auction: true })
            var a = answer(root.today, 10, open930(root.today), [10.01])
            a.JiHeJingJiaDianShu = 0
            reply(subscriptions()[0], a)
            compare(provider.chartData[0].length, 241)
            compare(provider.chartData[0].auctionIndex, 0)
        }

        function test_answer_without_sessions_uses_default_table() {
            var provider = create()
            var a = { RiQi: Number(provider.defaultTimeInfo.RiQi), ZuoShou: 9,
                      Data: [{ ShiJian: open930(provider.defaultTimeInfo.RiQi),
                               ChengJiaoJia: 9.5 }] }
            reply(subscriptions()[0], a)
            compare(provider.chartData[0].length, 241)
            compare(provider.chartData.lastClose, 0)
            compare(provider.chartData[0][0].ChengJiaoJia, 9.5)
        }

        function test_history_merge_by_date_with_six_day_limit() {
            var provider = create({ days: 6 })
            compare(subscriptions().length, 0)
            var asked = historyQueries()
            compare(asked.length, 1)
            compare(asked[0].params.obj, provider.obj)
            compare(asked[0].params.days, "6")

            var from = open930(root.today)
            var a = answer(root.today, 10, from, [10.5], {
                LiShiFenShi: [historyDay(20261208, 9.1), historyDay(20261211, 9.4),
                              historyDay(20261207, 9.0), historyDay(20261210, 9.3),
                              historyDay(20261209, 9.2),
                              // Same date as the live day: ignored, the live day keeps its slots.
                              historyDay(20261214, 1),
                              { Rows: [], ZuoShou: 5 }]
            })
            reply(asked[0], a)
            var days = provider.cache.data.map(function (d) { return Number(d.RiQi) })
            compare(days, [20261207, 20261208, 20261209, 20261210, 20261211, 20261214])
            compare(provider.chartData.length, 6)
            compare(provider.chartData.lastClose, 10)
            compare(provider.chartData[5].length, 241)
            compare(provider.chartData[5][0].ChengJiaoJia, 10.5)
            compare(provider.chartData[0][0].ChengJiaoJia, 9.0)
            compare(provider.chartData[0].auctionIndex, 0)

            // Then the subscription resumes from the history answer's last minute.
            var subs = subscriptions()
            compare(subs.length, 1)
            compare(subs[0].params.begin_time,
                    Qt.formatDateTime(new Date(from * 1000), "yyyyMMdd-HHmmss"))

            // Pushes of the same day ask for no second history.
            reply(subs[0], answer(root.today, 10, from + 60, [10.6]))
            compare(historyQueries().length, 1)

            // A new trading day appends, the oldest falls away, and history is asked again.
            reply(subs[0], answer("20261215", 10.6, open930("20261215"), [10.7]))
            days = provider.cache.data.map(function (d) { return Number(d.RiQi) })
            compare(days, [20261208, 20261209, 20261210, 20261211, 20261214, 20261215])
            compare(provider.chartData.lastClose, 10.6)
            compare(historyQueries().length, 2)
            // Still waiting: no second one.
            reply(subs[0], answer("20261215", 10.6, open930("20261215") + 60, [10.8]))
            compare(historyQueries().length, 2)
            // Six days older than the merged list: the last six remain.
            reply(historyQueries()[1], answer("20261215", 10.6, open930("20261215"), [10.7], {
                LiShiFenShi: [historyDay(20261201, 8), historyDay(20261202, 8)]
            }))
            days = provider.cache.data.map(function (d) { return Number(d.RiQi) })
            compare(days, [20261208, 20261209, 20261210, 20261211, 20261214, 20261215])
            compare(provider.chartData[5][1].ChengJiaoJia, 10.8)
        }

        function test_three_days_with_two_held() {
            var obj = nextObj()
            var seed = create({ obj: "" })
            var current = seed.getMinInitData(answer(root.today, 10, 0, []))
            ChartLocalStorage.setItem("/quote/min_" + obj,
                                      { data: [historyDay(20261211, 9), current] })
            var provider = create({ obj: obj, days: 3 })
            compare(historyQueries().length, 0)
            compare(subscriptions().length, 1)
            compare(provider.chartData.length, 2)
            reply(subscriptions()[0], answer(root.today, 10, open930(root.today), [10.1]))
            compare(historyQueries().length, 1)
            compare(provider.chartData.length, 2)
        }

        function test_more_and_less_days_at_the_limits() {
            var provider = create()
            var from = open930(root.today)
            reply(subscriptions()[0], answer(root.today, 10, from, [10.1]))
            provider.lessData()
            compare(provider.days, 1)
            compare(historyQueries().length, 0)

            provider.moreData()
            compare(provider.days, 2)
            compare(historyQueries().length, 1)
            reply(historyQueries()[0], answer(root.today, 10, from, [10.1], {
                LiShiFenShi: [historyDay(20261210, 9), historyDay(20261211, 9.5)] }))
            compare(provider.chartData.length, 2)
            provider.moreData()
            compare(provider.days, 3)
            compare(provider.chartData.length, 3)
            // Fewer held than asked: the same count again changes nothing.
            provider.moreData()
            compare(provider.days, 4)
            compare(provider.chartData.length, 3)
            provider.moreData()
            compare(provider.days, 4)
            compare(historyQueries().length, 1)

            provider.lessData()
            compare(provider.days, 2)
            provider.lessData()
            provider.lessData()
            compare(provider.days, 1)
            compare(provider.chartData.length, 1)
        }

        function test_more_days_stops_at_six() {
            var obj = nextObj()
            var seed = create({ obj: "" })
            var list = []
            for (var d = 7; d <= 13; ++d)
                list.push(historyDay(20261200 + d, 9))
            list.push(seed.getMinInitData(answer(root.today, 10, 0, [])))
            ChartLocalStorage.setItem("/quote/min_" + obj, { data: list.slice(-6) })
            var provider = create({ obj: obj, days: 6 })
            compare(provider.chartData.length, 6)
            provider.moreData()
            compare(provider.days, 6)
            compare(provider.chartData.length, 6)
        }

        function test_hide_and_show_resume_from_last_time() {
            var provider = create()
            var from = open930(root.today)
            reply(subscriptions()[0], answer(root.today, 10, from, [10.1, 10.2]))
            var qid = subscriptions()[0].params.qid

            holder.visible = false
            compare(provider.cache, null)
            compare(provider.chartData.length, 0)
            var cancels = Channel.sentTo("/cancel")
            compare(cancels.length, 1)
            compare(cancels[0].params.qid, qid)

            holder.visible = true
            var subs = subscriptions()
            compare(subs.length, 2)
            compare(subs[1].params.begin_time,
                    Qt.formatDateTime(new Date((from + 60) * 1000), "yyyyMMdd-HHmmss"))
            // Held minutes are drawn before any answer.
            compare(provider.chartData.length, 1)
            compare(provider.chartData[0][1].ChengJiaoJia, 10.2)

            // Another provider for the same instrument resumes as well.
            var other = create({ obj: provider.obj })
            compare(subscriptions()[2].params.begin_time, subs[1].params.begin_time)
            compare(other.chartData[0][0].ChengJiaoJia, 10.1)
        }

        function test_new_instrument_keeps_days_and_asks_history() {
            var provider = create()
            provider.days = 3
            compare(historyQueries().length, 0)
            provider.obj = nextObj()
            compare(Channel.sentTo("/cancel").length, 1)
            compare(historyQueries().length, 1)
            compare(historyQueries()[0].params.obj, provider.obj)
            compare(provider.days, 3)
        }
    }
}
