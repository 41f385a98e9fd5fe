.pragma library

// Waits of the end-to-end suites that hold on a loaded machine.

var markers = 0;

// Sends a marker request through the channel after everything the program has sent so far and
// waits for the gateway's answer to it, twice. The channel keeps the order of what it sends, so
// once the first marker is answered the gateway has received every earlier request; the second
// also covers what the program sent on the answers that came before the first marker's. A count
// taken then misses no late duplicate. The gateway answers the unknown path with an error, which
// is enough.
function roundTrip(testCase, channel) {
    for (var i = 0; i < 2; ++i) {
        var answered = false;
        channel.query("/e2e/marker", { n: ++markers }, function() { answered = true; });
        testCase.tryVerify(function() { return answered; }, 20000,
                           "the gateway answers the marker");
    }
}

// Waits until the window has shown a frame prepared after this call: a frame already on its way
// may have been prepared before the latest change, the one after it was not. For grabs of the
// screen, which show only what has reached it.
function freshFrame(testCase, window) {
    for (var i = 0; i < 2; ++i) {
        window.update();
        testCase.verify(testCase.waitForRendering(window.contentItem, 20000), "a frame drawn");
    }
}

// Steps the market until a cell of the grid flashes, and waits for that flash: at most
// `options.steps` (10) steps of `options.seconds` (3) s, looking at the `options.fields`
// (ZuiXinJia and ZhangFu). A flash is noted when the grid takes the rows that carry it: the fade
// that clears it again cannot hide it from a look that comes late.
function stepUntilFlash(testCase, gateway, channel, grid, message, options) {
    options = options || {};
    var steps = options.steps || 10;
    var seconds = options.seconds || 3;
    var fields = options.fields || ["ZuiXinJia", "ZhangFu"];
    var flashed = false;
    var note = function() {
        flashed = flashed || grid._showRowData.some(function(row) {
            return fields.some(function(field) { return row[field + "_highlight"]; });
        });
    };
    grid._showRowDataChanged.connect(note);
    try {
        for (var step = 0; step < steps && !flashed; ++step) {
            gateway.stepMarket(seconds);
            gateway.pushMarketNow();
            // The pushes travel ahead of the marker's answer on the same connection.
            roundTrip(testCase, channel);
        }
        // The grid formats what the pushes brought on its own timer.
        testCase.tryVerify(function() { return flashed; }, 20000, message);
    } finally {
        grid._showRowDataChanged.disconnect(note);
    }
}

// The gateway's lines since its mark, once `act` (which marks them, acts and waits) and a round
// trip are done; `act` runs again while the channel reconnected on its own inside it. A starved
// machine can hold a pong past the heartbeat's next tick, and the channel then reconnects, as it
// must; after a reconnect the shown screens ask again, so a count of the lines across it counts
// those asks too. `connects` is the number of connections `act` makes itself (a kill and a
// revive make one). The caller checks the lines, since a check that failed inside could not be
// taken back.
function linesWithoutOwnReconnect(testCase, gateway, channel, connects, act) {
    var attempts = 3;
    for (var attempt = 1; ; ++attempt) {
        var before = gateway.handshakeCount();
        act();
        roundTrip(testCase, channel);
        var made = gateway.handshakeCount() - before;
        if (made <= connects)
            return gateway.requestLines();
        if (attempt === attempts) {
            testCase.fail("the channel reconnected on its own in each of " + attempts
                          + " attempts");
        }
        console.warn("measured again: the channel reconnected on its own ("
                     + made + " connections where " + connects + " were made)");
    }
}

// Destroys the windows that the screens keep for the whole run (the shared news window, the
// stock-picking window), while the theme and the other singletons that they read still exist:
// the engine of a test file would delete them only after its singletons.
function destroySharedWindows(testCase, windows) {
    windows.forEach(function(window) {
        if (window)
            window.destroy();
    });
    // The deletions wait for the event loop.
    testCase.wait(0);
}
