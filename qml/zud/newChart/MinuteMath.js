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
            // hasPrice and present written out: this runs for every row on every push.
            var price = row ? row.ChengJiaoJia : undefined
            if (price !== undefined && price !== null) {
                var p = Number(price)
                if (p !== 0 && !isNaN(p))
                    distance = Math.max(distance, Math.abs(p - close))
            }
            if (isIndex) {
                var lead = row.LingXianZhiBiao
                if (lead !== undefined && lead !== null && lead !== "" && !isNaN(Number(lead)))
                    distance = Math.max(distance, Math.abs(Number(lead) - close))
            }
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

// The flat point lists (Float64Array) of the price, lead and average lines, and the bull/bear
// bars as x, y, bull (1) or bear (0) triples; value v lies at height * (max - v) / span + top.
function figures(rows, left, per, max, span, top, height, isIndex, mini, currentStartTime) {
    var n = rows.length
    var prices = new Float64Array(2 * n)
    var leads = new Float64Array(isIndex ? 2 * n : 0)
    var averages = new Float64Array(2 * n)
    var bars = []
    var np = 0
    var nl = 0
    var na = 0
    for (var i = 0; i < n; ++i) {
        var row = rows[i]
        var x = left + (i + 0.5) * per
        var price = row.ChengJiaoJia
        if (price !== undefined && price !== null) {
            var p = Number(price)
            if (p !== 0 && !isNaN(p)) {
                prices[np++] = x
                prices[np++] = height * (max - p) / span + top
            }
        }
        if (isIndex && Number(row.ShiJian) >= currentStartTime) {
            var lead = row.LingXianZhiBiao
            if (present(lead)) {
                leads[nl++] = x
                leads[nl++] = height * (max - Number(lead)) / span + top
            }
            var bullBear = Number(row.DuoKongXian)
            if (!mini && bullBear && !isNaN(bullBear))
                bars.push(x, height * (max - (max - span * (1 - bullBear) / 2)) / span + top,
                          bullBear > 0 ? 1 : 0)
        } else {
            var average = row.JunJia
            if (present(average)) {
                averages[na++] = x
                averages[na++] = height * (max - Number(average)) / span + top
            }
        }
    }
    return { prices: prices.subarray(0, np), leads: leads.subarray(0, nl),
             averages: averages.subarray(0, na), bars: bars }
}

// Rows per volume mark: with slots under half a device pixel, a group's largest volume.
function volumeStep(o) {
    var k = Math.floor(1 / (2 * o.width * o.ratio)) + 1
    return isFinite(k) ? k : 1
}

// The minute volume marks of rows [from, to) (all rows by default; `from` a multiple of
// volumeStep), as the volume chart draws them: bars (hollow when up) while wider than 4 px,
// else lines; with slots under half a device pixel the largest volume of each group.
// A row is up when its price (0 without one) is at least the price of the row before it, the
// first row comparing with 0; the result is kept on the row as isUp.
function volumeFigures(rows, o, from, to) {
    var start = from > 0 ? from : 0
    var stop = to === undefined ? rows.length : Math.min(to, rows.length)
    var previous = start > 0 ? +rows[start - 1].ChengJiaoJia || 0 : 0
    var k = volumeStep(o)
    var scale = o.height / o.span
    for (var s = start; s < stop; s += k) {
        var pick = s
        var end = Math.min(stop, s + k)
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
