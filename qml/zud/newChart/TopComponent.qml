import QtQuick 2.9
import "../core"

// A chart's header row: coloured texts and, while the chart can be closed, a close button.
BaseComponent {
    // Not "top": inside the items below that name is their own anchor line.
    id: header

    property var chart: null
    property var model: []
    property color backgroundColor: theme.chartTopBackgroundColor
    property color borderColor: theme.chartTopBorderColor
    property real topComponentHeight: theme.chartTopHeight
    property bool withBackground: true
    readonly property bool closeVisible: !!(chart && chart.close)

    width: chart ? chart.width : 0
    height: topComponentHeight

    Rectangle {
        anchors.fill: parent
        visible: header.withBackground
        color: header.backgroundColor

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: header.borderColor
        }
    }

    Row {
        height: parent.height

        // By count: a new model of the same length rebinds the texts instead of making new ones.
        Repeater {
            model: header.model ? header.model.length : 0

            Text {
                textFormat: Text.PlainText
                readonly property var modelData: header.model ? header.model[index] : undefined

                height: header.height
                leftPadding: 10
                rightPadding: 10
                verticalAlignment: Text.AlignVCenter
                text: modelData && modelData.text !== undefined ? modelData.text : ""
                color: modelData && modelData.color ? modelData.color : theme.textColor
                font.family: theme.fontFamily
                font.pixelSize: theme.fontSize
            }
        }
    }

    Rectangle {
        id: closeButton
        objectName: "closeButton"
        width: 20
        height: 20
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: header.closeVisible
        color: header.backgroundColor

        Image {
            anchors.centerIn: parent
            width: 16
            height: 16
            source: closeArea.containsMouse ? theme.iconIndicatorClose.hoverIcon
                                            : theme.iconIndicatorClose.defaultIcon
        }

        MouseArea {
            id: closeArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: header.chart.close()
        }
    }
}
