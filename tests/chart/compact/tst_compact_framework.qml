import QtQuick 2.0
import QtQuick.Layouts 1.1
import QtTest 1.2
import "qrc:/zud/chart"

// The compact framework: drawing primitives, value and time axes, the column, composite
// charts and the keyboard cross line of the host.
FocusScope {
    id: root
    width: 400
    height: 420

    property int escapesReachingPage: 0

    Keys.onEscapePressed: escapesReachingPage += 1

    // A chart that logs each hook with the surface and axes it draws with.
    component LoggingChart: BaseChart {
        id: logging
        property var log: []
        function drawChart() {
            log.push({ canvas: canvas, ctx: ctx, xAxis: xAxis, yAxis: yAxis })
        }
    }

    BaseCanvas {
        id: host
        width: 400
        height: 300
        chartContainer: container
        focus: true

        BaseChartContainer {
            id: container
            anchors.fill: parent

            LoggingChart {
                id: upper
                Layout.fillWidth: true
                Layout.fillHeight: true
                leftSpace: 40
                rightSpace: 40
                cache: [{ ShiJian: 100 }, { ShiJian: 160 }, { ShiJian: 220 }, { ShiJian: 280 }]
            }
            LoggingChart {
                id: lower
                Layout.fillWidth: true
                Layout.preferredHeight: container.chartHeightPer
                leftSpace: 40
                rightSpace: 40
                xAxis: upper.xAxis
                cache: upper.cache
            }
        }
    }

    LoggingChart {
        id: loose
        y: 300
        width: 200
        height: 100
        leftSpace: 20
        rightSpace: 20
        topSpace: 10
        visible: false
    }

    MultiplateChart {
        id: composite
        width: 200
        height: 100
        visible: false

        LoggingChart { id: memberA; cache: [] }
        LoggingChart { id: memberB; cache: []; visible: false }
    }

    TestCase {
        name: "CompactFramework"
        when: windowShown

        // Operations the chart recorded since the last reset: [{op, args}].
        function ops(chart) {
            var c = chart.ctx
            var list = []
            var sizes = { 1: 1, 2: 1, 3: 1, 4: 1, 5: 1, 6: 1, 7: 0, 8: 2, 9: 2, 10: 4, 12: 0, 13: 0,
                          14: 0, 15: 4, 16: 4, 17: 3, 18: 0, 19: 0, 22: 1, 23: 4 }
            var i = 0
            while (i < c._n) {
                var op = c._data[i]
                var n = op === 20 ? 1 + 2 * c._data[i + 1] : sizes[op]
                var args = []
                for (var k = 1; k <= n; ++k)
                    args.push(c._data[i + k])
                list.push({ op: op, args: args })
                i += 1 + n
            }
            return list
        }

        function recorded(chart, action) {
            chart.ctx.reset()
            action()
            return ops(chart)
        }

        function init() {
            host.hideCrossLine()
            upper.xAxis.mouseX = -1
            host.forceActiveFocus()
            loose.devicePixelRatio = 1
        }

        function test_snapping_data() {
            return [
                { tag: "whole x at ratio 1 moves to the pixel centre", ratio: 1, p: 10, want: 10.5 },
                { tag: "fraction truncates then centres", ratio: 1, p: 10.7, want: 10.5 },
                { tag: "negative fraction centres toward its side", ratio: 1, p: -0.3, want: -0.5 },
                { tag: "ratio 2 leaves coordinates", ratio: 2, p: 10, want: 10 },
                { tag: "ratio 2 leaves fractions", ratio: 2, p: 10.7, want: 10.7 }
            ]
        }

        function test_snapping(data) {
            loose.devicePixelRatio = data.ratio
            var list = recorded(loose, function () { loose.drawLine(data.p, 0, data.p, 50, 1, "#000") })
            var move = list.filter(function (o) { return o.op === 8 })[0]
            compare(move.args[0], data.want)
        }

        function test_rect_sizes_floor_at_ratio_one() {
            var list = recorded(loose, function () {
                loose.drawRect(3.2, 4.9, 10.8, 5.6, "#000", "#fff", 1)
            })
            var fill = list.filter(function (o) { return o.op === 15 })[0]
            compare(fill.args, [3.5, 4.5, 10, 5])
        }

        function textX(action) {
            var list = recorded(loose, action)
            return list.filter(function (o) { return o.op === 17 })[0].args
        }

        function test_text_clamped_at_both_edges() {
            var width = loose.ctx.measureText("12345").width
            loose.ctx.font = "14px Arial"
            width = loose.ctx.measureText("12345").width
            verify(width > 10)
            compare(textX(function () { loose.drawText("12345", -8, 50, 14, "#000") })[1], 0,
                    "a label left of 0 starts at 0")
            fuzzyCompare(textX(function () { loose.drawText("12345", 195, 50, 14, "#000") })[1],
                         200 - width, 0.001, "ends at the chart's width")
            fuzzyCompare(textX(function () {
                loose.drawTextAlignRight("12345", 100, 50, 14, "#000") })[1], 100 - width, 0.001)
            compare(textX(function () { loose.drawText("1", 50, 12, 14, "#000") })[2], 24,
                    "a baseline too close to the top is raised to topSpace + size")
            compare(textX(function () { loose.drawText("1", 50, 140, 14, "#000") })[2], 100,
                    "a baseline below the chart is lowered to its height")
        }

        function test_nan_positions_draw_nothing() {
            var list = recorded(loose, function () {
                loose.drawLine(NaN, 0, 5, 5, 1, "#000")
                loose.drawRect(1, NaN, 4, 4, "#000")
                loose.drawText("x", NaN, 20, 10, "#000")
                loose.drawPath([[NaN, 1], [NaN, 2]], "#000", 1)
            })
            compare(list.length, 0)
        }

        function test_value_range_data() {
            return [
                { tag: "all maxima zero", maxima: [0, 0], minima: [-5, 0], want: [0, 0] },
                { tag: "all maxima negative", maxima: [-1, -3], minima: [-9, -8], want: [0, 0] },
                { tag: "largest max and smallest min", maxima: [5, 8], minima: [2, 3],
                  want: [8, 2] }
            ]
        }

        function test_value_range(data) {
            var charts = []
            for (var i = 0; i < data.maxima.length; ++i)
                charts.push({ visible: true, cache: [], yMax: data.maxima[i], yMin: data.minima[i],
                             topSpace: 0, bottomSpace: 0, chartHeight: 100 })
            var axis = Qt.createQmlObject('import "qrc:/zud/chart"; YAxis {}', root)
            axis.charts = charts
            compare(axis.range, data.want)
            axis.destroy()
        }

        function test_hidden_or_empty_charts_leave_the_range() {
            var axis = Qt.createQmlObject('import "qrc:/zud/chart"; YAxis {}', root)
            axis.charts = [{ visible: false, cache: [], yMax: 9, yMin: 1, topSpace: 0,
                             bottomSpace: 0, chartHeight: 100 },
                           { visible: true, cache: null, yMax: 7, yMin: 1 },
                           { visible: true, cache: [], yMax: 3, yMin: 2 }]
            compare(axis.range, [3, 2])
            axis.destroy()
        }

        function test_default_ticks() {
            loose.yMax = 100
            loose.yMin = 10
            loose.cache = [{ ShiJian: 1 }]
            var axis = Qt.createQmlObject('import "qrc:/zud/chart"; YAxis {}', root)
            axis.charts = [{ visible: true, cache: [], yMax: 100, yMin: 10, topSpace: 10,
                             bottomSpace: 0, chartHeight: 100 }]
            compare(axis.height, 90)
            compare(axis.ticks.length, 3, "floor(90 / 30)")
            compare(axis.ticks.map(function (t) { return t.position }), [10, 40, 70],
                    "first on the top edge, none on the bottom edge")
            compare(axis.ticks.map(function (t) { return t.value }), [100, 70, 40])
            compare(axis.getY(100), 10)
            compare(axis.getY(10), 100)
            compare(axis.getValue(55), 55)
            axis.destroy()
        }

        function test_axis_without_times_has_one_slot_and_no_line() {
            var axis = loose.xAxis
            loose.cache = []
            compare(axis.data.length, 0)
            compare(axis.pixelPer, 160, "one slot as wide as the plot")
            axis.crossLine = true
            axis.moveLeft()
            verify(!(axis.lineX >= 0))
            axis.moveRight()
            verify(!(axis.lineX >= 0))
            verify(isNaN(axis.getCenterX(5)))
            axis.crossLine = false
        }

        function test_time_axis_geometry() {
            var axis = upper.xAxis
            compare(axis.data, [100, 160, 220, 280])
            compare(axis.chartWidth, 320)
            compare(axis.pixelPer, 80)
            compare(axis.getCenterX(160), 40 + 1.5 * 80)
            fuzzyCompare(axis.getWidth(), 80 - 80 / 3, 1e-9)
            fuzzyCompare(axis.getLeftX(100), 80 - (80 - 80 / 3) / 2, 1e-9)
            verify(isNaN(axis.getCenterX(161)), "a time not on the axis")
        }

        function test_container_gives_time_labels_to_the_lowest_chart() {
            compare(container.charts, [upper, lower])
            compare(upper.showXAxis, false)
            compare(lower.showXAxis, true)
            compare(lower.bottomSpace, 20)
            compare(container.chartHeightPer, 100)
            lower.visible = false
            compare(container.charts, [upper])
            compare(upper.showXAxis, true, "the lowest visible chart carries the labels")
            lower.visible = true
            compare(upper.showXAxis, false)
        }

        function test_arrows_and_escape_data() {
            return [
                { tag: "Left from off shows the last slot", keys: [Qt.Key_Left], index: 3 },
                { tag: "Right from off shows the first slot", keys: [Qt.Key_Right], index: 0 },
                { tag: "Left moves one slot", keys: [Qt.Key_Left, Qt.Key_Left], index: 2 },
                { tag: "Left stops at the first slot",
                  keys: [Qt.Key_Right, Qt.Key_Left, Qt.Key_Left], index: 0 },
                { tag: "Right stops at the last slot",
                  keys: [Qt.Key_Left, Qt.Key_Right, Qt.Key_Right], index: 3 }
            ]
        }

        function test_arrows_and_escape(data) {
            for (var i = 0; i < data.keys.length; ++i)
                keyClick(data.keys[i])
            verify(host.crossLine)
            compare(upper.xAxis._mouseIndex, data.index)
            compare(upper.xAxis.mouseXData, upper.xAxis.data[data.index])
            verify(upper.yAxis.crossLine && lower.yAxis.crossLine, "every value axis")
            var escapes = root.escapesReachingPage
            keyClick(Qt.Key_Escape)
            compare(host.crossLine, false)
            compare(upper.xAxis.crossLine, false)
            compare(root.escapesReachingPage, escapes, "the first Escape is taken")
            keyClick(Qt.Key_Escape)
            compare(root.escapesReachingPage, escapes + 1, "Escape without a line goes on")
        }

        function test_mouse_moves_repaint_only_the_overlay() {
            keyClick(Qt.Key_Left)
            var surface = upper.canvas
            var overlay = upper.overlay
            waitForRendering(host)
            wait(50)
            var frames = surface.framesPainted
            var overlayFrames = overlay.framesPainted
            mouseMove(upper, 45, 30)
            mouseMove(upper, 130, 40)
            tryVerify(function () { return overlay.framesPainted > overlayFrames }, 3000)
            compare(upper.xAxis._mouseIndex, 1, "the line follows the slot under the mouse")
            compare(upper.yAxis.lineY, 40)
            wait(50)
            compare(surface.framesPainted, frames, "the chart itself is not painted again")
        }

        function test_mouse_outside_clears_position() {
            mouseMove(upper, 100, 30)
            compare(upper.xAxis.mouseX, 100, "written while the line is off too")
            mouseMove(root, 100, 410)
            tryCompare(upper.xAxis, "mouseX", -1)
            compare(upper.yAxis.mouseY, -1)
        }

        function test_composite_draws_visible_members_on_its_surface() {
            composite.visible = true
            memberA.log = []
            memberB.log = []
            var frames = composite.canvas.framesPainted
            composite.canvas.requestPaint()
            tryVerify(function () { return composite.canvas.framesPainted > frames }, 3000)
            compare(memberB.log.length, 0, "a hidden member draws nothing")
            verify(memberA.log.length > 0)
            var entry = memberA.log[memberA.log.length - 1]
            verify(entry.canvas === composite.canvas, "on the composite's surface")
            verify(entry.xAxis === composite.xAxis && entry.yAxis === composite.yAxis,
                   "with the composite's axes")
            verify(!memberA.canvas.visible || memberA.canvas === composite.canvas)
            compare(composite.yAxis.charts, [memberA, memberB])
            composite.showXAxis = true
            verify(memberA.showXAxis && memberB.showXAxis, "showXAxis is copied to the members")
            composite.showXAxis = false
            composite.visible = false
        }
    }
}
