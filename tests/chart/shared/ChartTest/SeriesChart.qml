import QtQuick 2.0
import "qrc:/zud/newChart"

// A chart over a fixed series: `kind` "candle" (wicks and bodies), "line" (a Float64Array
// path of `field`) or "bars" (lines from `base` to `field`).
BaseChart {
    id: chart

    property var series: []
    property string kind: "line"
    property string field: "close"
    property real base: 0
    property color lineColor: "#ff8802"
    property bool indicatorChart: false
    property string tabTitle: objectName
    property bool tabVisible: true
    property int tabWidth: 60

    chartData: series

    function getRange() {
        var max = Number.MIN_VALUE
        var min = Number.MAX_VALUE
        for (var i = 0; i < series.length; ++i) {
            var row = series[i]
            max = Math.max(max, kind === "candle" ? row.high : row[field])
            min = Math.min(min, kind === "candle" ? row.low : row[field])
        }
        if (kind === "bars")
            min = Math.min(min, base)
        return [max, min]
    }

    function getYTickLabel(value) {
        return Number(value).toFixed(2)
    }

    function getXTicks(pixelPer, xOffset) {
        var ticks = []
        for (var i = 0; i < series.length; i += 20)
            ticks.push({ position: xOffset + (i + 0.5) * pixelPer, label: "D" + i })
        return ticks
    }

    function getXTickLabel(time, detail) {
        return "T" + time
    }

    function _redraw() {
        figureData = []
        var points = new Float64Array(2 * series.length)
        for (var i = 0; i < series.length; ++i) {
            var row = series[i]
            var x = xAxis.getCenterX(null, i)
            var figures = []
            if (kind === "candle") {
                var color = row.close >= row.open ? upColor : downColor
                figures.push({ name: "Line", x1: x, y1: yAxis.getY(row.high), x2: x,
                               y2: yAxis.getY(row.low), lineWidth: 1, style: color })
                var top = yAxis.getY(Math.max(row.open, row.close))
                figures.push({ name: "Rect", x: x - xAxis.getWidth() / 2, y: top,
                               width: xAxis.getWidth(),
                               height: yAxis.getY(Math.min(row.open, row.close)) - top,
                               strokeStyle: color,
                               fillStyle: row.close >= row.open ? "white" : color,
                               lineWidth: 1 })
            } else if (kind === "bars") {
                figures.push({ name: "Line", x1: x, y1: yAxis.getY(base), x2: x,
                               y2: yAxis.getY(row[field]), lineWidth: 1,
                               style: row[field] >= base ? upColor : downColor })
            }
            points[2 * i] = x
            points[2 * i + 1] = yAxis.getY(row[field])
            for (var k = 0; k < figures.length; ++k) {
                figureData.push(figures[k])
                canvas.draw(figures[k])
            }
        }
        if (kind === "line") {
            var path = { name: "Path", points: points, lineWidth: 1, strokeStyle: lineColor }
            figureData.push(path)
            canvas.draw(path)
        }
    }
}
