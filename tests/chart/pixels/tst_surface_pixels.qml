import QtQuick 2.0
import QtTest 1.2
import ChartTest 1.0
import "qrc:/zud/newChart"

// What the chart surface puts on screen, read back from grabbed images at pixel ratio 1.
Rectangle {
    id: root
    width: 300
    height: 240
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
        name: "ChartSurfacePixels"
        when: windowShown

        readonly property var surface: host.crossLineCanvas.parent

        function show(figures) {
            var before = surface.framesPainted
            chart.figures = figures
            tryVerify(function () { return surface.framesPainted > before }, 3000)
            waitForRendering(host)
            return grabImage(root)
        }

        function dark(image, x, y) {
            var c = image.pixel(x, y)
            return c.r < 0.5 && c.g < 0.5 && c.b < 0.5
        }

        function white(image, x, y) {
            var c = image.pixel(x, y)
            return c.r > 0.95 && c.g > 0.95 && c.b > 0.95
        }

        function inkRows(image, left, right, top, bottom) {
            var rows = []
            for (var y = top; y <= bottom; ++y) {
                for (var x = left; x <= right; ++x) {
                    if (!white(image, x, y)) {
                        rows.push(y)
                        break
                    }
                }
            }
            return rows
        }

        function initTestCase() {
            // Pixels of the figures alone: no value grid.
            var axis = host.chartContainer.children[0].yAxis
            axis.minHeightPerTick = 1e6
            axis.isDirty = true
        }

        function test_ratio_is_one() {
            compare(requestedScaleFactor, 1)
            compare(host.devicePixelRatio, 1)
        }

        function test_line_at_whole_x_covers_that_column() {
            var image = show([{ name: "Line", x1: 10, y1: 5, x2: 10, y2: 40, lineWidth: 1,
                                style: "#000000" }])
            verify(dark(image, 10, 20))
            verify(white(image, 9, 20))
            verify(white(image, 11, 20))
        }

        function test_fractional_coordinates_land_in_their_pixel() {
            var image = show([{ name: "Line", x1: 30.99, y1: 5, x2: 30.2, y2: 40, lineWidth: 1,
                                style: "#000000" }])
            verify(dark(image, 30, 20))
            verify(white(image, 29, 20))
            verify(white(image, 31, 20))
        }

        function test_short_vertical_line_is_a_point() {
            var image = show([{ name: "Line", x1: 50, y1: 20, x2: 50, y2: 20.3, lineWidth: 3,
                                style: "#000000" }])
            verify(!white(image, 50, 20))
            verify(white(image, 48, 20))
            verify(white(image, 52, 20))
            verify(white(image, 50, 23))
            verify(white(image, 50, 17))
        }

        function test_negative_fractional_rect_height_rounds_down() {
            // -16.5 becomes -17: the rectangle reaches one row higher than -16 would.
            var image = show([{ name: "Rect", x: 20, y: 50, width: 10, height: -16.5,
                                strokeStyle: "#ff0000", fillStyle: "#ff0000", lineWidth: 1 }])
            var top = image.pixel(25, 33)
            verify(top.r > 0.9 && top.g < 0.1, "row 33 is inside")
            verify(white(image, 25, 32))
            var inside = image.pixel(25, 45)
            verify(inside.r > 0.9 && inside.g < 0.1)
        }

        function test_text_is_clamped_into_its_bound() {
            // Baseline 105 under a top of 100 with a 13 px font goes down to 113; the left edge
            // pulls the text from x -50 to 0.
            var image = show([{ name: "Text", text: "WWW", x: -50, y: 105,
                                fontStyle: "13px \"DejaVu Sans\"", fillStyle: "#000000",
                                bound: { left: 0, top: 100 } }])
            var rows = inkRows(image, 0, 60, 80, 130)
            verify(rows.length > 0)
            verify(rows[rows.length - 1] <= 113, "ink ends on the baseline")
            verify(rows[rows.length - 1] >= 110, "baseline moved down to 113")
            verify(!white(image, 1, rows[rows.length - 1] - 2) || !white(image, 2, rows[0] + 1),
                   "text starts at the left bound")
        }

        function test_text_alignment_and_right_bound() {
            var image = show([{ name: "Text", text: "WWW", x: 290, y: 40,
                                fontStyle: "13px \"DejaVu Sans\"", fillStyle: "#000000",
                                align: "center", bound: { right: 200 } }])
            var inkRight = 0
            for (var x = 0; x < 300; ++x) {
                for (var y = 25; y <= 41; ++y) {
                    if (!white(image, x, y))
                        inkRight = x
                }
            }
            verify(inkRight <= 200 && inkRight > 180, "right edge kept at the bound " + inkRight)
        }

        function test_font_string_gives_pixel_size() {
            var small = show([{ name: "Text", text: "H", x: 10, y: 100,
                                fontStyle: "10px \"DejaVu Sans\"", fillStyle: "#000000" }])
            var smallRows = inkRows(small, 0, 40, 50, 110).length
            var large = show([{ name: "Text", text: "H", x: 10, y: 100,
                                fontStyle: "40px \"DejaVu Sans\"", fillStyle: "#000000" }])
            var largeRows = inkRows(large, 0, 60, 50, 110).length
            verify(largeRows >= 3 * smallRows, smallRows + " vs " + largeRows)
        }

        function test_path_of_pairs_and_of_float64array_match() {
            var pairs = show([{ name: "Path", points: [[0, 60], [100, 60], [100, 90]],
                                lineWidth: 1, strokeStyle: "#000000" }])
            var flat = show([{ name: "Path", points: new Float64Array([0, 60, 100, 60, 100, 90]),
                               lineWidth: 1, strokeStyle: "#000000" }])
            var spots = [[50, 60], [100, 75], [50, 61], [50, 59], [99, 75], [101, 75]]
            for (var i = 0; i < spots.length; ++i) {
                var a = pairs.pixel(spots[i][0], spots[i][1])
                var b = flat.pixel(spots[i][0], spots[i][1])
                compare(String(b), String(a), "pixel " + spots[i])
            }
            verify(dark(flat, 50, 60))
            verify(white(flat, 50, 61))
        }

        function test_filled_path_and_circle() {
            var image = show([
                { name: "Path", points: [[10, 10], [60, 10], [60, 60]], lineWidth: 1,
                  strokeStyle: "#0000ff", fillStyle: "#0000ff" },
                { name: "Circle", x: 150, y: 100, radius: 20, strokeStyle: "#00ff00",
                  fillStyle: "#00ff00", lineWidth: 1 }])
            var tri = image.pixel(50, 20)
            verify(tri.b > 0.9 && tri.r < 0.1, "triangle filled")
            verify(white(image, 20, 50), "outside the triangle")
            var centre = image.pixel(150, 100)
            verify(centre.g > 0.9 && centre.r < 0.1, "circle filled")
            verify(white(image, 150, 125))
        }

        function test_custom_figure_records_context_calls_in_order() {
            var image = show([
                { name: "Rect", x: 0, y: 150, width: 100, height: 40, strokeStyle: "#000000",
                  fillStyle: "#000000", lineWidth: 1 },
                { name: "Custom", drawCustomFigure: function (ctx) {
                    ctx.fillStyle = "rgba(255, 0, 0, 1)"
                    ctx.fillRect(20, 160, 20, 20)
                    ctx.lineWidth = 6
                    ctx.lineWidth = 0
                    ctx.strokeStyle = "#0000ff"
                    ctx.beginPath()
                    ctx.moveTo(150, 170)
                    ctx.lineTo(250, 170)
                    ctx.stroke()
                    verify(ctx.measureText("WWW").width > 10)
                } }])
            var over = image.pixel(30, 170)
            verify(over.r > 0.9 && over.g < 0.1, "custom painted after the rectangle")
            var thick = image.pixel(200, 172)
            verify(thick.b > 0.9 && thick.r < 0.1, "a width of 0 kept 6")
            verify(white(image, 200, 176))
        }

        function test_pattern_stroke_is_dotted() {
            var image = show([{ name: "Custom", drawCustomFigure: function (ctx) {
                ctx.lineWidth = 1
                ctx.strokeStyle = ctx.createPattern("#000000", Qt.Dense5Pattern)
                ctx.beginPath()
                ctx.moveTo(0, 200.5)
                ctx.lineTo(300, 200.5)
                ctx.stroke()
            } }])
            var inked = 0
            for (var x = 0; x < 100; ++x) {
                if (!white(image, x, 200))
                    ++inked
            }
            verify(inked > 10 && inked < 90, "sparse dots: " + inked)
        }

        // The cross-line's dots fall where dotted lines drawn over the whole canvas put them,
        // wherever the strips that carry it stand.
        function test_crossline_dots_match_the_canvas_pattern() {
            var points = [[101, 60], [106, 97], [163, 131]]
            for (var p = 0; p < points.length; ++p) {
                var x = points[p][0]
                var y = points[p][1]
                host._enableCrossline = false
                var reference = show([{ name: "Custom", drawCustomFigure: function (ctx) {
                    ctx.lineWidth = host.crossLineWidth
                    ctx.strokeStyle = ctx.createPattern(host.crossLineColor, Qt.Dense5Pattern)
                    ctx.beginPath()
                    ctx.moveTo(x + 0.5, 0)
                    ctx.lineTo(x + 0.5, host.chartContainer.height)
                    ctx.stroke()
                    ctx.beginPath()
                    ctx.moveTo(0, y + 0.5)
                    ctx.lineTo(host.width, y + 0.5)
                    ctx.stroke()
                } }])
                show([])
                var frames = host.crossLineCanvas.framesPainted
                host._mouseX = x + 0.5
                host._mouseY = y + 0.5
                host._enableCrossline = true
                tryVerify(function () { return host.crossLineCanvas.framesPainted > frames }, 3000)
                waitForRendering(host)
                wait(50)
                var image = grabImage(root)
                var dots = 0
                // Above the time label box, which the reference lacks.
                for (var row = 0; row < host.chartContainer.height - 1; ++row) {
                    if (!white(reference, x, row))
                        ++dots
                    compare(white(image, x, row), white(reference, x, row),
                            "column " + x + ", row " + row)
                }
                verify(dots > 10, "the reference is dotted: " + dots)
                for (var column = 0; column < host.width; ++column)
                    compare(white(image, column, y), white(reference, column, y),
                            "row " + y + ", column " + column)
            }
            host._enableCrossline = false
            host._mouseX = -1
            host._mouseY = -1
        }

        function test_unknown_and_missing_figures_draw_nothing() {
            var image = show([null, { name: "Spiral", x: 10, y: 10 }, undefined])
            verify(white(image, 10, 10))
            verify(white(image, 150, 120))
        }
    }
}
