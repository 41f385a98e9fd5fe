import QtQuick 2.0
import "./"
import "../core"

// A one-line input with a hint text that shows while it is empty.
Rectangle {
    id: editLabel

    property var theme: ThemeManager.currentTheme
    property alias textHint: hint.text
    property alias textHintColor: hint.color
    property alias textHintFont: hint.font
    property alias textHintAnchors: hint.anchors
    property alias text: input.text
    property alias textColor: input.color
    property alias textFont: input.font
    property alias textAnchors: input.anchors
    property alias textFocus: input.focus
    property alias selectByMouse: input.selectByMouse
    property alias selectedTextColor: input.selectedTextColor
    property alias selectionColor: input.selectionColor
    property alias verticalAlignment: input.verticalAlignment
    property alias horizontalAlignment: input.horizontalAlignment
    property alias maximumLength: input.maximumLength
    property alias readOnly: input.readOnly

    signal accepted()
    signal inputTextChanged(string text)

    width: 100
    height: 26
    border.width: 1
    border.color: theme.keyboardSpriteBoderColor
    color: theme.keyboardSpriteInputBackgroundColor

    onActiveFocusChanged: {
        if (activeFocus)
            input.forceActiveFocus();
    }

    Text {
        id: hint
        textFormat: Text.PlainText
        anchors.fill: input
        text: "请输入内容……"
        color: editLabel.theme.hintTextColor
        opacity: input.text.length > 0 ? 0 : 1
    }

    TextInput {
        id: input
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        clip: true
        color: editLabel.theme.textColor
        font.family: editLabel.theme.fontFamily
        font.pixelSize: editLabel.theme.fontSize
        selectByMouse: true
        verticalAlignment: TextInput.AlignVCenter
        renderType: ThemeManager.isRetina ? TextInput.QtRendering : TextInput.NativeRendering
        onAccepted: editLabel.accepted()
        onTextChanged: editLabel.inputTextChanged(text)
    }
}
