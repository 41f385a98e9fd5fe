import QtQuick 2.0
import "./"

// The minute volumes under a minute chart, one vertical line per minute in the colour of the
// minute's price move.
VOLChart {
    id: minVolChart

    rectChart: false
    cache: ({})

    function _records() {
        var list = []
        if (!cache || typeof cache !== "object")
            return list
        var keys = Object.keys(cache)
        for (var i = 0; i < keys.length; ++i) {
            var value = cache[keys[i]]
            if (value && typeof value === "object" && !Array.isArray(value)
                    && value.ShiJian !== undefined)
                list.push(value)
        }
        return list
    }

    function updateRange() {
        var largest = Number.MIN_VALUE
        var records = _records()
        for (var i = 0; i < records.length; ++i) {
            if (_has(records[i].ChengJiaoLiang))
                largest = Math.max(largest, Number(records[i].ChengJiaoLiang))
        }
        yMin = 0
        yMax = 1.1 * largest
    }

    function drawChart() {
        var times = xAxis && xAxis.data ? xAxis.data : []
        var previous = cache && Number(cache.lastClose) > 0 ? Number(cache.lastClose) : 0
        for (var i = 0; i < times.length; ++i) {
            var record = cache ? cache[times[i]] : undefined
            if (!record)
                continue
            var hasPrice = _has(record.ChengJiaoJia)
            if (record.isUp === undefined)
                record.isUp = hasPrice && Number(record.ChengJiaoJia) >= previous
            if (hasPrice)
                previous = Number(record.ChengJiaoJia)
            if (_has(record.ChengJiaoLiang))
                drawVolume(times[i], Number(record.ChengJiaoLiang), record.isUp)
        }
    }

    onCacheChanged: updateRange()
}
