import QtQuick 2.0
import "../core"

// The host of a column of compact charts: the keyboard cross line across all of them.
ContextComponent {
    id: host

    property string obj: ""
    property bool crossLine: false
    property Item chartContainer: null
    readonly property var charts: chartContainer ? chartContainer.charts : []

    // Switches the cross line on; "left" or "right" first step the time axes one slot.
    function showCrossLine(position) {
        crossLine = true
        var handled = []
        for (var i = 0; i < charts.length; ++i) {
            var xAxis = charts[i].xAxis
            if (xAxis && handled.indexOf(xAxis) < 0) {
                handled.push(xAxis)
                if (position === "left")
                    xAxis.moveLeft()
                else if (position === "right")
                    xAxis.moveRight()
                xAxis.crossLine = true
            }
            if (charts[i].yAxis)
                charts[i].yAxis.crossLine = true
        }
    }

    function hideCrossLine() {
        crossLine = false
        for (var i = 0; i < charts.length; ++i) {
            if (charts[i].xAxis)
                charts[i].xAxis.crossLine = false
            if (charts[i].yAxis)
                charts[i].yAxis.crossLine = false
        }
    }

    function pressEscape(event) {
        if (!crossLine) {
            event.accepted = false
            return
        }
        hideCrossLine()
        event.accepted = true
    }

    Keys.onPressed: {
        if (event.key === Qt.Key_Left) {
            showCrossLine("left")
            event.accepted = true
        } else if (event.key === Qt.Key_Right) {
            showCrossLine("right")
            event.accepted = true
        } else if (event.key === Qt.Key_Escape) {
            pressEscape(event)
        }
    }
}
