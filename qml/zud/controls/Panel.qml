import QtQuick 2.0
import QtQuick.Layouts 1.1
import "./"
import "../core"

// A framed box with a header row and a content area that the user can collapse.
BaseComponent {
    id: panel

    property Component header: null
    property Component content: null
    readonly property alias headerItem: headerLoader.item
    readonly property alias contentItem: contentLoader.item
    property real headerHeight: theme.panelHeaderHeight
    property color headerBackgroundColor: theme.panelHeaderBackgroundColor
    property color borderColor: theme.panelBorderColor
    property color contentBackgroundColor: theme.panelContentBackgroundColor
    property int leftBorder: 0
    property int rightBorder: 0
    property int topBorder: 0
    property int bottomBorder: 0
    property bool closeButtonEnable: true
    property bool showContent: true
    // Height while the content shows; -1 leaves it to the parent's layout.
    property real fixedHeight: -1

    signal contentVisibleChanged(bool contentVisible)

    focusAvailable: false
    clip: true

    // The collapse button's action; pages may give their own.
    function onClickMiniButton() {
        showContent = !showContent;
        contentVisibleChanged(showContent);
    }

    states: [
        State {
            when: !panel.showContent
            PropertyChanges { target: panel; height: panel.headerHeight }
        },
        State {
            when: panel.showContent && panel.fixedHeight !== -1
            PropertyChanges { target: panel; height: panel.fixedHeight }
        }
    ]

    RectangleWithBorder {
        id: frame
        anchors.fill: parent
        border.color: panel.borderColor
        leftBorder: panel.leftBorder
        rightBorder: panel.rightBorder
        topBorder: panel.topBorder
        bottomBorder: panel.bottomBorder
        color: panel.contentBackgroundColor

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            Rectangle {
                id: headerRow
                Layout.fillWidth: true
                Layout.preferredHeight: panel.headerHeight
                color: panel.headerBackgroundColor

                Loader {
                    id: headerLoader
                    anchors.left: parent.left
                    anchors.right: panel.closeButtonEnable ? miniButton.left : parent.right
                    height: parent.height - 1
                    sourceComponent: panel.header
                }

                PanelIconButton {
                    id: miniButton
                    objectName: "panelMiniButton"
                    visible: panel.closeButtonEnable
                    anchors.right: parent.right
                    height: parent.height - 1
                    alignRight: true
                    exitedWhenClicked: true
                    onClickTriggered: panel.onClickMiniButton()
                }

                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: panel.borderColor
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: panel.showContent
                color: panel.contentBackgroundColor

                Loader {
                    id: contentLoader
                    anchors.fill: parent
                    sourceComponent: panel.content
                }
            }
        }
    }
}
