import QtQuick 2.0

// The value axis of one chart or of the main area: its plot band, range, ticks, grid and value
// labels, and the value under the cross-line.
Drawable {
    id: axis

    property var chart: null
    property var chartData: chart ? chart.chartData : []
    property bool rangeChanged: false
    property real minHeightPerTick: 30
    property real yOffset: 0
    // `height` is the plot band's height, set at each recompute.
    property real leftYAxisX: 0
    property real rightYAxisX: 0
    property real max: Number.MIN_VALUE
    property real min: Number.MAX_VALUE
    property real mouseY: canvas ? canvas.mouseY : -1
    property real lineY: mouseY > yOffset && mouseY < yOffset + height && !(chart && chart.skip)
                         ? mouseY : -1
    // The chart's top in the canvas, where its band is measured: a column holding the chart
    // can move it while its own place in that column stays.
    readonly property real _canvasY: {
        var y = 0
        for (var item = chart; item && item !== canvas; item = item.parent)
            y += item.y
        return y
    }
    property string _geometry: chart ? [chart.width, chart.height, chart.x, _canvasY,
                                        chart.topComponentHeight].join(",") : ""

    objectName: "yAxis"
    width: 0

    on_GeometryChanged: isDirty = true
    onChartDataChanged: {
        isDirty = true
        rangeChanged = true
    }
    onLineYChanged: {
        if (canvas)
            canvas.crossLineCanvas.requestPaint()
    }

    function getY(value) {
        return height * (max - value) / (max - min) + yOffset
    }

    function getValidY(value) {
        if (value > max || value < min)
            return NaN
        return getY(value)
    }

    function getValue(y) {
        return max - (y - yOffset) * (max - min) / height
    }

    function getTicks() {
        return chart ? chart.getYTicks(max, min, yOffset, height, minHeightPerTick) : []
    }

    function getYAxisCrossLine() {
        if (!(lineY >= 0) || !chart)
            return null
        var value = getValue(lineY)
        return { position: lineY, bound: { top: yOffset, bottom: yOffset + height },
                 value: value, label: chart.getYTickLabel(value) }
    }

    function drawYAxisLabel(x, y, text, fillStyle, align) {
        var figure = { name: "Text", text: text, x: x, y: y + tickFontSize / 2,
                       fontStyle: tickFontStyle, fillStyle: fillStyle, align: align,
                       bound: { top: yOffset, bottom: yOffset + height } }
        figureData.push(figure)
        canvas.draw(figure)
    }

    function drawLeftYAxisLabel(y, text, fillStyle) {
        drawYAxisLabel(leftYAxisX - 10, y, text, fillStyle, "right")
    }

    function drawRightYAxisLabel(y, text, fillStyle) {
        drawYAxisLabel(rightYAxisX + 10, y, text, fillStyle, "left")
    }

    // The band at device pixel ratio 1 pulled inside whole pixel rows.
    function _alignBand(top, bandHeight) {
        var bottom = top + bandHeight
        if (Math.floor(bottom + 0.5) > bottom)
            bandHeight += 0.4
        else
            top += 0.4
        return [top, bandHeight - 1]
    }

    // The range, when it has to be found again, and the plot band.
    function _measure() {
        var origin = chart.mapToItem(canvas, 0, 0)
        var top = origin.y + chart.topComponentHeight
        var bandHeight = chart.height - chart.topComponentHeight
        if (rangeChanged) {
            var range = chart.getRange(bandHeight, minHeightPerTick)
            max = range[0]
            min = range[1]
            rangeChanged = false
        }
        if (canvas.devicePixelRatio === 1) {
            var band = _alignBand(top, bandHeight)
            top = band[0]
            bandHeight = band[1]
        }
        height = bandHeight
        yOffset = top
        leftYAxisX = canvas.leftYAxisWidth
        rightYAxisX = canvas.width - canvas.rightYAxisWidth
    }

    // The ticks follow the range and the band, and whatever else the chart's yTicksKey() names;
    // a chart without one has its ticks recomputed every time.
    function _layoutKey() {
        if (!chart || !canvas || typeof chart.yTicksKey !== "function")
            return null
        var extra = chart.yTicksKey()
        if (!extra)
            return null
        _measure()
        return [max, min, height, yOffset, leftYAxisX, rightYAxisX, canvas.leftYAxisWidth,
                canvas.rightYAxisWidth, canvas.devicePixelRatio, minHeightPerTick, tickFontStyle,
                String(tickColor), String(gridLineColor), gridLineWidth].concat(extra)
    }

    function _redraw() {
        figureData = []
        if (!chart || !canvas)
            return
        _measure()
        var ticks = getTicks() || []
        for (var i = 0; i < ticks.length; ++i) {
            var tick = ticks[i]
            var color = tick.color || tickColor
            if (canvas.leftYAxisWidth > 0)
                drawLeftYAxisLabel(tick.position, tick.label, color)
            if (canvas.rightYAxisWidth > 0)
                drawRightYAxisLabel(tick.position, tick.rightLabel !== undefined
                                    ? tick.rightLabel : tick.label, color)
            var grid = { name: "Line", x1: leftYAxisX, y1: tick.position, x2: rightYAxisX,
                         y2: tick.position, lineWidth: tick.gridLineWidth || gridLineWidth,
                         style: tick.gridLineColor || gridLineColor }
            figureData.push(grid)
            canvas.draw(grid)
        }
    }
}
