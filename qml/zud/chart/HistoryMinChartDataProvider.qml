import QtQuick 2.0
import "./"
import "../core/data"

// The minutes of one past trading day for the history-minute pop-up, one answer per request.
DataProvider {
    id: provider

    property string obj: ""
    property string date: ""
    property real lastClose: 0

    serviceUrl: "/quote/history/min"
    sub: 0
    autoQuery: false
    cacheLevel: 0
    params: ({ obj: obj, date: date })

    // The charts listen to success themselves.
    function addChart(chart) {
    }

    // A minute cache of the day's rows, or null for an answer without a day block (which the
    // pop-up ignores).
    function adapt(data, cache, counter) {
        var reply = Array.isArray(data) ? data[0] : null
        if (!reply || !Array.isArray(reply.Data) || reply.Data.length === 0)
            return null
        var close = Number(reply.ZuoShou) > 0 ? Number(reply.ZuoShou) : lastClose
        var rows = Array.isArray(reply.Data[0].Rows) ? reply.Data[0].Rows : []
        var result = { minTimes: [], lastClose: close }
        for (var i = 0; i < rows.length; ++i) {
            var row = rows[i]
            if (!row || row.ShiJian === undefined || row.ShiJian === null)
                continue
            result.minTimes.push(row.ShiJian)
            result[row.ShiJian] = row
        }
        return result
    }
}
