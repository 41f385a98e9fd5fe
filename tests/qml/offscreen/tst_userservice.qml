import QtQuick 2.7
import QtTest 1.1
import ZudTest 1.0
import Zud.Data 1.0
import "qrc:/zud/core/data"
import "../shared/EventLoop.js" as EventLoop
import "../shared/HttpMarker.js" as HttpMarker

TestCase {
    id: testCase
    name: "UserService"

    TestHttpServer { id: server }
    TestLogCapture { id: logCapture }

    readonly property string md5Of123456: "e10adc3949ba59abbe56e057f20f883e"

    function loginRow(extra) {
        return { Result: 0, Msg: "", UserName: "张三", ZudToken: "user-token-1", UserTid: 42,
                 Extra: extra === undefined ? '{"PZ9":"7"}' : extra };
    }

    function answer(rows) {
        return JSON.stringify({ Err: 0, Data: { RepDataUserLogin: rows } });
    }

    // Logs in against the loopback server and returns what the callback received.
    function login(body, mode, status) {
        server.clear();
        server.body = body === undefined ? "" : body;
        server.mode = mode || "answer";
        server.status = status || 200;
        var received = [];
        UserService.login("张三", "123456", false, function(result) { received.push(result) });
        tryVerify(function() { return received.length === 1 }, 5000);
        return received[0];
    }

    function initTestCase() {
        // The address is read once, when the service is first used.
        Channel.host = "127.0.0.1:" + server.port;
        compare(UserService.zuzavuAddress, "http://127.0.0.1:" + server.port);
        UserService.loginTimeout = 300;
    }

    function init() {
        Channel.simulateClose();
        Channel.simulateOpen();
        Channel.reset();
        UserService.forgetUser();
        DataChannel.zudToken = "";
        DataChannel.resumeSession();
        server.mode = "answer";
        server.status = 200;
    }

    function test_login_address() {
        login(answer([loginRow()]));
        compare(server.requests.length, 1);
        compare(server.requests[0],
                "/usr/crm?&cmd=login&uname=%E5%BC%A0%E4%B8%89&upass=" + md5Of123456
                + "&computerid=123456789012&genyoxtoken=true"
                + "&token=" + encodeURIComponent(Channel.token) + "&productid=322&productversion=1.3.0.0");
    }

    function test_password_digest_data() {
        return [
            { tag: "clear password is sent as its MD5 digest", password: "123456", isMd5: false, upass: md5Of123456 },
            { tag: "digest is sent unchanged", password: "ABCDEF0123", isMd5: true, upass: "ABCDEF0123" },
            { tag: "UTF-8 bytes are digested", password: "密码", isMd5: false, upass: Qt.md5("密码") }
        ];
    }

    function test_password_digest(data) {
        server.clear();
        server.body = answer([loginRow()]);
        var done = [];
        UserService.login("u", data.password, data.isMd5, function(result) { done.push(result) });
        tryVerify(function() { return done.length === 1 }, 5000);
        var query = server.requests[0];
        compare(query.match(/[?&]upass=([^&]*)/)[1], data.upass);
        compare(Qt.md5("123456"), md5Of123456);
    }

    function test_successful_login_sets_the_user_and_the_channel_token() {
        var row = login(answer([loginRow('{"PZ9":"7","other":1}')]));
        verify(!(row instanceof Error));
        compare(row.UserName, "张三");
        compare(row.Extra, { PZ9: "7", other: 1 }, "the row carries the parsed rights");
        verify(UserService.currentUserInfo === row);
        compare(UserService.userName, "张三");
        compare(UserService.zudToken, "user-token-1");
        compare(UserService.userId, "42");
        compare(UserService.extra, { PZ9: "7", other: 1 });
        compare(UserService.isLevel2, true);
        compare(DataChannel.zudToken, "user-token-1");
        DataChannel.query("/stkdata");
        compare(Channel.sent[0].params.yoxtoken, "user-token-1");
    }

    function test_failed_logins_data() {
        return [
            { tag: "Result not 0", body: answer([{ Result: 3, Msg: "密码错误" }]), message: "密码错误" },
            { tag: "Err not 0 with description", body: JSON.stringify({ Err: 5, Data: { desc: "系统维护" } }), message: "系统维护" },
            { tag: "Err not 0 without description", body: JSON.stringify({ Err: 5 }), message: "服务器异常" },
            { tag: "Err 0 without login row", body: answer([]), message: "服务器异常" },
            { tag: "Err 0 without data", body: JSON.stringify({ Err: 0 }), message: "服务器异常" },
            { tag: "body not JSON", body: "<html>", message: "服务器异常" },
            { tag: "HTTP status 500", body: "{}", status: 500, message: "登录服务器失败" },
            { tag: "HTTP status 404", body: answer([loginRow()]), status: 404, message: "登录服务器失败" },
            { tag: "connection dropped", body: "", mode: "drop", message: "登录服务器失败" },
            { tag: "no answer", body: "", mode: "silent", message: "登录服务器失败" }
        ];
    }

    function test_failed_logins(data) {
        var previous = loginRow();
        UserService.currentUserInfo = previous;
        DataChannel.zudToken = "kept";
        var result = login(data.body, data.mode, data.status);
        verify(result instanceof Error);
        compare(result.message, data.message);
        verify(UserService.currentUserInfo === previous, "a failed login keeps the previous user");
        compare(DataChannel.zudToken, "kept");
    }

    function test_unanswered_login_fails_once() {
        server.clear();
        server.mode = "silent";
        var received = [];
        UserService.login("u", "p", false, function(result) { received.push(result) });
        compare(received.length, 0, "no failure before the time limit");
        tryVerify(function() { return received.length === 1 }, 30000);
        compare(received[0].message, "登录服务器失败");
        EventLoop.settle(testCase);
        compare(received.length, 1);
        compare(UserService.currentUserInfo, null);
    }

    function test_extra_that_is_not_JSON_counts_as_no_rights() {
        var row = login(answer([loginRow("not json")]));
        compare(row.Extra, {});
        compare(UserService.isLevel2, false);
    }

    function test_level2_bits_data() {
        return [
            { tag: "3", pz9: 3, level2: true },
            { tag: "7", pz9: 7, level2: true },
            { tag: "text 3", pz9: "3", level2: true },
            { tag: "text 15", pz9: "15", level2: true },
            { tag: "1", pz9: 1, level2: false },
            { tag: "2", pz9: 2, level2: false },
            { tag: "4", pz9: 4, level2: false },
            { tag: "absent", pz9: undefined, level2: false },
            { tag: "null", pz9: null, level2: false },
            { tag: "not a number", pz9: "abc", level2: false },
            { tag: "empty text", pz9: "", level2: false }
        ];
    }

    function test_level2_bits(data) {
        var rights = {};
        if (data.pz9 !== undefined)
            rights.PZ9 = data.pz9;
        compare(UserService.hasLevel2(rights), data.level2);
        var row = login(answer([loginRow(JSON.stringify(rights))]));
        compare(UserService.isLevel2, data.level2);
    }

    function test_nobody_logged_in_has_no_level2_right() {
        compare(UserService.isLevel2, false);
        compare(UserService.userId, "");
        compare(UserService.userName, null);
        compare(UserService.extra, null);
    }

    function test_logout_of_nobody_does_nothing() {
        server.clear();
        var called = 0;
        UserService.logout(function() { ++called });
        HttpMarker.send(testCase, server);
        compare(called, 0);
        compare(HttpMarker.without(server.requests).length, 0);
        compare(Channel.stops, 0);
    }

    function test_logout_clears_the_user_at_once_and_tells_the_server() {
        login(answer([loginRow()]));
        server.clear();
        server.mode = "silent";
        var called = 0;
        UserService.logout(function() { ++called });
        compare(called, 1, "without waiting for the server");
        compare(UserService.currentUserInfo, null);
        compare(UserService.userId, "");
        compare(Channel.stops, 1);
        compare(DataChannel.zudToken, "user-token-1", "the token stays until the next login");
        tryVerify(function() { return server.requests.length === 1 }, 5000);
        compare(server.requests[0], "/usr/crm?&cmd=logout&yoxtoken=user-token-1&token="
                + encodeURIComponent(Channel.token));
    }

    function test_account_secrets_never_reach_the_log() {
        logCapture.start();
        login(answer([loginRow()]));
        UserService.logout();
        tryVerify(function() { return server.requests.length === 1 }, 5000);
        var log = logCapture.stop().join("\n");
        verify(log.indexOf("login url") >= 0, log);
        verify(log.indexOf("logout url") >= 0, log);
        [md5Of123456, "123456", "%E5%BC%A0%E4%B8%89", "张三", "user-token-1", Channel.token,
         encodeURIComponent(Channel.token)].forEach(function(secret) {
            verify(log.indexOf(secret) < 0, "logged: " + secret);
        });
    }

    function test_getUrl() {
        compare(UserService.getUrl("/usr/crm", { a: 1, b: "x y" }), "/usr/crm?&a=1&b=x%20y");
        compare(UserService.getUrl("/usr/crm", {}), "/usr/crm?");
    }

    function test_kickoff_data() {
        return [
            { tag: "result 1 kicks off", answer: [{ LeiXing: 1, ShuJu: '{"result":1}' }], kicked: true },
            { tag: "result 0 changes nothing", answer: [{ LeiXing: 1, ShuJu: '{"result":0}' }], kicked: false },
            { tag: "result as text changes nothing", answer: [{ LeiXing: 1, ShuJu: '{"result":"1"}' }], kicked: false },
            { tag: "ShuJu not JSON", answer: [{ LeiXing: 1, ShuJu: "kick" }], kicked: false },
            { tag: "empty array", answer: [], kicked: false },
            { tag: "server error", error: true, kicked: false }
        ];
    }

    function test_kickoff(data) {
        login(answer([loginRow()]));
        var kicked = 0;
        UserService.subscribeKickoff(function() { ++kicked });
        var sent = Channel.sentTo("/sysmsg/iskickoff");
        compare(sent.length, 1);
        var qid = sent[0].params.qid;
        compare(sent[0].params, { sub: "1", yoxtoken: "user-token-1", qid: qid });
        if (data.error)
            Channel.replyError(qid, 500, "x");
        else
            Channel.reply(qid, data.answer, 2);
        compare(kicked, data.kicked ? 1 : 0);
        compare(Channel.stops, data.kicked ? 1 : 0);
        compare(UserService.currentUserInfo === null, data.kicked);
    }

    SignalSpy { id: endedSpy; target: UserService; signalName: "sessionEnded" }

    function loginRowWithToken(token) {
        var row = loginRow();
        row.ZudToken = token;
        return row;
    }

    // Logs in as the login window does, with a live kick-off watch, then has the gateway refuse a
    // subscription: the account service asks once more whether it was a kick-off. The login
    // again is answered with body, or as mode says.
    function refusedSubscription(body, mode) {
        login(answer([loginRowWithToken("user-token-1")]));
        endedSpy.clear();
        var kicked = [];
        UserService.subscribeKickoff(function() { kicked.push(1) });
        var watch = Channel.sentTo("/sysmsg/iskickoff");
        compare(watch.length, 1);
        Channel.reply(watch[0].params.qid, [{ LeiXing: 1, ShuJu: '{"result":0}' }]);
        server.clear();
        server.body = body;
        server.mode = mode || "answer";
        var pushes = [];
        var subscription = DataChannel.subscribe("/stkdata", { obj: "SH000001" },
                                                 function(result) { pushes.push(result) });
        Channel.replyError(subscription.qid, 401, { desc: "yoxtoken is no live login" });
        subscription.pushes = pushes;
        subscription.kicked = kicked;
        subscription.watchQid = watch[0].params.qid;
        return subscription;
    }

    // The check that follows a refusal, sent although the requests are held.
    function kickoffCheck() {
        var checks = Channel.sentTo("/sysmsg/iskickoff");
        compare(checks.length, 2, "one check after the refusal");
        compare(checks[1].params.sub, undefined, "a one-shot check");
        return checks[1].params.qid;
    }

    function test_refused_session_logs_in_again_once_and_sends_the_held_requests() {
        var subscription = refusedSubscription(answer([loginRowWithToken("user-token-2")]));
        compare(server.requests.length, 0, "no login again before the check is answered");
        Channel.replyError(kickoffCheck(), 401, { desc: "yoxtoken is no live login" });
        tryVerify(function() { return server.requests.length === 1 }, 5000);
        // The same account and digest as the first login, without the password itself.
        verify(server.requests[0].indexOf("cmd=login&uname=%E5%BC%A0%E4%B8%89&upass="
                                          + md5Of123456 + "&") > 0, server.requests[0]);
        tryVerify(function() {
            return Channel.sentTo("/stkdata").length === 2;
        }, 5000, "the held subscription goes out again");
        compare(Channel.sentTo("/stkdata")[1].params.yoxtoken, "user-token-2");
        compare(UserService.zudToken, "user-token-2");
        Channel.reply(subscription.qid, [1]);
        compare(subscription.pushes.length, 1);
        verify(!DataChannel.awaitingSession);
        compare(endedSpy.count, 0);
        compare(subscription.kicked.length, 0);
        subscription.cancel();
    }

    // The account was taken over elsewhere: the check says so, and the terminal does not log in
    // again (which would log the other terminal out).
    function test_refusal_that_was_a_kickoff_is_no_login_again() {
        var subscription = refusedSubscription(answer([loginRowWithToken("user-token-2")]));
        Channel.reply(kickoffCheck(), [{ LeiXing: 1, ShuJu: '{"result":1}' }]);
        compare(subscription.kicked.length, 1);
        compare(Channel.stops, 1);
        compare(UserService.currentUserInfo, null);
        HttpMarker.send(testCase, server);
        compare(HttpMarker.without(server.requests).length, 0, "no login again");
        compare(endedSpy.count, 0);
    }

    // Before the watch is answered (during the preload, or right after a reconnect), its own
    // answer tells: a refusal of the watch itself means the gateway does not know the session.
    function test_refused_watch_logs_in_again() {
        login(answer([loginRowWithToken("user-token-1")]));
        server.clear();
        server.body = answer([loginRowWithToken("user-token-2")]);
        var subscription = DataChannel.subscribe("/stkdata", {}, function() {});
        Channel.replyError(subscription.qid, 401, {});
        UserService.subscribeKickoff(function() {});
        var watch = Channel.sentTo("/sysmsg/iskickoff");
        compare(watch.length, 1, "the watch passes the hold");
        HttpMarker.send(testCase, server);
        compare(HttpMarker.without(server.requests).length, 0);
        Channel.replyError(watch[0].params.qid, 401, {});
        tryVerify(function() { return HttpMarker.without(server.requests).length === 1 }, 5000);
        tryVerify(function() { return Channel.sentTo("/sysmsg/iskickoff").length === 2 }, 5000,
                  "the watch goes out again with the new token");
        compare(Channel.sentTo("/sysmsg/iskickoff")[1].params.yoxtoken, "user-token-2");
        subscription.cancel();
    }

    function test_failed_login_again_ends_the_session_data() {
        return [
            { tag: "the account is refused", body: JSON.stringify({ Err: 0, Data: {
                  RepDataUserLogin: [{ Result: 1, Msg: "用户名或密码错误" }] } }) },
            { tag: "the login service fails", mode: "drop" }
        ];
    }

    function test_failed_login_again_ends_the_session(data) {
        var subscription = refusedSubscription(data.body || "", data.mode);
        Channel.replyError(kickoffCheck(), 401, {});
        tryCompare(endedSpy, "count", 1, 5000);
        compare(endedSpy.signalArguments[0][0], "登录已失效，请重新登录");
        compare(Channel.stops, 1, "the channel is stopped, as after a kick-off");
        compare(UserService.currentUserInfo, null);
        compare(Channel.sentTo("/stkdata").length, 1, "nothing is sent again");
    }

    // A gateway that refuses the new token too is not asked again and again.
    function test_refusal_after_the_login_again_ends_the_session() {
        var subscription = refusedSubscription(answer([loginRowWithToken("user-token-2")]));
        Channel.replyError(kickoffCheck(), 401, {});
        tryVerify(function() { return Channel.sentTo("/stkdata").length === 2 }, 5000);
        Channel.replyError(subscription.qid, 401, {});
        var checks = Channel.sentTo("/sysmsg/iskickoff");
        compare(checks.length, 3, "asked again whether it was a kick-off");
        Channel.replyError(checks[2].params.qid, 401, {});
        compare(endedSpy.count, 1);
        compare(server.requests.length, 1, "one login again only");
        compare(UserService.currentUserInfo, null);
    }

    // The user logs out while the login again is under way: its answer sets no user.
    function test_login_again_answered_after_a_logout_sets_no_user() {
        var subscription = refusedSubscription(answer([loginRowWithToken("user-token-2")]));
        var loggedOut = 0;
        var logOutOnLogin = function(target) {
            if (target.indexOf("cmd=login") >= 0 && loggedOut++ === 0)
                UserService.logout();
        };
        server.requestReceived.connect(logOutOnLogin);
        Channel.replyError(kickoffCheck(), 401, {});
        tryVerify(function() { return loggedOut === 1 }, 5000, "logged out as the login again came");
        server.requestReceived.disconnect(logOutOnLogin);
        compare(UserService.currentUserInfo, null);
        // A refused login of the user's own comes after the late answer and sets nothing either.
        var refused = login(JSON.stringify({ Err: 0, Data: {
            RepDataUserLogin: [{ Result: 1, Msg: "用户名或密码错误" }] } }));
        verify(refused instanceof Error);
        compare(UserService.currentUserInfo, null, "the late answer set no user");
        compare(DataChannel.zudToken, "user-token-1", "the token stays the logged-out one");
        compare(endedSpy.count, 0);
    }
}
