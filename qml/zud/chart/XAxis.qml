import QtQuick 2.0

// The time axis: one slot per time of `data` across the plot of `chart`, and the slot under
// the mouse while the cross line is on. Shared by the charts of a column.
QtObject {
    id: axis

    property var chart: null
    property var data: {
        var cache = chart ? chart.cache : null
        if (!Array.isArray(cache))
            return []
        return cache.map(function (row) { return row ? row.ShiJian : undefined })
    }
    readonly property real leftSpace: chart ? chart.leftSpace : 0
    readonly property real chartWidth: chart ? chart.chartWidth - chart.leftSpace - chart.rightSpace
                                             : 0
    readonly property real pixelPer: chartWidth / (data && data.length > 0 ? data.length : 1)
    property bool crossLine: false
    property real mouseX: -1
    readonly property int _mouseIndex: {
        if (!crossLine)
            return -1
        var offset = mouseX - leftSpace
        if (!isFinite(offset) || offset < 0 || offset > chartWidth || !(pixelPer > 0))
            return -1
        return Math.floor(offset / pixelPer)
    }
    readonly property var mouseXData: {
        if (_mouseIndex < 0 || !data || _mouseIndex >= data.length)
            return null
        var time = data[_mouseIndex]
        return time === undefined || time === null ? null : time
    }
    readonly property real lineX: mouseXData === null ? NaN : getCenterX(mouseXData)
    readonly property var ticks: chart && typeof chart.getXTicks === "function"
                                 ? chart.getXTicks(pixelPer) : []
    // Time -> slot, rebuilt with `data`.
    readonly property var _slots: {
        var slots = {}
        var times = data || []
        for (var i = 0; i < times.length; ++i)
            slots[times[i]] = i
        return slots
    }

    function _slotOf(time) {
        return Object.prototype.hasOwnProperty.call(_slots, time) ? _slots[time] : -1
    }

    function getCenterX(time) {
        var i = _slotOf(time)
        return i < 0 ? NaN : leftSpace + (i + 0.5) * pixelPer
    }

    function getWidth() {
        return pixelPer > 1 ? pixelPer - pixelPer / 3 : pixelPer
    }

    function getLeftX(time) {
        return getCenterX(time) - getWidth() / 2
    }

    function _moveTo(index) {
        if (!data || index < 0 || index >= data.length)
            return
        mouseX = leftSpace + (index + 0.5) * pixelPer
    }

    function moveLeft() {
        var last = data ? data.length - 1 : -1
        _moveTo(_mouseIndex < 0 ? last : Math.max(_mouseIndex - 1, 0))
    }

    function moveRight() {
        var last = data ? data.length - 1 : -1
        _moveTo(_mouseIndex < 0 ? 0 : Math.min(_mouseIndex + 1, last))
    }

    function getXTickLabel(time, detail) {
        return chart ? chart.getXTickLabel(time, detail) : ""
    }
}
