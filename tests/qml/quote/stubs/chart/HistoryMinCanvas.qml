import QtQuick 2.0

// Test stand-in for the one-day minute pop-up: shown while it has parameters.
Rectangle {
    objectName: "historyMinStandIn"
    property var historyMinParams: null
    visible: !!historyMinParams
    color: "#eeeeee"
}
