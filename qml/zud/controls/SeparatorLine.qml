import QtQuick 2.0
import "../core"

// A line of the theme's border colour, vertical unless orientation says horizontal.
Rectangle {
    property var theme: ThemeManager.currentTheme
    property int orientation: Qt.Vertical
    property real length: 100
    property real separatorWidth: 1

    width: orientation === Qt.Horizontal ? length : separatorWidth
    height: orientation === Qt.Horizontal ? separatorWidth : length
    color: theme.borderColor
}
