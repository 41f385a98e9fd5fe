import QtQuick 2.7
import QtQml 2.14
import "../core"

// A horizontal scroll bar under a flickable: shown while the content is wider than the view; the
// slider follows the view and dragging it moves the content.
Rectangle {
    id: bar

    property Flickable flicker: null
    property bool verticalScrollBarIsVisible: false
    property real verticalScrollBarWidth: 0
    property alias sliderRadius: slider.radius
    property alias sliderBorder: slider.border
    property alias sliderColor: slider.color
    property var theme: ThemeManager.currentTheme

    height: theme.scrollbarSize
    color: theme.scrollbarBackgroundColor
    visible: flicker !== null && flicker.visibleArea.widthRatio < 1
    anchors.bottom: flicker ? flicker.bottom : undefined
    anchors.left: flicker ? flicker.left : undefined
    anchors.right: flicker ? flicker.right : undefined
    anchors.rightMargin: verticalScrollBarIsVisible ? verticalScrollBarWidth : 0

    Rectangle {
        id: slider
        height: bar.height
        width: bar.flicker ? bar.width * bar.flicker.visibleArea.widthRatio : 0
        radius: height / 2
        color: bar.theme.scrollbarSliderColor
        border.width: 1
        border.color: bar.theme.scrollbarSliderBorderColor

        Binding on x {
            when: !dragArea.drag.active && bar.flicker !== null
            restoreMode: Binding.RestoreBinding
            value: bar.flicker ? bar.flicker.visibleArea.xPosition * bar.width : 0
        }

        onXChanged: {
            if (dragArea.drag.active)
                bar.flicker.contentX = bar.flicker.originX
                        + x / bar.width * bar.flicker.contentWidth;
        }

        MouseArea {
            id: dragArea
            anchors.fill: parent
            drag.target: slider
            drag.axis: Drag.XAxis
            drag.minimumX: 0
            drag.maximumX: Math.max(0, bar.width - slider.width)
        }
    }
}
