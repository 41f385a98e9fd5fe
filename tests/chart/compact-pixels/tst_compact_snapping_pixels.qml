import QtQuick 2.0
import QtTest 1.2
import "qrc:/zud/chart"

// At pixel ratio 1 a line at x = 10 is drawn at 10.5: exactly column 10, nothing beside it.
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
        name: "CompactSnappingPixels"
        when: windowShown

        function test_line_at_whole_x_covers_that_column() {
            compare(chart.devicePixelRatio, 1)
            var before = chart.canvas.framesPainted
            chart.canvas.requestPaint()
            tryVerify(function () { return chart.canvas.framesPainted > before }, 3000)
            waitForRendering(root)
            var image = grabImage(root)
            var c = image.pixel(10, 30)
            verify(c.r < 0.1, "column 10 fully dark: " + c)
            verify(image.pixel(9, 30).r > 0.9 && image.pixel(11, 30).r > 0.9, "no blur beside it")
        }
    }
}
