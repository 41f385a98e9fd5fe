import QtQuick 2.0

// Big-order trend: DDX bars with its three averages.
IndicatorChart {
    id: ddx

    property var lineColors: [theme.ddxChart1Color, theme.ddxChart2Color, theme.ddxChart3Color]
    property string label: "DDX"

    objectName: "ddxChart"
    name: "DDX"
    rangeJieGuoField: [0, 1, 2, 3]
    topComponentModel: [
        { text: label + "(60, 5, 10)", color: textColor },
        { text: label + "：" + valueText(0, 3),
          color: column(indexData, 0) > 0 ? upColor : downColor },
        { text: label + "1：" + valueText(1, 3), color: lineColors[0] },
        { text: label + "2：" + valueText(2, 3), color: lineColors[1] },
        { text: label + "3：" + valueText(3, 3), color: lineColors[2] }
    ]

    function _redraw() {
        figureData = []
        var placed = placedRows()
        var width = xAxis.getWidth()
        var zero = yAxis.getY(0)
        for (var i = 0; i < placed.rows.length; ++i) {
            var value = column(placed.rows[i], 0)
            var y = yAxis.getY(value)
            if (isNaN(y))
                continue
            var color = value > 0 ? upColor : downColor
            var x = placed.xs[i]
            if (width > 4)
                _push(getRectFigure(x - width / 2, zero, width, y, 1, color,
                                    value > 0 ? "#ffffff" : color))
            else
                _push(getLineFigure(x, zero, width, y, 1, color))
        }
        drawLines(placed.rows, placed.xs, [1, 2, 3], lineColors)
    }
}
