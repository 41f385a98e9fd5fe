import QtQuick 2.9
import QtQuick.Window 2.2
import Zud.Chart 1.0
import "../core"
import "../js/Util.js" as Util
import "../newChart/ChartContext.js" as ChartContext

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

    function redraw() {
        initChart()
        drawBackground()
        drawChart()
        drawAxisTicks()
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

    // Pixel centres at ratio 1: truncate, then half a pixel toward the original value's side.
    function _snap(p) {
        if (devicePixelRatio !== 1)
            return p
        var t = p < 0 ? Math.ceil(p) : Math.floor(p)
        return t > p ? t - 0.5 : t + 0.5
    }

    function _snapSize(size) {
        return devicePixelRatio === 1 ? Math.floor(size) : size
    }

    function _finite() {
        for (var i = 0; i < arguments.length; ++i) {
            if (!isFinite(arguments[i]))
                return false
        }
        return true
    }

    function _line(c, x1, y1, x2, y2, lineWidth, style) {
        if (!c || !_finite(x1, y1, x2, y2))
            return
        c.beginPath()
        c.lineWidth = lineWidth > 0 ? lineWidth : defaultLineWidth
        c.strokeStyle = typeof style === "object" && style.__chartPattern ? style : String(style)
        c.moveTo(_snap(x1), _snap(y1))
        c.lineTo(_snap(x2), _snap(y2))
        c.stroke()
    }

    function _rect(c, x, y, w, h, strokeStyle, fillStyle, lineWidth) {
        if (!c || !_finite(x, y, w, h))
            return
        var sx = _snap(x)
        var sy = _snap(y)
        var sw = _snapSize(w)
        var sh = _snapSize(h)
        c.lineWidth = lineWidth > 0 ? lineWidth : defaultLineWidth
        if (fillStyle) {
            c.fillStyle = String(fillStyle)
            c.fillRect(sx, sy, sw, sh)
        }
        c.strokeStyle = String(strokeStyle)
        c.strokeRect(sx, sy, sw, sh)
    }

    // align: 0 left edge at x, 1 centred on x, 2 right edge at x.
    function _text(c, text, x, y, size, color, align) {
        if (!c || !_finite(x, y))
            return
        var label = String(text)
        c.font = (size > 0 ? size : fontSize) + "px Arial"
        var width = c.measureText(label).width
        if (align === 2)
            x -= width
        else if (align === 1)
            x -= width / 2
        x = Math.max(0, Math.min(x, chartWidth - width))
        var px = size > 0 ? size : fontSize
        if (y - topSpace < px)
            y = topSpace + px
        else if (y > chartHeight)
            y = chartHeight
        c.fillStyle = String(color)
        c.textAlign = "left"
        c.fillText(label, x, y)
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
        var flat = new Float64Array(2 * points.length)
        var count = 0
        for (var i = 0; i < points.length; ++i) {
            var x = points[i][0]
            var y = points[i][1]
            if (!isFinite(x) || !isFinite(y))
                continue
            flat[2 * count] = _snap(x)
            flat[2 * count + 1] = _snap(y)
            ++count
        }
        if (count === 0)
            return
        ctx.beginPath()
        ctx._polyline(flat, count)
        ctx.lineJoin = "round"
        ctx.lineWidth = lineWidth > 0 ? lineWidth : defaultLineWidth
        ctx.strokeStyle = String(color)
        ctx.stroke()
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
        var bottom = chartHeight - bottomSpace
        for (var i = 0; i < ticks.length; ++i) {
            var tick = ticks[i]
            drawLine(tick.position, bottom, tick.position, bottom + 4, 2, gridLineColor)
            _text(ctx, tick.xAxisLabel, tick.position, bottom + fontSize + 2, fontSize, tickColor,
                  1)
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
