import QtQuick 2.0

// Test stand-in for the mini intraday chart: records the instrument it was given.
Rectangle {
    objectName: "miniChartStandIn"
    property string obj: ""
    color: "#f6f7f7"
    border.color: "#aec1da"
    Text {
        anchors.centerIn: parent
        text: "mini chart " + parent.obj
    }
}
