import QtQuick 2.0
import "../util"
import "ChartContext.js" as ChartContext
import "MinuteMath.js" as MinuteMath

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

        chartData: minChart.chartData

        // The rows are the time axis's slots in order; the loop runs in the script library.
        function _redraw() {
            figureData = []
            bottomY = yAxis.getY(0)
            var axis = yAxis
            MinuteMath.volumeFigures(chartData || [], {
                left: canvas.leftYAxisWidth, per: xAxis.pixelPer, width: xAxis.getWidth(),
                ratio: canvas.devicePixelRatio, max: axis.max, span: axis.max - axis.min,
                height: axis.height, top: axis.yOffset, bottom: bottomY, up: String(upColor),
                down: String(downColor), lineWidth: defaultLineWidth, figures: figureData,
                draw: ChartContext.painter(canvas)
            })
        }
    }
    MinTTChart {
        id: ttChart
    }
    MinDDXChart {
        id: ddxChart
    }
}
