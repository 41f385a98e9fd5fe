import QtQuick 2.0

// Test stand-in for the minute screen: the instrument it was given, the double-breakout
// stock-pick buttons and its display menu, whose items toggle its own flags; no mouse area.
Rectangle {
    id: canvas
    objectName: "minStandIn"
    property string obj: ""
    property bool crossLine: false
    property bool auction: false
    property var customButtons: [
        { name: "yitu", text: "一突选股", params: {}, adapt: null, triggered: function() {} },
        { name: "ertu", text: "双突选股", params: {}, adapt: null, triggered: function() {} }
    ]
    property var showMenuItems: [
        { text: "十字线", checked: crossLine, triggered: function() { crossLine = !crossLine } },
        { text: "集合竞价", checked: auction, triggered: function() { auction = !auction } }
    ]
    color: "#ffffff"
    Text {
        anchors.centerIn: parent
        text: "min " + canvas.obj
    }
}
