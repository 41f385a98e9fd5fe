import QtQuick 2.0
import QtTest 1.2
import Zud.Data 1.0
import "qrc:/zud/chart"

// The history-minute pop-up of an index with a day, its cross line and tooltip on, written
// as a PNG for a look by eye; the checks make sure the boxes and the bull/bear bars are there.
Rectangle {
    id: root
    width: 640
    height: 440
    color: "white"

    HistoryMinCanvas {
        id: popUp
        x: 20
        y: 20
        width: 600
        height: 400
    }

    TestCase {
        name: "HistoryMinScreenshot"
        when: windowShown

        function at(hhmm) {
            return Date.UTC(2026, 11, 14, Math.floor(hhmm / 100) - 8, hhmm % 100) / 1000
        }

        function test_screenshot() {
            Channel.simulateOpen()
            popUp.historyMinParams = { obj: "SH000001", date: "20261214", lastClose: 3200,
                                       close: function () {} }
            var rows = []
            for (var i = 0; i < 241; ++i) {
                var t = i <= 120 ? at(930) + 60 * i : at(1301) + 60 * (i - 121)
                rows.push({ ShiJian: t, ChengJiaoJia: 3200 * (1 + 0.01 * Math.sin(i / 25)),
                            JunJia: 3200, LingXianZhiBiao: 3200 * (1 + 0.008 * Math.sin(i / 19)),
                            DuoKongXian: Math.sin(i / 11), ChengJiaoLiang: 5e6 + 3e6 * Math.sin(i / 5),
                            ChengJiaoE: 1e9 })
            }
            var sends = Channel.sentTo("/quote/history/min")
            Channel.reply(sends[sends.length - 1].params.qid, { Id: 221,
                RepDataQuoteHistoryMinSingle: [{ Obj: "SH000001", ZuoShou: 3200,
                                                 Data: [{ Rows: rows }] }] })
            verify(popUp.visible)
            mouseClick(popUp, 300, 120)
            keyClick(Qt.Key_Left)
            for (var k = 0; k < 60; ++k)
                keyClick(Qt.Key_Left)
            mouseMove(popUp, 300, 150)
            keyClick(Qt.Key_Left)
            verify(popUp.crossLine)
            waitForRendering(popUp, 3000)
            wait(300)
            var image = grabImage(root)
            image.save(screenshotDir + "/history_min_popup.png")
            var bars = 0
            for (var x = 80; x < 560; ++x) {
                for (var y = 60; y < 300; y += 3) {
                    var c = image.pixel(x, y)
                    if (Math.abs(c.r - 0.953) < 0.05 && Math.abs(c.g - 0.424) < 0.05)
                        ++bars
                }
            }
            verify(bars > 50, "bull bars: " + bars)
        }
    }
}
