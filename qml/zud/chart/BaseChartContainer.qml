import QtQuick 2.0
import QtQuick.Layouts 1.1

// The column of a host's charts; only the lowest visible chart carries the time labels.
ColumnLayout {
    id: container

    spacing: 0

    readonly property var charts: {
        var list = []
        for (var i = 0; i < children.length; ++i) {
            var child = children[i]
            if (child.visible && child.objectName === "chart")
                list.push(child)
        }
        for (var k = 0; k < list.length; ++k)
            list[k].showXAxis = false
        if (list.length > 0)
            list[list.length - 1].showXAxis = true
        return list
    }
    readonly property int chartCount: charts.length
    readonly property real chartHeightPer: height / (chartCount + 1)
}
