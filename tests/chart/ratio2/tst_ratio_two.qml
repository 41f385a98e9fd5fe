import QtQuick 2.0
import QtTest 1.2
import ChartTest 1.0
import "qrc:/zud/newChart"

// At pixel ratio 2 figures keep their coordinates: no pixel alignment.
Rectangle {
    id: root
    width: 100
    height: 80
    color: "white"

    BaseCanvas {
        id: host
        anchors.fill: parent
        xAxisHeight: 0
        leftYAxisWidth: 0
        rightYAxisWidth: 0
        forceFocus: false

        TestChart {
            id: chart
            objectName: "mainChart"
            canvas: host
            chartType: chart_type_main
            xAxis: TestTimeAxis { canvas: host }
        }
    }

    TestCase {
        name: "ChartAtRatioTwo"
        when: windowShown

        readonly property var surface: host.crossLineCanvas.parent

        function test_coordinates_pass_unchanged() {
            compare(requestedScaleFactor, 2)
            compare(host.devicePixelRatio, 2)
            compare(host._normalizeDrawLinePoint(10.2), 10.2)
            compare(host._normalizeSize(-16.5), -16.5)
        }

        function test_recorded_figures_keep_their_coordinates() {
            host.ctx._take()
            host.draw({ name: "Line", x1: 10.2, y1: 5.7, x2: 30.4, y2: 5.7, lineWidth: 1,
                        style: "#000000" })
            host.draw({ name: "Rect", x: 3.3, y: 4.4, width: 10.5, height: -16.5,
                        strokeStyle: "#000000", lineWidth: 1 })
            var piece = host.ctx._take()
            var ops = Array.prototype.slice.call(new Float64Array(piece.buffer))
            // BeginPath, LineWidth 1, StrokeStyle 0, MoveTo 10.2 5.7, LineTo 30.4 5.7, Stroke.
            compare(ops.slice(5, 11), [8, 10.2, 5.7, 9, 30.4, 5.7])
            // ... then LineWidth 1, StrokeStyle 0, StrokeRect 3.3 4.4 10.5 -16.5.
            compare(ops.slice(ops.length - 4), [3.3, 4.4, 10.5, -16.5])
        }
    }
}
