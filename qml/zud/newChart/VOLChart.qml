import QtQuick 2.0
import "ChartContext.js" as ChartContext
import "../js/Util.js" as Util

// Volume bars, or vertical lines while bars are narrow, coloured like their candles.
BaseChart {
    id: vol

    property var stock: canvas ? canvas.stock : null
    property real bottomY: 0
    // The rows' numbers for the surface, kept while the window holds the same rows in the same
    // places on the same slots.
    property var _volumeTable: null

    objectName: "volChart"
    topComponent: null

    function isUp(data, open, close, lastClose) {
        if (open !== close)
            return close > open
        return close > lastClose
    }

    function getRange() {
        var rows = chartData || []
        var max = Number.MIN_VALUE
        for (var i = 0; i < rows.length; ++i) {
            var volume = +rows[i].ChengJiaoLiang || 0
            if (volume > max)
                max = volume
        }
        return [max * 1.1, 0]
    }

    function getYTickLabel(value) {
        var unit = stock && stock.volumeUnit ? stock.volumeUnit : 100
        return Util.formatStockText(value / unit, 2, "万/亿")
    }

    function _pass() {
        var axis = yAxis
        var max = axis.max
        var span = axis.max - axis.min
        var height = axis.height
        var top = axis.yOffset
        return { figures: figureData, host: canvas, draw: ChartContext.painter(canvas),
                 up: String(upColor), down: String(downColor),
                 lineWidth: defaultLineWidth, bottom: bottomY,
                 y: function (value) { return height * (max - value) / span + top } }
    }

    function _height(y, bottom) {
        var h = bottom - y
        if (y - Math.floor(y) >= 0.5 && h - Math.floor(h) >= 0.5)
            h += 1
        return h
    }

    function _bar(pass, left, volume, up, width) {
        var y = pass.y(volume)
        var h = _height(y, pass.bottom)
        if (!(h > 0))
            return
        var color = up ? pass.up : pass.down
        var figure = { name: "Rect", x: left, y: pass.bottom, width: width, height: -h,
                       strokeStyle: color, fillStyle: up ? "#ffffff" : color,
                       lineWidth: pass.lineWidth }
        pass.figures.push(figure)
        pass.draw(figure)
    }

    function _line(pass, x, volume, up) {
        var y = pass.y(volume)
        if (!(_height(y, pass.bottom) > 0))
            return
        var figure = { name: "Line", x1: x, y1: y, x2: x, y2: pass.bottom,
                       lineWidth: pass.lineWidth, style: up ? pass.up : pass.down }
        pass.figures.push(figure)
        pass.draw(figure)
    }

    function drawVOL(time, volume, up, width) {
        _bar(_pass(), xAxis.getLeftX(time), volume, up, width)
    }

    function drawVOLLine(time, volume, up) {
        _line(_pass(), xAxis.getCenterX(time), volume, up)
    }

    // Volume, direction and slot of each row for the surface, which builds the bars.
    function _volumeValues(rows, slots) {
        var kept = _volumeTable
        if (kept && kept.slots === slots && _sameRows(kept.rows, rows))
            return kept.values
        var values = new Float64Array(3 * rows.length)
        for (var i = 0; i < rows.length; ++i) {
            var row = rows[i]
            if (!row.lastClose) {
                row.lastClose = i > 0 ? Number(rows[i - 1].ShouPanJia) || 0 : 0
                row.isUp = isUp(row, Number(row.KaiPanJia), Number(row.ShouPanJia),
                                row.lastClose)
            }
            var slot = slots[row.ShiJian]
            values[3 * i] = +row.ChengJiaoLiang || 0
            values[3 * i + 1] = row.isUp ? 1 : 0
            values[3 * i + 2] = slot === undefined ? NaN : slot
        }
        _volumeTable = { rows: rows, slots: slots, values: values }
        return values
    }

    function _redraw() {
        figureData = []
        var rows = chartData || []
        var width = xAxis.getWidth()
        var slots = xAxis.timeMap
        var k = Math.floor(1 / (2 * width * canvas.devicePixelRatio)) + 1
        if (!isFinite(k))
            k = 1
        bottomY = yAxis.getY(0)
        var values = _volumeValues(rows, slots)
        var y = yAxis
        _useNativeFigures([canvas.surface.storeVolume(values.buffer, {
            max: y.max, min: y.min, height: y.height, top: y.yOffset,
            ratio: canvas.devicePixelRatio, left: canvas.leftYAxisWidth, per: xAxis.pixelPer,
            width: width, k: k, lineWidth: defaultLineWidth, bottom: bottomY,
            up: String(upColor), down: String(downColor)
        })])
    }
}
