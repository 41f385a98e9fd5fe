import QtQuick 2.0

// The K, D and J lines of the stochastic oscillator.
IndicatorChart {
    objectName: "kdjChart"
    tabTitle: "KDJ"
    name: "KDJ"
    parameter: "N=9,M1=3,M2=3"
    rangeJieGuoField: [0, 1, 2]
    topComponentModel: [
        { text: "KDJ(9，3，3)", color: textColor },
        { text: "K：" + valueText(0, 3), color: theme.kdjChartKColor },
        { text: "D：" + valueText(1, 3), color: theme.kdjChartDColor },
        { text: "J：" + valueText(2, 3), color: theme.kdjChartJColor }
    ]

    function _redraw() {
        figureData = []
        var placed = placedRows()
        drawLines(placed.rows, placed.xs, [0, 1, 2],
                  [theme.kdjChartKColor, theme.kdjChartDColor, theme.kdjChartJColor])
    }
}
