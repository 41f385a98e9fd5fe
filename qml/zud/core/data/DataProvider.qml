import QtQuick 2.0
import "./"

// A declarative request: asks when created, when its parameters change and when it comes into
// view, and gives its request up when it leaves the view or is destroyed, so that a hidden page
// holds no server subscription.
Item {
    id: provider

    property string serviceUrl: ""
    property var params
    // 0: one-shot query; 1: subscription.
    property int sub: 0
    // 0: nothing retained; 1: the last result in memory; 2: also written to localStorage.
    property int cacheLevel: 0
    property bool autoQuery: true
    // Milliseconds within which queries are merged into one request; 0 asks at once.
    property int delayTime: 0
    readonly property bool isRequested: internal.request !== null
    property bool direct: false
    property Storage localStorage: null

    signal success(var data, int counter)
    signal error(var error)

    property QtObject internal: QtObject {
        property bool hasCache: false
        property var cache
        property var request: null
        property bool pause: false
        property bool completed: false
    }

    property Timer delayTimer: Timer {
        interval: provider.delayTime
        repeat: false
        onTriggered: provider.directQuery()
    }

    function adapt(data, cache, counter) {
        return data;
    }

    function storageKey() {
        return serviceUrl + "?" + JSON.stringify(params === undefined ? null : params);
    }

    function storage(data) {
        if (localStorage)
            localStorage.setItem(storageKey(), data);
    }

    function restore() {
        if (!localStorage || internal.hasCache)
            return;
        var stored = localStorage.getItem(storageKey());
        if (stored === undefined || stored === null)
            return;
        internal.cache = stored;
        internal.hasCache = true;
        success(stored, 0);
    }

    function arrayToObject(array, key) {
        if (!Array.isArray(array) || typeof key !== "string")
            return array;
        var object = {};
        for (var i = 0; i < array.length; ++i) {
            if (array[i] !== null && array[i] !== undefined)
                object[array[i][key]] = array[i];
        }
        return object;
    }

    function query(callback) {
        if (typeof callback === "function") {
            success.connect(callback);
            error.connect(callback);
        }
        if (delayTime > 0) {
            if (!delayTimer.running)
                delayTimer.start();
        } else {
            directQuery();
        }
    }

    function directQuery() {
        if (internal.hasCache)
            success(internal.cache, 0);
        else if (cacheLevel === 2)
            restore();
        if (!visible) {
            internal.pause = true;
            return;
        }
        if (internal.request !== null)
            return;
        var handler = function(result, qid, counter) { provider.answer(result, qid, counter) };
        internal.request = sub === 1
                ? DataChannel.subscribe(serviceUrl, params, handler, direct)
                : DataChannel.query(serviceUrl, params, handler, direct);
    }

    function answer(result, qid, counter) {
        var request = internal.request;
        if (request === null || String(request.qid) !== String(qid))
            return;
        // A one-shot request is released before its answer is passed on, so that a handler that
        // asks again gets a new request.
        if (sub === 0)
            internal.request = null;
        if (result instanceof Error) {
            error(result);
            return;
        }
        var adapted = adapt(result, cacheLevel !== 0 ? internal.cache : undefined, counter);
        if (cacheLevel !== 0) {
            internal.cache = adapted;
            internal.hasCache = true;
        }
        if (cacheLevel === 2)
            storage(adapted);
        success(adapted, counter);
    }

    // Gives the request up; one paused by hiding is not resumed either.
    function cancel() {
        internal.pause = false;
        var request = internal.request;
        if (request === null)
            return;
        internal.request = null;
        request.cancel();
    }

    onParamsChanged: {
        if (internal.completed && autoQuery === true && visible) {
            cancel();
            query();
        }
    }

    onVisibleChanged: {
        if (!internal.completed)
            return;
        if (!visible) {
            if (internal.request !== null) {
                cancel();
                internal.pause = true;
            }
        } else if (internal.request === null && (internal.pause || autoQuery)) {
            internal.pause = false;
            query();
        }
    }

    Component.onCompleted: {
        internal.completed = true;
        if (autoQuery && visible)
            query();
    }

    Component.onDestruction: cancel()
}
