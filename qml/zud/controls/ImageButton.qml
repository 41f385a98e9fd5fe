import QtQuick 2.0
import QtQuick.Controls 1.4 as Controls
import QtQuick.Controls.Styles 1.4
import "../core"

// A three-state icon with optional text, centred or laid out from the left. A click is reported
// before checked changes; with exitedWhenClicked the button then drops its hover look.
Controls.Button {
    id: button

    property var theme: ThemeManager.currentTheme
    property QtObject imageRes: null
    property size imageSize: Qt.size(24, 24)
    property int fillMode: Image.PreserveAspectFit
    property bool hasImage: true
    property bool hasText: false
    // Qt.AlignCenter centres; any other value lays out from the left.
    property int anchorsAlignment: Qt.AlignCenter
    property real alignLeftMargin: 2
    property real spacing: 0
    property real radius: 0
    property real checkedRadius: 0
    property real hoveredRadius: 0
    property color backgroundColor: "transparent"
    property color checkedColor: backgroundColor
    property color hoveredColor: backgroundColor
    property color textColor: "black"
    property color checkedTextColor: textColor
    property color hoveredTextColor: textColor
    property bool exitedWhenClicked: false
    property real paddingLeft: 0
    property real paddingTop: 0
    property real paddingRight: 0
    property real paddingBottom: 0
    property bool hoverEnabled: true
    readonly property bool pressed: _mouseArea.pressed
    // Cleared by a click with exitedWhenClicked until the pointer enters again.
    readonly property bool hovered: _mouseArea.containsMouse && !_exited
    // The image the current state shows.
    readonly property url currentImage: !imageRes ? ""
                                      : pressed && _nonEmpty(imageRes.pressIcon)
                                        ? imageRes.pressIcon
                                        : hovered && _nonEmpty(imageRes.hoverIcon)
                                          ? imageRes.hoverIcon : imageRes.defaultIcon

    property bool _exited: false

    signal clickTriggered()
    signal pressTriggered()
    signal hoverTriggered()
    signal hoverExitTriggered()

    implicitWidth: 30
    implicitHeight: 30

    property bool _spaceDown: false

    function _click() {
        clickTriggered();
        if (checkable)
            checked = !checked;
        if (exitedWhenClicked) {
            _exited = true;
            hoverExitTriggered();
        }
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

    function _nonEmpty(address) {
        return String(address) !== "";
    }

    style: ButtonStyle {
        padding.left: button.paddingLeft
        padding.top: button.paddingTop
        padding.right: button.paddingRight
        padding.bottom: button.paddingBottom

        background: Rectangle {
            color: button.checked ? button.checkedColor
                                  : button.hovered ? button.hoveredColor : button.backgroundColor
            radius: button.checked ? button.checkedRadius
                                   : button.hovered ? button.hoveredRadius : button.radius
        }

        label: Item {
            readonly property bool centred: button.anchorsAlignment === Qt.AlignCenter
            readonly property bool showImage: button.hasImage && !!button.imageRes

            Image {
                id: image
                visible: parent.showImage
                width: button.imageSize.width
                height: button.imageSize.height
                anchors.verticalCenter: parent.verticalCenter
                x: !parent.centred ? button.alignLeftMargin
                   : button.hasText ? buttonText.x - button.spacing - width
                                    : (parent.width - width) / 2
                asynchronous: true
                fillMode: button.fillMode
                source: button.currentImage
            }
            Text {
                id: buttonText
                textFormat: Text.PlainText
                visible: button.hasText
                anchors.verticalCenter: parent.verticalCenter
                x: parent.centred ? (parent.width - width) / 2
                   : parent.showImage ? image.x + image.width + button.spacing : 0
                text: button.text
                renderType: ThemeManager.isRetina ? Text.QtRendering : Text.NativeRendering
                font.family: button.theme.fontFamily
                font.pixelSize: button.theme.fontSize
                color: button.checked ? button.checkedTextColor
                                      : button.hovered ? button.hoveredTextColor : button.textColor
            }
        }
    }

    MouseArea {
        id: _mouseArea
        anchors.fill: parent
        hoverEnabled: button.hoverEnabled
        onEntered: {
            button._exited = false;
            button.hoverTriggered();
        }
        onExited: {
            if (!button._exited)
                button.hoverExitTriggered();
            button._exited = false;
        }
        onPressed: button.pressTriggered()
        onClicked: button._click()
    }
}
