import QtQuick 2.0
import "../js/Util.js" as Util

// The base of the charts whose values the gateway computes: one /indicator/calc series paged
// and subscribed in step with the main chart's window, matched to its bars by time, with the
// ranges, ticks, header row and figure helpers the members share.
BaseChart {
    id: indicator

    property bool indicatorChart: true
    property string tabTitle: "指标"
    property real tabWidth: 100
    property bool tabVisible: availability
    signal close()

    property string name: ""
    property var parameter
    property var text
    property string obj: canvas && canvas.obj ? canvas.obj : ""
    property string period: canvas && canvas.period ? canvas.period : ""
    property var split: canvas ? canvas.split : undefined
    property var stock: canvas ? canvas.stock : null
    property int precision: stock ? stock.precision : 2
    property var rangeJieGuoField: []
    property var timeMap: ({})
    property var indexData: {
        if (skip || !visible)
            return undefined
        var time = xAxis ? xAxis.mouseXData : null
        if (time !== null && time !== undefined)
            return timeMap[time]
        var rows = chartData || []
        return rows.length > 0 ? rows[rows.length - 1] : undefined
    }
    readonly property var indexValues: indexData && Array.isArray(indexData.JieGuo)
                                       ? indexData.JieGuo : []

    objectName: "indicatorChart"
    yAxis: indicatorYAxis
    dataProvider: KlineChartDataProvider {
        parent: indicator
        serviceUrl: "/indicator/calc"
        chart: indicator
        requestOffsetPosition: indicator.xAxis ? indicator.xAxis.requestOffsetPosition
                                               : undefined
        params: ({ name: indicator.name, parameter: indicator.parameter, text: indicator.text,
                   obj: indicator.obj, period: indicator.period, split: indicator.split })

        function adapt(nextData) {
            var first = Array.isArray(nextData) ? nextData[0] : undefined
            return first && Array.isArray(first.ShuJu) ? first.ShuJu : []
        }
    }

    // The range follows new rows and the newest candle shown.
    YAxis {
        id: indicatorYAxis
        chart: indicator
        canvas: indicator.canvas
        chartData: [indicator.dataProvider ? indicator.dataProvider.chartData : [],
                    indicator.xAxis ? indicator.xAxis.lastTime : 0]
    }

    // A value for the header: absent values leave the label bare.
    function valueText(index, digits) {
        var value = indexValues[index]
        if (value === undefined || value === null)
            return ""
        return Util.formatStockText(value, digits, "", "")
    }

    function column(row, index) {
        var values = row && row.JieGuo
        var value = values ? values[index] : undefined
        return value === undefined || value === null ? NaN : Number(value)
    }

    function _filtered() {
        var window = dataProvider ? dataProvider.chartData || [] : []
        var last = xAxis ? xAxis.lastTime : 0
        var kept = []
        for (var i = 0; i < window.length; ++i) {
            var row = window[i]
            if (row && !(row.ShiJian > last))
                kept.push(row)
        }
        // The same rows again (a forced re-cut) change nothing the header follows.
        var previous = chartData
        var same = !!previous && previous.length === kept.length
                   && previous !== (dataProvider ? dataProvider.chartData : null)
        for (var k = 0; same && k < kept.length; ++k)
            same = previous[k] === kept[k]
        if (same)
            return previous
        var map = {}
        for (var j = 0; j < kept.length; ++j)
            map[kept[j].ShiJian] = kept[j]
        chartData = kept
        timeMap = map
        return kept
    }

    function getRange() {
        return getRangeMaxMin()
    }

    function getRangeMaxMin() {
        var rows = _filtered()
        var fields = rangeJieGuoField
        var max = Number.MIN_VALUE
        var min = Number.MAX_VALUE
        for (var i = 0; i < rows.length; ++i) {
            var values = rows[i].JieGuo || []
            for (var k = 0; k < 6; ++k) {
                var field = fields[k]
                // Unary plus and comparisons: Number() and Math.max cost a call per value.
                var value = field === undefined ? 0 : +values[field]
                if (!value)
                    value = 0
                if (value > max)
                    max = value
                if (value < min)
                    min = value
            }
        }
        return [max, min]
    }

    function getRangeAbsMax() {
        var rows = _filtered()
        var fields = rangeJieGuoField
        var m = Number.MIN_VALUE
        for (var i = 0; i < rows.length; ++i) {
            var values = rows[i].JieGuo || []
            for (var k = 0; k < 4; ++k) {
                var field = fields[k]
                var value = field === undefined ? 0 : +values[field]
                if (value < 0)
                    value = -value
                if (value > m)
                    m = value
            }
        }
        return [m, -m]
    }

    function getYTickLabel(value) {
        return Util.formatStockText(value, 2, "", "")
    }

    function getYTicksAbsMax(max, min, yOffset, height, minHeightPerTick) {
        var n = Math.floor(height / minHeightPerTick)
        if (n % 2 === 1)
            n -= 1
        if (!(n >= 0))
            return []
        var step = (max - min) / (n + 1)
        var pixelStep = height / (n + 1)
        var middle = yOffset + height * max / (max - min)
        var ticks = []
        for (var i = n / 2; i >= 1; --i)
            ticks.push({ position: middle - i * pixelStep, value: i * step,
                         label: getYTickLabel(i * step) })
        ticks.push({ position: middle, value: 0, label: 0 })
        for (var j = 1; j <= n / 2; ++j)
            ticks.push({ position: middle + j * pixelStep, value: -j * step,
                         label: getYTickLabel(-j * step) })
        return ticks
    }

    // Rows closer than half a device pixel are thinned to every k-th.
    function thinning() {
        var width = xAxis ? xAxis.getWidth() : 0
        var ratio = canvas ? canvas.devicePixelRatio : 1
        var k = Math.floor(1 / (2 * width * ratio)) + 1
        return isFinite(k) ? k : 1
    }

    function _push(figure) {
        figureData.push(figure)
        canvas.draw(figure)
    }

    // The value axis's getY with its parameters read once.
    function yMapper() {
        var axis = yAxis
        var max = axis.max
        var span = axis.max - axis.min
        var height = axis.height
        var top = axis.yOffset
        return function (value) { return height * (max - value) / span + top }
    }

    function drawPath(points, color) {
        _push({ name: "Path", points: points, lineWidth: defaultLineWidth,
                strokeStyle: String(color) })
    }

    // Lines through the drawn rows, one per listed column; a line breaks at an absent value.
    // The surface builds them from the values in one call; returns the list's id.
    function drawLines(rows, xs, columns, colors) {
        var width = columns.length
        var values = new Float64Array(width * rows.length)
        for (var i = 0; i < rows.length; ++i) {
            var row = rows[i].JieGuo
            for (var c = 0; c < width; ++c) {
                var value = row ? row[columns[c]] : undefined
                values[i * width + c] = value === undefined || value === null ? NaN : value
            }
        }
        var names = []
        for (var n = 0; n < colors.length; ++n)
            names.push(String(colors[n]))
        var y = yAxis
        var id = canvas.surface.storeLines(_bufferOf(xs), values.buffer, {
            max: y.max, min: y.min, height: y.height, top: y.yOffset,
            ratio: canvas.devicePixelRatio, lineWidth: defaultLineWidth, colors: names
        })
        _useNativeFigures([id])
        return id
    }

    // The bytes of `list` (numbers, or a Float64Array that may view part of a larger buffer)
    // as the surface takes them.
    function _bufferOf(list) {
        if (list instanceof Float64Array)
            return list.byteOffset === 0 && list.buffer.byteLength === 8 * list.length
                   ? list.buffer : list.slice().buffer
        var out = new Float64Array(list.length)
        for (var i = 0; i < list.length; ++i)
            out[i] = list[i]
        return out.buffer
    }

    // The rows drawn (thinned, placed on the main axis) and their x, in a Float64Array.
    function placedRows() {
        var rows = chartData || []
        var k = thinning()
        var placed = { rows: [], xs: new Float64Array(0) }
        if (!xAxis || !canvas)
            return placed
        var slots = xAxis.timeMap
        var per = xAxis.pixelPer
        var left = canvas.leftYAxisWidth
        var xs = new Float64Array(Math.ceil(rows.length / k))
        var count = 0
        for (var i = 0; i < rows.length; i += k) {
            var slot = slots[rows[i].ShiJian]
            if (slot === undefined)
                continue
            placed.rows.push(rows[i])
            xs[count++] = left + (slot + 0.5) * per
        }
        placed.xs = xs.subarray(0, count)
        return placed
    }

    function getLineFigure(x1, y1, width, y2, lineWidth, strokeStyle) {
        return { name: "Line", x1: x1, y1: y1, x2: x1, y2: y2, lineWidth: lineWidth,
                 style: String(strokeStyle) }
    }

    function getRectFigure(x1, y1, width, y2, lineWidth, strokeStyle, fillStyle) {
        return { name: "Rect", x: x1, y: y1, width: width, height: y2 - y1,
                 lineWidth: lineWidth, strokeStyle: String(strokeStyle),
                 fillStyle: String(fillStyle) }
    }
}
