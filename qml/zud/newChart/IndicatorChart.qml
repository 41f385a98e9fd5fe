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
    // The rows' numbers and their places on the time axis, kept while the rows stay the same.
    property var _numbers: null
    property var _placement: null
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
        return _tableRange(6, false)
    }

    function getRangeAbsMax() {
        return _tableRange(4, true)
    }

    // The range of the listed columns over the rows kept, each row giving `perRow` values (a
    // slot past the list gives 0), found by the surface over the rows' kept numbers.
    function _tableRange(perRow, absolute) {
        var fields = rangeJieGuoField
        var numbers = _numbersOf(_filtered(), Math.max(1, _widthOf(fields)))
        return canvas.surface.tableRange(numbers.values.buffer, {
            width: numbers.width, fields: fields, perRow: perRow, absolute: absolute
        })
    }

    // The number of leading columns that holds every column of `columns`.
    function _widthOf(columns) {
        var width = 0
        for (var i = 0; i < columns.length; ++i) {
            if (columns[i] >= width)
                width = columns[i] + 1
        }
        return width
    }

    // The first `width` values of each of `rows` as numbers, NaN where a row lacks one, read
    // once per set of rows: the range and the lines of every repaint over the same rows share
    // them. Rows are never changed in place; new values come as new rows.
    function _numbersOf(rows, width) {
        var kept = _numbers
        if (kept && kept.rows === rows && kept.width >= width)
            return kept
        var values = new Float64Array(rows.length * width)
        for (var i = 0; i < rows.length; ++i) {
            var row = rows[i].JieGuo
            var at = i * width
            for (var c = 0; c < width; ++c) {
                var value = row ? row[c] : undefined
                values[at + c] = value === undefined || value === null ? NaN : value
            }
        }
        _numbers = { rows: rows, width: width, values: values }
        return _numbers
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
    // The surface builds them from the values in one call, reading the rows of placedRows()
    // from their kept numbers; returns the list's id.
    function drawLines(rows, xs, columns, colors) {
        var names = []
        for (var n = 0; n < colors.length; ++n)
            names.push(String(colors[n]))
        var y = yAxis
        var options = { max: y.max, min: y.min, height: y.height, top: y.yOffset,
                        ratio: canvas.devicePixelRatio, lineWidth: defaultLineWidth,
                        colors: names }
        var table = _tableOf(rows, columns)
        var id
        if (table) {
            options.width = table.width
            options.columns = columns
            id = canvas.surface.storeTableLines(_bufferOf(xs), table.values, table.rows, options)
        } else {
            id = canvas.surface.storeLines(_bufferOf(xs), _rowValues(rows, columns).buffer,
                                           options)
        }
        _useNativeFigures([id])
        return id
    }

    // The listed columns of `rows`, row by row, NaN where a row lacks one.
    function _rowValues(rows, columns) {
        var width = columns.length
        var out = new Float64Array(width * rows.length)
        for (var i = 0; i < rows.length; ++i) {
            var row = rows[i].JieGuo
            for (var c = 0; c < width; ++c) {
                var value = row ? row[columns[c]] : undefined
                out[i * width + c] = value === undefined || value === null ? NaN : value
            }
        }
        return out
    }

    // The kept numbers of the rows placedRows() gave, as the surface's table calls take them:
    // { values, rows, width } holding at least `columns`; null for other rows.
    function _tableOf(rows, columns) {
        var placement = _placement
        if (!placement || placement.rows !== rows)
            return null
        var numbers = _numbersOf(placement.source, _widthOf(columns))
        return { values: numbers.values.buffer, rows: placement.index.buffer,
                 width: numbers.width }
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

    // The rows drawn (thinned, placed on the main axis) and their x, in a Float64Array; kept
    // while the rows, the axis's slots, the thinning and the scale stay the same.
    function placedRows() {
        if (!xAxis || !canvas)
            return { rows: [], xs: new Float64Array(0) }
        var rows = chartData || []
        var k = thinning()
        var slots = xAxis.timeMap
        var per = xAxis.pixelPer
        var left = canvas.leftYAxisWidth
        var placement = _placement
        if (!placement || placement.source !== rows || placement.slots !== slots
                || placement.k !== k || placement.per !== per || placement.left !== left) {
            var placed = []
            var size = Math.ceil(rows.length / k)
            var index = new Float64Array(size)
            var xs = new Float64Array(size)
            for (var i = 0; i < rows.length; i += k) {
                var slot = slots[rows[i].ShiJian]
                if (slot === undefined)
                    continue
                index[placed.length] = i
                xs[placed.length] = left + (slot + 0.5) * per
                placed.push(rows[i])
            }
            var count = placed.length
            placement = { source: rows, slots: slots, k: k, per: per, left: left, rows: placed,
                          index: count < size ? index.slice(0, count) : index,
                          xs: count < size ? xs.slice(0, count) : xs }
            _placement = placement
        }
        return { rows: placement.rows, xs: placement.xs }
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
