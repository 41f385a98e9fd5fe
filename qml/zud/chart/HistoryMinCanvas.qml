import QtQuick 2.9
import QtQuick.Layouts 1.1
import "./"
import "../controls"
import "../util"
import "../js/DateUtil.js" as DateUtil

// The minute chart and volumes of one past day for the K-line screen's instrument, opened,
// moved and closed through the parameters the K-line screen hands to the page.
BaseCanvas {
    id: historyMin

    property var historyMinParams: null
    property int leftSpace: 40
    property int rightSpace: 40
    property int fontSize: 10
    property var stock: StockUtil.stock.createObject(historyMin)
    property bool hasData: false
    property string title: ""
    property QtObject minDataProvider: HistoryMinChartDataProvider {}
    readonly property alias panel: panel

    obj: historyMinParams && historyMinParams.obj ? String(historyMinParams.obj) : ""
    visible: !!historyMinParams && hasData

    // Closes through the K-line screen when it gave parameters, else here.
    function close() {
        if (historyMinParams && typeof historyMinParams.close === "function")
            historyMinParams.close()
        else
            hasData = false
    }

    function _load(params) {
        minDataProvider.cancel()
        if (!params || typeof params !== "object") {
            hasData = false
            return
        }
        minDataProvider.obj = params.obj ? String(params.obj) : ""
        minDataProvider.date = params.date ? String(params.date) : ""
        minDataProvider.lastClose = Number(params.lastClose) > 0 ? Number(params.lastClose) : 0
        minDataProvider.query()
    }

    onHistoryMinParamsChanged: _load(historyMinParams)

    // Beneath everything of the pop-up: a press that nothing in it takes ends here, after the
    // click-to-focus, and never reaches the screen beneath, which would take the focus back.
    MouseArea {
        z: -1
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
    }

    Connections {
        target: historyMin.minDataProvider
        function onSuccess(data) {
            if (!data)
                return
            historyMin.hasData = true
            historyMin.title = historyMin.stock.name + " " + DateUtil.moment(
                        historyMin.minDataProvider.date, "YYYYMMDD").format("YYYY/MM/DD dddd")
        }
        function onError(error) { historyMin.close() }
    }

    Panel {
        id: panel
        anchors.fill: parent
        leftBorder: 1
        rightBorder: 1
        topBorder: 1
        bottomBorder: 1

        function onClickMiniButton() {
            historyMin.close()
        }

        header: Component {
            Item {
                Text {
                    objectName: "title"
                    textFormat: Text.PlainText
                    x: 10
                    height: parent.height
                    color: "#294683"
                    text: historyMin.title
                }
            }
        }

        content: Component {
            BaseChartContainer {
                id: container

                Component.onCompleted: historyMin.chartContainer = container

                MinChart {
                    id: minChart
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    leftSpace: historyMin.leftSpace
                    rightSpace: historyMin.rightSpace
                    fontSize: historyMin.fontSize
                    stock: historyMin.stock
                    index: ["SH000001", "SZ399001", "SZ399006"].indexOf(historyMin.obj) >= 0
                    mini: false
                    dataProvider: historyMin.minDataProvider
                }

                MinVOLChart {
                    Layout.fillWidth: true
                    Layout.preferredHeight: container.height / 3
                    leftSpace: historyMin.leftSpace
                    rightSpace: historyMin.rightSpace
                    fontSize: historyMin.fontSize
                    stock: historyMin.stock
                    xAxis: minChart.xAxis
                    dataProvider: historyMin.minDataProvider
                }
            }
        }
    }
}
