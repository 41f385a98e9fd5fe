import QtQuick 2.0

// Stands in for the mini intraday chart in the status bar suites: the instrument it was given
// and a log line when it is created or destroyed; it asks for nothing.
Rectangle {
    property string obj: ""
    color: "transparent"
    Component.onCompleted: console.log("stub chart created")
    Component.onDestruction: console.log("stub chart destroyed", obj)
}
