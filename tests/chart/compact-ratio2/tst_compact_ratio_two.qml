import QtQuick 2.0
import QtTest 1.2
import "qrc:/zud/chart"

// On a screen of pixel ratio 2 the compact charts draw in device pixels without snapping.
Rectangle {
    id: root
    width: 100
    height: 80
    color: "white"

    BaseChart {
        id: chart
        anchors.fill: parent
        leftSpace: 0
        rightSpace: 0
        function drawChart() {
            drawLine(10, 5, 10, 60, 1, "#000000")
        }
    }

    TestCase {
        name: "CompactAtRatioTwo"
        when: windowShown

        function test_ratio_is_the_screens_whole_ratio() {
            compare(requestedScaleFactor, 2)
            compare(chart.devicePixelRatio, 2)
        }

        function test_line_at_x_10_stays_at_10() {
            chart.ctx.reset()
            chart.drawChart()
            var piece = chart.ctx._take()
            var ops = Array.prototype.slice.call(new Float64Array(piece.buffer))
            var move = ops.indexOf(8)
            compare(ops.slice(move, move + 3), [8, 10, 5])
        }
    }
}
