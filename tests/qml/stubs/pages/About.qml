import QtQuick 2.0
import QtQuick.Window 2.2

// Stands in for the About window in tool bar tests, with a log line ("stub page" About event)
// for what was done to it.
Window {
    width: 300
    height: 200

    onVisibleChanged: console.log("stub page", "About", visible ? "shown" : "hidden")
    Component.onCompleted: console.log("stub page", "About", "created")
    Component.onDestruction: console.log("stub page", "About", "destroyed")
}
