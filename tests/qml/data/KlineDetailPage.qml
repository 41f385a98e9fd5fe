import QtQuick 2.7
import "qrc:/zud/newChart"

// The K-line screen as the stock detail page places it: a panel header with the display menu
// items and the stock-pick buttons of the visible charts, the screen below it, shown while the
// K-line view is chosen, and the history-minute parameters handed on.
Rectangle {
    id: page

    property alias screen: screen
    property alias obj: screen.obj
    property alias period: screen.period
    // What the history-minute pop-up would be given.
    property var historyMinParams: screen.historyMinParams

    width: 1200
    height: 760
    color: "white"

    Rectangle {
        id: header
        width: parent.width
        height: 28
        color: "#f0f0f5"

        Row {
            x: 8
            height: parent.height
            spacing: 12

            Repeater {
                model: screen.showMenuItems

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: (modelData.checked ? "✓" : "") + modelData.text
                    font.pixelSize: 13
                }
            }

            Repeater {
                model: screen.customButtons

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: label.width + 16
                    height: 22
                    radius: 2
                    border.color: "#3e6ac5"

                    Text {
                        id: label
                        anchors.centerIn: parent
                        text: modelData.text
                        color: "#3e6ac5"
                        font.pixelSize: 13
                    }
                }
            }
        }
    }

    KlineCanvas {
        id: screen
        anchors.top: header.bottom
        width: parent.width
        height: parent.height - header.height
    }
}
