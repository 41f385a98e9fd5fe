import QtQuick 2.0
import QtQuick.Window 2.2

// Stands in for the order-entry setup window in order-entry tests, with a log line ("stub page"
// Trade event) for what was done to it.
Window {
    width: 300
    height: 200

    function refreshTradeList() { console.log("stub page", "Trade", "refreshTradeList") }

    onVisibleChanged: console.log("stub page", "Trade", visible ? "shown" : "hidden")
    Component.onCompleted: console.log("stub page", "Trade", "created")
    Component.onDestruction: console.log("stub page", "Trade", "destroyed")
}
