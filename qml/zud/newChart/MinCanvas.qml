import QtQuick 2.0
import "../util"

// The minute screen of the detail page: price, minute volume, the double-breakout overlay and
// the minute DDX of one instrument over one to six days, its display menu and its keys.
BaseCanvas {
    id: minCanvas

    property string obj: ""
    property var stock: StockUtil.stock.createObject(minCanvas)
    property var showMenuItems: [
        { text: "十字线", checked: enableCrossline,
          triggered: function () { minCanvas._enableCrossline = !minCanvas._enableCrossline } },
        { text: "集合竞价", checked: minChart.auction,
          triggered: function () { minChart.auction = !minChart.auction } }
    ]
    property alias minChart: minChart
    property alias volChart: volChart
    property alias ttChart: ttChart
    property alias ddxChart: ddxChart

    Keys.onPressed: {
        switch (event.key) {
        case Qt.Key_Up:
            minChart.lessData()
            event.accepted = true
            break
        case Qt.Key_Down:
            minChart.moreData()
            event.accepted = true
            break
        }
    }

    MinChart {
        id: minChart
    }
    VOLChart {
        id: volChart

        property real _previousPrice: 0

        chartData: minChart.chartData

        // A minute is up when its price (0 without one) is at least the minute before it's.
        function isUp(data) {
            if (data === chartData[0])
                _previousPrice = 0
            var price = Number(data.ChengJiaoJia) || 0
            var up = price >= _previousPrice
            _previousPrice = price
            return up
        }
    }
    MinTTChart {
        id: ttChart
    }
    MinDDXChart {
        id: ddxChart
    }
}
