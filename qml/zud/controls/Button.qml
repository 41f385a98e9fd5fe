import QtQuick 2.0
import QtQuick.Controls 1.4 as Controls
import QtQuick.Controls.Styles 1.4
import "../core"

// Text button with per-state colours, radii and border, paddings, background margins and an
// optional red dot. Its own mouse area takes the events, so users hear of clicks through
// clickTriggered, after checked has changed.
Controls.Button {
    id: button

    property var theme: ThemeManager.currentTheme
    property color backgroundColor: "transparent"
    property color checkedColor: backgroundColor
    property color hoveredColor: backgroundColor
    property color disenabledColor: backgroundColor
    property color textColor: theme.textColor
    property color checkedTextColor: textColor
    property color hoveredTextColor: textColor
    property color disenabledTextColor: textColor
    property real backgroundRadius: 0
    property real checkedRadius: backgroundRadius
    property real hoveredRadius: backgroundRadius
    property real borderWidth: 0
    property color borderColor: backgroundColor
    property color borderCheckedColor: backgroundColor
    property color borderHoverColor: backgroundColor
    property real paddingLeft: 0
    property real paddingTop: 0
    property real paddingRight: 0
    property real paddingBottom: 0
    property real backgroundMarginLeft: 0
    property real backgroundMarginTop: 0
    property real backgroundMarginRight: 0
    property real backgroundMarginBottom: 0
    // A click only sets checked, never clears it.
    property bool isAlwaysChecked: false
    property bool hasRedDot: false
    property color redDotColor: theme.redDotColor
    property real redDotSize: theme.redDotSize
    property real redDotSpacing: theme.redDotSpacing
    property bool hoverEnabled: true
    readonly property bool pressed: _mouseArea.pressed
    readonly property bool hovered: _mouseArea.containsMouse

    signal clickTriggered()
    signal pressTriggered()
    signal hoverTriggered()
    signal hoverExitTriggered()

    implicitWidth: 40
    implicitHeight: 30

    style: ButtonStyle {
        padding.left: button.paddingLeft
        padding.top: button.paddingTop
        padding.right: button.paddingRight
        padding.bottom: button.paddingBottom

        background: Item {
            Rectangle {
                anchors.fill: parent
                anchors.leftMargin: button.backgroundMarginLeft
                anchors.topMargin: button.backgroundMarginTop
                anchors.rightMargin: button.backgroundMarginRight
                anchors.bottomMargin: button.backgroundMarginBottom
                color: !button.enabled ? button.disenabledColor
                                       : button.checked ? button.checkedColor
                                                        : button.hovered ? button.hoveredColor
                                                                         : button.backgroundColor
                radius: button.checked ? button.checkedRadius
                                       : button.hovered ? button.hoveredRadius
                                                        : button.backgroundRadius
                border.width: button.borderWidth
                border.color: button.checked ? button.borderCheckedColor
                                             : button.hovered ? button.borderHoverColor
                                                              : button.activeFocus
                                                                ? button.checkedColor
                                                                : button.borderColor
            }
        }

        label: Item {
            implicitWidth: buttonText.implicitWidth
            implicitHeight: buttonText.implicitHeight
            Text {
                id: buttonText
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: button.text
                renderType: ThemeManager.isRetina ? Text.QtRendering : Text.NativeRendering
                font.family: button.theme.fontFamily
                font.pixelSize: button.theme.fontSize
                font.weight: button.theme.fontWeight
                color: !button.enabled ? button.disenabledTextColor
                                       : button.checked ? button.checkedTextColor
                                                        : button.hovered ? button.hoveredTextColor
                                                                         : button.textColor
            }
            Rectangle {
                visible: button.hasRedDot
                x: buttonText.x + buttonText.width + button.redDotSpacing
                y: buttonText.y - button.redDotSpacing
                width: button.redDotSize
                height: button.redDotSize
                radius: width / 2
                color: button.redDotColor
            }
        }
    }

    property bool _spaceDown: false

    function _click() {
        if (checkable)
            checked = isAlwaysChecked ? true : !checked;
        clickTriggered();
    }

    // Space clicks a focused button as the mouse does, in the same order.
    Keys.onSpacePressed: {
        event.accepted = true;
        if (!event.isAutoRepeat)
            _spaceDown = true;
    }
    Keys.onReleased: {
        if (event.key === Qt.Key_Space && !event.isAutoRepeat && _spaceDown) {
            _spaceDown = false;
            event.accepted = true;
            _click();
        }
    }
    onActiveFocusChanged: _spaceDown = false

    MouseArea {
        id: _mouseArea
        anchors.fill: parent
        hoverEnabled: button.hoverEnabled
        onEntered: button.hoverTriggered()
        onExited: button.hoverExitTriggered()
        onPressed: button.pressTriggered()
        onClicked: button._click()
    }
}
