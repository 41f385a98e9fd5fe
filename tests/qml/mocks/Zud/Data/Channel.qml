pragma Singleton
import QtQuick 2.0

// Stands in for the native data channel in QML unit tests: records what QML sends and lets a
// test play the native side (state, replies and connection events).
QtObject {
    enum State { Ready, Connecting, Connected, DisConnected }

    signal message(var data)
    signal messageNews(string data)
    signal open()
    signal close()
    signal error(int err)
    signal reconnectfail()
    signal stateChanged()
    signal startDataChannel()
    signal stopDataChannel()

    property int nativeState: 0
    property string host: "127.0.0.1:1"
    property string token: "fake-app:1700000000:0123abcd"
    property var machineId: 123456789012
    // Every send: {url, params}.
    property var sent: []
    property int starts: 0
    property int stops: 0
    // Settings that getConfigValue answers: "group/key" -> value.
    property var config: ({})

    onStartDataChannel: ++starts
    onStopDataChannel: ++stops

    function send(url, params) {
        // The native slot takes a JSON object: keep a copy, as the native side would.
        var copy = JSON.parse(JSON.stringify(params === undefined ? {} : params));
        sent.push({ url: url, params: copy });
    }
    // Every sendNews address.
    property var newsSent: []
    function sendNews(url) { newsSent.push(url) }
    function getState() { return nativeState }
    function getHost() { return host }
    function getToken() { return token }
    function getMachineId() { return machineId }
    function getConfigValue(group, key) {
        var value = config[group + "/" + key];
        return value === undefined ? "" : value;
    }
    function setUserInfo(text) {}
    function setUserToken(text) {}

    // Test controls.
    function reset() {
        sent = [];
        newsSent = [];
        starts = 0;
        stops = 0;
    }
    function simulateOpen() {
        nativeState = 2;
        open();
    }
    function simulateClose() {
        nativeState = 3;
        close();
    }
    function simulateError(code) {
        error(code);
    }
    function reply(qid, data, counter) {
        message({ Qid: String(qid), Err: 0, Counter: counter === undefined ? 1 : counter,
                  ObjCount: 1, Data: data });
    }
    function replyError(qid, err, data, counter) {
        var envelope = { Qid: String(qid), Err: err, Counter: counter === undefined ? 1 : counter };
        if (data !== undefined)
            envelope.Data = data;
        message(envelope);
    }
    function sentTo(url) {
        return sent.filter(function(s) { return s.url === url });
    }
}
