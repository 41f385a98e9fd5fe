import QtQuick 2.0
import "./"
import "../js/Util.js" as Util
import "ChartMath.js" as ChartMath

// The volume chart base: volumes from zero up, as bars or as vertical lines per slot.
BaseChart {
    id: volChart

    property bool rectChart: true

    showYAxis: true

    function keptKeyExtras() {
        return [volumeUnit]
    }

    function getYTickLabel(value) {
        var unit = volumeUnit > 0 ? volumeUnit : 1
        return Util.formatStockText(value / unit, 2, "万/亿", false)
    }

    function drawBackground() {
        var c = ctx
        var snap = devicePixelRatio === 1
        var grid = String(gridLineColor)
        var width = gridLineWidth
        var top = topSpace
        var bottom = chartHeight - bottomSpace
        var left = leftSpace
        var right = chartWidth - rightSpace
        var xTicks = xAxis ? xAxis.ticks : []
        for (var i = 0; i < xTicks.length; ++i)
            ChartMath.line(c, xTicks[i].position, top, xTicks[i].position, bottom, width, grid,
                           snap)
        var yTicks = yAxis ? yAxis.ticks : []
        for (var k = 0; k < yTicks.length; ++k)
            ChartMath.line(c, left, yTicks[k].position, right, yTicks[k].position, width, grid,
                           snap)
        ChartMath.line(c, left, bottom, right, bottom, width, grid, snap)
        ChartMath.line(c, left, 0, right, 0, 2, "#aec1da", snap)
    }

    // The volume marks of the records of `data` under `times` (one slot per time), each from
    // its volume down to the plot's bottom edge in the rise or fall colour of its isUp: bars,
    // hollow when rising, or without rectChart 1-px lines gathered by colour into two strokes.
    function drawVolumes(data, times) {
        var range = yAxis.range
        var bottom = chartHeight - bottomSpace
        if (!rectChart) {
            var lines = ChartMath.volumeSegments(data, times, xAxis.leftSpace, xAxis.pixelPer,
                                                 range[0], range[0] - range[1], yAxis.topSpace,
                                                 yAxis.height, bottom)
            drawSegments(lines.up, lines.ups, upColor, 1)
            drawSegments(lines.down, lines.downs, downColor, 1)
            return
        }
        var width = xAxis.getWidth()
        for (var i = 0; i < times.length; ++i) {
            var record = data[times[i]]
            if (!record || !ChartMath.present(record.ChengJiaoLiang))
                continue
            var y = yAxis.getY(record.ChengJiaoLiang)
            if (!(bottom > y))
                continue
            var color = record.isUp ? upColor : downColor
            drawRect(xAxis.getLeftX(times[i]), y, width, bottom - y, color,
                     record.isUp ? null : color)
        }
    }

    function drawYAxisTicks() {
        var ticks = yAxis ? yAxis.ticks : []
        for (var i = 0; i < ticks.length; ++i) {
            var label = getYTickLabel(ticks[i].value)
            var y = ticks[i].position + fontSize / 2
            if (leftSpace !== 0)
                drawTextAlignRight(label, leftSpace - 10, y, fontSize, tickColor)
            if (rightSpace !== 0)
                drawText(label, chartWidth - rightSpace + 10, y, fontSize, tickColor)
        }
    }
}
