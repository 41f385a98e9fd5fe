import QtQuick 2.0
import "qrc:/zud/components"

// Mini charts where the program puts them: a stock in the detail page's right side bar and an
// index in the status bar's pop-up, which lays its own mouse area over the chart.
Rectangle {
    id: page

    property string stockObj: "SZ000002"
    property string indexObj: "SH000001"
    property alias sideBarChart: sideBarChart
    property alias statusBarChart: statusBarChart
    property alias popUp: popUp
    property alias popUpArea: popUpArea
    property int popUpClicks: 0

    width: 900
    height: 560
    color: "#f4f5f9"

    Rectangle {
        id: sideBar
        objectName: "sideBar"
        anchors.right: parent.right
        width: 300
        height: parent.height - statusBar.height
        color: "white"
        border.color: "#d9dde6"

        Text {
            x: 10
            y: 8
            text: page.stockObj
            font.pixelSize: 14
        }

        MiniChartComponent {
            id: sideBarChart
            y: 30
            width: parent.width
            height: 180
            obj: page.stockObj
        }
    }

    Rectangle {
        id: popUp
        objectName: "statusBarPopUp"
        x: 20
        y: statusBar.y - height
        width: 300
        height: 200
        color: "white"
        border.color: "#aec1da"

        MiniChartComponent {
            id: statusBarChart
            anchors.fill: parent
            anchors.margins: 1
            obj: page.indexObj
        }

        MouseArea {
            id: popUpArea
            anchors.fill: parent
            onClicked: page.popUpClicks += 1
        }
    }

    Rectangle {
        id: statusBar
        anchors.bottom: parent.bottom
        width: parent.width
        height: 28
        color: "#e9ecf2"

        Text {
            x: 30
            anchors.verticalCenter: parent.verticalCenter
            text: page.indexObj
            font.pixelSize: 13
        }
    }
}
