import QtQuick 2.0
import "./"
import "../core/data"
import "../js/DateUtil.js" as DateUtil
import "../js/MinuteSlots.js" as MinuteSlots

// Today's minutes of one instrument for the compact minute charts: lays out the trading day
// from the first reply's sessions, merges every reply and push into one cache object that the
// compact store keeps for the run, and resumes from the last minute received when shown again.
DataProvider {
    id: provider

    property var charts: []
    readonly property bool stop: {
        for (var i = 0; i < charts.length; ++i) {
            if (charts[i].visible)
                return false
        }
        return true
    }
    // The minute cache being filled, or null.
    property var _cache: null

    serviceUrl: "/quote/min"
    sub: 1
    autoQuery: false
    cacheLevel: 0

    function addChart(chart) {
        if (charts.indexOf(chart) >= 0)
            return
        charts = charts.concat([chart])
    }

    function clear() {
        cancel()
        _cache = null
    }

    function _key() {
        return "/quote/min_" + (params && params.obj ? params.obj : "")
    }

    function _setCache(cache) {
        _cache = cache
        if (cache)
            ChartLocalStorage.setItem(_key(), cache)
    }

    function query() {
        if (!params || !params.obj)
            return
        if (!_cache) {
            var stored = ChartLocalStorage.getItem(_key())
            if (stored) {
                _setCache(stored)
                _rebuildShown(stored)
            }
        }
        if (internal.request !== null)
            return
        var request = { obj: params.obj }
        if (_cache && _cache.lastTime)
            request.begin_time = DateUtil.moment.unix(_cache.lastTime).format("YYYYMMDD-HHmmss")
        internal.request = DataChannel.subscribe(serviceUrl, request, function (result, qid, counter) {
            provider.answer(result, qid, counter)
        })
    }

    function adapt(data, cache, counter) {
        var reply = Array.isArray(data) ? data[0] : null
        if (!reply || typeof reply !== "object")
            return _cache
        var hadCache = !!_cache
        var working = _cache
        // Dates compare as numbers: a cache laid out from the default table holds its date as
        // text, the replies hold a number.
        if (working && (Number(reply.QingPan) === 1
                        || (_present(reply.RiQi) && Number(reply.RiQi) !== Number(working.date))))
            working = null
        if (!working)
            working = buildCache(reply)
        var rows = Array.isArray(reply.Data) ? reply.Data : []
        var moved = false
        for (var i = 0; i < rows.length; ++i) {
            var result = mergeRecord(working, rows[i], hadCache)
            moved = moved || result === "moved"
        }
        // Moved minutes stay on the axis: the shown list follows the full list after a move.
        if (moved)
            _rebuildShown(working)
        _setCache(working)
        return working
    }

    function _present(value) {
        return value !== undefined && value !== null && value !== ""
    }

    function defaultTable() {
        var today = DateUtil.moment().format("YYYYMMDD")
        return {
            RiQi: today, ShiQu: 8, JiHeJingJiaDianShu: 15, ZuoShou: 0,
            JiaoYiShiJianDuan: [
                { KaiShiShiJian: "0930", JieShuShiJian: "1130", KaiShiRiQi: today,
                  JieShuRiQi: today },
                { KaiShiShiJian: "1300", JieShuShiJian: "1500", KaiShiRiQi: today,
                  JieShuRiQi: today }
            ]
        }
    }

    // A minute cache laid out from the sessions of `reply`, or of the default table.
    function buildCache(reply) {
        var source = reply
        if (!Array.isArray(reply.JiaoYiShiJianDuan) || reply.JiaoYiShiJianDuan.length === 0)
            source = defaultTable()
        var zone = _present(source.ShiQu) ? Number(source.ShiQu) : 8
        var slots = MinuteSlots.layout(source.JiaoYiShiJianDuan, source.RiQi, zone,
                                       source.JiHeJingJiaDianShu)
        var cache = {
            lastClose: _present(source.ZuoShou) ? Number(source.ZuoShou) : 0,
            date: source.RiQi,
            _minTimes: slots.times,
            _auctionIndex: slots.auction,
            minTimes: []
        }
        _rebuildShown(cache)
        return cache
    }

    function _rebuildShown(cache) {
        cache.minTimes = cache._minTimes.slice(cache._auctionIndex)
    }

    // Stores one record; returns "stored", "moved" (stored after moving the day's minutes)
    // or "dropped".
    function mergeRecord(cache, record, hadCache) {
        if (!record || !_present(record.ShiJian))
            return "dropped"
        var t = Number(record.ShiJian)
        var full = cache._minTimes
        var outcome = "dropped"
        var i = full.indexOf(t)
        if (i >= 0) {
            cache[t] = record
            if (i === cache._auctionIndex && !hadCache)
                _rebuildShown(cache)
            outcome = "stored"
        } else if (full.length > 0) {
            var shift = Math.trunc((t - full[0]) / 86400) * 86400
            var k = shift !== 0 ? full.indexOf(t - shift) : -1
            if (k >= 0) {
                for (var j = k; j < full.length; ++j)
                    full[j] += shift
                cache[t] = record
                outcome = "moved"
            }
        }
        cache.lastTime = t
        return outcome
    }

    onStopChanged: {
        if (stop)
            clear()
        else
            query()
    }

    onParamsChanged: {
        clear()
        if (!stop)
            query()
    }
}
