import QtQuick 2.0

// Test stand-in for the minute screen: the instrument it was given, the double-breakout
// stock-pick buttons and its display menu; no mouse area.
Rectangle {
    id: canvas
    objectName: "minStandIn"
    property string obj: ""
    property var customButtons: [
        { name: "yitu", text: "一突选股", params: {}, adapt: null, triggered: function() {} },
        { name: "ertu", text: "双突选股", params: {}, adapt: null, triggered: function() {} }
    ]
    // The display items run so far, by text.
    property var shown: []
    property var showMenuItems: [
        { text: "十字线", checked: false, triggered: function() { canvas.shown.push("十字线") } },
        { text: "集合竞价", checked: true, triggered: function() { canvas.shown.push("集合竞价") } }
    ]
    color: "#ffffff"
    Text {
        anchors.centerIn: parent
        text: "min " + canvas.obj
    }
}
