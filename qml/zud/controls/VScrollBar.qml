import QtQuick 2.7
import QtQml 2.14
import "../core"

// A vertical scroll bar beside a flickable: shown while the content is taller than the view; the
// slider follows the view and dragging it moves the content.
Rectangle {
    id: bar

    property Flickable flicker: null
    property bool horizontalScrollBarIsVisible: false
    property real horizontalScrollBarWidth: 0
    property alias sliderRadius: slider.radius
    property alias sliderBorder: slider.border
    property alias sliderColor: slider.color
    property var theme: ThemeManager.currentTheme

    width: theme.scrollbarSize
    color: theme.scrollbarBackgroundColor
    visible: flicker !== null && flicker.visibleArea.heightRatio < 1
    anchors.right: flicker ? flicker.right : undefined
    anchors.top: flicker ? flicker.top : undefined
    anchors.bottom: flicker ? flicker.bottom : undefined
    anchors.bottomMargin: horizontalScrollBarIsVisible ? horizontalScrollBarWidth : 0

    Rectangle {
        id: slider
        width: bar.width
        height: bar.flicker ? Math.max(10, bar.height * bar.flicker.visibleArea.heightRatio) : 0
        radius: width / 2
        color: bar.theme.scrollbarSliderColor
        border.width: 1
        border.color: bar.theme.scrollbarSliderBorderColor

        Binding on y {
            when: !dragArea.drag.active && bar.flicker !== null
            restoreMode: Binding.RestoreBinding
            value: bar.flicker ? bar.flicker.visibleArea.yPosition * bar.height : 0
        }

        onYChanged: {
            if (dragArea.drag.active)
                bar.flicker.contentY = bar.flicker.originY
                        + y / bar.height * bar.flicker.contentHeight;
        }

        MouseArea {
            id: dragArea
            anchors.fill: parent
            drag.target: slider
            drag.axis: Drag.YAxis
            drag.minimumY: 0
            drag.maximumY: Math.max(0, bar.height - slider.height)
        }
    }
}
