import QtQuick 2.0
import "./"
import "../js/Util.js" as Util

// The volume chart base: volumes from zero up, as bars or as vertical lines per slot.
BaseChart {
    id: volChart

    property bool rectChart: true

    showYAxis: true

    function _has(value) {
        return value !== undefined && value !== null && value !== "" && isFinite(Number(value))
    }

    function getYTickLabel(value) {
        var unit = volumeUnit > 0 ? volumeUnit : 1
        return Util.formatStockText(value / unit, 2, "万/亿", false)
    }

    function drawBackground() {
        var xTicks = xAxis ? xAxis.ticks : []
        for (var i = 0; i < xTicks.length; ++i)
            drawXAxisGridLine(xTicks[i].position)
        var yTicks = yAxis ? yAxis.ticks : []
        for (var k = 0; k < yTicks.length; ++k)
            drawYAxisGridLine(yTicks[k].position)
        drawYAxisGridLine(chartHeight - bottomSpace)
        drawLine(leftSpace, 0, chartWidth - rightSpace, 0, 2, "#aec1da")
    }

    // The mark of one volume at the slot of `time`.
    function drawVolume(time, volume, isUp) {
        var y = yAxis.getY(volume)
        var bottom = chartHeight - bottomSpace
        if (!(bottom > y))
            return
        var color = isUp ? upColor : downColor
        if (rectChart) {
            var left = xAxis.getLeftX(time)
            drawRect(left, y, xAxis.getWidth(), bottom - y, color, isUp ? null : color)
        } else {
            var x = xAxis.getCenterX(time)
            drawLine(x, y, x, bottom, 1, color)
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
