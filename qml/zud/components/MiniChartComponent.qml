import QtQuick 2.0
import "../core"
import "../chart"

// The mini intraday chart of one instrument, for the status bar and the side bars.
ContextComponent {
    id: miniChart

    property string obj: ""
    readonly property alias canvas: minCanvas

    focusAvailable: false

    MinCanvas {
        id: minCanvas
        anchors.fill: parent
        obj: miniChart.obj
        mini: true
        leftSpace: 30
        rightSpace: 0
        fontSize: 10
    }
}
