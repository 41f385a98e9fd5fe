import QtQuick 2.7
import "qrc:/zud/chart"
import "qrc:/zud/newChart"

// The chart area of the stock detail page: a panel header with the display menu items and the
// stock-pick buttons of the visible screen, the minute and K-line screens switched in one area,
// and the history-minute pop-up over its bottom-right corner bound to the K-line screen. Like the
// detail page, it shows itself again after a reconnect when it was showing at the break, so that
// its screens renew the requests the break failed (a busy machine can miss a heartbeat).
Rectangle {
    id: page

    property alias screen: screen
    property alias minScreen: minScreen
    property alias historyMin: historyMin
    property alias obj: screen.obj
    property alias period: screen.period
    // "kline" or "min": the screen shown in the chart area.
    property string view: "kline"
    property var shownScreen: view === "min" ? minScreen : screen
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
                model: page.shownScreen.showMenuItems

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: (modelData.checked ? "✓" : "") + modelData.text
                    font.pixelSize: 13
                }
            }

            Repeater {
                model: page.shownScreen.customButtons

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
        visible: page.view === "kline"
    }

    MinCanvas {
        id: minScreen
        anchors.top: header.bottom
        width: parent.width
        height: parent.height - header.height
        obj: screen.obj
        visible: page.view === "min"
    }

    ShowAgainAfterReconnect {
        item: page
    }

    HistoryMinCanvas {
        id: historyMin
        width: 600
        height: 400
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        historyMinParams: screen.historyMinParams
    }
}
