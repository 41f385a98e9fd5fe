import QtQuick 2.7
import QtQuick.Controls 1.4 as Controls
import QtQuick.Controls.Styles 1.4
import "../core"

// The platform scroll view in the theme's colours, with arrow steps and wheel speed of its own.
Controls.ScrollView {
    id: view

    property var theme: ThemeManager.currentTheme
    property bool controlVisible: true
    property int minimumHandleLength: 30
    property int handleOverlap: 0
    property bool scrollToClickedPosition: true
    property real verticalScrollBarStep: 20
    property real horizontalScrollBarStep: 20
    // The platform view offers its wheel speed only under this private name.
    property alias wheelAreaScrollSpeed: view.__wheelAreaScrollSpeed

    width: 400
    height: 300
    wheelAreaScrollSpeed: verticalScrollBarStep
    horizontalScrollBarPolicy: Qt.ScrollBarAlwaysOn
    verticalScrollBarPolicy: Qt.ScrollBarAlwaysOn

    function _applySteps() {
        if (__verticalScrollBar)
            __verticalScrollBar.singleStep = verticalScrollBarStep;
        if (__horizontalScrollBar)
            __horizontalScrollBar.singleStep = horizontalScrollBarStep;
    }

    onVerticalScrollBarStepChanged: _applySteps()
    onHorizontalScrollBarStepChanged: _applySteps()
    Component.onCompleted: {
        flickableItem.boundsBehavior = Flickable.StopAtBounds;
        _applySteps();
    }

    style: ScrollViewStyle {
        minimumHandleLength: view.minimumHandleLength
        handleOverlap: view.handleOverlap
        scrollToClickedPosition: view.scrollToClickedPosition
        transientScrollBars: false

        handle: Rectangle {
            implicitWidth: view.theme.tableScrollbarSize
            implicitHeight: view.theme.tableScrollbarSize
            color: view.theme.scrollbarBackgroundColor

            Rectangle {
                x: 2
                y: 2
                width: parent.width - 3
                height: parent.height - 3
                radius: Math.min(width, height) / 2
                color: view.theme.scrollbarSliderColor
                opacity: styleData.hovered ? 1 : 0.8
            }
        }

        scrollBarBackground: Rectangle {
            implicitWidth: view.theme.tableScrollbarSize
            implicitHeight: view.theme.tableScrollbarSize
            color: view.theme.scrollbarBackgroundColor
        }

        incrementControl: Rectangle {
            implicitWidth: view.controlVisible ? view.theme.tableScrollbarSize + 1 : 0
            implicitHeight: view.controlVisible ? view.theme.tableScrollbarSize + 1 : 0
            visible: view.controlVisible
            color: view.theme.scrollbarBackgroundColor

            Image {
                anchors.centerIn: parent
                source: styleData.horizontal ? view.theme.scrollBarRightImage
                                             : view.theme.scrollBarDownImage
                opacity: styleData.hovered ? 1 : 0.5
            }
        }

        decrementControl: Rectangle {
            implicitWidth: view.controlVisible ? view.theme.tableScrollbarSize : 0
            implicitHeight: view.controlVisible ? view.theme.tableScrollbarSize : 0
            visible: view.controlVisible
            color: view.theme.scrollbarBackgroundColor

            Image {
                anchors.centerIn: parent
                source: styleData.horizontal ? view.theme.scrollBarLeftImage
                                             : view.theme.scrollBarUpImage
                opacity: styleData.hovered ? 1 : 0.8
            }
        }

        corner: Rectangle { color: view.theme.backgroundColor }
    }
}
