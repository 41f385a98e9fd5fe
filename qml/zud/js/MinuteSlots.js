.pragma library

// The trading-minute slots of one day, laid out from the sessions a minute reply announces in
// the reply's own time zone, so that a chart shows the same day on every machine. Both chart
// folders lay out their minute axes with it.

function present(value) {
    return value !== undefined && value !== null && value !== ""
}

// Unix seconds of hhmm on date yyyymmdd in a zone `zone` hours east of UTC; an hour that falls
// below zero rolls back into the previous day.
function getTime(date, hourMinute, zone) {
    var text = String(date)
    var hhmm = Number(hourMinute)
    return Date.UTC(Number(text.substring(0, 4)), Number(text.substring(4, 6)) - 1,
                    Number(text.substring(6, 8)), Math.floor(hhmm / 100),
                    hhmm % 100 - Number(zone) * 60) / 1000
}

// {times, auction}: every slot time of the day in order, the `auction` call-auction minutes
// in front of the first session minute. A session across midnight ends on the next day, a
// session starting before the previous one ended lies on the next day, and a later session's
// start minute is no slot.
function layout(sessions, date, zone, auctionMinutes) {
    var full = []
    var runningEnd = 0
    var list = Array.isArray(sessions) ? sessions : []
    for (var k = 0; k < list.length; ++k) {
        var session = list[k] || {}
        var startDate = present(session.KaiShiRiQi) ? session.KaiShiRiQi : date
        var endDate = present(session.JieShuRiQi) ? session.JieShuRiQi : startDate
        var start = getTime(startDate, session.KaiShiShiJian, zone)
        var end = getTime(endDate, session.JieShuShiJian, zone)
        if (!isFinite(start) || !isFinite(end))
            continue
        if (end < start)
            end += 86400
        if (start < runningEnd) {
            start += 86400
            end += 86400
        }
        if (k > 0)
            start += 60
        for (var t = start; t <= end; t += 60)
            full.push(t)
        runningEnd = end
    }
    var auction = full.length > 0 ? Math.max(0, Math.floor(Number(auctionMinutes) || 0)) : 0
    var times = []
    for (var a = auction; a >= 1; --a)
        times.push(full[0] - a * 60)
    return { times: times.concat(full), auction: auction }
}
