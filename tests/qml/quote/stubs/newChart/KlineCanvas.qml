import QtQuick 2.0

// Test stand-in for the candle screen: the instrument and period it was given, its pop-up
// parameters, the day candles' stock-pick buttons and its display menu. No mouse area, so the
// wheel and double clicks reach the page beneath, as the real screen passes them on.
Rectangle {
    id: canvas
    objectName: "klineStandIn"
    property string obj: ""
    property string period: ""
    property var historyMinParams: null
    property bool crossLine: false
    property var customButtons: period === "1day"
                                ? [{ name: "hongjiu", text: "红九选股",
                                     params: { type: "ts", start: -1 },
                                     adapt: function(answer) { return ["SH600001"] },
                                     triggered: function() { canvas.picked = "hongjiu" } },
                                   { name: "lvjiu", text: "绿九选股",
                                     params: { type: "ts", start: -1 },
                                     adapt: function(answer) { return ["SZ000001"] },
                                     triggered: function() { canvas.picked = "lvjiu" } }]
                                : []
    property var showMenuItems: [
        { text: "十字线", checked: crossLine, triggered: function() { crossLine = !crossLine } },
        { text: "除权", checked: false, triggered: function() {} }
    ]
    property string picked: ""
    color: "#fafafa"
    Text {
        anchors.centerIn: parent
        text: "kline " + canvas.obj + " " + canvas.period
    }
}
