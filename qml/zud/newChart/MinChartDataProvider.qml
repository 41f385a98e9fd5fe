import QtQuick 2.0
import "../core/data"
import "../js/DateUtil.js" as DateUtil
import "../js/MinuteSlots.js" as MinuteSlots
import "./"

// The minute rows of one instrument over one to six trading days: the current day live through
// a subscription, laid out on empty slots from the announced sessions before any minute
// arrives, and the earlier days fetched once by a history query. One record per instrument
// stays in the chart cache for the run, so a chart shown again draws at once and resumes from
// the last minute held.
Item {
    id: provider

    property string obj: ""
    property string serviceUrl: "/quote/min"
    property int maxDays: 6
    property int days: 1
    property bool auction: false
    property bool stop: !visible
    property var cache: null
    property var chartData: []
    readonly property int oneMinute: 60
    readonly property int oneDay: 86400
    readonly property var defaultTimeInfo: _defaultTimeInfo()

    property bool _completed: false

    // Held outside the item tree: the request layer's pause-on-hide must not touch them; the
    // provider cancels them itself.
    property DataProvider subscription: DataProvider {
        serviceUrl: provider.serviceUrl
        sub: 1
        autoQuery: false
        cacheLevel: 0

        function adapt(data) {
            return provider.adapt(data)
        }

        onSuccess: provider.updateCache(data)
    }

    property DataProvider historyQuery: DataProvider {
        serviceUrl: provider.serviceUrl
        autoQuery: false
        cacheLevel: 0

        function adapt(data) {
            return provider.adapt(data)
        }

        onSuccess: {
            provider.updateCache(data)
            provider.subscribe()
        }
    }

    function _defaultTimeInfo() {
        var today = DateUtil.moment().format("YYYYMMDD")
        return {
            RiQi: today,
            JiaoYiShiJianDuan: [
                { KaiShiShiJian: "0930", JieShuShiJian: "1130", KaiShiRiQi: today,
                  JieShuRiQi: today },
                { KaiShiShiJian: "1300", JieShuShiJian: "1500", KaiShiRiQi: today,
                  JieShuRiQi: today }
            ],
            JiHeJingJiaDianShu: 15,
            ShiQu: 8,
            ZuoShou: 0
        }
    }

    function adapt(nextData) {
        var first = Array.isArray(nextData) ? nextData[0] : undefined
        return first && typeof first === "object" ? first : null
    }

    function getStorageKey() {
        return serviceUrl + "_" + obj
    }

    function getTime(date, hourMinute, timeZone) {
        return MinuteSlots.getTime(date, hourMinute, timeZone)
    }

    // A current-day record with one empty slot per trading minute of `timeInfo`'s sessions.
    function getMinInitData(timeInfo) {
        var info = timeInfo
        if (!info || !Array.isArray(info.JiaoYiShiJianDuan) || info.JiaoYiShiJianDuan.length === 0)
            info = _defaultTimeInfo()
        // Without a zone the sessions have no instant: they are read in the exchange's zone,
        // as the default table is.
        var zone = MinuteSlots.present(info.ShiQu) ? Number(info.ShiQu) : 8
        var slots = MinuteSlots.layout(info.JiaoYiShiJianDuan, info.RiQi, zone,
                                       info.JiHeJingJiaDianShu)
        var rows = new Array(slots.times.length)
        var map = {}
        for (var i = 0; i < slots.times.length; ++i) {
            rows[i] = { ShiJian: slots.times[i] }
            map[slots.times[i]] = i
        }
        return {
            RiQi: info.RiQi,
            ZuoShou: info.ZuoShou,
            JiaoYiShiJianDuan: info.JiaoYiShiJianDuan,
            JiHeJingJiaDianShu: slots.auction,
            Rows: rows,
            minTimeMap: map
        }
    }

    function _store(record) {
        cache = record
        ChartLocalStorage.setItem(getStorageKey(), record)
    }

    function _sendHistory() {
        if (historyQuery.isRequested)
            return
        historyQuery.params = { obj: obj, days: maxDays }
        historyQuery.query()
    }

    function query() {
        if (!obj)
            return
        if (!cache) {
            var stored = ChartLocalStorage.getItem(getStorageKey())
            _store(stored ? stored : {})
        }
        var held = Array.isArray(cache.data) ? cache.data.length : 0
        if (days > 1 && held <= 1) {
            _sendHistory()
            return
        }
        subscribe()
        updateChartData()
    }

    function subscribe() {
        if (!obj || subscription.isRequested)
            return
        var params = { obj: obj }
        if (cache && cache.lastTime)
            params.begin_time = DateUtil.moment.unix(cache.lastTime).format("YYYYMMDD-HHmmss")
        subscription.params = params
        subscription.query()
    }

    function _sameDay(a, b) {
        return MinuteSlots.present(a) && MinuteSlots.present(b) && Number(a) === Number(b)
    }

    function updateCache(data) {
        if (!data)
            return
        var record = cache ? cache : {}
        var list = Array.isArray(record.data) ? record.data : []
        var hasDate = MinuteSlots.present(data.RiQi)
        var history = Array.isArray(data.LiShiFenShi) ? data.LiShiFenShi : null

        if (days > 1 && !history && hasDate
                && (list.length < days || !_sameDay(list[list.length - 1].RiQi, data.RiQi)))
            _sendHistory()

        if (history) {
            var byDate = {}
            var k
            for (k = 0; k < list.length; ++k)
                byDate[Number(list[k].RiQi)] = list[k]
            for (k = 0; k < history.length; ++k) {
                var day = history[k]
                // A past day under the answer's own date would replace the live day and its
                // slot map.
                if (!day || !MinuteSlots.present(day.RiQi) || _sameDay(day.RiQi, data.RiQi))
                    continue
                byDate[Number(day.RiQi)] = day
            }
            list = Object.keys(byDate).map(Number).sort(function (a, b) { return a - b })
                    .map(function (date) { return byDate[date] })
            list = list.slice(-maxDays)
        }

        var current = list.length > 0 ? list[list.length - 1] : null
        if (!current || !current.minTimeMap || (hasDate && !_sameDay(current.RiQi, data.RiQi))) {
            current = getMinInitData(data)
            list = list.concat([current]).slice(-maxDays)
        }

        var rows = Array.isArray(data.Data) ? data.Data : []
        if (rows.length > 0 && rows[0]) {
            var at = current.minTimeMap[rows[0].ShiJian]
            if (at !== undefined) {
                var count = Math.min(rows.length, current.Rows.length - at)
                for (var i = 0; i < count; ++i)
                    current.Rows[at + i] = rows[i]
                record.lastTime = rows[count - 1].ShiJian
            }
        }

        record.data = list
        _store(record)
        updateChartData()
    }

    // The shown rows of one day, copied again only when the day is the current one (which
    // pushes change) or its record or the auction setting changed.
    function _shownDay(day, isCurrent) {
        var previous = day.__shown
        if (previous && !isCurrent && previous.auction === auction)
            return previous.rows
        var auctionMinutes = Number(day.JiHeJingJiaDianShu) || 0
        var rows = Array.isArray(day.Rows) ? day.Rows : []
        var taken
        if (auctionMinutes > 0 && !auction) {
            taken = rows.slice(auctionMinutes)
        } else {
            taken = rows.slice()
            taken.auctionIndex = auctionMinutes
        }
        // Kept on the record out of sight of its keys.
        Object.defineProperty(day, "__shown", { value: { auction: auction, rows: taken },
                                                writable: true, configurable: true,
                                                enumerable: false })
        return taken
    }

    function updateChartData() {
        var record = cache
        var result = []
        var list = record && Array.isArray(record.data) ? record.data : []
        var shown = list.slice(-Math.max(1, days))
        for (var i = 0; i < shown.length; ++i)
            result.push(_shownDay(shown[i], i === shown.length - 1))
        if (shown.length > 0)
            result.lastClose = shown[shown.length - 1].ZuoShou
        chartData = result
    }

    function moreData() {
        days = Math.min((chartData ? chartData.length : 0) + 1, maxDays)
    }

    function lessData() {
        days = Math.max((chartData ? chartData.length : 0) - 1, 1)
    }

    function cancel() {
        subscription.cancel()
        historyQuery.cancel()
    }

    function clear() {
        cancel()
        cache = null
        chartData = []
    }

    onObjChanged: {
        if (!_completed)
            return
        clear()
        if (!stop)
            query()
    }
    onStopChanged: {
        if (!_completed)
            return
        if (stop)
            clear()
        else
            query()
    }
    onDaysChanged: {
        if (!_completed)
            return
        if (days > 1 && cache && Array.isArray(cache.data) && cache.data.length <= 1) {
            if (!stop)
                _sendHistory()
        } else {
            updateChartData()
        }
    }
    onAuctionChanged: updateChartData()
    Component.onCompleted: {
        _completed = true
        if (!stop)
            query()
    }
    Component.onDestruction: cancel()
}
