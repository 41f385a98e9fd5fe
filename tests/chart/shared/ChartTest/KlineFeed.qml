import QtQuick 2.0
import Zud.Data 1.0

// Plays the gateway for the K-line screen over the recording channel: candles of a series,
// indicator rows per name, static rows, each request answered once (subscriptions again by
// push).
QtObject {
    id: feed

    // Candle rows, oldest first.
    property var rows: []
    // Indicator name -> function (index, candle) returning the row's JieGuo, or null for none.
    property var indicators: ({})
    // Code -> static row of /stkdata.
    property var stocks: ({})
    // The static row of a code missing from `stocks`: a stock whose share count is unknown.
    property var defaultStock: function (code) {
        return { Obj: code, LeiXing: 1, XiaoShuWei: 2, ChengJiaoLiangDanWei: 100 }
    }
    property var _answered: ({})

    function dayStart(year, month, day) {
        return new Date(year, month - 1, day).getTime() / 1000
    }

    // n daily candles from the given local day, a gentle wave.
    function makeDays(n, year, month, day) {
        var first = dayStart(year || 2024, month || 1, day || 2)
        var out = []
        for (var i = 0; i < n; ++i) {
            var open = 10 + Math.sin(i / 5)
            var close = open + 0.3 * Math.cos(i / 2)
            out.push({ ShiJian: first + 86400 * i, KaiPanJia: open, ShouPanJia: close,
                       ZuiGaoJia: Math.max(open, close) + 0.2,
                       ZuiDiJia: Math.min(open, close) - 0.2,
                       ChengJiaoLiang: 100000 + 1000 * (i % 7), ChengJiaoE: 1e6 + i })
        }
        return out
    }

    function reset() {
        _answered = {}
    }

    function _copy(value) {
        return JSON.parse(JSON.stringify(value))
    }

    function _indicatorRows(name) {
        var make = indicators[name]
        var out = []
        for (var i = 0; make && i < rows.length; ++i) {
            var values = make(i, rows[i])
            if (values)
                out.push({ ShiJian: rows[i].ShiJian, JieGuo: values })
        }
        return out
    }

    // The rows a request asks for, as the gateway cuts them.
    function cut(series, params) {
        if (params.begin_time !== undefined) {
            var text = decodeURIComponent(params.begin_time)
            var begin = new Date(Number(text.substr(0, 4)), Number(text.substr(4, 2)) - 1,
                                 Number(text.substr(6, 2)), Number(text.substr(9, 2)),
                                 Number(text.substr(11, 2)), Number(text.substr(13, 2)))
                        .getTime() / 1000
            return series.filter(function (r) { return r.ShiJian >= begin })
        }
        if (params.start === undefined)
            return series
        var start = Math.max(0, series.length + Number(params.start))
        var count = params.count === undefined ? series.length : Number(params.count)
        return series.slice(start, start + count)
    }

    function replyTo(record, data) {
        var p = record.params
        if (record.url === "/quote/kline") {
            Channel.reply(p.qid, { Id: 1, RepDataQuoteKlineSingle: [
                { Obj: p.obj, Data: _copy(data === undefined ? cut(rows, p) : data) }] })
        } else if (record.url === "/indicator/calc") {
            var name = decodeURIComponent(p.name)
            Channel.reply(p.qid, { Id: 1, RepDataZhiBiaoShuChu: [
                { Obj: p.obj, ShuJu: _copy(data === undefined ? cut(_indicatorRows(name), p)
                                                              : data) }] })
        } else if (record.url === "/stkdata") {
            var codes = decodeURIComponent(p.obj).split(",")
            Channel.reply(p.qid, codes.map(function (c) {
                return _copy(stocks[c] || defaultStock(c)) }))
        }
    }

    // Answers every request not answered yet; returns how many.
    function answer() {
        var done = 0
        var sent = Channel.sent.slice()
        for (var i = 0; i < sent.length; ++i) {
            var qid = sent[i].params.qid
            if (qid === undefined || _answered[qid] || sent[i].url === "/cancel")
                continue
            _answered[qid] = true
            replyTo(sent[i])
            ++done
        }
        return done
    }

    // Answers until nothing new is asked.
    function settle() {
        for (var round = 0; round < 10 && answer() > 0; ++round) {
        }
    }

    // The newest open subscription to `url` (and indicator `name`), or undefined.
    function subscription(url, name) {
        var found
        var sent = Channel.sent
        for (var i = 0; i < sent.length; ++i) {
            if (sent[i].url === url && sent[i].params.sub === "1"
                    && (name === undefined || sent[i].params.name === name))
                found = sent[i]
        }
        return found
    }

    function push(url, name, data) {
        var record = subscription(url, name)
        if (record)
            replyTo(record, data)
        return !!record
    }
}
