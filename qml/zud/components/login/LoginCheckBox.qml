import QtQuick 2.9
import "../../core"

// A check box of the login form: an 18 x 18 box and its text; a click or Space toggles it.
FocusScope {
    id: box

    property bool checked: false
    property string text: ""
    property var theme: ThemeManager.currentTheme

    width: row.width
    height: 30
    activeFocusOnTab: true

    Keys.onSpacePressed: checked = !checked

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        Rectangle {
            width: 18
            height: 18
            anchors.verticalCenter: parent.verticalCenter
            border.width: 1
            border.color: box.activeFocus ? "#4177f3" : "#b5b5b5"
            color: box.enabled ? "white" : "#eeeeee"
            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                visible: box.checked
                text: "✓"
                color: box.enabled ? "#2e8de7" : "#999999"
                font.pixelSize: 14
            }
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: box.text
            color: box.theme.textColor
            font.family: box.theme.fontFamily
            font.pixelSize: box.theme.fontSize - 2
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: {
            box.forceActiveFocus();
            box.checked = !box.checked;
        }
    }
}
