import QtQuick 2.0
import "ChartContext.js" as ChartContext

// The DDX of each minute of the day with its running total, on the minute screen.
IndicatorChart {
    id: chart

    property color ddxCumColor: "#f4c537"

    objectName: "minDdxChart"
    tabTitle: "分时DDX"
    name: "DDXMIN"
    period: "min"
    split: undefined
    availability: (obj.indexOf("SH") === 0 || obj.indexOf("SZ") === 0) && !!stock
                  && stock.type === 1
    rangeJieGuoField: [0, 1]
    topComponentModel: [
        { text: "DDX(60, 5, 10)", color: textColor },
        { text: "DDX：" + valueText(0, 5), color: column(indexData, 0) > 0 ? upColor : downColor },
        { text: "DDX积累：" + valueText(1, 5), color: ddxCumColor }
    ]

    // The ticks follow the range and the plot band alone.
    function yTicksKey() {
        return []
    }

    // The axes' mappings are read once: this runs for every minute of the day on every push.
    function _redraw() {
        figureData = []
        var rows = chartData || []
        var width = xAxis.getWidth()
        var zero = yAxis.getY(0)
        var y = yMapper()
        var slots = xAxis.timeMap
        var left = canvas.leftYAxisWidth
        var per = xAxis.pixelPer
        var up = String(upColor)
        var down = String(downColor)
        var figures = figureData
        var draw = ChartContext.painter(canvas)
        var placedRows = []
        var xs = []
        for (var i = 0; i < rows.length; ++i) {
            var slot = slots[rows[i].ShiJian]
            if (slot === undefined || slot === null)
                continue
            var x = left + (slot + 0.5) * per
            if (isNaN(x))
                continue
            placedRows.push(rows[i])
            xs.push(x)
            var values = rows[i].JieGuo
            var raw = values ? values[0] : undefined
            var value = raw === undefined || raw === null ? NaN : Number(raw)
            var at = y(value)
            if (!value || isNaN(at))
                continue
            var color = value > 0 ? up : down
            var figure = width > 2
                    ? { name: "Rect", x: x - width / 2, y: zero, width: width, height: at - zero,
                        lineWidth: 1, strokeStyle: color, fillStyle: value > 0 ? "#ffffff" : color }
                    : { name: "Line", x1: x, y1: zero, x2: x, y2: at, lineWidth: 1, style: color }
            figures.push(figure)
            draw(figure)
        }
        drawLines(placedRows, xs, [1], [ddxCumColor])
    }

    Text {
        textFormat: Text.PlainText
        x: chart.canvas ? chart.canvas.leftYAxisWidth : 80
        y: chart.topComponentHeight
        text: "大单动向"
        color: theme.textColor
        font.family: theme.fontFamily
        font.pixelSize: theme.fontSize
    }

    Component.onCompleted: dataProvider.requestOffsetPosition = [-1, 0]
}
