import QtQuick 2.0
import "./"
import "../core"

// Text with a drop-down mark that opens a menu; a click on the text may instead emit clicked.
Rectangle {
    id: menuButton

    property var theme: ThemeManager.currentTheme
    property var menu: null
    property real minimumPopMenuWidth: 80
    property string text: ""
    property color textColor: theme.textColor
    property int textHorizontalAlignment: Qt.AlignLeft
    property real textLeftMargin: 6
    property real imageRightMargin: theme.dropdownImageSize / 2
    // A click anywhere opens the menu; when false only a click right of the text does.
    property bool isTextClickedDropDownEnable: true
    property bool hoverEnabled: false
    property bool hovered: false
    property bool checked: false
    property color backgroundColor: theme.backgroundColor
    property color hoveredColor: theme.backgroundColor
    property color checkedColor: theme.backgroundColor

    property color _colorBeforeHover: backgroundColor

    signal clicked()

    width: 40
    height: 30
    color: backgroundColor

    // Opens the menu below the button, at least minimumPopMenuWidth wide.
    function showPopMenu() {
        if (!menu)
            return;
        menu.__minimumWidth = Math.max(minimumPopMenuWidth, width);
        menu.__visualItem = menuButton;
        menu.__popup(Qt.rect(0, height, 0, 0), -1);
    }

    onCheckedChanged: color = checked ? checkedColor : hovered ? hoveredColor : backgroundColor

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.left: parent.left
        anchors.leftMargin: menuButton.textLeftMargin
        anchors.right: mark.left
        height: parent.height
        clip: true
        text: menuButton.text
        color: menuButton.textColor
        horizontalAlignment: menuButton.textHorizontalAlignment
    }

    Image {
        id: mark
        anchors.right: parent.right
        anchors.rightMargin: menuButton.imageRightMargin
        width: menuButton.theme.dropdownImageSize
        height: width
        // Half the free height, pulled up half a pixel when it has a whole part, so the mark
        // stays on the pixel grid.
        y: {
            var half = (menuButton.height - height) / 2;
            return Math.floor(half) !== 0 ? half - 0.5 : half;
        }
        source: menuButton.theme.dropdownImage
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: menuButton.hoverEnabled
        onEntered: {
            menuButton.hovered = true;
            menuButton._colorBeforeHover = menuButton.color;
            menuButton.color = menuButton.checked ? menuButton.checkedColor
                                                  : menuButton.hoveredColor;
        }
        onExited: {
            menuButton.hovered = false;
            menuButton.color = menuButton.checked ? menuButton.checkedColor
                                                  : menuButton._colorBeforeHover;
        }
        onClicked: {
            var textEnd = label.x + Math.min(label.width, label.implicitWidth);
            if (menuButton.isTextClickedDropDownEnable || mouse.x > textEnd)
                menuButton.showPopMenu();
            else
                menuButton.clicked();
        }
    }
}
