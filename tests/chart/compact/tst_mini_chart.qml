import QtQuick 2.0
import QtTest 1.2
import Zud.Data 1.0
import "qrc:/zud/components"

// The mini chart put together: one subscription, the day laid out from the first answer,
// charts following the pushes, and a display that takes no focus and shows no cross line.
FocusScope {
    id: root
    width: 400
    height: 300

    property int pagePresses: 0

    MouseArea {
        anchors.fill: parent
        onPressed: root.pagePresses += 1
    }

    TextInput {
        id: focusHolder
        width: 10
        height: 10
        focus: true
    }

    MiniChartComponent {
        id: mini
        y: 20
        width: 300
        height: 180
        obj: "SZ000002"
    }

    TestCase {
        name: "MiniChartComponent"
        when: windowShown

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

        function initTestCase() {
            Channel.simulateOpen()
        }

        function test_one_subscription_then_follows_pushes() {
            var sends = Channel.sentTo("/quote/min").filter(function (s) {
                return s.params.obj === "SZ000002"
            })
            compare(sends.length, 1, "the two charts share one provider")
            compare(Object.keys(sends[0].params).sort(), ["obj", "qid", "sub", "yoxtoken"])
            var d = 20261214
            var canvas = mini.canvas
            var surface = canvas.minChart.canvas
            var before = surface.framesPainted
            Channel.reply(sends[0].params.qid, { Id: 23, RepDataQuoteMinSingle: [{
                Obj: "SZ000002", RiQi: d, ShiQu: 8, JiHeJingJiaDianShu: 15, ZuoShou: 10,
                JiaoYiShiJianDuan: sessions(d),
                Data: [{ ShiJian: at(d, 930), ChengJiaoJia: 10.02, ChengJiaoLiang: 500,
                         JunJia: 10.01 }] }] })
            compare(canvas.minChart.xAxis.data.length, 241)
            verify(canvas.volumeChart.xAxis === canvas.minChart.xAxis, "one time axis")
            tryVerify(function () { return surface.framesPainted > before }, 3000)
            compare(canvas.minChart.yAxis.range[0] > 10.1, true, "at least 1 % above the close")
            Channel.reply(sends[0].params.qid, { Id: 23, RepDataQuoteMinSingle: [{
                Obj: "SZ000002", RiQi: d,
                Data: [{ ShiJian: at(d, 931), ChengJiaoJia: 10.5, ChengJiaoLiang: 900 }] }] }, 2)
            compare(canvas.volumeChart.yMax, 990)
            compare(canvas.minChart.cache[at(d, 931)].ChengJiaoJia, 10.5)
        }

        function test_press_and_arrows_show_no_cross_line() {
            var canvas = mini.canvas
            focusHolder.forceActiveFocus()
            var presses = root.pagePresses
            mousePress(mini, 150, 60)
            mouseRelease(mini, 150, 60)
            compare(root.pagePresses, presses, "the left click goes no further")
            verify(focusHolder.activeFocus, "the focus stays where it was")
            keyClick(Qt.Key_Left)
            keyClick(Qt.Key_Right)
            compare(canvas.crossLine, false)
            compare(canvas.minChart.xAxis.crossLine, false)
            verify(!(canvas.minChart.xAxis.lineX >= 0))
        }
    }
}
