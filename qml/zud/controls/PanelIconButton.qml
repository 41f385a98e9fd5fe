import QtQuick 2.0
import "./"
import "../core"

// An image button between two separator lines that show while it is hovered.
BaseComponent {
    id: panelIconButton

    property alias imageRes: imageButton.imageRes
    property alias exitedWhenClicked: imageButton.exitedWhenClicked
    // The button sits at the left (or right) edge: that side keeps no line.
    property bool alignLeft: false
    property bool alignRight: false

    signal clickTriggered()

    width: 32
    height: parent ? parent.height : 0

    SeparatorLine {
        id: leftLine
        anchors.left: parent.left
        length: parent.height
        color: imageButton.hovered && !panelIconButton.alignLeft
               ? panelIconButton.theme.borderColor : "transparent"
    }

    ImageButton {
        id: imageButton
        x: 1
        width: 30
        height: parent.height
        imageSize: Qt.size(20, 18)
        imageRes: panelIconButton.theme.iconBottomHide
        hoveredColor: panelIconButton.theme.backgroundColor
        onClickTriggered: panelIconButton.clickTriggered()
    }

    SeparatorLine {
        id: rightLine
        anchors.right: parent.right
        length: parent.height
        color: imageButton.hovered && !panelIconButton.alignRight
               ? panelIconButton.theme.borderColor : "transparent"
    }
}
