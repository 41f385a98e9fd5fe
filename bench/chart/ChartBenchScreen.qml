import QtQuick 2.0
import "qrc:/zud/newChart"

// A K-line-like test screen on the real host and surface: 1,000 bars as wicks, six 1,000-point
// average lines, a volume pane and a MACD-like pane. changeData() swaps in a new series.
BaseCanvas {
    id: screen

    property int barCount: 1000
    property int dataVersion: 0
    property var series: makeSeries(0)

    leftYAxisWidth: 60
    rightYAxisWidth: 60

    // Bar i of version v; the C++ baseline uses the same formulas.
    function makeSeries(version) {
        var bars = []
        for (var i = 0; i < barCount; ++i) {
            var mid = 100 + 10 * Math.sin((i + version) / 40)
            bars.push({ ShiJian: 1600000000 + 86400 * i, high: mid + 2, low: mid - 2,
                        close: mid, volume: 1000 + 500 * Math.sin((i + version) / 7),
                        macd: Math.sin((i + version) / 15) })
        }
        return bars
    }

    function figureCount() {
        var sum = 0
        var drawables = [candleChart, volumeChart, macdChart, candleChart.xAxis, candleChart.yAxis,
                         volumeChart.yAxis, macdChart.yAxis]
        for (var i = 0; i < drawables.length; ++i)
            sum += drawables[i].figureData.length
        return sum
    }

    // The axes' slot centres and value positions with their parameters read once: what
    // getCenterX and getY compute, without a property lookup per point.
    function mapping(xAxis, yAxis) {
        var left = leftYAxisWidth
        var per = xAxis.pixelPer
        var top = yAxis.yOffset
        var height = yAxis.height
        var max = yAxis.max
        var span = yAxis.max - yAxis.min
        return {
            x: function (i) { return left + (i + 0.5) * per },
            y: function (value) { return height * (max - value) / span + top }
        }
    }

    function changeData() {
        dataVersion += 1
        series = makeSeries(dataVersion)
    }

    BaseChart {
        id: candleChart
        objectName: "candleChart"
        chartType: chart_type_main
        flex: 2
        chartData: screen.series
        xAxis: XAxis {
            chart: candleChart
            count: screen.barCount
        }

        function getRange() {
            var max = Number.MIN_VALUE
            var min = Number.MAX_VALUE
            for (var i = 0; i < chartData.length; ++i) {
                max = Math.max(max, chartData[i].high)
                min = Math.min(min, chartData[i].low)
            }
            return [max, min]
        }

        function getXTicks(pixelPer, xOffset) {
            var ticks = []
            for (var i = 0; i < chartData.length; i += 100)
                ticks.push({ position: xOffset + (i + 0.5) * pixelPer, label: String(i) })
            return ticks
        }

        function getXTickLabel(time, detail) {
            return String(time)
        }

        function _redraw() {
            var figures = []
            figureData = figures
            var data = chartData
            var host = canvas
            var map = screen.mapping(xAxis, yAxis)
            var up = String(upColor)
            var down = String(downColor)
            for (var i = 0; i < data.length; ++i) {
                var x = map.x(i)
                var wick = { name: "Line", x1: x, y1: map.y(data[i].high), x2: x,
                             y2: map.y(data[i].low), lineWidth: 1,
                             style: data[i].close >= 100 ? up : down }
                figures.push(wick)
                host.draw(wick)
            }
            var colors = ["#222222", "#ff8802", "#d3141a", "#4ca92a", "#3e6ac5", "#e66de6"]
            for (var k = 0; k < 6; ++k) {
                var points = new Float64Array(2 * data.length)
                for (var j = 0; j < data.length; ++j) {
                    points[2 * j] = map.x(j)
                    points[2 * j + 1] = map.y(data[j].close + k * 0.5)
                }
                var line = { name: "Path", points: points, lineWidth: 1, strokeStyle: colors[k] }
                figures.push(line)
                host.draw(line)
            }
        }
    }

    BaseChart {
        id: volumeChart
        objectName: "volumeChart"
        chartData: screen.series

        function getRange() {
            var max = Number.MIN_VALUE
            for (var i = 0; i < chartData.length; ++i)
                max = Math.max(max, chartData[i].volume)
            return [max, 0]
        }

        function _redraw() {
            var figures = []
            figureData = figures
            var data = chartData
            var host = canvas
            var map = screen.mapping(xAxis, yAxis)
            var bottom = yAxis.yOffset + yAxis.height
            var up = String(upColor)
            for (var i = 0; i < data.length; ++i) {
                var x = map.x(i)
                var bar = { name: "Line", x1: x, y1: map.y(data[i].volume), x2: x,
                            y2: bottom, lineWidth: 1, style: up }
                figures.push(bar)
                host.draw(bar)
            }
        }
    }

    BaseChart {
        id: macdChart
        objectName: "macdChart"
        chartData: screen.series

        function getRange() {
            return [1.2, -1.2]
        }

        function _redraw() {
            var figures = []
            figureData = figures
            var data = chartData
            var host = canvas
            var map = screen.mapping(xAxis, yAxis)
            var up = String(upColor)
            var down = String(downColor)
            var zero = map.y(0)
            var diff = new Float64Array(2 * data.length)
            var dea = new Float64Array(2 * data.length)
            for (var i = 0; i < data.length; ++i) {
                var x = map.x(i)
                var value = data[i].macd
                var bar = { name: "Line", x1: x, y1: zero, x2: x, y2: map.y(value),
                            lineWidth: 1, style: value >= 0 ? up : down }
                figures.push(bar)
                host.draw(bar)
                diff[2 * i] = x
                diff[2 * i + 1] = map.y(value * 0.8)
                dea[2 * i] = x
                dea[2 * i + 1] = map.y(value * 0.6)
            }
            var lines = [{ name: "Path", points: diff, lineWidth: 1, strokeStyle: "#3e6ac5" },
                         { name: "Path", points: dea, lineWidth: 1, strokeStyle: "#ff8802" }]
            for (var k = 0; k < lines.length; ++k) {
                figures.push(lines[k])
                host.draw(lines[k])
            }
        }
    }
}
