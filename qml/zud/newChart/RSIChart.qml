import QtQuick 2.0

// Three relative strength lines.
IndicatorChart {
    objectName: "rsiChart"
    tabTitle: "RSI"
    name: "RSI"
    parameter: "N1=6,N2=12,N3=24"
    rangeJieGuoField: [0, 1, 2]
    topComponentModel: [
        { text: "RSI(6, 12, 24)", color: textColor },
        { text: "RSI1：" + valueText(0, 3), color: theme.rsiChart1Color },
        { text: "RSI2：" + valueText(1, 3), color: theme.rsiChart2Color },
        { text: "RSI3：" + valueText(2, 3), color: theme.rsiChart3Color }
    ]

    function _redraw() {
        figureData = []
        var placed = placedRows()
        drawLines(placed.rows, placed.xs, [0, 1, 2],
                  [theme.rsiChart1Color, theme.rsiChart2Color, theme.rsiChart3Color])
    }
}
