import QtQuick 2.0
import "./"
import "../core"

// Covers a web view whose page is left as it is after its renderer ended, and says so.
Rectangle {
    property var theme: ThemeManager.currentTheme
    property alias text: label.text

    objectName: "pageLeftNotice"
    color: theme.backgroundColor

    Text {
        id: label
        anchors.centerIn: parent
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
