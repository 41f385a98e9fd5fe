import QtQuick 2.0

// Six moving averages of the close, drawn over the candles.
IndicatorChart {
    id: chart

    readonly property var days: [5, 10, 20, 30, 60, 120]
    readonly property var colors: [theme.maChartMA5Color, theme.maChartMA10Color,
                                   theme.maChartMA20Color, theme.maChartMA30Color,
                                   theme.maChartMA60Color, theme.maChartMA120Color]

    objectName: "maChart"
    chartType: chart_type_attach
    tabTitle: "MA"
    name: "MA"
    parameter: "P1=5,P2=10,P3=20,P4=30,P5=60,P6=120"
    rangeJieGuoField: [0, 1, 2, 3, 4, 5]
    topComponentModel: days.map(function (day, i) {
        return { text: "MA" + day + "：" + valueText(i, precision), color: colors[i] }
    })

    function _redraw() {
        figureData = []
        var placed = placedRows()
        drawLines(placed.rows, placed.xs, [0, 1, 2, 3, 4, 5], colors)
    }
}
