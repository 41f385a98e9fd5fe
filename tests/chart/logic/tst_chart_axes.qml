import QtQuick 2.0
import QtTest 1.2
import ChartTest 1.0
import "qrc:/zud/newChart"

// Chart base and axes over fixed series: ticks, ranges, slots, pointer index, window requests,
// band alignment, header row and tooltip rows.
Item {
    id: root
    width: 560
    height: 344

    function bars(n, first) {
        var out = []
        for (var i = 0; i < n; ++i)
            out.push({ ShiJian: first + 86400 * i, close: 10 + i })
        return out
    }

    TestCanvas {
        id: host
        anchors.fill: parent

        TestChart {
            id: mainChart
            objectName: "mainChart"
            canvas: host
            chartType: chart_type_main
            chartData: root.bars(5, 1700000000)
            xAxis: XAxis {
                id: timeAxis
                canvas: host
                chart: mainChart
            }
            topComponentModel: [{ text: "K" }]
            range: [12.5, 10.0]
            function getXTickLabel(time, detail) {
                return (detail ? "d" : "") + time
            }
        }
        TestIndicatorChart {
            id: maChart
            objectName: "maChart"
            canvas: host
            chartType: chart_type_attach
            indicatorChart: true
            topComponentModel: [{ text: "MA5", color: "red" }]
            range: [12.8, 10.4]
        }
        TestChart {
            id: volumeChart
            objectName: "volumeChart"
            canvas: host
        }
    }

    Component {
        id: tooltipMaker
        ChartTooltip {
            width: 80
        }
    }

    TestCase {
        name: "ChartAxes"
        when: windowShown

        readonly property var area: host.chartContainer.children[0]

        function paintOnce() {
            var before = host.redrawCount
            host.requestPaint()
            tryVerify(function () { return host.redrawCount > before }, 3000)
        }

        function init() {
            timeAxis.count = 100
            timeAxis.lastOffset = 0
            timeAxis.requestOffsetPosition = [100, 0]
            mainChart.chartData = root.bars(5, 1700000000)
            host._enableCrossline = false
            paintOnce()
        }

        function test_default_ticks() {
            var ticks = volumeChart.getYTicks(10, 4, 0, 100, 30)
            compare(ticks.length, 3)
            fuzzyCompare(ticks[1].position, 33.333, 0.001)
            fuzzyCompare(ticks[2].position, 66.667, 0.001)
            compare(ticks[0].value, 10)
            compare(ticks[1].value, 8)
            compare(ticks[2].value, 6)
            compare(ticks[0].label, 10)
            var empty = volumeChart.getYTicks(Number.MIN_VALUE, Number.MAX_VALUE, 0, 100, 30)
            compare(empty.map(function (t) { return t.label }), [0, 0, 0], "no data: all 0")
            compare(volumeChart.getYTicks(10, 4, 0, 20, 30), [], "band lower than a tick")
        }

        function test_empty_range() {
            var base = volumeChart.yAxis
            verify(Number.MIN_VALUE > 0)
            compare(base.max, Number.MIN_VALUE)
            compare(base.min, Number.MAX_VALUE)
        }

        function test_union_range() {
            var range = area.getRange()
            compare(range, [12.8, 10.0])
            maChart.range = [Number.MIN_VALUE, Number.MAX_VALUE]
            compare(area.getRange(), [12.5, 10.0], "an empty overlay changes nothing")
            maChart.range = [12.8, 10.4]
        }

        function test_close_button_follows_the_last_overlay() {
            maChart.visible = false
            compare(area.close, null, "only the main chart: no close")
            var top = area.topComponentLoader.item
            verify(top)
            verify(!top.closeVisible)
            compare(area.topComponentModel, [{ text: "K" }])
            maChart.visible = true
            verify(top.closeVisible)
            compare(area.topComponentModel, [{ text: "K" }, { text: "MA5", color: "red" }])
            var closed = 0
            maChart.close.connect(function () { ++closed })
            area.close()
            compare(closed, 1)
        }

        function test_slots_centres_and_widths() {
            // 5 bars on a plot 400 wide.
            compare(timeAxis.width, 400)
            compare(timeAxis.pixelPer, 40)
            fuzzyCompare(timeAxis.getWidth(), 26.667, 0.001)
            compare(timeAxis.getCenterX(1700000000 + 86400 * 2), 80 + 40 * 2 + 20)
            compare(timeAxis.getCenterX(null, 4), 80 + 40 * 4 + 20)
            verify(isNaN(timeAxis.getCenterX(42)))
            compare(timeAxis.timeMap[1700000000 + 86400], 1)
            mainChart.chartData = root.bars(1000, 1600000000)
            timeAxis.width = 0
            paintOnce()
            compare(timeAxis.pixelPer, 0.4)
            compare(timeAxis.getWidth(), 0.4, "narrow slots have no gap")
            compare(timeAxis.lastTime, 1600000000 + 86400 * 999)
        }

        // The slots are rebuilt only when the times change; every change of them must show.
        function test_slots_follow_every_change_of_the_window_times() {
            var first = 1700000000
            var replaced = root.bars(5, first + 86400)
            replaced[2] = { ShiJian: first + 99, close: 1 }
            var timeless = root.bars(5, first + 86400)
            timeless[2] = { close: 1 }
            var cases = [
                { data: root.bars(5, first), why: "the same times re-cut" },
                { data: root.bars(5, first + 86400), why: "a bar pushed in moves every slot" },
                { data: replaced, why: "a time replaced inside the window" },
                { data: timeless, why: "a row without a time" },
                { data: root.bars(4, first + 86400), why: "one bar fewer" },
                { data: root.bars(4, first + 86400), why: "the same times again" },
                { data: [], why: "no data" }
            ]
            mainChart.chartData = root.bars(5, first)
            paintOnce()
            for (var c = 0; c < cases.length; ++c) {
                var data = cases[c].data
                mainChart.chartData = data
                paintOnce()
                var timed = 0
                for (var i = 0; i < data.length; ++i) {
                    var time = data[i].ShiJian
                    compare(timeAxis.times[i], time, cases[c].why + ": time " + i)
                    if (time === undefined)
                        continue
                    ++timed
                    compare(timeAxis.timeMap[time], i, cases[c].why + ": slot " + i)
                }
                compare(Object.keys(timeAxis.timeMap).length, timed, cases[c].why + ": no stale slot")
                verify(timeAxis.times.length <= data.length, cases[c].why)
            }
        }

        function test_last_time_without_data() {
            mainChart.chartData = []
            compare(timeAxis.lastTime, 0)
        }

        function test_pointer_index_at_the_plot_edges() {
            host._enableCrossline = true
            var rows = [
                { x: 81, index: 0, why: "one pixel inside the plot" },
                { x: 79, index: -1, why: "over the left strip" },
                { x: 80 + 400, index: 10, why: "plot's right edge" },
                { x: 80 + 401, index: -1, why: "beyond the plot" },
                { x: 80 + 85, index: 2, why: "third slot" },
            ]
            for (var i = 0; i < rows.length; ++i) {
                host._mouseX = rows[i].x
                compare(timeAxis.mouseIndex, rows[i].index, rows[i].why)
            }
            host._mouseX = 81
            compare(timeAxis.mouseXData, 1700000000)
            compare(timeAxis.getXAxisCrossLine().label, "d1700000000")
            host._mouseX = 79
            compare(timeAxis.getXAxisCrossLine(), null)
            host._enableCrossline = false
            host._mouseX = 81
            compare(timeAxis.mouseIndex, -1, "cross-line off")
        }

        function test_zoom_requests() {
            var seen = []
            var rows = [
                { count: 100, more: [133, 0], less: [67, 0] },
                { count: 12, more: [16, 0], less: [10, 0] },
            ]
            for (var i = 0; i < rows.length; ++i) {
                timeAxis.count = rows[i].count
                timeAxis.requestOffsetPosition = [rows[i].count, 0]
                timeAxis.moreData()
                compare(timeAxis.requestOffsetPosition, rows[i].more)
                timeAxis.requestOffsetPosition = [rows[i].count, 0]
                timeAxis.lessData()
                compare(timeAxis.requestOffsetPosition, rows[i].less)
            }
            timeAxis.count = 10
            timeAxis.requestOffsetPosition = [10, 0]
            var before = timeAxis.requestOffsetPosition
            timeAxis.lessData()
            verify(timeAxis.requestOffsetPosition === before, "zoom in at 10 requests nothing")
        }

        function test_key_moves_at_the_window_edges() {
            host._enableCrossline = true
            timeAxis.count = 5
            timeAxis.lastOffset = 5
            host._mouseX = 81
            timeAxis.moveLeft()
            compare(timeAxis.requestOffsetPosition, [10, 6], "left at the first bar")
            timeAxis.moveLeft(true)
            compare(timeAxis.mouseIndex, 4)
            timeAxis.lastOffset = 0
            var before = timeAxis.requestOffsetPosition
            timeAxis.moveRight()
            verify(timeAxis.requestOffsetPosition === before, "right at the newest bar")
            timeAxis.moveRight(true)
            compare(timeAxis.mouseIndex, 0)
            timeAxis.moveRight()
            compare(timeAxis.mouseIndex, 1)
            timeAxis.moveLeft()
            compare(timeAxis.mouseIndex, 0)
        }

        function test_requests_are_new_arrays() {
            var first = timeAxis.requestOffsetPosition
            var changes = 0
            var listener = function () { ++changes }
            timeAxis.requestOffsetPositionChanged.connect(listener)
            timeAxis.moreData()
            timeAxis.requestOffsetPositionChanged.disconnect(listener)
            verify(timeAxis.requestOffsetPosition !== first)
            compare(changes, 1)
        }

        function test_drag_requests() {
            timeAxis.draggable = true
            mainChart.chartData = root.bars(100, 1600000000)
            paintOnce()
            compare(timeAxis.pixelPer, 4)
            var stripY = host.chartContainer.height + 5
            timeAxis.lastOffset = 0
            mousePress(host, 200, stripY)
            mouseMove(host, 205, stripY)
            mouseMove(host, 210, stripY)
            compare(timeAxis.requestOffsetPosition[1], 2, "10 px right with 4 px slots")
            mouseRelease(host, 210, stripY)
            timeAxis.lastOffset = 1
            mousePress(host, 200, stripY)
            mouseMove(host, 190, stripY)
            mouseMove(host, 180, stripY)
            compare(timeAxis.requestOffsetPosition[1], 0, "never negative")
            mouseRelease(host, 180, stripY)
            timeAxis.draggable = false
        }

        function test_band_alignment() {
            var axis = volumeChart.yAxis
            compare(axis._alignBand(30.2, 100), [30.6, 99])
            var b = axis._alignBand(30, 100.6)
            compare(b[0], 30)
            fuzzyCompare(b[1], 100, 1e-9)
        }

        function test_value_axis_mapping_and_labels_inside_the_band() {
            var axis = area.yAxis
            paintOnce()
            compare(axis.max, 12.8)
            compare(axis.min, 10.0)
            fuzzyCompare(axis.getY(12.8), axis.yOffset, 1e-9)
            verify(isNaN(axis.getValidY(13)))
            verify(axis.getY(13) < axis.yOffset)
            fuzzyCompare(axis.getValue(axis.getY(11)), 11, 1e-9)
            var top = axis.figureData.filter(function (f) { return f.name === "Text" })[0]
            compare(top.bound.top, axis.yOffset)
            compare(top.y, axis.yOffset + axis.tickFontSize / 2)
        }

        function test_tooltip_rows() {
            var tip = createTemporaryObject(tooltipMaker, root, {
                model: [{ label: "开", value: 0, defaultText: "0.00" },
                        { label: "hidden", value: 3, visible: false },
                        { label: "收", value: 12.345 },
                        { label: "量", value: 0 }] })
            verify(tip.visible)
            compare(tip.valueText({ value: 0, defaultText: "0.00" }), "0.00")
            compare(tip.valueText({ value: 0 }), "--")
            compare(tip.valueText({ value: "", defaultText: "" }), "--")
            compare(tip.valueText({ value: 12.345 }), "12.35")
            compare(tip.valueText({ value: -3, isAbs: true, precision: 1 }), "3.0")
            compare(tip.valueText({ value: -0.0523, unit: "%" }), "-5.23%", "ratios in per cent")
            compare(tip.valueText({ value: 123456, unit: "万/亿" }), "12.35万")
            compare(String(tip.valueColor({ value: 0, isAutoFormat: true })),
                    String(tip.theme.textColor))
            var withHidden = tip.height
            tip.model = [{ label: "开", value: 0, defaultText: "0.00" }, { label: "收", value: 1 },
                         { label: "量", value: 0 }]
            compare(tip.height, withHidden, "a hidden row takes no space")
            tip.model = []
            verify(!tip.visible)
        }

        function test_skipped_chart_draws_nothing_and_has_no_value_label() {
            volumeChart.skip = true
            volumeChart.skipTip = "no volume"
            var before = volumeChart.recomputeCount
            mainChart.chartData = root.bars(7, 1700000000)
            paintOnce()
            compare(volumeChart.recomputeCount, before, "skipped: not drawn")
            verify(volumeChart.isDirty, "stays dirty until drawn")
            host._enableCrossline = true
            var axis = volumeChart.yAxis
            host._mouseY = volumeChart.mapToItem(host, 0, volumeChart.height / 2).y
            compare(axis.lineY, -1)
            compare(axis.getYAxisCrossLine(), null)
            volumeChart.skip = false
            verify(axis.lineY > 0)
            paintOnce()
            compare(volumeChart.recomputeCount, before + 1)
        }

        function test_data_change_marks_every_chart_dirty() {
            var before = volumeChart.recomputeCount
            mainChart.chartData = root.bars(6, 1700000000)
            verify(volumeChart.isDirty)
            paintOnce()
            compare(volumeChart.recomputeCount, before + 1)
            verify(!volumeChart.isDirty)
        }
    }
}
