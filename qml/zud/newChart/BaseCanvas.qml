import QtQuick 2.0
import QtQuick.Window 2.2
import Zud.Chart 1.0
import "../core"
import "../controls"
import "ChartContext.js" as ChartContext

// Hosts one chart screen: the shared chart surface and the cross-line surface above it, the
// layout of the declared charts, the pointer and keys of the cross-line, the indicator tab bar,
// the tooltip and the header buttons of the visible charts.
ContextComponent {
    id: canvas

    default property list<QtObject> charts
    property var chartArray: {
        var found = []
        for (var i = 0; i < charts.length; ++i) {
            var name = String(charts[i].objectName || "").toLowerCase()
            if (name.indexOf("chart") >= 0)
                found.push(charts[i])
        }
        return found
    }
    property var visibleCharts: chartArray.filter(function (chart) {
        return chart.visible && chart.availability
    })
    property var mainChart: null
    property var attachCharts: []
    property var commonCharts: []

    property bool _enableCrossline: false
    property bool enableCrossline: _enableCrossline
    property int xAxisHeight: 20
    property int leftYAxisWidth: 80
    property int rightYAxisWidth: 80
    property int visibleChartFlexCount: {
        var sum = 0
        for (var i = 0; i < visibleCharts.length; ++i) {
            var chart = visibleCharts[i]
            if (chart.chartType !== chart.chart_type_attach)
                sum += chart.flex
        }
        return sum === 0 ? 1 : sum
    }
    property real heightPerChart: chartContainer.height / visibleChartFlexCount
    readonly property int devicePixelRatio: Math.max(1, Math.round(Screen.devicePixelRatio))
    readonly property var ctx: ChartContext.create(internalCanvas)
    readonly property int redrawCount: _redrawCount
    property int _redrawCount: 0

    property real crossLineWidth: theme.chartCrossLineWidth
    property color crossLineColor: theme.chartCrossLineColor
    property color crossLineLabelColor: theme.chartCrossLineLabelColor
    property color crossLineLabelTextColor: theme.chartCrossLineLabelTextColor
    property string crossLineLabelFontFamily: theme.chartCrossLineLabelFontFamily
    property int crossLineLabelFontSize: theme.chartCrossLineLabelFontSize
    property string crossLineLabelFontStyle: crossLineLabelFontSize + "px \""
                                             + crossLineLabelFontFamily + "\""
    property bool forceFocus: true
    property real _mouseX: -1
    property real _mouseY: -1
    property real mouseX: enableCrossline ? _mouseX : -1
    property real mouseY: enableCrossline ? _mouseY : -1
    property var tooltipComponentModel: _joinOf("tooltipComponentModel")
    property var customButtons: _joinOf("customButtons")
    property Component tooltipComponent: defaultTooltipComponent
    readonly property var _canvas: canvas
    property alias chartContainer: chartContainer
    property alias crossLineCanvas: crossLineCanvas
    // The shared surface, which also builds the bulk series' figures natively.
    readonly property alias surface: internalCanvas
    property alias indicatorTabBar: indicatorTabBar

    property var _indicatorCharts: chartArray.filter(function (chart) {
        return chart.indicatorChart === true
    })
    property var _boundIndicators: []
    property bool _filteringTabs: false
    // The open native lists of the Drawables recording in this paint, outermost first.
    property var _listStack: []
    property bool _drawing: false
    property bool _paintAgain: false

    focusAvailable: true

    function requestPaint() {
        // Charts turning dirty while the frame draws them ask again; the frame answers that
        // itself when it is done.
        if (_drawing) {
            _paintAgain = true
            return
        }
        internalCanvas.requestPaint()
    }

    function noop() {
    }

    function draw(figure) {
        if (!figure)
            return
        // The built-in kinds go straight to their routine; this runs for every figure.
        var routine = ChartContext.routines[figure.name]
        if (routine) {
            routine(ctx, figure, devicePixelRatio)
            return
        }
        routine = canvas["draw" + figure.name]
        if (typeof routine !== "function")
            routine = noop
        routine(figure)
    }

    function drawLine(options) { _drawLine(ctx, options) }
    function drawRect(options) { _drawRect(ctx, options) }
    function drawText(options) { _drawText(ctx, options) }
    function drawPath(options) { _drawPath(ctx, options) }
    function drawCircle(options) { _drawCircle(ctx, options) }
    function drawCustom(options) {
        if (options && typeof options.drawCustomFigure === "function")
            options.drawCustomFigure(ctx)
    }

    function _normalizeDrawLinePoint(point) {
        return ChartContext.alignPoint(point, devicePixelRatio)
    }

    function _normalizeSize(size) {
        return ChartContext.alignSize(size, devicePixelRatio)
    }

    function _drawLine(context, o) { ChartContext.drawLine(context, o, devicePixelRatio) }
    function _drawRect(context, o) { ChartContext.drawRect(context, o, devicePixelRatio) }
    function _drawText(context, o) { ChartContext.drawText(context, o) }
    function _drawPath(context, o) { ChartContext.drawPath(context, o, devicePixelRatio) }
    function _drawCircle(context, o) { ChartContext.drawCircle(context, o) }

    function drawCrossLineXAxisTick(context, label, x) {
        var top = chartContainer.height
        context.beginPath()
        context.lineWidth = crossLineWidth
        context.strokeStyle = context.createPattern(crossLineColor, Qt.Dense5Pattern)
        context.moveTo(x, 0)
        context.lineTo(x, chartContainer.height)
        context.stroke()
        // The string form: one colour object shared by fill and stroke spoils later patterns.
        var labelColor = String(crossLineLabelColor)
        context.fillStyle = labelColor
        context.strokeStyle = labelColor
        context.fillRect(x - 50, top, 100, xAxisHeight)
        context.strokeRect(x - 50, top, 100, xAxisHeight)
        context.font = crossLineLabelFontStyle
        context.fillStyle = String(crossLineLabelTextColor)
        context.textAlign = "center"
        context.fillText(label, x, top + crossLineLabelFontSize + 2)
        context.textAlign = "start"
    }

    function drawCrossLineYAxisTick(context, label, y, bound) {
        var h = crossLineLabelFontSize + 4
        var bottom = y + h / 2
        if (bound) {
            if (typeof bound.top === "number" && bottom < bound.top + h)
                bottom = bound.top + h
            if (typeof bound.bottom === "number" && bottom > bound.bottom)
                bottom = bound.bottom
        }
        context.beginPath()
        context.lineWidth = crossLineWidth
        context.strokeStyle = context.createPattern(crossLineColor, Qt.Dense5Pattern)
        context.moveTo(leftYAxisWidth, y)
        context.lineTo(width - rightYAxisWidth, y)
        context.stroke()
        var labelColor = String(crossLineLabelColor)
        context.font = crossLineLabelFontStyle
        if (leftYAxisWidth !== 0) {
            context.fillStyle = labelColor
            context.strokeStyle = labelColor
            context.fillRect(0, bottom - h, leftYAxisWidth, h)
            context.strokeRect(0, bottom - h, leftYAxisWidth, h)
            context.fillStyle = String(crossLineLabelTextColor)
            context.textAlign = "right"
            context.fillText(label, leftYAxisWidth - 10, bottom - 2)
        }
        if (rightYAxisWidth !== 0) {
            var left = width - rightYAxisWidth
            context.fillStyle = labelColor
            context.strokeStyle = labelColor
            context.fillRect(left, bottom - h, rightYAxisWidth, h)
            context.strokeRect(left, bottom - h, rightYAxisWidth, h)
            context.fillStyle = String(crossLineLabelTextColor)
            context.textAlign = "left"
            context.fillText(label, left + 10, bottom - 2)
        }
        context.textAlign = "start"
    }

    function beforeLeftPressed(event) {}
    function afterLeftPressed(event) {}
    function beforeRightPressed(event) {}
    function afterRightPressed(event) {}
    function beforeEscapePressed(event) {}
    function afterEscapePressed(event) {}

    // Starts the native list of `drawable`; what was recorded before goes out as its own piece,
    // so the frame keeps the order in which things were drawn.
    function _beginList(drawable) {
        _flushPiece()
        _listStack.push({ drawable: drawable, lists: [] })
    }

    function _endList(drawable) {
        _flushPiece()
        var entry = _listStack.pop()
        var lists = entry.lists
        // A list the drawable took over again (see _reuseList) stays.
        _releaseLists((drawable._nativeLists || []).filter(function (id) {
            return lists.indexOf(id) < 0
        }))
        drawable._nativeLists = lists
        drawable._nativeSerial = drawable._figures.serial
    }

    // Adds the natively built list `id` to the open list of the recording Drawable and to the
    // frame, after what was recorded before it.
    function _paintNative(id) {
        _flushPiece()
        if (_listStack.length > 0)
            _listStack[_listStack.length - 1].lists.push(id)
        internalCanvas.paintFigures(id)
    }

    // Ends the piece recorded so far as a list of the drawable being recorded, kept under `id`
    // (a new id when 0 or no longer kept) so that a later recording can take it over with
    // _reuseList; returns its id, 0 when nothing was recorded.
    function _keepPiece(id) {
        var piece = ctx._take()
        if (!piece || _listStack.length === 0)
            return 0
        id = internalCanvas.storeFigures(id, piece.buffer, piece.strings)
        if (id > 0) {
            _listStack[_listStack.length - 1].lists.push(id)
            internalCanvas.paintFigures(id)
        }
        return id
    }

    // Paints the list `id`, one of the drawable's lists of its last recording, again as part
    // of the recording under way, which keeps it.
    function _reuseList(id) {
        _flushPiece()
        if (_listStack.length === 0)
            return
        _listStack[_listStack.length - 1].lists.push(id)
        internalCanvas.paintFigures(id)
    }

    function _flushPiece() {
        var piece = ctx._take()
        if (!piece)
            return
        if (_listStack.length === 0) {
            internalCanvas.paintOnce(piece.buffer, piece.strings)
            return
        }
        var id = internalCanvas.storeFigures(0, piece.buffer, piece.strings)
        if (id > 0) {
            _listStack[_listStack.length - 1].lists.push(id)
            internalCanvas.paintFigures(id)
        }
    }

    function _replayLists(lists) {
        _flushPiece()
        for (var i = 0; i < lists.length; ++i)
            internalCanvas.paintFigures(lists[i])
    }

    function _releaseLists(lists) {
        for (var i = 0; i < (lists || []).length; ++i)
            internalCanvas.releaseFigures(lists[i])
    }

    function _joinOf(key) {
        var joined = []
        for (var i = 0; i < visibleCharts.length; ++i) {
            var part = visibleCharts[i][key]
            if (part && part.length)
                joined = joined.concat(part)
        }
        return joined
    }

    function _sortCharts() {
        var main = null
        var attach = []
        var common = []
        for (var i = 0; i < chartArray.length; ++i) {
            var chart = chartArray[i]
            if (chart.chartType === chart.chart_type_main)
                main = chart
            else if (chart.chartType === chart.chart_type_attach)
                attach.push(chart)
            else if (chart.chartType === chart.chart_type_common)
                common.push(chart)
        }
        mainChart = main
        attachCharts = attach
        commonCharts = common
    }

    // One indicator per kind, newest first: `tabs` in the order they were checked.
    function _filterCheckedTabs(tabs) {
        var kept = []
        var kinds = 0
        for (var i = tabs.length - 1; i >= 0; --i) {
            var chart = tabs[i]
            var kind = chart.chartType === chart.chart_type_main ? 2
                     : chart.chartType === chart.chart_type_attach ? 4 : 1
            if (kinds & kind)
                continue
            kinds |= kind
            kept.push(chart)
        }
        return kept
    }

    function _onCheckedTabsChanged() {
        var bar = indicatorTabBar
        if (_filteringTabs || bar.checkedTabs.length <= 1)
            return
        _filteringTabs = true
        bar.checkedTabs = _filterCheckedTabs(bar.checkedTabs)
        _filteringTabs = false
    }

    function _bindIndicators() {
        var bar = indicatorTabBar
        _indicatorCharts.forEach(function (chart) {
            if (_boundIndicators.indexOf(chart) >= 0)
                return
            _boundIndicators.push(chart)
            chart.visible = Qt.binding(function () {
                return chart.tabVisible === true && bar.checkedTabs.indexOf(chart) >= 0
            })
            chart.close.connect(function () {
                bar.currentIndex = -1
                bar.checkedTabs = bar.checkedTabs.filter(function (tab) { return tab !== chart })
            })
        })
    }

    function _moveCrossline(key, event) {
        var left = key === Qt.Key_Left
        var before = left ? beforeLeftPressed(event) : beforeRightPressed(event)
        if (before === false)
            return
        var axis = mainChart ? mainChart.xAxis : null
        if (enableCrossline) {
            if (axis)
                left ? axis.moveLeft() : axis.moveRight()
        } else {
            _enableCrossline = true
            if (axis)
                left ? axis.moveLeft(true) : axis.moveRight(true)
        }
        left ? afterLeftPressed(event) : afterRightPressed(event)
        event.accepted = true
    }

    // Sorting and binding the charts changes their sizes and visibility: while the screen is
    // still being built, a binding that reads one of them would loop back into itself, so they
    // wait for the screen to be complete.
    property bool _complete: false
    onChartArrayChanged: {
        if (_complete)
            _sortCharts()
    }
    on_IndicatorChartsChanged: {
        if (_complete)
            _bindIndicators()
    }
    onVisibleChanged: {
        if (visible && forceFocus)
            forceActiveFocus()
    }
    onEnableCrosslineChanged: crossLineCanvas.requestPaint()
    on_MouseXChanged: crossLineCanvas.requestPaint()
    on_MouseYChanged: crossLineCanvas.requestPaint()

    Keys.onPressed: {
        if (event.key === Qt.Key_Left || event.key === Qt.Key_Right) {
            _moveCrossline(event.key, event)
        } else if (event.key === Qt.Key_Escape) {
            if (beforeEscapePressed(event) === false)
                return
            if (_enableCrossline) {
                _enableCrossline = false
                event.accepted = true
            }
            afterEscapePressed(event)
        }
    }

    ChartSurface {
        id: internalCanvas
        width: canvas.width
        height: canvas.height

        onDrawFrame: {
            ctx.reset()
            _listStack = []
            canvas._redrawCount += 1
            var charts = visibleCharts
            _drawing = true
            _paintAgain = false
            try {
                for (var i = 0; i < charts.length; ++i) {
                    if (charts[i].visible)
                        charts[i].redraw()
                }
            } finally {
                _drawing = false
            }
            _flushPiece()
            // Only a chart dirtied again after it drew needs another frame.
            if (_paintAgain && charts.some(function (chart) {
                return chart.visible && !chart.skip && (chart.isDirty || chart.axisDirty)
            }))
                internalCanvas.requestPaint()
            _paintAgain = false
        }

        // The cross-line: its vertical half in this strip and its horizontal half in
        // `crossLineRow`, each following its line, so that a pointer move recomposes two strips
        // instead of the whole screen. Both move in steps of 8 pixels, the period of the dotted
        // pattern, which thus stays where a surface over the whole canvas would put it.
        ChartSurface {
            id: crossLineCanvas
            width: 120
            height: canvas.height
            property var crossCtx: ChartContext.create(crossLineCanvas)

            onDrawFrame: {
                crossCtx.reset()
                crossLineRow.requestPaint()
                if (!enableCrossline)
                    return
                var axis = mainChart && mainChart.xAxis
                var record = axis && axis.getXAxisCrossLine ? axis.getXAxisCrossLine() : null
                if (record) {
                    x = _patternStep(record.position - 51)
                    drawCrossLineXAxisTick(crossCtx, record.label, record.position - x)
                }
                var piece = crossCtx._take()
                if (piece)
                    crossLineCanvas.paintOnce(piece.buffer, piece.strings)
            }
        }

        ChartSurface {
            id: crossLineRow
            width: canvas.width
            height: 2 * (crossLineLabelFontSize + 4) + 16
            property var rowCtx: ChartContext.create(crossLineRow)

            onDrawFrame: {
                rowCtx.reset()
                if (!enableCrossline)
                    return
                var h = crossLineLabelFontSize + 4
                var charts = visibleCharts
                for (var i = 0; i < charts.length; ++i) {
                    var yAxis = charts[i].yAxis
                    var line = yAxis && yAxis.getYAxisCrossLine ? yAxis.getYAxisCrossLine() : null
                    if (line) {
                        y = _patternStep(line.position - h - 2)
                        var bound = line.bound ? {
                            top: typeof line.bound.top === "number" ? line.bound.top - y
                                                                    : undefined,
                            bottom: typeof line.bound.bottom === "number"
                                    ? line.bound.bottom - y : undefined
                        } : line.bound
                        drawCrossLineYAxisTick(rowCtx, line.label, line.position - y, bound)
                        break
                    }
                }
                var piece = rowCtx._take()
                if (piece)
                    crossLineRow.paintOnce(piece.buffer, piece.strings)
            }
        }
    }

    // `value` moved down to a multiple of 8.
    function _patternStep(value) {
        return 8 * Math.floor(value / 8)
    }

    MouseArea {
        id: crossLineMouseArea
        width: canvas.width
        height: indicatorTabBar.y
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        propagateComposedEvents: true

        onPositionChanged: {
            canvas._mouseX = mouse.x
            canvas._mouseY = mouse.y
        }
        onExited: {
            canvas._mouseX = -1
            canvas._mouseY = -1
        }
        onPressed: {
            canvas._mouseX = mouse.x
            canvas._mouseY = mouse.y
            if (forceFocus)
                canvas.forceActiveFocus()
            if (!_enableCrossline)
                _enableCrossline = true
            mouse.accepted = true
        }
        onClicked: mouse.accepted = false
        onDoubleClicked: mouse.accepted = false
        onWheel: wheel.accepted = false
    }

    Column {
        id: chartContainer
        width: canvas.width
        height: Math.max(0, indicatorTabBar.y - xAxisHeight)

        MultiplateChart {
            id: mainMultiplateChart
            flex: 2
            separatorLineWidth: 0
            mainChart: canvas.mainChart
            attachCharts: canvas.attachCharts
        }

        Column {
            id: commonColumn
            width: canvas.width
        }
    }

    Component {
        id: defaultTooltipComponent
        ChartTooltip {}
    }

    Loader {
        id: tooltipLoader
        x: 0
        y: mainMultiplateChart.topComponentHeight
        width: leftYAxisWidth
        sourceComponent: tooltipComponent
        onLoaded: item.model = Qt.binding(function () { return tooltipComponentModel })
    }

    TabBar {
        id: indicatorTabBar
        y: canvas.height - height
        width: canvas.width
        height: _indicatorCharts.some(function (chart) { return chart.tabVisible === true })
                ? 24 : 0
        multipleCheckedEnable: true
        initTabIndex: -1
        tabs: _indicatorCharts
        onCheckedTabsChanged: _onCheckedTabsChanged()

        Rectangle {
            width: parent.width
            height: 1
            visible: parent.height > 0
            color: theme.chartGridLineColor
        }
    }

    function _placeCharts() {
        commonCharts.forEach(function (chart) {
            chart.parent = commonColumn
            chart.width = Qt.binding(function () { return canvas.width })
            chart.height = Qt.binding(function () { return heightPerChart * chart.flex })
        })
    }

    onCommonChartsChanged: _placeCharts()
    Component.onCompleted: {
        _complete = true
        _sortCharts()
        _bindIndicators()
        if (visible && forceFocus)
            forceActiveFocus()
    }
}
