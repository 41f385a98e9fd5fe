import QtQuick 2.0
import QtQuick.Layouts 1.1
import "./"
import "../util"

// The mini intraday chart: price (or lead) line over minute volumes, for display only. It takes
// no focus and eats left clicks, so a press on it moves nothing beneath.
BaseCanvas {
    id: minCanvas

    property bool mini: true
    property int leftSpace: 30
    property int rightSpace: 0
    property int fontSize: 10
    property var stock: StockUtil.stock.createObject(minCanvas)
    readonly property bool index: ["SH000001", "SZ399001", "SZ399006"].indexOf(obj) >= 0
    readonly property alias minChart: minChart
    readonly property alias volumeChart: volumeChart
    // Held by a property, outside the visual tree: the provider follows its charts' visibility
    // itself.
    property QtObject minDataProvider: MinChartDataProvider {
        params: ({ obj: minCanvas.obj })
    }

    focusAvailable: false
    chartContainer: container

    MouseArea {
        objectName: "clickEater"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onPressed: mouse.accepted = true
    }

    BaseChartContainer {
        id: container
        anchors.fill: parent

        MultiplateChart {
            id: composite
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 100
            z: 100
            leftSpace: minCanvas.leftSpace
            rightSpace: minCanvas.rightSpace
            fontSize: minCanvas.fontSize
            stock: minCanvas.stock
            xAxis: minChart.xAxis

            MinChart {
                id: minChart
                stock: minCanvas.stock
                mini: minCanvas.mini
                leftSpace: minCanvas.leftSpace
                rightSpace: minCanvas.rightSpace
                fontSize: minCanvas.fontSize
                index: minCanvas.index
                dataProvider: minDataProvider
            }
        }

        MinVOLChart {
            id: volumeChart
            Layout.fillWidth: true
            Layout.preferredHeight: container.chartHeightPer
            leftSpace: minCanvas.leftSpace
            rightSpace: minCanvas.rightSpace
            fontSize: minCanvas.fontSize
            xAxis: minChart.xAxis
            stock: minCanvas.stock
            bottomSpace: showXAxis ? fontSize + 4 : 0
            dataProvider: minDataProvider
        }
    }
}
