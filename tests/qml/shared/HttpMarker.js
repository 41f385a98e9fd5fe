.pragma library
.import "EventLoop.js" as EventLoop

// Round-trip markers for "nothing more was sent" over loopback HTTP: a request no test sends
// otherwise goes out after what the code has queued, over the path under test, and once the test
// server has it, whatever was sent before it had its chance to arrive too. Count then with
// without(server.requests).
var tail = "zud-test-marker";
var serial = 0;

function waitFor(testCase, server, mark) {
    testCase.tryVerify(function() {
        return server.requests.some(function(target) { return target.indexOf(mark) >= 0 });
    }, 20000, "the marker request arrived");
}

// Through QML's XMLHttpRequest, which the data layer's requests use, to server.
function send(testCase, server) {
    EventLoop.settle(testCase);
    var mark = tail + "-" + (++serial);
    var request = new XMLHttpRequest();
    request.open("GET", "http://127.0.0.1:" + server.port + "/" + mark);
    request.send();
    waitFor(testCase, server, mark);
}

// Through ubaUtil (UBAUtil), the app's one usage-event sender, to the analytics host in force,
// which must be server.
function sendUsageEvent(testCase, ubaUtil, server) {
    EventLoop.settle(testCase);
    var mark = tail + "-" + (++serial);
    ubaUtil.sendUserBehaviorUrl(mark);
    waitFor(testCase, server, mark);
}

// requests without the markers.
function without(requests) {
    var list = [];
    for (var i = 0; i < requests.length; ++i) {
        if (String(requests[i]).indexOf(tail) < 0)
            list.push(requests[i]);
    }
    return list;
}
