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

        // The earlier days' marks as last recorded: the list, what it was recorded for and
        // its figures.
        property var _earlier: ({ id: 0, key: null, figures: [] })

        chartData: minChart.chartData

        // The labels follow the range, the plot band and the volume unit.
        function yTicksKey() {
            return [stock && stock.volumeUnit ? stock.volumeUnit : 100]
        }

        // The rows are the time axis's slots in order; the loop runs in the script library.
        // A push changes the current day only: while the earlier days and the scales stay,
        // their marks are painted from the list kept for them.
        function _redraw() {
            figureData = []
            bottomY = yAxis.getY(0)
            var axis = yAxis
            var rows = chartData || []
            var days = minChart._chartData || []
            var o = {
                left: canvas.leftYAxisWidth, per: xAxis.pixelPer, width: xAxis.getWidth(),
                ratio: canvas.devicePixelRatio, max: axis.max, span: axis.max - axis.min,
                height: axis.height, top: axis.yOffset, bottom: bottomY, up: String(upColor),
                down: String(downColor), lineWidth: defaultLineWidth, figures: figureData,
                draw: ChartContext.painter(canvas)
            }
            var step = MinuteMath.volumeStep(o)
            var earlier = days.length > 1 ? rows.length - days[days.length - 1].length : 0
            var split = Math.floor(Math.max(0, earlier) / step) * step
            var kept = _earlier
            var key = [o.left, o.per, o.width, o.ratio, o.max, o.span, o.height, o.top, o.bottom,
                       o.up, o.down, o.lineWidth, split, rows.length]
                    .concat(days.slice(0, days.length - 1))
            if (split > 0 && kept.id > 0 && _nativeLists.indexOf(kept.id) >= 0
                    && _sameKey(key, kept.key)) {
                canvas._reuseList(kept.id)
                Array.prototype.push.apply(figureData, kept.figures)
            } else if (split > 0) {
                MinuteMath.volumeFigures(rows, o, 0, split)
                _earlier = { id: canvas._keepPiece(kept.id), key: key, figures: figureData.slice() }
            } else {
                _earlier = { id: 0, key: null, figures: [] }
            }
            MinuteMath.volumeFigures(rows, o, split, rows.length)
        }
    }
    MinTTChart {
        id: ttChart
    }
    MinDDXChart {
        id: ddxChart
    }
}
