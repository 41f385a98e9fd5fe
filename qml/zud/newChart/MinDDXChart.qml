import QtQuick 2.0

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

    function _redraw() {
        figureData = []
        var rows = chartData || []
        var width = xAxis.getWidth()
        var zero = yAxis.getY(0)
        var placedRows = []
        var xs = []
        for (var i = 0; i < rows.length; ++i) {
            var x = xAxis.getCenterX(rows[i].ShiJian)
            if (isNaN(x))
                continue
            placedRows.push(rows[i])
            xs.push(x)
            var value = column(rows[i], 0)
            var y = yAxis.getY(value)
            if (!value || isNaN(y))
                continue
            var color = value > 0 ? upColor : downColor
            if (width > 2)
                _push(getRectFigure(x - width / 2, zero, width, y, 1, color,
                                    value > 0 ? "#ffffff" : color))
            else
                _push(getLineFigure(x, zero, width, y, 1, color))
        }
        drawLines(placedRows, xs, [1], [ddxCumColor])
    }

    Text {
        x: chart.canvas ? chart.canvas.leftYAxisWidth : 80
        y: chart.topComponentHeight
        text: "大单动向"
        color: theme.textColor
        font.family: theme.fontFamily
        font.pixelSize: theme.fontSize
    }

    Component.onCompleted: dataProvider.requestOffsetPosition = [-1, 0]
}
