import QtQuick 2.0
import QtTest 1.2
import Zud.Data 1.0
import ChartTest 1.0
import "qrc:/zud/newChart"

// The K-line screen on screen at pixel ratio 1: hollow rising and filled falling bodies, the
// DDZ band changing colour at the slot boundary, a dotted nine-turn level run.
Rectangle {
    id: root
    width: 560
    height: 560
    color: "white"

    KlineFeed {
        id: feed
        indicators: ({
            "DDX": function (i, row) { return [0.1, 0.1, 0.1, 0.1] },
            "DDY": function (i, row) { return [0.1, 0.1, 0.1, 0.1] },
            "DDZ": function (i, row) { return [i < 85 ? 1 : -1, 0.5] },
            "TS": function (i, row) { return [0, 0, i >= 75 && i <= 95 ? 10 : 0, 0, 0] }
        })
    }

    KlineCanvas {
        id: screen
        anchors.fill: parent
        obj: "SH600000"
        period: "1day"
    }

    TestCase {
        name: "KlinePixels"
        when: windowShown

        function isColour(pixel, hex) {
            var c = Qt.darker(hex, 1)
            return Math.abs(pixel.r - c.r) < 0.1 && Math.abs(pixel.g - c.g) < 0.1
                   && Math.abs(pixel.b - c.b) < 0.1
        }

        function isWhite(pixel) {
            return pixel.r > 0.95 && pixel.g > 0.95 && pixel.b > 0.95
        }

        function shot() {
            feed.rows = feed.makeDays(100)
            Channel.simulateOpen()
            screen.klineChart.xAxis.requestOffsetPosition = [30, 0]
            screen.indicatorTabBar.checkedTabs = [screen.tsChart, screen.ddeChart]
            for (var round = 0; round < 4; ++round) {
                feed.settle()
                wait(20)
            }
            tryVerify(function () { return screen.ddeChart.ddzChart.figureData.length > 0 },
                      3000)
            waitForRendering(screen, 3000)
            wait(200)
            var image = grabImage(root)
            image.save(screenshotDir + "/kline_pixels.png")
            return image
        }

        // The tallest body of the given direction: its row.
        function tallest(rows, up) {
            var best = null
            for (var i = 1; i < rows.length; ++i) {
                var r = rows[i]
                if (r.isUp !== up)
                    continue
                if (!best || Math.abs(r.ShouPanJia - r.KaiPanJia)
                        > Math.abs(best.ShouPanJia - best.KaiPanJia))
                    best = r
            }
            return best
        }

        function test_bodies_band_and_dotted_run() {
            var image = shot()
            var kline = screen.klineChart
            var axis = kline.xAxis
            var rows = kline.dataProvider.chartData
            compare(rows.length, 30)
            var w = axis.getWidth()
            verify(w > 6)
            var up = tallest(rows, true)
            var down = tallest(rows, false)
            verify(up && down)
            var checks = [{ row: up, inside: "#ffffff", edge: "#ee2c2c" },
                          { row: down, inside: "#1ca049", edge: "#1ca049" }]
            for (var c = 0; c < checks.length; ++c) {
                var row = checks[c].row
                var x = axis.getCenterX(row.ShiJian)
                var y = Math.round((kline.yAxis.getY(row.KaiPanJia)
                                    + kline.yAxis.getY(row.ShouPanJia)) / 2)
                // Beside the wick, inside the body.
                var inside = image.pixel(Math.floor(x) + 2, y)
                verify(checks[c].inside === "#ffffff" ? isWhite(inside)
                                                      : isColour(inside, checks[c].inside),
                       "body inside " + c + ": " + inside)
                var edged = false
                for (var dx = -1; dx <= 1; ++dx)
                    edged = edged || isColour(image.pixel(Math.floor(x - w / 2) + dx, y),
                                              checks[c].edge)
                verify(edged, "body outline " + c)
            }
            // DDZ: red left of the boundary between the last positive and first negative slot,
            // green right of it.
            var ddz = screen.ddeChart.ddzChart
            var first = feed.rows[85].ShiJian
            var boundary = axis.getCenterX(first) - axis.pixelPer / 2
            var before = axis.getCenterX(feed.rows[84].ShiJian)
            var after = axis.getCenterX(first)
            // The band's middle 2 px each side of the boundary: from (1, 1.5) to the halfway
            // edges (0, 0.5), then on to (-1, -0.5).
            var xl = Math.floor(boundary) - 2
            var tl = (xl + 0.5 - before) / (boundary - before)
            var yl = Math.round(ddz.yAxis.getY(1.25 - tl))
            var xr = Math.ceil(boundary) + 2
            var tr = (xr + 0.5 - boundary) / (after - boundary)
            var yr = Math.round(ddz.yAxis.getY(0.25 - tr))
            verify(isColour(image.pixel(xl, yl), "#ee2c2c"),
                   "left of the boundary: " + image.pixel(xl, yl))
            verify(isColour(image.pixel(xr, yr), "#1ca049"),
                   "right of the boundary: " + image.pixel(xr, yr))
            // The level run at 10 over rows 75 to 95: magenta dashes with gaps.
            var runY = Math.floor(kline.yAxis.getY(10))
            var from = Math.ceil(axis.getCenterX(feed.rows[75].ShiJian)) + 4
            var to = Math.floor(axis.getCenterX(feed.rows[95].ShiJian)) - 4
            var changes = 0
            var on = null
            var coloured = 0
            for (var px = from; px <= to; ++px) {
                var hit = isColour(image.pixel(px, runY), "#ff00ff")
                if (hit)
                    ++coloured
                if (on !== null && hit !== on)
                    ++changes
                on = hit
            }
            verify(coloured > (to - from) / 4, "dashes drawn: " + coloured)
            verify(changes > 10, "dashes and gaps alternate: " + changes)
        }
    }
}
