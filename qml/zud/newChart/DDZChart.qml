import QtQuick 2.0

// Big-order difference: a band between the value and the value plus its width, coloured by
// the value's sign and split where the sign changes.
IndicatorChart {
    property bool close: false

    objectName: "ddzChart"
    name: "DDZ"
    topComponentModel: [
        { text: "DDZ", color: textColor },
        { text: "DDZ：" + valueText(0, 3), color: column(indexData, 0) > 0 ? upColor : downColor }
    ]

    function getRange() {
        var rows = _filtered()
        var max = Number.MIN_VALUE
        var min = Number.MAX_VALUE
        for (var i = 0; i < rows.length; ++i) {
            var value = column(rows[i], 0)
            var other = value + column(rows[i], 1)
            if (isNaN(value))
                continue
            max = Math.max(max, value)
            min = Math.min(min, value)
            if (!isNaN(other)) {
                max = Math.max(max, other)
                min = Math.min(min, other)
            }
        }
        return [max, min]
    }

    function getYTicks(max, min, yOffset, height, minHeightPerTick) {
        return [{ position: yOffset + height * max / (max - min), value: 0, label: "0.00" }]
    }

    function _piece(a, b, color) {
        _push({ name: "Path", points: [[a.x, a.y1], [b.x, b.y1], [b.x, b.y2], [a.x, a.y2]],
                lineWidth: 1, strokeStyle: String(color), fillStyle: String(color) })
    }

    // The band as its pieces: {from, to, color}, each end {x, y1, y2}.
    function bandPieces(points, slot) {
        var pieces = []
        if (points.length === 0)
            return pieces
        var colorOf = function (p) { return p.value > 0 ? upColor : downColor }
        var first = points[0]
        pieces.push({ from: { x: first.x - slot / 2, y1: first.y1, y2: first.y2 }, to: first,
                      color: colorOf(first) })
        for (var i = 1; i < points.length; ++i) {
            var prev = points[i - 1]
            var cur = points[i]
            if (prev.value * cur.value >= 0) {
                pieces.push({ from: prev, to: cur, color: colorOf(cur) })
            } else {
                var middle = { x: cur.x - slot / 2, y1: (prev.y1 + cur.y1) / 2,
                               y2: (prev.y2 + cur.y2) / 2 }
                pieces.push({ from: prev, to: middle, color: colorOf(prev) })
                pieces.push({ from: middle, to: cur, color: colorOf(cur) })
            }
        }
        var last = points[points.length - 1]
        pieces.push({ from: last, to: { x: last.x + slot / 2, y1: last.y1, y2: last.y2 },
                      color: colorOf(last) })
        return pieces
    }

    function _redraw() {
        figureData = []
        var rows = chartData || []
        var points = []
        for (var i = 0; i < rows.length; ++i) {
            var x = xAxis.getCenterX(rows[i].ShiJian)
            var value = column(rows[i], 0)
            var y1 = yAxis.getY(value)
            var y2 = yAxis.getY(value + (column(rows[i], 1) || 0))
            if (isNaN(x) || isNaN(y1) || isNaN(y2))
                continue
            points.push({ x: x, y1: y1, y2: y2, value: value })
        }
        var pieces = bandPieces(points, xAxis.pixelPer)
        for (var p = 0; p < pieces.length; ++p)
            _piece(pieces[p].from, pieces[p].to, pieces[p].color)
    }
}
