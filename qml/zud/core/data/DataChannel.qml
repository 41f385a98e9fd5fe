pragma Singleton
import QtQuick 2.0
import Zud.Data 1.0

// The one QML object that talks to the native channel: numbers requests, shapes their parameters,
// holds them until the channel is connected, hands every reply envelope to the request it answers
// and fails every pending request when the connection closes or fails.
QtObject {
    id: dataChannel

    property int state: Channel.getState()
    // The user token sent as yoxtoken with every request; the account service sets it.
    property string zudToken: ""

    signal open()
    signal close(string reason)
    signal error(int errorCode, string errorMessage)
    signal reconnect()
    signal reconnectFail()
    // The gateway answered a request with the current user token as no live login: every
    // request is held from now on, until resumeSession.
    signal sessionLost()
    // Data came for the current user token after an open or a refused session.
    signal sessionRestored()

    // The answer of a gateway that does not know the user token (it restarted, or the login
    // ended on its side).
    readonly property int errSessionRefused: 401
    // True from an open or a refused session until a request made with the current user token
    // is answered with data: the link may be up, but nothing yet shows that the gateway knows
    // the session.
    property bool awaitingSession: false

    property QtObject internal: QtObject {
        property int qid: 0
        // Request number -> request record, for every request neither answered (one-shot),
        // cancelled nor failed.
        property var requests: ({})
        // Requests are held, not sent, from a refused session until resumeSession.
        property bool holding: false

        function getNextQid() {
            return qid++;
        }

        // Reply numbers come from the network: only the map's own entries count.
        function find(qid) {
            return Object.prototype.hasOwnProperty.call(requests, qid) ? requests[qid] : undefined;
        }

        function isSubscription(record) {
            return !!record.params && record.params.sub === 1;
        }

        function send(record) {
            var params = formatParams(record.params);
            params.qid = record.qid;
            Channel.send(record.serviceUrl, params);
            record.requested = true;
            record.sentToken = zudToken;
        }

        // Sends every pending request that has not gone out yet and may go now, in the order
        // they were made.
        function sendHeld() {
            var qids = pendingQids();
            for (var i = 0; i < qids.length; ++i) {
                var record = requests[qids[i]];
                if (record && !record.requested && (!holding || record.passesHold))
                    send(record);
            }
        }

        // A request the gateway refused for its user token: held for the session to come back.
        // Refused with the current token, the session is lost; a refusal of an earlier token
        // only asks again with the current one.
        // A request that passes the hold (the account service's kick-off checks) hears of the
        // refusal, which tells a forgotten session from a kick-off.
        function refused(record) {
            record.requested = false;
            if (record.sentToken !== zudToken) {
                if ((!holding || record.passesHold) && dataChannel.state === Channel.Connected)
                    send(record);
                return;
            }
            dataChannel.awaitingSession = true;
            if (!holding) {
                holding = true;
                console.warn("DataChannel: the gateway refused the session of", record.serviceUrl);
                dataChannel.sessionLost();
            }
            if (!record.passesHold)
                return;
            // A one-shot check is answered by its refusal.
            if (!isSubscription(record))
                delete requests[record.qid];
            if (typeof record.callback === "function") {
                var refusal = new Error("session refused");
                refusal.sessionRefused = true;
                record.callback(refusal, record.qid);
            }
        }

        // Pending numbers in ascending order.
        function pendingQids() {
            return Object.keys(requests).map(Number).sort(function(a, b) { return a - b });
        }

        function failAll(reason) {
            var qids = pendingQids();
            var taken = requests;
            requests = {};
            for (var i = 0; i < qids.length; ++i) {
                var record = taken[qids[i]];
                if (typeof record.callback !== "function")
                    continue;
                // One failing screen must not keep the others from learning of the loss.
                try {
                    record.callback(new Error(reason));
                } catch (e) {
                    console.warn("DataChannel callback of", record.serviceUrl, "failed:", e);
                }
            }
        }
    }

    // Parameters as the gateway receives them: arrays joined with commas, values URI-encoded,
    // false, 0, empty, null, undefined and NaN left out, and the user token always added.
    function formatParams(params) {
        var shaped = {};
        if (params !== null && typeof params === "object") {
            var keys = Object.keys(params);
            for (var i = 0; i < keys.length; ++i) {
                var value = params[keys[i]];
                if (Array.isArray(value))
                    value = value.join(",");
                if (!value)
                    continue;
                shaped[keys[i]] = encodeURIComponent(String(value));
            }
        }
        shaped.yoxtoken = zudToken;
        return shaped;
    }

    // A table {head, data} becomes an array of row objects; nested tables in cells likewise.
    function convertToJsonArray(table) {
        if (!table || !table.head)
            return table;
        var head = table.head;
        var rows = Array.isArray(table.data) ? table.data : [];
        var result = [];
        for (var r = 0; r < rows.length; ++r) {
            var cells = Array.isArray(rows[r]) ? rows[r] : [];
            var row = {};
            for (var c = 0; c < head.length; ++c)
                row[head[c]] = convertToJsonArray(cells[c]);
            result.push(row);
        }
        return result;
    }

    function firstValue(object) {
        if (!object || typeof object !== "object")
            return undefined;
        var keys = Object.keys(object);
        return keys.length > 0 ? object[keys[0]] : undefined;
    }

    function formatData(data) {
        if (data && typeof data === "object") {
            if (data.JsonTbl && Object.keys(data.JsonTbl).length > 0)
                return firstValue(convertToJsonArray(data.JsonTbl)[0]);
            if (data.hasOwnProperty("Id")) {
                var rest = {};
                var keys = Object.keys(data);
                for (var i = 0; i < keys.length; ++i) {
                    if (keys[i] !== "Id" && keys[i] !== "Obj")
                        rest[keys[i]] = data[keys[i]];
                }
                return firstValue(rest);
            }
        }
        return data;
    }

    // passesHold: sent also while requests are held for a refused session, and told of a
    // refusal (an Error whose sessionRefused is true).
    function query(serviceUrl, params, callback, direct, passesHold) {
        var qid = internal.getNextQid();
        var record = {
            serviceUrl: serviceUrl,
            requested: false,
            qid: qid,
            params: params,
            callback: callback,
            direct: direct,
            passesHold: passesHold === true,
            cancel: function() { dataChannel.cancel(qid) }
        };
        internal.requests[qid] = record;
        if (state === Channel.Connected && (!internal.holding || record.passesHold))
            internal.send(record);
        return record;
    }

    function subscribe(serviceUrl, params, callback, direct, passesHold) {
        var copy = {};
        if (params !== null && typeof params === "object") {
            var keys = Object.keys(params);
            for (var i = 0; i < keys.length; ++i)
                copy[keys[i]] = params[keys[i]];
        }
        copy.sub = 1;
        return query(serviceUrl, copy, callback, direct, passesHold);
    }

    function cancel(qid) {
        var record = internal.find(qid);
        if (!record)
            return;
        if (record.requested && state === Channel.Connected) {
            var params = formatParams(undefined);
            params.qid = record.qid;
            Channel.send("/cancel", params);
        }
        delete internal.requests[qid];
    }

    function openChannel() {
        internal.holding = false;
        awaitingSession = false;
        Channel.startDataChannel();
    }

    function closeChannel() {
        internal.holding = false;
        awaitingSession = false;
        Channel.stopDataChannel();
    }

    // The session is back (a login again set a new user token): the held requests go out.
    function resumeSession() {
        internal.holding = false;
        if (state === Channel.Connected)
            internal.sendHeld();
    }

    property Component timerComponent: Component {
        Timer { repeat: false }
    }

    function setTimeout(callback, timeout) {
        var timer = timerComponent.createObject(dataChannel, { interval: timeout ? timeout : 1 });
        timer.triggered.connect(function() {
            timer.destroy();
            callback();
        });
        timer.start();
        return timer;
    }

    function dispatch(envelope) {
        if (!envelope || envelope.Qid === undefined || envelope.Qid === null)
            return;
        var qid = envelope.Qid;
        var record = internal.find(qid);
        if (!record)
            return;
        if (envelope.Err === errSessionRefused) {
            internal.refused(record);
            return;
        }
        if (envelope.Err === 0 && awaitingSession && !internal.holding
                && record.sentToken === zudToken) {
            awaitingSession = false;
            sessionRestored();
        }
        // Forgotten before the callback runs, so that a callback that asks again or cancels
        // sees the request as answered.
        if (!internal.isSubscription(record))
            delete internal.requests[qid];
        if (typeof record.callback !== "function")
            return;
        var result;
        if (envelope.Err === 0)
            result = record.direct === true ? envelope : formatData(envelope.Data);
        else
            result = new Error(envelope.Data === undefined ? "" : JSON.stringify(envelope.Data));
        record.callback(result, qid, envelope.Counter);
    }

    property Connections nativeEvents: Connections {
        target: Channel

        function onMessage(data) {
            dataChannel.dispatch(data);
        }

        function onOpen() {
            var previous = dataChannel.state;
            dataChannel.state = Channel.getState();
            dataChannel.awaitingSession = true;
            dataChannel.open();
            if (previous === Channel.DisConnected)
                dataChannel.reconnect();
            dataChannel.internal.sendHeld();
        }

        function onClose() {
            dataChannel.state = Channel.getState();
            dataChannel.close("connect close");
            dataChannel.internal.failAll("connect close");
        }

        function onError(err) {
            dataChannel.state = Channel.getState();
            dataChannel.error(0, "connect error");
            dataChannel.internal.failAll("connect error");
        }

        function onReconnectfail() {
            dataChannel.reconnectFail();
        }
    }
}
