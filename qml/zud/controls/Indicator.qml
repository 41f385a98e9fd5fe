import QtQuick 2.0
import "./"
import "../core"

// A small tag beside its parent, at its left or right edge. It fills the parent and lies behind
// it, so it takes no mouse events from it.
BaseComponent {
    id: indicator

    property string indicateText: ""
    // "left" or "right".
    property string indicatePosition: "left"

    anchors.fill: parent
    z: -1
    focusAvailable: false

    Rectangle {
        id: tag
        anchors.verticalCenter: parent.verticalCenter
        x: indicator.indicatePosition === "right" ? indicator.width + indicator.theme.indicatorMargin
                                                  : -width - indicator.theme.indicatorMargin
        width: tagText.implicitWidth + indicator.theme.indicatorTextLeftPadding
               + indicator.theme.indicatorTextRightPadding
        height: tagText.implicitHeight + indicator.theme.indicatorTextTopPadding
                + indicator.theme.indicatorTextBottomPadding
        radius: indicator.theme.indicatorRadius
        border.width: 1
        border.color: indicator.theme.indicatorBorderColor
        color: indicator.theme.indicatorBackgroundColor

        Text {
            id: tagText
            textFormat: Text.PlainText
            x: indicator.theme.indicatorTextLeftPadding
            y: indicator.theme.indicatorTextTopPadding
            text: indicator.indicateText
            color: indicator.theme.indicatorTextColor
        }
    }
}
