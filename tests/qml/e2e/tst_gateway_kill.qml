import QtQuick 2.7
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core/data"

TestCase {
    name: "GatewayLost"

    function initTestCase() {
        gateway.setSilent("/e2e/silent");
        var logins = [];
        UserService.login(gateway.userName, gateway.password, false, function(result) {
            logins.push(result);
        });
        tryVerify(function() { return logins.length === 1 }, 20000, "login answered");
        verify(!(logins[0] instanceof Error), "login failed: " + logins[0]);
    }

    function init() {
        gateway.revive();
        DataChannel.openChannel();
        tryCompare(DataChannel, "state", Channel.Connected, 20000);
        gateway.markRequests();
    }

    function cleanupTestCase() {
        gateway.revive();
        DataChannel.closeChannel();
    }

    // A gateway that shuts down ends the WebSocket with a close frame: only the close is seen.
    // A killed one leaves a cut connection, which the socket reports as an error before the
    // disconnection, so the pending callbacks learn of the error first.
    function test_every_pending_callback_fails_once_when_the_gateway_goes_data() {
        return [
            { tag: "shut down", lose: gateway.stop, reason: "connect close" },
            { tag: "killed", lose: gateway.kill, reason: "connect error" }
        ];
    }

    function test_every_pending_callback_fails_once_when_the_gateway_goes(data) {
        var received = [[], [], [], []];
        function recorder(i) {
            return function(result) {
                received[i].push(result instanceof Error ? "Error: " + result.message : result);
            };
        }
        var requests = [
            DataChannel.query("/e2e/silent", { code: "SH600000" }, recorder(0)),
            DataChannel.query("/e2e/silent", { code: "SZ000001" }, recorder(1)),
            DataChannel.subscribe("/e2e/live", { code: "SH600000" }, recorder(2)),
            DataChannel.subscribe("/e2e/live", { code: "SZ000001" }, recorder(3))
        ];
        tryVerify(function() { return gateway.requestLines().length === 4 }, 20000);
        // Each subscription is live and has had its first answer; the queries get none.
        tryVerify(function() { return received[2].length === 1 && received[3].length === 1 },
                  20000);
        compare(gateway.subscriptionCount(String(requests[2].qid)), 1);
        compare(gateway.subscriptionCount(String(requests[3].qid)), 1);
        compare(received[0].length, 0);
        compare(received[1].length, 0);

        var closes = 0;
        var onClose = function() { ++closes };
        DataChannel.close.connect(onClose);
        data.lose();
        // The channel's close comes last, after any error: once it is seen, every callback has
        // had all it will get from this loss.
        tryVerify(function() { return closes > 0 }, 20000, "the channel closed");
        DataChannel.close.disconnect(onClose);
        compare(received[0], ["Error: " + data.reason]);
        compare(received[1], ["Error: " + data.reason]);
        compare(received[2].slice(1), ["Error: " + data.reason]);
        compare(received[3].slice(1), ["Error: " + data.reason]);
        compare(DataChannel.internal.pendingQids(), []);
        compare(DataChannel.state, Channel.DisConnected);
    }
}
