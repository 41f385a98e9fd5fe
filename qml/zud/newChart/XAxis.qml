import QtQuick 2.0

// The time axis of a screen, owned by the main chart and shared by every chart: slots per data
// element, time labels and grid, the pointer's data index and the window requests.
Drawable {
    id: axis

    property var chart: null
    property int minCount: 10
    property int count: 100
    property int lastOffset: 0
    property var requestOffsetPosition: []
    property var chartData: chart ? chart.chartData : []
    property var lastData: chartData && chartData.length > 0 ? chartData[chartData.length - 1]
                                                             : null
    // Without data no element is later than nothing: charts keep none of their own.
    property int lastTime: lastData && lastData.ShiJian !== undefined ? lastData.ShiJian : 0
    property bool draggable: false
    property real pixelPer: 0
    property var times: []
    property var timeMap: ({})
    readonly property real mouseX: canvas ? canvas.mouseX : -1
    readonly property real _mouseX: mouseX - (canvas ? canvas.leftYAxisWidth : 0)
    readonly property real mouseIndex: _mouseX < 0 || _mouseX > width || !(pixelPer > 0)
                                       ? -1 : Math.floor(_mouseX / pixelPer)
    readonly property var mouseXData: {
        if (mouseIndex < 0)
            return null
        var time = times[mouseIndex]
        return time === undefined ? null : time
    }
    property string _geometry: canvas ? [canvas.width, canvas.height, canvas.x, canvas.y]
                                        .join(",") : ""
    property real _pressX: 0
    // The length of the data the slots were last built from; -1 before the first build.
    property int _timesLength: -1
    property int _pressOffset: 0

    objectName: "xAxis"
    height: 0

    onChartDataChanged: isDirty = true
    on_GeometryChanged: isDirty = true
    onMouseXDataChanged: {
        if (canvas)
            canvas.crossLineCanvas.requestPaint()
    }
    Component.onCompleted: requestOffsetPosition = [count, lastOffset]

    function getCenterX(time, index) {
        if (index === null || index === undefined)
            index = timeMap[time]
        if (index === undefined || index === null)
            return NaN
        return canvas.leftYAxisWidth + (index + 0.5) * pixelPer
    }

    function getLeftX(time) {
        return getCenterX(time) - getWidth() / 2
    }

    function getWidth() {
        return pixelPer > 1 ? pixelPer - pixelPer / 3 : pixelPer
    }

    function getXTickLabel(time, detail) {
        return chart ? chart.getXTickLabel(time, detail) : ""
    }

    function _request(newCount, offset) {
        requestOffsetPosition = [newCount, offset]
    }

    function moreData() {
        var next = Math.max(minCount, count + Math.floor(count / 3))
        if (next !== requestOffsetPosition[0])
            _request(next, lastOffset)
    }

    function lessData() {
        var next = Math.max(minCount, count - Math.floor(count / 3))
        if (next !== requestOffsetPosition[0])
            _request(next, lastOffset)
    }

    function _goTo(index) {
        canvas._mouseX = getCenterX(null, index)
    }

    function moveLeft(start) {
        var last = (chartData || []).length - 1
        if (start === true) {
            _goTo(last)
        } else if (mouseIndex === 0) {
            _request(Math.max(minCount, count), lastOffset + 1)
        } else {
            _goTo(Math.max(mouseIndex - 1, 0))
        }
    }

    function moveRight(start) {
        var last = (chartData || []).length - 1
        if (start === true) {
            _goTo(0)
        } else if (mouseIndex === last && last >= 0) {
            if (lastOffset > 0)
                _request(Math.max(minCount, count), lastOffset - 1)
        } else {
            _goTo(Math.min(mouseIndex + 1, last))
        }
    }

    function getXAxisCrossLine() {
        var time = mouseXData
        if (time === null || !canvas)
            return null
        return { position: getCenterX(time, mouseIndex), value: time,
                 label: getXTickLabel(time, true) }
    }

    function beforeDraw() {
    }

    function afterDraw() {
    }

    function _push(figure) {
        figureData.push(figure)
        canvas.draw(figure)
    }

    // True when `data` has the times the slots were last built from, in the same places: a
    // re-cut of the same window or a push into the newest bar keeps them.
    function _sameTimes(data) {
        var known = times
        if (data.length !== _timesLength || known.length > data.length)
            return false
        for (var i = 0; i < data.length; ++i) {
            var time = data[i] ? data[i].ShiJian : undefined
            if (time === null)
                time = undefined
            if (time !== known[i])
                return false
        }
        return true
    }

    function _redraw() {
        figureData = []
        if (!canvas)
            return
        var column = canvas.chartContainer
        width = column.width - canvas.leftYAxisWidth - canvas.rightYAxisWidth
        var stripTop = column.height
        var stripBottom = stripTop + canvas.xAxisHeight
        var data = chartData || []
        pixelPer = width / Math.max(data.length, minCount)
        if (!_sameTimes(data)) {
            var nextTimes = []
            var nextMap = {}
            for (var i = 0; i < data.length; ++i) {
                var time = data[i] ? data[i].ShiJian : undefined
                if (time === undefined || time === null)
                    continue
                nextTimes[i] = time
                nextMap[time] = i
            }
            times = nextTimes
            timeMap = nextMap
            _timesLength = data.length
        }
        beforeDraw()
        var ticks = chart ? chart.getXTicks(pixelPer, canvas.leftYAxisWidth) || [] : []
        for (var k = 0; k < ticks.length; ++k) {
            var tick = ticks[k]
            _push({ name: "Line", x1: tick.position, y1: 0, x2: tick.position, y2: stripTop,
                    lineWidth: tick.gridLineWidth || gridLineWidth,
                    style: tick.gridLineColor || gridLineColor })
            _push({ name: "Text", text: tick.label, x: tick.position, y: stripBottom - 4,
                    fontStyle: fontStyle, fillStyle: tick.tickColor || tickColor,
                    align: "center" })
        }
        _push({ name: "Line", x1: 0, y1: stripTop, x2: column.width, y2: stripTop,
                lineWidth: gridLineWidth, style: gridLineColor })
        afterDraw()
    }

    MouseArea {
        parent: axis.canvas
        visible: axis.draggable && !!axis.canvas
        width: parent ? parent.width : 0
        height: axis.canvas ? axis.canvas.xAxisHeight : 0
        y: axis.canvas ? axis.canvas.chartContainer.height : 0
        z: 100
        hoverEnabled: true
        cursorShape: Qt.SizeHorCursor

        onPressed: {
            axis._pressX = mouse.x
            axis._pressOffset = axis.lastOffset
        }
        onPositionChanged: {
            if (!pressed || !(axis.pixelPer > 0))
                return
            var n = Math.trunc((mouse.x - axis._pressX) / axis.pixelPer)
            axis._request(Math.max(axis.minCount, axis.count), Math.max(0, axis._pressOffset + n))
        }
    }
}
