import QtQuick 2.0
import QtQuick.Controls 1.4 as Controls
import QtQuick.Controls.Styles 1.4
import "../core"

// Only a three-state icon on a plain background.
Controls.Button {
    id: button

    property QtObject iconRes: null
    property size iconSize: Qt.size(24, 24)
    property color backgroundColor: "transparent"
    property bool hoverEnabled: true
    readonly property bool pressed: _mouseArea.pressed
    readonly property bool hovered: _mouseArea.containsMouse

    signal clickTriggered()
    signal pressTriggered()
    signal hoverTriggered()

    implicitWidth: iconSize.width
    implicitHeight: iconSize.height
    iconSource: !iconRes ? ""
                : pressed && String(iconRes.pressIcon) !== "" ? iconRes.pressIcon
                : hovered && String(iconRes.hoverIcon) !== "" ? iconRes.hoverIcon
                : iconRes.defaultIcon

    style: ButtonStyle {
        background: Rectangle {
            color: button.backgroundColor
        }
        label: Item {
            Image {
                anchors.centerIn: parent
                width: button.iconSize.width
                height: button.iconSize.height
                source: button.iconSource
            }
        }
    }

    MouseArea {
        id: _mouseArea
        anchors.fill: parent
        hoverEnabled: button.hoverEnabled
        onEntered: button.hoverTriggered()
        onPressed: button.pressTriggered()
        onClicked: button.clickTriggered()
    }
}
