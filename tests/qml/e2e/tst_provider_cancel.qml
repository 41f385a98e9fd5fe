import QtQuick 2.7
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core/data"

TestCase {
    name: "ProviderHidden"

    // The test case itself is an invisible item: the page lies outside it.
    property Item page: Item {}

    Component {
        id: providerComponent
        DataProvider {}
    }

    function cancelLines() {
        return gateway.requestLines().filter(function(line) {
            return line.split("?")[0] === "/cancel";
        });
    }

    function qidOf(line) {
        var match = /[?&]qid=([^&]*)/.exec(line);
        return match ? match[1] : "";
    }

    function initTestCase() {
        gateway.revive();
        var logins = [];
        UserService.login(gateway.userName, gateway.password, false, function(result) {
            logins.push(result);
        });
        tryVerify(function() { return logins.length === 1 }, 20000, "login answered");
        verify(!(logins[0] instanceof Error), "login failed: " + logins[0]);
        DataChannel.openChannel();
        tryCompare(DataChannel, "state", Channel.Connected, 20000);
    }

    function cleanupTestCase() {
        DataChannel.closeChannel();
    }

    function test_hiding_sends_one_cancel_per_live_subscription() {
        gateway.markRequests();
        page.visible = true;
        var live = ["SH600000", "SZ000001"].map(function(code) {
            return providerComponent.createObject(page, { serviceUrl: "/e2e/live", sub: 1,
                                                          params: { code: code } });
        });
        var errors = [];
        var answered = providerComponent.createObject(page, { serviceUrl: "/e2e/once", sub: 0 });
        answered.error.connect(function(e) { errors.push(e.message) });

        tryVerify(function() { return gateway.requestLines().length === 3 }, 20000);
        var qids = live.map(function(p) { return String(p.internal.request.qid) });
        tryVerify(function() {
            return qids.every(function(q) { return gateway.subscriptionCount(q) === 1 });
        }, 20000, "both subscriptions live at the gateway");
        // The one-shot request has had its answer and holds nothing at the gateway.
        tryVerify(function() { return errors.length === 1 }, 20000);
        verify(!answered.isRequested);
        compare(cancelLines().length, 0);

        page.visible = false;
        tryVerify(function() { return cancelLines().length >= 2 }, 20000);
        tryVerify(function() {
            return qids.every(function(q) { return gateway.subscriptionCount(q) === 0 });
        }, 20000, "both subscriptions cancelled at the gateway");
        compare(cancelLines().map(qidOf).sort(), qids.slice().sort());
        verify(!live[0].isRequested);
        verify(!live[1].isRequested);

        // Shown again: every provider asks anew, each subscription under a new number.
        gateway.markRequests();
        page.visible = true;
        tryVerify(function() { return gateway.requestLines().length === 3 }, 20000);
        var again = live.map(function(p) { return String(p.internal.request.qid) });
        verify(again.every(function(q) { return qids.indexOf(q) < 0 }));
        tryVerify(function() {
            return again.every(function(q) { return gateway.subscriptionCount(q) === 1 });
        }, 20000, "both subscriptions live again");
        tryVerify(function() { return errors.length === 2 }, 20000);
        compare(cancelLines().length, 0);

        live.forEach(function(p) { p.destroy() });
        answered.destroy();
        tryVerify(function() { return cancelLines().length === 2 }, 20000);
        compare(cancelLines().map(qidOf).sort(), again.slice().sort());
        tryVerify(function() {
            return again.every(function(q) { return gateway.subscriptionCount(q) === 0 });
        }, 20000, "both subscriptions cancelled at the gateway");
    }
}
