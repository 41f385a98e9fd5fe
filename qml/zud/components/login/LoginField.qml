import QtQuick 2.9
import "../../core"

// A one-line input of the login form: 1 px frame, blue while it has the focus, a grey
// placeholder while empty and a grey background while disabled.
FocusScope {
    id: field

    property alias text: input.text
    property alias echoMode: input.echoMode
    property alias cursorPosition: input.cursorPosition
    property string placeholder: ""
    property int rightPadding: 0
    property var theme: ThemeManager.currentTheme

    // Enter or Return, once per key press.
    signal accepted()

    function selectAll() {
        input.selectAll();
    }

    width: 190
    height: 30
    activeFocusOnTab: true

    Rectangle {
        id: frame
        objectName: "frame"
        anchors.fill: parent
        color: field.enabled ? "transparent" : "#eeeeee"
        border.width: 1
        border.color: input.activeFocus ? "#4177f3" : "#d7d7d7"
    }

    TextInput {
        id: input
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6 + field.rightPadding
        verticalAlignment: TextInput.AlignVCenter
        focus: true
        clip: true
        selectByMouse: true
        color: field.theme.textColor
        font.family: field.theme.fontFamily
        font.pixelSize: field.theme.fontSize - 1
        passwordCharacter: "●"
        Keys.onReturnPressed: {
            if (!event.isAutoRepeat)
                field.accepted();
        }
        Keys.onEnterPressed: {
            if (!event.isAutoRepeat)
                field.accepted();
        }
    }

    Text {
        textFormat: Text.PlainText
        anchors.fill: input
        verticalAlignment: Text.AlignVCenter
        visible: input.text === ""
        text: field.placeholder
        color: "#999999"
        font: input.font
    }
}
