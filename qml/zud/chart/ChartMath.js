.pragma library

// The arithmetic of the compact charts' hot paths, as plain functions: they run once per
// minute of the day on every push, where lookups through a document's scope would cost most.

// Pixel centre of coordinate p: truncated toward zero, then half a pixel toward p's side.
function centre(p) {
    var t = p < 0 ? Math.ceil(p) : Math.floor(p)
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

// The minute records of `cache` under `times`, in order.
function records(cache, times) {
    var list = []
    if (!cache || !times)
        return list
    var keys = keysOf(times)
    for (var i = 0; i < times.length; ++i) {
        var value = cache[keys[i]]
        if (value && typeof value === "object")
            list.push(value)
    }
    return list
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
    var list = records(cache, dayTimes(cache))
    var max, min, i, price
    if (close > 0) {
        var m = 0
        for (i = 0; i < list.length; ++i) {
            price = list[i].ChengJiaoJia
            if (present(price))
                m = Math.max(m, Math.abs(price - close))
            var lead = list[i].LingXianZhiBiao
            if (isIndex && present(lead))
                m = Math.max(m, Math.abs(lead - close))
        }
        m = Math.max(m, tickCount / 2 / Math.pow(10, precision))
        if (!isFund)
            m = Math.max(m, close * 0.01)
        return [close + m, close - m]
    }
    max = 0
    min = Number.MAX_VALUE
    for (i = 0; i < list.length; ++i) {
        price = list[i].ChengJiaoJia
        if (!present(price))
            continue
        max = Math.max(max, Number(price))
        min = Math.min(min, Number(price))
    }
    return [max, min]
}

// The largest volume of the day's records, from the smallest positive double.
function largestVolume(cache) {
    var list = records(cache, dayTimes(cache))
    var largest = Number.MIN_VALUE
    for (var i = 0; i < list.length; ++i) {
        if (present(list[i].ChengJiaoLiang))
            largest = Math.max(largest, Number(list[i].ChengJiaoLiang))
    }
    return largest
}

// Sets isUp on the records of the shown minutes when `force` or when unset: rising or level
// against the previous minute with a price (the previous close for the first).
function markRises(cache, times, close, force) {
    var previous = close
    var keys = keysOf(times)
    for (var i = 0; i < times.length; ++i) {
        var record = cache[keys[i]]
        if (!record)
            continue
        var price = record.ChengJiaoJia
        var hasPrice = present(price)
        if (force || record.isUp === undefined)
            record.isUp = hasPrice && price >= previous
        if (hasPrice)
            previous = price
    }
}

// The polyline points of the shown minutes: `field` of each record mapped through the axes
// (slot i centred at left + (i + 0.5) * per; value v at height * (max - v) / span + top),
// as a flat array snapped to pixel centres when `snap`; returns {points, count}.
function minutePolyline(cache, times, field, left, per, max, span, top, height, snap) {
    var points = new Float64Array(2 * times.length)
    var count = 0
    var keys = keysOf(times)
    for (var i = 0; i < times.length; ++i) {
        var record = cache[keys[i]]
        if (!record)
            continue
        var value = record[field]
        if (!present(value))
            continue
        var x = left + (i + 0.5) * per
        var y = height * (max - value) / span + top
        if (!isFinite(x) || !isFinite(y))
            continue
        points[2 * count] = snap ? centre(x) : x
        points[2 * count + 1] = snap ? centre(y) : y
        ++count
    }
    return { points: points, count: count }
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
        data[n++] = moveTo
        data[n++] = snap ? centre(x1) : x1
        data[n++] = snap ? centre(y1) : y1
        data[n++] = lineTo
        data[n++] = snap ? centre(x2) : x2
        data[n++] = snap ? centre(y2) : y2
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
