import QtQuick 2.0

// MACD bars around 0 with the DIFF and DEA lines, on a range symmetric around 0.
IndicatorChart {
    id: chart

    objectName: "macdChart"
    tabTitle: "MACD"
    name: "MACD"
    parameter: "SHORT=12,LONG=26,M=9"
    rangeJieGuoField: [0, 1, 2]
    topComponentModel: [
        { text: "MACD(12，26，9)", color: textColor },
        { text: "MACD：" + valueText(2, 3),
          color: column(indexData, 2) > 0 ? upColor : downColor },
        { text: "DIFF：" + valueText(0, 3), color: theme.macdChartDIFFColor },
        { text: "DEA：" + valueText(1, 3), color: theme.macdChartDEAColor }
    ]

    function getRange() {
        return getRangeAbsMax()
    }

    function getYTicks(max, min, yOffset, height, minHeightPerTick) {
        return getYTicksAbsMax(max, min, yOffset, height, minHeightPerTick)
    }

    function _redraw() {
        figureData = []
        var placed = placedRows()
        var table = _tableOf(placed.rows, [2])
        var y = yAxis
        _useNativeFigures([canvas.surface.storeTableBars(_bufferOf(placed.xs), table.values,
                                                         table.rows, {
            max: y.max, min: y.min, height: y.height, top: y.yOffset,
            ratio: canvas.devicePixelRatio, lineWidth: defaultLineWidth,
            up: String(upColor), down: String(downColor), width: table.width, columns: [2]
        })])
        drawLines(placed.rows, placed.xs, [0, 1],
                  [theme.macdChartDIFFColor, theme.macdChartDEAColor])
    }
}
