import QtQuick 2.0
import QtQuick.Window 2.2
import "./"
import "../core"

// The dark title bar of frameless windows: the title, dragging the window and its control box.
BaseComponent {
    id: titleBar

    property var mainWindow: null
    property string title: ""
    property real textLeftMargin: 5
    property alias miniTitlebar: controlBox.miniTitlebar
    property alias windowButton: controlBox

    height: miniTitlebar ? theme.toolbarMiniHeight : theme.toolbarHeight
    focusAvailable: false

    function showMaximized() {
        controlBox.showMaximized();
    }

    Rectangle {
        anchors.fill: parent
        color: titleBar.theme.toolbarColor
    }

    MouseArea {
        id: dragArea
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        property point pressPoint
        onPressed: pressPoint = Qt.point(mouse.x, mouse.y)
        onPositionChanged: {
            var window = titleBar.mainWindow;
            if (!window || !pressed)
                return;
            // The first move of a maximised window only restores it.
            if (window.visibility === Window.Maximized) {
                controlBox.showMaximized();
                return;
            }
            window.x += mouse.x - pressPoint.x;
            window.y += mouse.y - pressPoint.y;
        }
        onDoubleClicked: {
            if (controlBox.showMaxButton)
                controlBox.showMaximized();
        }
    }

    Text {
        textFormat: Text.PlainText
        anchors.left: parent.left
        anchors.leftMargin: titleBar.textLeftMargin
        anchors.right: controlBox.left
        anchors.rightMargin: 5
        height: parent.height
        text: titleBar.title
        color: titleBar.theme.backgroundColor
        elide: Text.ElideMiddle
    }

    WindowControlBox {
        id: controlBox
        anchors.right: parent.right
        height: parent.height
        controlWindow: titleBar.mainWindow
    }
}
