.pragma library

// Returns once the event loop has run everything queued before the call, deferred calls and
// zero-interval timers alike, twice over so that what those queued in turn has run too. Against
// the in-process mocks this is the marker after which "nothing more was sent" can be counted:
// whatever the code sends later without a timer interval of its own is recorded by then (a
// timer with an interval is waited for on its own running state). testCase is the calling
// TestCase: its tryVerify waits and its lifetime holds the marker timer.
function settle(testCase) {
    for (var round = 0; round < 2; ++round) {
        var marks = { called: false, timed: false };
        Qt.callLater(function() { marks.called = true });
        var timer = Qt.createQmlObject("import QtQuick 2.0; Timer { interval: 0 }", testCase,
                                       "EventLoop.js");
        timer.triggered.connect(function() { marks.timed = true });
        timer.start();
        testCase.tryVerify(function() { return marks.called && marks.timed }, 20000,
                           "the event loop ran what was queued");
        timer.destroy();
    }
}
