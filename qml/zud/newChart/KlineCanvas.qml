import QtQuick 2.0
import "../util"
import "../js/DateUtil.js" as DateUtil

// The K-line screen: candles, volume and the indicator charts of one instrument in one period,
// the display menu items, the screen's keys and the parameters of the history-minute pop-up.
BaseCanvas {
    id: klineCanvas

    property string obj: ""
    property string period: ""
    property int split: 1
    property var stock: StockUtil.stock.createObject(klineCanvas)
    property var historyMinParams
    property var showMenuItems: [
        { text: "十字线", checked: enableCrossline,
          triggered: function () { klineCanvas._enableCrossline = !klineCanvas._enableCrossline } },
        { text: "除权", checked: split !== 1,
          triggered: function () { klineCanvas.split = klineCanvas.split === 1 ? 0 : 1 } }
    ]
    property alias klineChart: klineChart
    property alias volChart: volChart
    property alias maChart: maChart
    property alias tsChart: tsChart
    property alias ddeChart: ddeChart
    property alias macdChart: macdChart
    property alias kdjChart: kdjChart
    property alias rsiChart: rsiChart

    function showHistoryMin() {
        var axis = klineChart.xAxis
        var time = axis.mouseXData
        var rows = klineChart.dataProvider.chartData || []
        // No row, no close before it: 0.
        var lastClose = klineChart.lastCloseAt(rows, axis.mouseIndex)
        if (period === "1day" && time > 0 && lastClose) {
            historyMinParams = {
                obj: obj,
                date: DateUtil.moment(time * 1000).format("YYYYMMDD"),
                lastClose: lastClose,
                close: function () { klineCanvas.historyMinParams = null }
            }
        } else {
            historyMinParams = null
        }
    }

    function afterLeftPressed(event) {
        if (historyMinParams)
            showHistoryMin()
    }

    function afterRightPressed(event) {
        if (historyMinParams)
            showHistoryMin()
    }

    function beforeEscapePressed(event) {
        if (!historyMinParams)
            return true
        historyMinParams = null
        event.accepted = true
        return false
    }

    onVisibleChanged: historyMinParams = null
    onObjChanged: historyMinParams = null
    onSplitChanged: historyMinParams = null
    onPeriodChanged: historyMinParams = null

    Keys.onPressed: {
        switch (event.key) {
        case Qt.Key_Up:
            klineChart.xAxis.lessData()
            event.accepted = true
            break
        case Qt.Key_Down:
            klineChart.xAxis.moreData()
            event.accepted = true
            break
        case Qt.Key_Space:
            showHistoryMin()
            event.accepted = true
            break
        case Qt.Key_F11:
            split = split === 1 ? 0 : 1
            event.accepted = true
            break
        }
    }

    KlineChart {
        id: klineChart
    }
    VOLChart {
        id: volChart
        dataProvider: klineChart.dataProvider
    }
    MAChart {
        id: maChart
        tabTitle: "MA(主图)"
    }
    TSChart {
        id: tsChart
        tabTitle: "九转指标(主图)"
        tabWidth: 120
    }
    DDEChart {
        id: ddeChart
    }
    MACDChart {
        id: macdChart
    }
    KDJChart {
        id: kdjChart
    }
    RSIChart {
        id: rsiChart
    }

    Component.onCompleted: indicatorTabBar.checkedTabs = [maChart]
}
