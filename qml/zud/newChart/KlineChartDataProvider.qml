import QtQuick 2.0
import "../core/data"
import "../js/DateUtil.js" as DateUtil
import "./"

// Feeds one chart with a time-ordered series: keeps every row fetched for its parameters in
// the chart cache, cuts the window the time axis asks for, fetches older rows with a preload
// and keeps the newest rows live through a subscription while its chart is shown.
Item {
    id: provider

    property string serviceUrl: ""
    property var params
    property var chart: null
    property var requestOffsetPosition
    property var cache: []
    property var chartData: []
    property int count: 100
    property int lastOffset: 0
    property bool hasMoreData: true
    property int maxPreLoadCount: 200
    property bool stop: !visible

    // A start waits for its first window before it subscribes.
    property bool _startPending: false
    // A window asked for while the chart was skipped, sent once the skip ends.
    property bool _heldBack: false

    // Held outside the item tree: the request layer's pause-on-hide must not touch it.
    property DataProvider subscription: DataProvider {
        serviceUrl: provider.serviceUrl
        sub: 1
        autoQuery: false
        cacheLevel: 0

        function adapt(data) {
            return provider.adapt(data)
        }

        onSuccess: provider._onPush(data)
    }

    DataProvider {
        id: historyQuery

        property var callback
        property real needed: 0

        serviceUrl: provider.serviceUrl
        autoQuery: false
        cacheLevel: 0

        function adapt(data) {
            return provider.adapt(data)
        }

        onSuccess: provider._onHistory(data, needed, callback)
    }

    // A chart that stops being skipped starts the request it held back.
    Connections {
        target: provider.chart
        ignoreUnknownSignals: true

        // Later in the turn: a change of period may change the parameters as well.
        function onSkipChanged() {
            Qt.callLater(provider._resume)
        }
    }

    // Only a start that the skip held back: a start already sent is not sent again.
    function _resume() {
        if (!stop && _startPending && _heldBack && chart && !chart.skip)
            updateChartData(_startSubscription)
    }

    function adapt(nextData) {
        var first = Array.isArray(nextData) ? nextData[0] : undefined
        return first && Array.isArray(first.Data) ? first.Data : []
    }

    function getStorageKey() {
        return serviceUrl + "_" + JSON.stringify(params)
    }

    function _copyParams() {
        var copy = {}
        var source = params || {}
        var keys = Object.keys(source)
        for (var i = 0; i < keys.length; ++i)
            copy[keys[i]] = source[keys[i]]
        return copy
    }

    function _hasParams() {
        return !!params && typeof params === "object" && !!params.obj
    }

    function _windowRequested() {
        var position = requestOffsetPosition
        return !!position && position.length >= 2
    }

    function _store() {
        if (cache)
            ChartLocalStorage.setItem(getStorageKey(), { cache: cache, hasMoreData: hasMoreData })
    }

    function query() {
        if (!_hasParams())
            return
        if (!cache || cache.length === 0) {
            cache = null
            var entry = ChartLocalStorage.getItem(getStorageKey())
            hasMoreData = !(entry && entry.hasMoreData === false)
            if (entry && Array.isArray(entry.cache))
                cache = entry.cache
        }
        _startPending = true
        updateChartData(_startSubscription)
    }

    function _startSubscription() {
        _startPending = false
        var p = _copyParams()
        if (cache && cache.length > 0)
            p.begin_time = DateUtil.moment(cache[cache.length - 1].ShiJian * 1000)
                           .format("YYYYMMDD-HHmmss")
        else
            p.start = -1
        subscription.cancel()
        subscription.params = p
        subscription.query()
    }

    function cancel() {
        subscription.cancel()
        historyQuery.cancel()
        // Hidden with its parent, the query would otherwise ask again when shown.
        historyQuery.internal.pause = false
    }

    function clear() {
        cancel()
        _startPending = false
        _heldBack = false
        cache = null
        hasMoreData = true
        chartData = []
        lastOffset = 0
        if (_windowRequested())
            requestOffsetPosition[1] = 0
    }

    function updateChartData(callback) {
        if (chart && chart.skip) {
            _heldBack = true
            return
        }
        if (!_windowRequested())
            return
        _heldBack = false
        var wanted = requestOffsetPosition[0]
        var offset = requestOffsetPosition[1]
        var whole = wanted < 0
        var shown = chartData ? chartData.length : 0
        var cached = cache ? cache.length : 0
        var needed = whole ? Infinity : wanted + offset
        var missing = needed - cached
        if (hasMoreData && missing > 0) {
            var p = _copyParams()
            if (!whole) {
                var asked = missing + Math.min(shown || missing, maxPreLoadCount)
                p.start = -(asked + cached)
                p.count = asked
            }
            historyQuery.cancel()
            historyQuery.callback = callback
            historyQuery.needed = needed
            historyQuery.params = p
            historyQuery.query()
            return
        }
        var start = whole ? 0 : Math.max(0, cached - offset - wanted)
        var end = whole ? cached : Math.min(cached, start + wanted)
        var nextCount = end - start
        var nextOffset = cached - end
        if (callback || nextCount !== count || nextOffset !== lastOffset || shown !== nextCount) {
            chartData = cache ? cache.slice(start, end) : []
            count = nextCount
            lastOffset = nextOffset
            if (typeof callback === "function")
                callback()
        }
    }

    function updateCache(data, subscribe) {
        var rows = Array.isArray(data) ? data : []
        if (subscribe)
            _mergePush(rows)
        else
            _mergeHistory(rows)
    }

    function _mergeHistory(rows) {
        if (!cache || cache.length === 0) {
            cache = rows
        } else {
            var oldest = cache[0].ShiJian
            var last = rows.length - 1
            while (last >= 0 && !(rows[last].ShiJian < oldest))
                --last
            // A window reaching into the cached rows means the series has no older ones.
            if (last < rows.length - 1)
                hasMoreData = false
            if (last >= 0)
                cache = rows.slice(0, last + 1).concat(cache)
        }
        _store()
    }

    function _mergePush(rows) {
        if (rows.length === 0)
            return
        if (!cache || cache.length === 0) {
            cache = rows
            _store()
            return
        }
        var time = rows[0].ShiJian
        var rowsCached = cache
        var at = rowsCached.length - 1
        while (at >= 0 && rowsCached[at].ShiJian > time)
            --at
        // From the cached row of that time on, or from the first one after it.
        if (at < 0 || rowsCached[at].ShiJian !== time)
            at += 1
        rowsCached.splice(at, rowsCached.length - at)
        for (var i = 0; i < rows.length; ++i)
            rowsCached.push(rows[i])
        cache = rowsCached
        _store()
    }

    function _onHistory(rows, needed, callback) {
        updateCache(rows, false)
        if ((cache ? cache.length : 0) < needed)
            hasMoreData = false
        updateChartData(callback)
    }

    function _onPush(rows) {
        updateCache(rows, true)
        // Redrawing many bars on every push would block the screen.
        if (count < 500)
            updateChartData(true)
    }

    onHasMoreDataChanged: _store()
    onParamsChanged: {
        clear()
        if (!stop)
            query()
    }
    onStopChanged: {
        if (stop)
            clear()
        else
            query()
    }
    onRequestOffsetPositionChanged: {
        if (!stop)
            updateChartData(_startPending ? _startSubscription : undefined)
    }
    Component.onCompleted: {
        if (!stop)
            query()
    }
    Component.onDestruction: cancel()
}
