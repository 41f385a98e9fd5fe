import QtQuick 2.9
import QtQuick.Window 2.2
import Zud.Chart 1.0
import "../core"
import "../js/Util.js" as Util
import "../newChart/ChartContext.js" as ChartContext
import "ChartMath.js" as ChartMath
// Last, so that this folder's types win over any the imports above bring.
import "./"

// The base of a compact chart: its own drawing surface, the mouse area that feeds the axes and
// the cross-line surface with the tooltip above it. The chart types fill in the drawing hooks;
// the primitives here snap to pixel centres at a whole pixel ratio of 1.
ContextComponent {
    id: chart

    property var dataProvider: null
    property var cache: []
    property real chartWidth: width
    property real chartHeight: height
    property int devicePixelRatio: Math.max(1, Math.floor(Screen.devicePixelRatio))
    property var stock: null
    property int volumeUnit: stock ? stock.volumeUnit : 1
    property QtObject xAxis: ownXAxis
    property QtObject yAxis: ownYAxis
    property bool showXAxis: false
    property bool showYAxis: false
    property real yMax: Number.MIN_VALUE
    property real yMin: Number.MAX_VALUE
    property int leftSpace: 80
    property int rightSpace: 80
    property int topSpace: 0
    property int bottomSpace: showXAxis ? 20 : 0
    property int fontSize: 14
    property color upColor: "#ee2c2c"
    property color downColor: "#1ca049"
    property int gridLineWidth: 1
    property color gridLineColor: "#eeeeee"
    property color tickColor: "#222222"
    property int defaultLineWidth: 1
    property Component tooltipComponent: null
    property Item canvas: surface
    readonly property var ctx: canvas ? canvas.context2d : null
    readonly property alias overlay: overlay
    readonly property alias mouseArea: mouseArea
    // True while a composite chart draws this chart on its own surface.
    property bool _member: false

    // The surface's ids of the kept background and labels, and what they were recorded for.
    property var _kept: ({ key: null, canvas: null, below: 0, above: 0 })

    // The colours as text, converted when they change rather than on every frame.
    readonly property string _upText: String(upColor)
    readonly property string _downText: String(downColor)
    readonly property string _gridText: String(gridLineColor)
    readonly property string _tickText: String(tickColor)

    readonly property color crossLineColor: "#294683"
    readonly property color crossLineLabelColor: "#3e6ac5"

    objectName: "chart"
    focusAvailable: false

    // Takes a reply of the provider and draws it; the provider hands over the same cache object
    // on every update, so an unchanged reference still counts as new data.
    function takeData(data) {
        if (data === null || data === undefined)
            return
        if (cache === data)
            cacheChanged()
        else
            cache = data
        if (canvas)
            canvas.requestPaint()
    }

    // Draws the chart: background, data, then the labels. The background and the labels are
    // kept on the surface and recorded again only when what they show changes, so a push that
    // keeps the axes draws just the data.
    function redraw() {
        initChart()
        var c = ctx
        var surface = canvas
        if (!c || !surface) {
            drawBackground()
            drawChart()
            drawAxisTicks()
            return
        }
        _flush(surface, c)
        var kept = _kept
        var key = _keptKey()
        if (kept.canvas !== surface || !_sameKey(key, kept.key)) {
            if (kept.canvas && kept.canvas !== surface) {
                kept.canvas.releaseFigures(kept.below)
                kept.canvas.releaseFigures(kept.above)
                kept.below = 0
                kept.above = 0
            }
            drawBackground()
            kept.below = _keep(surface, c, kept.below)
            drawAxisTicks()
            kept.above = _keep(surface, c, kept.above)
            kept.key = key
            kept.canvas = surface
        }
        if (kept.below)
            surface.paintFigures(kept.below)
        drawChart()
        _flush(surface, c)
        if (kept.above)
            surface.paintFigures(kept.above)
    }

    // What the background and the labels depend on; chart types add theirs in keptKeyExtras.
    function _keptKey() {
        return [xAxis ? xAxis.ticks : null, yAxis ? yAxis.ticks : null, chartWidth, chartHeight,
                leftSpace, rightSpace, topSpace, bottomSpace, showXAxis, showYAxis, fontSize,
                _upText, _downText, _gridText, _tickText, gridLineWidth, devicePixelRatio]
                .concat(keptKeyExtras())
    }

    function keptKeyExtras() {
        return []
    }

    function _sameKey(a, b) {
        if (!a || !b || a.length !== b.length)
            return false
        for (var i = 0; i < a.length; ++i) {
            if (a[i] !== b[i])
                return false
        }
        return true
    }

    // Paints what was recorded since the last flush, once.
    function _flush(surface, c) {
        var piece = c._take()
        if (piece)
            surface.paintOnce(piece.buffer, piece.strings)
    }

    // Keeps what was recorded since the last flush on the surface under `id`; returns its id,
    // or 0 when nothing was recorded.
    function _keep(surface, c, id) {
        var piece = c._take()
        if (!piece) {
            if (id)
                surface.releaseFigures(id)
            return 0
        }
        return surface.storeFigures(id, piece.buffer, piece.strings)
    }

    function initChart() {
    }

    function drawBackground() {
    }

    function drawChart() {
    }

    function drawAxisTicks() {
        if (showXAxis)
            drawXAxisTicks()
        if (showYAxis)
            drawYAxisTicks()
    }

    function drawYAxisTicks() {
        var ticks = yAxis ? yAxis.ticks : []
        for (var i = 0; i < ticks.length; ++i) {
            var label = getYTickLabel(ticks[i].value)
            var y = ticks[i].position + fontSize / 2
            if (leftSpace !== 0)
                drawTextAlignRight(label, leftSpace - 10, y, fontSize, tickColor)
            if (rightSpace !== 0)
                drawText(label, chartWidth - rightSpace + 10, y, fontSize, tickColor)
        }
    }

    function getXTicks(pixelPer) {
        return []
    }

    function getXTickLabel(time, detail) {
        return ""
    }

    function getYTickLabel(value) {
        return Util.formatStockText(value, 2, "万/亿", false)
    }

    function _line(c, x1, y1, x2, y2, lineWidth, style) {
        ChartMath.line(c, x1, y1, x2, y2, lineWidth > 0 ? lineWidth : defaultLineWidth,
                       typeof style === "object" && style.__chartPattern ? style : String(style),
                       devicePixelRatio === 1)
    }

    function _rect(c, x, y, w, h, strokeStyle, fillStyle, lineWidth) {
        ChartMath.rect(c, x, y, w, h, String(strokeStyle), fillStyle ? String(fillStyle) : null,
                       lineWidth > 0 ? lineWidth : defaultLineWidth, devicePixelRatio === 1)
    }

    // align: 0 left edge at x, 1 centred on x, 2 right edge at x.
    function _text(c, text, x, y, size, color, align) {
        ChartMath.text(c, text, x, y, size > 0 ? size : fontSize, String(color), align,
                       chartWidth, chartHeight, topSpace)
    }

    function drawLine(x1, y1, x2, y2, lineWidth, style) {
        _line(ctx, x1, y1, x2, y2, lineWidth, style)
    }

    function drawRect(x, y, width, height, strokeStyle, fillStyle, lineWidth) {
        _rect(ctx, x, y, width, height, strokeStyle, fillStyle, lineWidth)
    }

    function drawText(text, x, y, size, color) {
        _text(ctx, text, x, y, size, color, 0)
    }

    function drawTextAlignRight(text, right, y, size, color) {
        _text(ctx, text, right, y, size, color, 2)
    }

    function drawPath(points, color, lineWidth) {
        if (!ctx || !points)
            return
        var line = ChartMath.flatPoints(points, devicePixelRatio === 1)
        var flat = line.points
        var count = line.count
        if (count === 0)
            return
        ctx.beginPath()
        ctx._polyline(flat, count)
        ctx.lineJoin = "round"
        ctx.lineWidth = lineWidth > 0 ? lineWidth : defaultLineWidth
        ctx.strokeStyle = String(color)
        ctx.stroke()
    }

    // Separate line segments in one colour as one stroke: `flat` holds x1, y1, x2, y2 per
    // segment, of which the first `count` are drawn; a segment with a NaN end is left out.
    function drawSegments(flat, count, color, lineWidth) {
        var c = ctx
        if (!c || count <= 0)
            return
        c.beginPath()
        c.lineWidth = lineWidth > 0 ? lineWidth : defaultLineWidth
        c.strokeStyle = String(color)
        ChartMath.writeSegments(c, flat, count, devicePixelRatio === 1, ChartContext.OpMoveTo,
                                ChartContext.OpLineTo)
        c.stroke()
    }

    function drawXAxisGridLine(x, lineWidth, color) {
        drawLine(x, topSpace, x, chartHeight - bottomSpace, lineWidth || gridLineWidth,
                 color || gridLineColor)
    }

    function drawYAxisGridLine(y, lineWidth, color) {
        drawLine(leftSpace, y, chartWidth - rightSpace, y, lineWidth || gridLineWidth,
                 color || gridLineColor)
    }

    function drawXAxisTicks() {
        var ticks = xAxis ? xAxis.ticks : []
        var c = ctx
        var bottom = chartHeight - bottomSpace
        var size = fontSize
        var snap = devicePixelRatio === 1
        var grid = String(gridLineColor)
        var color = String(tickColor)
        var width = chartWidth
        var height = chartHeight
        var top = topSpace
        for (var i = 0; i < ticks.length; ++i) {
            var tick = ticks[i]
            ChartMath.line(c, tick.position, bottom, tick.position, bottom + 4, 2, grid, snap)
            ChartMath.text(c, tick.xAxisLabel, tick.position, bottom + size + 2, size, color, 1,
                           width, height, top)
        }
    }

    function drawCrossLineXAxisTick(context, value, x) {
        var label = xAxis ? xAxis.getXTickLabel(value, true) : ""
        var bottom = chartHeight - bottomSpace
        _rect(context, x - 40, bottom, 80, bottomSpace, crossLineLabelColor, crossLineLabelColor)
        _text(context, label, x, bottom + fontSize + 2, fontSize, "#ffffff", 1)
    }

    function drawCrossLineYAxisTick(context, value, y) {
        var label = getYTickLabel(value)
        _drawCrossLineYBoxes(context, y, label, label)
    }

    // The value boxes of the cross line: left text in the left margin, right in the right one.
    function _drawCrossLineYBoxes(context, y, leftText, rightText) {
        var b = Math.max(Math.min(y + fontSize / 2, chartHeight - fontSize / 2 + 4),
                         topSpace + fontSize + 2)
        var h = fontSize + 4
        if (leftSpace !== 0) {
            _rect(context, 0, b + 2 - h, leftSpace, h, crossLineLabelColor, crossLineLabelColor)
            _text(context, leftText, leftSpace - 10, b - 2, fontSize, "#ffffff", 2)
        }
        if (rightSpace !== 0) {
            _rect(context, chartWidth - rightSpace, b + 2 - h, rightSpace, h, crossLineLabelColor,
                  crossLineLabelColor)
            _text(context, rightText, chartWidth - rightSpace + 10, b - 2, fontSize, "#ffffff", 0)
        }
    }

    function _paintOverlay() {
        var c = overlay.context2d
        c.reset()
        var pattern = c.createPattern(String(crossLineColor), Qt.Dense5Pattern)
        var lineX = xAxis ? xAxis.lineX : NaN
        if (lineX > 0) {
            _line(c, lineX, topSpace, lineX, chartHeight - bottomSpace, 1, pattern)
            if (showXAxis)
                drawCrossLineXAxisTick(c, xAxis.mouseXData, lineX)
        }
        var lineY = yAxis ? yAxis.lineY : -1
        if (lineY > 0) {
            _line(c, leftSpace, lineY, chartWidth - rightSpace, lineY, 1, pattern)
            if (showYAxis)
                drawCrossLineYAxisTick(c, yAxis.getValue(lineY), lineY)
        }
        var piece = c._take()
        if (piece)
            overlay.paintOnce(piece.buffer, piece.strings)
    }

    XAxis {
        id: ownXAxis
        chart: chart
    }

    YAxis {
        id: ownYAxis
        charts: [chart]
    }

    Connections {
        target: chart.dataProvider
        ignoreUnknownSignals: true
        function onSuccess(data) { chart.takeData(data) }
    }

    Connections {
        target: chart.xAxis
        ignoreUnknownSignals: true
        enabled: !chart._member
        function onLineXChanged() { overlay.requestPaint() }
    }

    Connections {
        target: chart.yAxis
        ignoreUnknownSignals: true
        enabled: !chart._member
        function onLineYChanged() { overlay.requestPaint() }
    }

    ChartSurface {
        id: surface
        objectName: "chartSurface"
        width: chart.width
        height: chart.height
        visible: !chart._member
        property var context2d: ChartContext.create(surface)

        onDrawFrame: {
            context2d.reset()
            chart.redraw()
            var piece = context2d._take()
            if (piece)
                paintOnce(piece.buffer, piece.strings)
        }
    }

    MouseArea {
        id: mouseArea
        width: chart.width
        height: chart.height
        visible: !chart._member
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
        propagateComposedEvents: true

        onPositionChanged: {
            if (chart.xAxis)
                chart.xAxis.mouseX = mouse.x
            if (chart.yAxis)
                chart.yAxis.mouseY = mouse.y
        }
        onExited: {
            if (chart.xAxis)
                chart.xAxis.mouseX = -1
            if (chart.yAxis)
                chart.yAxis.mouseY = -1
        }

        ChartSurface {
            id: overlay
            objectName: "crossLineSurface"
            anchors.fill: parent
            property var context2d: ChartContext.create(overlay)

            onDrawFrame: chart._paintOverlay()

            Loader {
                objectName: "tooltipLoader"
                x: 0
                y: chart.topSpace
                width: chart.leftSpace
                active: chart.tooltipComponent !== null && !!chart.xAxis && chart.xAxis.lineX >= 0
                sourceComponent: chart.tooltipComponent
                onLoaded: item.width = Qt.binding(function () { return chart.leftSpace })
            }
        }
    }

    Component.onCompleted: {
        if (dataProvider && typeof dataProvider.addChart === "function")
            dataProvider.addChart(chart)
    }
}
