import QtQuick 2.0

// An invisible layer over the whole window that takes every mouse event while it is shown.
Rectangle {
    id: maskLayer

    color: "lightgrey"
    opacity: 0
    z: 99

    Component.onCompleted: {
        var root = maskLayer.parent;
        while (root && root.parent)
            root = root.parent;
        if (root) {
            maskLayer.parent = root;
            maskLayer.anchors.fill = root;
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }
}
