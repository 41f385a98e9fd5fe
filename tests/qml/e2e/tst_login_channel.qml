import QtQuick 2.7
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core/data"

TestCase {
    name: "LoginThenChannel"

    SignalSpy { id: openSpy; target: DataChannel; signalName: "open" }

    // The query items of a request line, decoded.
    function queryItems(line) {
        var items = {};
        var mark = line.indexOf("?");
        var pairs = mark < 0 ? [] : line.substring(mark + 1).split("&");
        for (var i = 0; i < pairs.length; ++i) {
            var eq = pairs[i].indexOf("=");
            if (eq > 0)
                items[pairs[i].substring(0, eq)] = decodeURIComponent(pairs[i].substring(eq + 1));
        }
        return items;
    }

    function initTestCase() {
        gateway.revive();
        DataChannel.closeChannel();
        gateway.markRequests();
    }

    function cleanupTestCase() {
        DataChannel.closeChannel();
    }

    function test_login_then_the_first_request_carries_qid_0_and_the_user_token() {
        var httpBefore = gateway.httpTargets().length;
        var logins = [];
        UserService.login(gateway.userName, gateway.password, false, function(result) {
            logins.push(result);
        });
        tryVerify(function() { return logins.length === 1 }, 20000, "login answered");
        verify(!(logins[0] instanceof Error), "login failed: " + logins[0]);
        compare(UserService.userName, gateway.userName);
        compare(DataChannel.zudToken, gateway.userToken);

        var targets = gateway.httpTargets().slice(httpBefore);
        compare(targets.length, 1);
        var login = queryItems(targets[0]);
        compare(targets[0].split("?")[0], "/usr/crm");
        compare(login.cmd, "login");
        compare(login.uname, gateway.userName);
        compare(login.upass, Qt.md5(gateway.password));

        // Asked before the channel is open: held, then sent as the first request.
        var answers = [];
        DataChannel.query("/e2e/first", { code: "SH600000" }, function(result, qid) {
            answers.push(String(qid));
        });
        compare(gateway.requestLines().length, 0);
        DataChannel.openChannel();
        tryCompare(openSpy, "count", 1, 20000);
        compare(DataChannel.state, Channel.Connected);

        tryVerify(function() { return gateway.requestLines().length >= 1 }, 20000);
        var first = gateway.requestLines()[0];
        compare(first.split("?")[0], "/e2e/first");
        var items = queryItems(first);
        compare(items.qid, "0");
        compare(items.yoxtoken, gateway.userToken);
        compare(items.code, "SH600000");

        tryVerify(function() { return answers.length === 1 }, 20000, "first request answered");
        compare(answers[0], "0");
    }
}
