import QtQuick 2.0
import "../js/Util.js" as Util

// Volume bars, or vertical lines while bars are narrow, coloured like their candles.
BaseChart {
    id: vol

    property var stock: canvas ? canvas.stock : null
    property real bottomY: 0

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
        for (var i = 0; i < rows.length; ++i)
            max = Math.max(max, Number(rows[i].ChengJiaoLiang) || 0)
        return [max * 1.1, 0]
    }

    function getYTickLabel(value) {
        var unit = stock && stock.volumeUnit ? stock.volumeUnit : 100
        return Util.formatStockText(value / unit, 2, "万/亿")
    }

    function _push(figure) {
        figureData.push(figure)
        canvas.draw(figure)
    }

    function _height(y) {
        var h = bottomY - y
        if (y - Math.floor(y) >= 0.5 && h - Math.floor(h) >= 0.5)
            h += 1
        return h
    }

    function drawVOL(time, volume, up, width) {
        var y = yAxis.getY(volume)
        var h = _height(y)
        if (!(h > 0))
            return
        var color = String(up ? upColor : downColor)
        _push({ name: "Rect", x: xAxis.getLeftX(time), y: bottomY, width: width, height: -h,
                strokeStyle: color, fillStyle: up ? "#ffffff" : color,
                lineWidth: defaultLineWidth })
    }

    function drawVOLLine(time, volume, up) {
        var y = yAxis.getY(volume)
        if (!(_height(y) > 0))
            return
        var x = xAxis.getCenterX(time)
        _push({ name: "Line", x1: x, y1: y, x2: x, y2: bottomY, lineWidth: defaultLineWidth,
                style: String(up ? upColor : downColor) })
    }

    function _redraw() {
        figureData = []
        var rows = chartData || []
        var width = xAxis.getWidth()
        var k = Math.floor(1 / (2 * width * canvas.devicePixelRatio)) + 1
        if (!isFinite(k))
            k = 1
        bottomY = yAxis.getY(0)
        for (var i = 0; i < rows.length; ++i) {
            var row = rows[i]
            if (row.lastClose)
                continue
            row.lastClose = i > 0 ? Number(rows[i - 1].ShouPanJia) || 0 : 0
            row.isUp = isUp(row, Number(row.KaiPanJia), Number(row.ShouPanJia), row.lastClose)
        }
        for (var s = 0; s < rows.length; s += k) {
            var pick = rows[s]
            var end = Math.min(rows.length, s + k)
            for (var j = s + 1; j < end; ++j) {
                if ((Number(rows[j].ChengJiaoLiang) || 0) > (Number(pick.ChengJiaoLiang) || 0))
                    pick = rows[j]
            }
            var volume = Number(pick.ChengJiaoLiang) || 0
            if (width > 4)
                drawVOL(pick.ShiJian, volume, pick.isUp, width)
            else
                drawVOLLine(pick.ShiJian, volume, pick.isUp)
        }
    }
}
