.pragma library

// The per-minute loops of the minute chart as plain functions: they run over up to 1,446 rows
// on every push, where lookups through a document's scope would cost most.

function hasPrice(row) {
    var price = row ? row.ChengJiaoJia : undefined
    if (price === undefined || price === null)
        return false
    var value = Number(price)
    return value !== 0 && !isNaN(value)
}

function present(value) {
    return value !== undefined && value !== null && value !== "" && !isNaN(Number(value))
}

// [max, min] before widening: about the previous close `close` when there is one.
function priceSpan(rows, close, isIndex, rowsOfTicks, precision, isFund) {
    var i
    if (close > 0) {
        var distance = 0
        for (i = 0; i < rows.length; ++i) {
            var row = rows[i]
            if (hasPrice(row))
                distance = Math.max(distance, Math.abs(Number(row.ChengJiaoJia) - close))
            if (isIndex && present(row.LingXianZhiBiao))
                distance = Math.max(distance, Math.abs(Number(row.LingXianZhiBiao) - close))
        }
        distance = Math.max(distance, rowsOfTicks / 2 / Math.pow(10, precision))
        if (!isFund)
            distance = Math.max(distance, close * 0.01)
        return [close + distance, close - distance]
    }
    var max = -Infinity
    var min = Infinity
    for (i = 0; i < rows.length; ++i) {
        if (!hasPrice(rows[i]))
            continue
        max = Math.max(max, Number(rows[i].ChengJiaoJia))
        min = Math.min(min, Number(rows[i].ChengJiaoJia))
    }
    return max === -Infinity ? null : [max, min]
}

// The tick walk over `rows`: [{index, candidate}] of the rows that get a tick. `starts` holds
// the first index of every shown day, `currentStart` the first index of the current day.
function tickRows(rows, starts, currentStartTime, pixelPer) {
    var n = rows.length
    var fixed = {}
    for (var d = 0; d < starts.length; ++d)
        fixed[starts[d]] = true
    fixed[n - 1] = true
    var interval = n > 300 ? 60 : 30
    var out = []
    var lastTick = -100
    var candidate = -1
    // Minutes of the hour in local time: the zone's offset is read once per day.
    var offset = 0
    for (var i = 0; i < n; ++i) {
        var time = Number(rows[i].ShiJian)
        var isFixed = fixed[i] === true
        if (isFixed)
            offset = -new Date(time * 1000).getTimezoneOffset()
        if (isFixed) {
            candidate = i
        } else if (time < currentStartTime) {
            continue
        } else if (i > 0 && time - Number(rows[i - 1].ShiJian) > 60 && i - 1 !== lastTick) {
            candidate = i - 1
        } else if (((Math.floor(time / 60) + offset) % 60 + 60) % 60 % interval === 0 || i === 0
                   || i === n - 1) {
            candidate = i
        }
        if (candidate < 0 || !(isFixed || (candidate - lastTick) * pixelPer > 50))
            continue
        out.push({ index: i, candidate: candidate })
        lastTick = candidate
    }
    return out
}

// The flat point lists of the price, lead and average lines and the bull/bear bars.
function figures(rows, left, per, y, isIndex, mini, currentStartTime, max, span) {
    var prices = []
    var leads = []
    var averages = []
    var bars = []
    for (var i = 0; i < rows.length; ++i) {
        var row = rows[i]
        var x = left + (i + 0.5) * per
        var price = row.ChengJiaoJia
        if (hasPrice(row))
            prices.push(x, y(Number(price)))
        if (isIndex && Number(row.ShiJian) >= currentStartTime) {
            if (present(row.LingXianZhiBiao))
                leads.push(x, y(Number(row.LingXianZhiBiao)))
            var bullBear = Number(row.DuoKongXian)
            if (!mini && bullBear && !isNaN(bullBear))
                bars.push(x, y(max - span * (1 - bullBear) / 2), bullBear > 0 ? 1 : 0)
        } else if (present(row.JunJia)) {
            averages.push(x, y(Number(row.JunJia)))
        }
    }
    return { prices: prices, leads: leads, averages: averages, bars: bars }
}

// The minute volume marks, as the volume chart draws them: bars (hollow when up) while wider
// than 4 px, else lines; with slots under half a device pixel the largest volume of each group.
// A row is up when its price (0 without one) is at least the price of the row before it, the
// first row comparing with 0; the result is kept on the row as isUp.
function volumeFigures(rows, o) {
    var previous = 0
    var k = Math.floor(1 / (2 * o.width * o.ratio)) + 1
    if (!isFinite(k))
        k = 1
    var scale = o.height / o.span
    for (var s = 0; s < rows.length; s += k) {
        var pick = s
        var end = Math.min(rows.length, s + k)
        var volume = 0
        for (var j = s; j < end; ++j) {
            var row = rows[j]
            var price = +row.ChengJiaoJia || 0
            var rising = price >= previous
            if (row.isUp !== rising)
                row.isUp = rising
            previous = price
            var v = +row.ChengJiaoLiang || 0
            if (j === s || v > volume) {
                pick = j
                volume = v
            }
        }
        var y = scale * (o.max - volume) + o.top
        var h = o.bottom - y
        if (y - Math.floor(y) >= 0.5 && h - Math.floor(h) >= 0.5)
            h += 1
        if (!(h > 0))
            continue
        var up = rows[pick].isUp
        var color = up ? o.up : o.down
        var x = o.left + (pick + 0.5) * o.per
        var figure = o.width > 4
                ? { name: "Rect", x: x - o.width / 2, y: o.bottom, width: o.width, height: -h,
                    strokeStyle: color, fillStyle: up ? "#ffffff" : color,
                    lineWidth: o.lineWidth }
                : { name: "Line", x1: x, y1: y, x2: x, y2: o.bottom, lineWidth: o.lineWidth,
                    style: color }
        o.figures.push(figure)
        o.draw(figure)
    }
}
