import QtQuick 2.0
import QtTest 1.2
import Zud.Data 1.0
import "qrc:/zud/chart"

// The history-minute pop-up against the recording channel: loading, moving to another day,
// closing, answers without a day block or a previous close, and its keyboard cross line.
FocusScope {
    id: root
    width: 700
    height: 500

    property int escapesReachingPage: 0
    property int closes: 0

    Keys.onEscapePressed: escapesReachingPage += 1

    HistoryMinCanvas {
        id: popUp
        x: 50
        y: 50
        width: 600
        height: 400
    }

    TestCase {
        name: "HistoryMinCanvas"
        when: windowShown

        function params(obj, date, lastClose) {
            return { obj: obj, date: date, lastClose: lastClose,
                     close: function () { root.closes += 1; popUp.historyMinParams = null } }
        }

        function lastSend() {
            var sends = Channel.sentTo("/quote/history/min")
            return sends.length > 0 ? sends[sends.length - 1] : null
        }

        function at(date, hhmm) {
            var s = String(date)
            return Date.UTC(Number(s.substring(0, 4)), Number(s.substring(4, 6)) - 1,
                            Number(s.substring(6, 8)), Math.floor(hhmm / 100) - 8,
                            hhmm % 100) / 1000
        }

        function day(date, close, count) {
            var rows = []
            for (var i = 0; i < count; ++i)
                rows.push({ ShiJian: at(date, 930) + 60 * i, ChengJiaoJia: close + 0.01 * i,
                            ChengJiaoLiang: 100 + i, JunJia: close })
            return { Obj: "SZ000002", ZuoShou: close,
                     Data: [{ Rows: rows, RiQi: date, ZuoShou: close }] }
        }

        function answer(send, reply) {
            Channel.reply(send.params.qid, { Id: 221, RepDataQuoteHistoryMinSingle: [reply] })
        }

        function init() {
            Channel.simulateOpen()
            popUp.historyMinParams = null
            Channel.reset()
            root.closes = 0
        }

        function test_loading_then_showing_a_day() {
            popUp.historyMinParams = params("SZ000002", "20261214", 9.5)
            var send = lastSend()
            compare(send.params.obj, "SZ000002")
            compare(send.params.date, "20261214")
            compare(popUp.visible, false, "hidden until the answer")
            answer(send, day(20261214, 10, 30))
            compare(popUp.visible, true)
            compare(popUp.title, popUp.stock.name + " 2026/12/14 星期一")
            var chart = popUp.chartContainer.charts[0]
            compare(chart.cache.minTimes.length, 30)
            compare(chart.cache.lastClose, 10)
            compare(popUp.chartContainer.charts[1].cache, chart.cache, "both charts take the day")
            compare(popUp.chartContainer.charts[1].showXAxis, true)
        }

        function test_answer_without_previous_close_uses_the_parameters() {
            popUp.historyMinParams = params("SZ000002", "20261211", 9.5)
            var reply = day(20261211, 10, 5)
            delete reply.ZuoShou
            answer(lastSend(), reply)
            compare(popUp.chartContainer.charts[0].cache.lastClose, 9.5)
        }

        function test_answer_without_a_day_block_shows_nothing() {
            popUp.historyMinParams = params("SZ000002", "20261214", 9.5)
            answer(lastSend(), { Obj: "SZ000002", Data: [] })
            compare(popUp.visible, false)
        }

        function test_day_block_without_rows_shows_empty_charts() {
            popUp.historyMinParams = params("SZ000002", "20261214", 9.5)
            answer(lastSend(), { Obj: "SZ000002", ZuoShou: 10, Data: [{ Rows: [] }] })
            compare(popUp.visible, true)
            verify(popUp.title.indexOf("2026/12/14") > 0)
            compare(popUp.chartContainer.charts[0].cache.minTimes.length, 0)
        }

        function test_moving_to_another_day_shows_only_the_latest() {
            popUp.historyMinParams = params("SZ000002", "20261210", 9.5)
            var first = lastSend()
            popUp.historyMinParams = params("SZ000002", "20261211", 9.6)
            var second = lastSend()
            compare(Channel.sentTo("/cancel").length, 1, "the waiting request is cancelled")
            compare(String(Channel.sentTo("/cancel")[0].params.qid), String(first.params.qid))
            answer(first, day(20261210, 10, 3))
            compare(popUp.visible, false, "the cancelled day's answer is not shown")
            answer(second, day(20261211, 11, 4))
            compare(popUp.visible, true)
            verify(popUp.title.indexOf("2026/12/11 星期五") > 0)
            compare(popUp.chartContainer.charts[0].cache.minTimes.length, 4)
        }

        function test_reloading_keeps_the_previous_day_until_the_answer() {
            popUp.historyMinParams = params("SZ000002", "20261210", 9.5)
            answer(lastSend(), day(20261210, 10, 3))
            popUp.historyMinParams = params("SZ000002", "20261211", 9.6)
            compare(popUp.visible, true)
            verify(popUp.title.indexOf("2026/12/10") > 0)
        }

        function test_closing_data() {
            return [
                { tag: "cleared parameters", how: "clear", closes: 0 },
                { tag: "error answer", how: "error", closes: 1 },
                { tag: "close button", how: "button", closes: 1 }
            ]
        }

        function test_closing(data) {
            popUp.historyMinParams = params("SZ000002", "20261214", 9.5)
            var send = lastSend()
            if (data.how !== "error")
                answer(send, day(20261214, 10, 3))
            if (data.how === "clear")
                popUp.historyMinParams = null
            else if (data.how === "error")
                Channel.replyError(send.params.qid, 2, { msg: "no day" })
            else
                popUp.panel.onClickMiniButton()
            compare(popUp.visible, false)
            compare(popUp.hasData, false)
            compare(root.closes, data.closes)
        }

        function test_escape_hides_only_the_cross_line() {
            popUp.historyMinParams = params("SZ000002", "20261214", 9.5)
            answer(lastSend(), day(20261214, 10, 30))
            root.forceActiveFocus()
            mouseClick(popUp, 300, 150)
            verify(popUp.activeFocus, "a click gives the pop-up the focus")
            keyClick(Qt.Key_Left)
            verify(popUp.crossLine)
            var chart = popUp.chartContainer.charts[0]
            compare(chart.xAxis._mouseIndex, 29)
            var escapes = root.escapesReachingPage
            keyClick(Qt.Key_Escape)
            compare(popUp.crossLine, false)
            compare(root.escapesReachingPage, escapes)
            keyClick(Qt.Key_Escape)
            compare(root.escapesReachingPage, escapes + 1)
        }
    }
}
