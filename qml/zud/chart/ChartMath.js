.pragma library

// The arithmetic of the compact charts' hot paths, as plain functions: they run once per
// minute of the day on every push, where lookups through a document's scope would cost most.

// Pixel centre of coordinate p: truncated toward zero, then half a pixel toward p's side.
function centre(p) {
    // p - p % 1 truncates toward zero exactly, without a call.
    var t = p - p % 1
    return t > p ? t - 0.5 : t + 0.5
}

function present(value) {
    return value !== undefined && value !== null && value !== "" && isFinite(value)
}

// The property names of `times` (numbers name object keys as text): converted once per list
// and kept on the list until its length or its ends change.
function keysOf(times) {
    var memo = times.__keys
    var n = times.length
    if (memo && memo.length === n && memo.first === times[0] && memo.last === times[n - 1])
        return memo.keys
    var keys = new Array(n)
    for (var i = 0; i < n; ++i)
        keys[i] = String(times[i])
    Object.defineProperty(times, "__keys", { value: { length: n, first: times[0],
                                                      last: times[n - 1], keys: keys },
                                             writable: true, configurable: true,
                                             enumerable: false })
    return keys
}

// The times whose records a range covers: the whole day of a provider's cache (call-auction
// minutes included), else the shown minutes.
function dayTimes(cache) {
    if (!cache || typeof cache !== "object")
        return []
    if (Array.isArray(cache._minTimes))
        return cache._minTimes
    return Array.isArray(cache.minTimes) ? cache.minTimes : []
}

// [max, min] of a minute chart before the half-step widening (see MinChart.updateRange).
function priceSpan(cache, close, isIndex, tickCount, precision, isFund) {
    var times = dayTimes(cache)
    var keys = keysOf(times)
    var n = times.length
    var i, record, price
    if (close > 0) {
        var m = 0
        for (i = 0; i < n; ++i) {
            record = cache[keys[i]]
            if (!record || typeof record !== "object")
                continue
            price = record.ChengJiaoJia
            if (price !== undefined && price !== null && price !== "" && isFinite(price))
                m = Math.max(m, Math.abs(price - close))
            if (isIndex) {
                var lead = record.LingXianZhiBiao
                if (lead !== undefined && lead !== null && lead !== "" && isFinite(lead))
                    m = Math.max(m, Math.abs(lead - close))
            }
        }
        m = Math.max(m, tickCount / 2 / Math.pow(10, precision))
        if (!isFund)
            m = Math.max(m, close * 0.01)
        return [close + m, close - m]
    }
    var max = 0
    var min = Number.MAX_VALUE
    for (i = 0; i < n; ++i) {
        record = cache[keys[i]]
        if (!record || typeof record !== "object")
            continue
        price = record.ChengJiaoJia
        if (price === undefined || price === null || price === "" || !isFinite(price))
            continue
        max = Math.max(max, Number(price))
        min = Math.min(min, Number(price))
    }
    return [max, min]
}

// The largest volume of the day's records, from the smallest positive double.
function largestVolume(cache) {
    var times = dayTimes(cache)
    var keys = keysOf(times)
    var largest = Number.MIN_VALUE
    for (var i = 0; i < times.length; ++i) {
        var record = cache[keys[i]]
        if (!record || typeof record !== "object")
            continue
        var volume = record.ChengJiaoLiang
        if (volume !== undefined && volume !== null && volume !== "" && isFinite(volume))
            largest = Math.max(largest, Number(volume))
    }
    return largest
}

// Per-slot results of the last pass of `name` over `times`: a Float64Array per name of
// `fields`, and per [name, k] of `outputs` one of k numbers a slot; kept on the list while `key`
// (plain values) stays the same. Records are replaced on every merge, never changed in place, so a
// slot whose record and previous price are the ones of the last pass keeps its results: a push
// computes its own minute only.
function slotMemo(times, name, key, fields, outputs) {
    var memo = times[name]
    if (memo && memo.key.length === key.length) {
        var same = true
        for (var k = 0; same && k < key.length; ++k)
            same = memo.key[k] === key[k]
        if (same)
            return memo
    }
    var n = times.length
    memo = { key: key, records: new Array(n), previous: new Array(n), after: new Array(n) }
    for (var f = 0; f < fields.length; ++f)
        memo[fields[f]] = new Float64Array(n)
    // Filled anew by every pass and read by the caller at once: allocating them on every pass
    // would cost more than the pass.
    for (var o = 0; o < outputs.length; ++o)
        memo[outputs[o][0]] = new Float64Array(outputs[o][1] * n)
    Object.defineProperty(times, name, { value: memo, writable: true, configurable: true,
                                         enumerable: false })
    return memo
}

// The pixel centre of p (see centre), written out where it runs for every minute.
function snapped(p, snap) {
    var t = p - p % 1
    return snap ? (t > p ? t - 0.5 : t + 0.5) : p
}

// One pass over the shown minutes for the price chart. Sets isUp on every record: rising or
// level against the previous minute with a price (the previous close for the first). Returns
// the polylines of the price and of the lead (`lead`) or average line: each minute's value
// mapped through the axes (slot i centred at left + (i + 0.5) * per; value v at
// height * (max - v) / span + top), as flat arrays snapped to pixel centres when `snap`:
// {prices, seconds}, each {points, count}; the arrays are reused by the next pass.
function minuteLines(cache, times, lead, close, left, per, max, span, top, height, snap) {
    var n = times.length
    var memo = slotMemo(times, "__lines", [cache, n, lead, close, left, per, max, span, top,
                                           height, snap], ["x", "price", "second"],
                        [["pricePoints", 2], ["secondPoints", 2]])
    var records = memo.records
    var xs = memo.x
    var ys = memo.price
    var seconds = memo.second
    var previous = close
    var keys = keysOf(times)
    for (var i = 0; i < n; ++i) {
        var record = cache[keys[i]]
        if (record === records[i] && previous === memo.previous[i]) {
            previous = memo.after[i]
            continue
        }
        records[i] = record
        memo.previous[i] = previous
        ys[i] = NaN
        seconds[i] = NaN
        if (record) {
            var x = left + (i + 0.5) * per
            xs[i] = snapped(x, snap)
            var price = record.ChengJiaoJia
            var hasPrice = price !== undefined && price !== null && price !== ""
                    && isFinite(price)
            record.isUp = hasPrice && price >= previous
            if (hasPrice) {
                previous = price
                var y = height * (max - price) / span + top
                if (isFinite(x) && isFinite(y))
                    ys[i] = snapped(y, snap)
            }
            var second = lead ? record.LingXianZhiBiao : record.JunJia
            if (second !== undefined && second !== null && second !== "" && isFinite(second)) {
                var y2 = height * (max - second) / span + top
                if (isFinite(x) && isFinite(y2))
                    seconds[i] = snapped(y2, snap)
            }
        }
        memo.after[i] = previous
    }
    var pricePoints = memo.pricePoints
    var secondPoints = memo.secondPoints
    var np = 0
    var ns = 0
    for (var k = 0; k < n; ++k) {
        if (ys[k] === ys[k]) {
            pricePoints[np++] = xs[k]
            pricePoints[np++] = ys[k]
        }
        if (seconds[k] === seconds[k]) {
            secondPoints[ns++] = xs[k]
            secondPoints[ns++] = seconds[k]
        }
    }
    return { prices: { points: pricePoints, count: np / 2 },
             seconds: { points: secondPoints, count: ns / 2 } }
}

// One pass over the shown minutes for the volume chart: sets isUp where the price chart has
// not (as it does), and returns the segments volumeSegments would for the records, in arrays
// the next pass reuses.
function minuteVolumeSegments(cache, times, close, left, per, max, span, top, height, bottom) {
    var n = times.length
    var memo = slotMemo(times, "__volumes", [cache, n, close, left, per, max, span, top, height,
                                             bottom], ["y", "up"],
                        [["upSegments", 4], ["downSegments", 4]])
    var records = memo.records
    var ys = memo.y
    var ups = memo.up
    var previous = close
    var keys = keysOf(times)
    for (var i = 0; i < n; ++i) {
        var record = cache[keys[i]]
        if (record === records[i] && previous === memo.previous[i]) {
            previous = memo.after[i]
            continue
        }
        records[i] = record
        memo.previous[i] = previous
        ys[i] = NaN
        if (record) {
            var price = record.ChengJiaoJia
            var hasPrice = price !== undefined && price !== null && price !== ""
                    && isFinite(price)
            if (record.isUp === undefined)
                record.isUp = hasPrice && price >= previous
            if (hasPrice)
                previous = price
            ups[i] = record.isUp ? 1 : 0
            var volume = record.ChengJiaoLiang
            if (volume !== undefined && volume !== null && volume !== "" && isFinite(volume)) {
                var y = height * (max - volume) / span + top
                if (bottom > y)
                    ys[i] = y
            }
        }
        memo.after[i] = previous
    }
    var up = memo.upSegments
    var down = memo.downSegments
    var upCount = 0
    var downCount = 0
    for (var k = 0; k < n; ++k) {
        if (ys[k] !== ys[k])
            continue
        var x = left + (k + 0.5) * per
        var target = ups[k] ? up : down
        var at = 4 * (ups[k] ? upCount++ : downCount++)
        target[at] = x
        target[at + 1] = ys[k]
        target[at + 2] = x
        target[at + 3] = bottom
    }
    return { up: up, ups: upCount, down: down, downs: downCount }
}

// Vertical volume segments from each minute's volume down to `bottom`, split by isUp:
// {up, ups, down, downs}, four numbers per segment.
function volumeSegments(cache, times, left, per, max, span, top, height, bottom) {
    var up = new Float64Array(4 * times.length)
    var down = new Float64Array(4 * times.length)
    var ups = 0
    var downs = 0
    var keys = keysOf(times)
    for (var i = 0; i < times.length; ++i) {
        var record = cache[keys[i]]
        if (!record || !present(record.ChengJiaoLiang))
            continue
        var y = height * (max - record.ChengJiaoLiang) / span + top
        if (!(bottom > y))
            continue
        var x = left + (i + 0.5) * per
        var target = record.isUp ? up : down
        var k = 4 * (record.isUp ? ups++ : downs++)
        target[k] = x
        target[k + 1] = y
        target[k + 2] = x
        target[k + 3] = bottom
    }
    return { up: up, ups: ups, down: down, downs: downs }
}

// Appends move/line pairs of the segments in `flat` (four numbers each, the first `count`) to
// the recorder's current path, snapped when `snap`; segments with a non-finite end are left out.
function writeSegments(recorder, flat, count, snap, moveTo, lineTo) {
    recorder._reserve(6 * count)
    var data = recorder._data
    var n = recorder._n
    for (var i = 0; i < count; ++i) {
        var x1 = flat[4 * i], y1 = flat[4 * i + 1], x2 = flat[4 * i + 2], y2 = flat[4 * i + 3]
        if (!isFinite(x1) || !isFinite(y1) || !isFinite(x2) || !isFinite(y2))
            continue
        if (snap) {
            // centre() written out: this runs for every minute on every push.
            var t = x1 - x1 % 1
            x1 = t > x1 ? t - 0.5 : t + 0.5
            t = y1 - y1 % 1
            y1 = t > y1 ? t - 0.5 : t + 0.5
            t = x2 - x2 % 1
            x2 = t > x2 ? t - 0.5 : t + 0.5
            t = y2 - y2 % 1
            y2 = t > y2 ? t - 0.5 : t + 0.5
        }
        data[n++] = moveTo
        data[n++] = x1
        data[n++] = y1
        data[n++] = lineTo
        data[n++] = x2
        data[n++] = y2
    }
    recorder._n = n
}

// The [x, y] pairs of `points` as a flat array, snapped when `snap`, without non-finite
// points: {points, count}.
function flatPoints(points, snap) {
    var flat = new Float64Array(2 * points.length)
    var count = 0
    for (var i = 0; i < points.length; ++i) {
        var x = points[i][0]
        var y = points[i][1]
        if (!isFinite(x) || !isFinite(y))
            continue
        flat[2 * count] = snap ? centre(x) : x
        flat[2 * count + 1] = snap ? centre(y) : y
        ++count
    }
    return { points: flat, count: count }
}

function finite4(a, b, c, d) {
    return isFinite(a) && isFinite(b) && isFinite(c) && isFinite(d)
}

// A stroked line on recorder `c`; nothing at non-finite ends.
function line(c, x1, y1, x2, y2, width, style, snap) {
    if (!c || !finite4(x1, y1, x2, y2))
        return
    c.beginPath()
    c.lineWidth = width
    c.strokeStyle = style
    c.moveTo(snap ? centre(x1) : x1, snap ? centre(y1) : y1)
    c.lineTo(snap ? centre(x2) : x2, snap ? centre(y2) : y2)
    c.stroke()
}

// A rectangle, filled first when `fill` is given, then stroked; sizes floored when `snap`.
function rect(c, x, y, w, h, stroke, fill, width, snap) {
    if (!c || !finite4(x, y, w, h))
        return
    var sx = snap ? centre(x) : x
    var sy = snap ? centre(y) : y
    var sw = snap ? Math.floor(w) : w
    var sh = snap ? Math.floor(h) : h
    c.lineWidth = width
    if (fill) {
        c.fillStyle = fill
        c.fillRect(sx, sy, sw, sh)
    }
    c.strokeStyle = stroke
    c.strokeRect(sx, sy, sw, sh)
}

// Filled text of pixel size `size` in "px Arial": shifted by `align` (0 left edge at x,
// 1 centred, 2 right edge at x), kept within [0, chartWidth] horizontally, its baseline kept
// at least `size` below `topSpace` and at most at `chartHeight`.
function text(c, label, x, y, size, color, align, chartWidth, chartHeight, topSpace) {
    if (!c || !isFinite(x) || !isFinite(y))
        return
    label = String(label)
    c.font = size + "px Arial"
    var width = c.measureText(label).width
    if (align === 2)
        x -= width
    else if (align === 1)
        x -= width / 2
    x = Math.max(0, Math.min(x, chartWidth - width))
    if (y - topSpace < size)
        y = topSpace + size
    else if (y > chartHeight)
        y = chartHeight
    c.fillStyle = color
    c.textAlign = "left"
    c.fillText(label, x, y)
}
