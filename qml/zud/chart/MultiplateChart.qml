import QtQuick 2.0
import "./"

// Several charts on one plot: the members draw on this chart's surface with its axes, and its
// mouse area, cross line and tooltip serve them all.
BaseChart {
    id: composite

    default property list<Item> charts
    readonly property var _visibleMembers: {
        var list = []
        for (var i = 0; i < charts.length; ++i) {
            if (charts[i].visible)
                list.push(charts[i])
        }
        return list
    }

    showYAxis: true
    yAxis: memberYAxis
    tooltipComponent: _visibleMembers.length > 0 ? _visibleMembers[0].tooltipComponent : null

    function redraw() {
        for (var i = 0; i < charts.length; ++i) {
            if (charts[i].visible)
                charts[i].redraw()
        }
    }

    function getXTickLabel(time, detail) {
        return _visibleMembers.length > 0 ? _visibleMembers[0].getXTickLabel(time, detail) : ""
    }

    function getYTickLabel(value) {
        return _visibleMembers.length > 0 ? _visibleMembers[0].getYTickLabel(value) : ""
    }

    function drawCrossLineYAxisTick(context, value, y) {
        if (_visibleMembers.length > 0)
            _visibleMembers[0].drawCrossLineYAxisTick(context, value, y)
    }

    function _assemble() {
        for (var i = 0; i < charts.length; ++i) {
            var member = charts[i]
            member.parent = composite
            member._member = true
            member.width = Qt.binding(function () { return composite.width })
            member.height = Qt.binding(function () { return composite.height })
            member.canvas = Qt.binding(function () { return composite.canvas })
            // A value, not a binding: hosts often give the composite its member's axis.
            member.xAxis = composite.xAxis
            member.yAxis = Qt.binding(function () { return composite.yAxis })
            member.showXAxis = Qt.binding(function () { return composite.showXAxis })
        }
    }

    YAxis {
        id: memberYAxis
        charts: {
            var list = []
            for (var i = 0; i < composite.charts.length; ++i)
                list.push(composite.charts[i])
            return list.length > 0 ? list : [composite]
        }
    }

    Component.onCompleted: _assemble()
}
