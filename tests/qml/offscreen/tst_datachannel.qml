import QtQuick 2.7
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core/data"
import "../shared/EventLoop.js" as EventLoop

TestCase {
    id: testCase
    name: "DataChannel"

    SignalSpy { id: openSpy; target: DataChannel; signalName: "open" }
    SignalSpy { id: closeSpy; target: DataChannel; signalName: "close" }
    SignalSpy { id: errorSpy; target: DataChannel; signalName: "error" }
    SignalSpy { id: reconnectSpy; target: DataChannel; signalName: "reconnect" }
    SignalSpy { id: reconnectFailSpy; target: DataChannel; signalName: "reconnectFail" }
    SignalSpy { id: lostSpy; target: DataChannel; signalName: "sessionLost" }
    SignalSpy { id: restoredSpy; target: DataChannel; signalName: "sessionRestored" }

    // Channel.sent.length at the moment DataChannel emitted open.
    property int sentAtOpen: -1
    Connections {
        target: DataChannel
        function onOpen() { sentAtOpen = Channel.sent.length }
    }

    function calls() {
        var log = [];
        log.callback = function() { log.push(Array.prototype.slice.call(arguments)) };
        return log;
    }

    // Every test starts connected, with nothing pending and nothing recorded.
    function init() {
        Channel.simulateClose();
        Channel.simulateOpen();
        DataChannel.zudToken = "";
        DataChannel.resumeSession();
        Channel.reset();
        [openSpy, closeSpy, errorSpy, reconnectSpy, reconnectFailSpy, lostSpy, restoredSpy].forEach(function(s) { s.clear() });
    }

    function test_parameter_shaping_data() {
        var proto = { inherited: "x" };
        var withProto = Object.create(proto);
        withProto.own = "y";
        return [
            { tag: "0, -1 and [] leave only start", params: { count: 0, start: -1, obj: [] }, shaped: { start: "-1" } },
            { tag: "arrays are joined with commas and encoded", params: { obj: ["SH600000", "SZ000001"] }, shaped: { obj: "SH600000%2CSZ000001" } },
            { tag: "[0] and the text 0 stay", params: { a: [0], b: "0" }, shaped: { a: "0", b: "0" } },
            { tag: "true becomes true", params: { desc: true }, shaped: { desc: "true" } },
            { tag: "falsy values are left out", params: { a: false, b: null, c: undefined, d: NaN, e: "" }, shaped: {} },
            { tag: "sub 1 is sent as 1", params: { sub: 1 }, shaped: { sub: "1" } },
            { tag: "text is URI-encoded as UTF-8", params: { gql: "block=股票\\市场 A&B" }, shaped: { gql: "block%3D%E8%82%A1%E7%A5%A8%5C%E5%B8%82%E5%9C%BA%20A%26B" } },
            { tag: "unreserved marks stay", params: { a: "-_.!~*'()" }, shaped: { a: "-_.!~*'()" } },
            { tag: "numbers become text", params: { count: 20, start: 1.5 }, shaped: { count: "20", start: "1.5" } },
            { tag: "own keys only", params: withProto, shaped: { own: "y" } },
            { tag: "no parameters", params: undefined, shaped: {} },
            { tag: "null parameters", params: null, shaped: {} }
        ];
    }

    function test_parameter_shaping(data) {
        var record = DataChannel.query("/stkdata", data.params);
        var expected = data.shaped;
        expected.yoxtoken = "";
        expected.qid = record.qid;
        compare(Channel.sent.length, 1);
        compare(Channel.sent[0].url, "/stkdata");
        compare(Channel.sent[0].params, expected);
    }

    function test_user_token_is_added_unencoded() {
        DataChannel.zudToken = "user token/1";
        var record = DataChannel.query("/quote/kline", { obj: "SH600000" });
        compare(Channel.sent[0].params, { obj: "SH600000", yoxtoken: "user token/1", qid: record.qid });
    }

    function test_request_numbers_count_up_and_are_never_reused() {
        var first = DataChannel.query("/a");
        var second = DataChannel.subscribe("/b");
        first.cancel();
        var third = DataChannel.query("/c");
        compare(second.qid, first.qid + 1);
        compare(third.qid, first.qid + 2);
        compare(Channel.sent.map(function(s) { return s.params.qid }), [first.qid, second.qid, first.qid, third.qid]);
    }

    function test_subscribe_copies_the_callers_parameters() {
        var params = { obj: "SH600000" };
        var record = DataChannel.subscribe("/stkdata", params);
        compare(params, { obj: "SH600000" });
        compare(record.params, { obj: "SH600000", sub: 1 });
        compare(Channel.sent[0].params.sub, "1");
        compare(DataChannel.subscribe("/x").params, { sub: 1 });
    }

    function test_requests_wait_until_open_and_go_out_in_order_after_the_signal() {
        Channel.simulateClose();
        Channel.reset();
        var a = DataChannel.query("/a");
        var b = DataChannel.subscribe("/b");
        var c = DataChannel.query("/c");
        compare(Channel.sent.length, 0);
        compare(a.requested, false);

        Channel.simulateOpen();
        compare(sentAtOpen, 0, "held requests go out after open is emitted");
        compare(Channel.sent.map(function(s) { return s.url }), ["/a", "/b", "/c"]);
        compare(Channel.sent.map(function(s) { return s.params.qid }), [a.qid, b.qid, c.qid]);
        verify(a.requested && b.requested && c.requested);
    }

    function test_open_after_close_emits_reconnect() {
        Channel.simulateClose();
        openSpy.clear();
        Channel.simulateOpen();
        compare(openSpy.count, 1);
        compare(reconnectSpy.count, 1);
    }

    function test_sent_requests_are_not_sent_again_at_open() {
        DataChannel.query("/a");
        Channel.open();
        compare(Channel.sent.length, 1);
    }

    function test_reply_reaches_its_request_data() {
        return [
            { tag: "plain data", data: [{ Obj: "SH600000", ZuiXinJia: 10.5 }], result: [{ Obj: "SH600000", ZuiXinJia: 10.5 }] },
            { tag: "Id and Obj are removed", data: { Id: 20, Obj: "SH600000", RepDataStkData: [{ a: 1 }] }, result: [{ a: 1 }] },
            { tag: "table is converted", data: { JsonTbl: { head: ["Result", "x"], data: [[{ head: ["a", "b"], data: [[1, 2], [3, 4]] }, 9]] } },
              result: [{ a: 1, b: 2 }, { a: 3, b: 4 }] },
            { tag: "empty table falls through", data: { JsonTbl: {}, rows: 1 }, result: { JsonTbl: {}, rows: 1 } },
            { tag: "table without head is kept", data: { JsonTbl: { data: [[1]] } }, result: undefined },
            { tag: "text data", data: "ok", result: "ok" }
        ];
    }

    function test_reply_reaches_its_request(data) {
        var log = calls();
        var record = DataChannel.query("/x", {}, log.callback);
        Channel.reply(record.qid, data.data, 1);
        compare(log.length, 1);
        compare(log[0][0], data.result);
        compare(log[0][1], String(record.qid));
        compare(log[0][2], 1);
    }

    function test_table_conversion_converts_nested_tables_per_cell() {
        var table = { head: ["name", "rows"], data: [["A", { head: ["v"], data: [[1], [2]] }], ["B", 0]] };
        compare(DataChannel.convertToJsonArray(table), [{ name: "A", rows: [{ v: 1 }, { v: 2 }] }, { name: "B", rows: 0 }]);
        compare(DataChannel.convertToJsonArray({ head: ["a"], data: "broken" }), []);
        compare(DataChannel.convertToJsonArray(null), null);
    }

    function test_direct_request_gets_the_whole_envelope() {
        var log = calls();
        var record = DataChannel.query("/x", {}, log.callback, true);
        Channel.reply(record.qid, { Id: 20, RepDataStkData: [] }, 1);
        compare(log[0][0].Qid, String(record.qid));
        compare(log[0][0].Data, { Id: 20, RepDataStkData: [] });
    }

    function test_one_shot_is_forgotten_after_its_first_answer() {
        var log = calls();
        var record = DataChannel.query("/x", {}, log.callback);
        Channel.reply(record.qid, [1], 1);
        Channel.reply(record.qid, [2], 2);
        compare(log.length, 1);
        record.cancel();
        compare(Channel.sentTo("/cancel").length, 0, "an answered request is not cancelled on the server");
    }

    function test_subscription_gets_every_push_until_cancelled() {
        var log = calls();
        var record = DataChannel.subscribe("/stkdata", { obj: "SH600000" }, log.callback);
        Channel.reply(record.qid, [1], 1);
        Channel.reply(record.qid, [2], 2);
        compare(log.map(function(c) { return c[2] }), [1, 2]);
        record.cancel();
        Channel.reply(record.qid, [3], 3);
        compare(log.length, 2, "a push after cancel is ignored");
    }

    function test_server_errors_data() {
        return [
            { tag: "object data", err: 500, data: { code: 7, msg: "bad" }, message: '{"code":7,"msg":"bad"}' },
            { tag: "text data keeps its quotes", err: 500, data: "no right", message: '"no right"' },
            { tag: "unreadable inner message", err: 2, data: undefined, message: "" }
        ];
    }

    function test_server_errors(data) {
        var log = calls();
        var oneShot = DataChannel.query("/x", {}, log.callback);
        Channel.replyError(oneShot.qid, data.err, data.data);
        verify(log[0][0] instanceof Error);
        compare(log[0][0].message, data.message);
        compare(log[0][1], String(oneShot.qid));
        Channel.reply(oneShot.qid, [1]);
        compare(log.length, 1, "a one-shot request is forgotten after an error");

        var subLog = calls();
        var subscription = DataChannel.subscribe("/y", {}, subLog.callback);
        Channel.replyError(subscription.qid, data.err, data.data);
        Channel.reply(subscription.qid, [1], 2);
        compare(subLog.length, 2, "a subscription stays after an error");
        subscription.cancel();
    }

    // A gateway that no longer knows the user token answers 401: nothing reaches the screens,
    // the requests are held (also those made meanwhile) and go out again with the new token.
    function test_refused_session_holds_requests_until_resumed() {
        DataChannel.zudToken = "old";
        var subLog = calls();
        var oneLog = calls();
        var subscription = DataChannel.subscribe("/stkdata", { obj: "SH000001" }, subLog.callback);
        var oneShot = DataChannel.query("/x", {}, oneLog.callback);
        Channel.reply(subscription.qid, [1]);
        compare(restoredSpy.count, 1, "data flowed after the open");
        verify(!DataChannel.awaitingSession);

        Channel.replyError(subscription.qid, 401, { desc: "yoxtoken is no live login" });
        Channel.replyError(oneShot.qid, 401, { desc: "yoxtoken is no live login" });
        compare(lostSpy.count, 1, "one loss for every refusal of the same token");
        verify(DataChannel.awaitingSession);
        compare(subLog.length, 1, "the refusal does not reach the screen");
        compare(oneLog.length, 0);
        var later = DataChannel.query("/y", {}, function() {});
        compare(Channel.sent.length, 2, "nothing goes out while the session is lost");

        DataChannel.zudToken = "new";
        DataChannel.resumeSession();
        compare(Channel.sent.length, 5);
        compare(Channel.sent.slice(2).map(function(s) { return [s.url, s.params.qid, s.params.yoxtoken] }),
                [["/stkdata", subscription.qid, "new"], ["/x", oneShot.qid, "new"], ["/y", later.qid, "new"]]);
        verify(DataChannel.awaitingSession, "not live before data flows");
        Channel.reply(oneShot.qid, [2]);
        compare(oneLog.length, 1);
        compare(restoredSpy.count, 2);
        verify(!DataChannel.awaitingSession);
        Channel.reply(subscription.qid, [3], 2);
        compare(subLog.length, 2, "the subscription is live again");
        subscription.cancel();
        later.cancel();
    }

    // A refusal of a token that was replaced already only sends the request again.
    function test_refusal_of_an_earlier_token_asks_again() {
        DataChannel.zudToken = "old";
        var subscription = DataChannel.subscribe("/stkdata", {}, function() {});
        DataChannel.zudToken = "new";
        Channel.replyError(subscription.qid, 401, {});
        compare(lostSpy.count, 0);
        compare(Channel.sent.length, 2);
        compare(Channel.sent[1].params.yoxtoken, "new");
        subscription.cancel();
    }

    function test_close_channel_ends_the_hold() {
        var subscription = DataChannel.subscribe("/stkdata", {}, function() {});
        Channel.replyError(subscription.qid, 401, {});
        compare(lostSpy.count, 1);
        DataChannel.closeChannel();
        Channel.simulateClose();
        Channel.reset();
        Channel.simulateOpen();
        var next = DataChannel.query("/x", {}, function() {});
        compare(Channel.sent.length, 1, "a new start sends again");
        next.cancel();
    }

    function test_envelopes_nobody_asked_for_are_ignored() {
        var log = calls();
        var record = DataChannel.query("/x", {}, log.callback);
        Channel.message({ Err: 1 });
        Channel.reply(record.qid + 1000, [1]);
        Channel.reply("constructor", [1]);
        Channel.reply("__proto__", [1]);
        Channel.message(null);
        compare(log.length, 0);
        record.cancel();
    }

    function test_cancel_data() {
        return [
            { tag: "sent while connected: /cancel goes out", connected: true, cancels: 1 },
            { tag: "still waiting: nothing goes out, ever", connected: false, cancels: 0 }
        ];
    }

    function test_cancel(data) {
        if (!data.connected)
            Channel.simulateClose();
        DataChannel.zudToken = "tok";
        var log = calls();
        var record = DataChannel.subscribe("/stkdata", { obj: "SH600000" }, log.callback);
        Channel.reset();
        record.cancel();
        var cancels = Channel.sentTo("/cancel");
        compare(cancels.length, data.cancels);
        if (data.cancels)
            compare(cancels[0].params, { yoxtoken: "tok", qid: record.qid });
        Channel.simulateOpen();
        compare(Channel.sentTo("/stkdata").length, 0, "a cancelled request is never sent");
        Channel.reply(record.qid, [1], 2);
        Channel.simulateClose();
        compare(log.length, 0, "neither pushes nor connection errors reach a cancelled request");
    }

    function test_reply_to_a_cancel_request_is_ignored() {
        var log = calls();
        var record = DataChannel.subscribe("/stkdata", {}, log.callback);
        record.cancel();
        var cancelQid = Channel.sentTo("/cancel")[0].params.qid;
        compare(cancelQid, record.qid);
        Channel.reply(cancelQid, [1]);
        compare(log.length, 0);
    }

    function test_cancel_of_an_unknown_number_does_nothing() {
        DataChannel.cancel(987654);
        compare(Channel.sent.length, 0);
    }

    function test_connection_loss_fails_every_pending_request_data() {
        return [
            { tag: "close of sent requests", event: "close", connected: true, reason: "connect close" },
            { tag: "error of sent requests", event: "error", connected: true, reason: "connect error" },
            { tag: "close of waiting requests", event: "close", connected: false, reason: "connect close" },
            { tag: "error of waiting requests", event: "error", connected: false, reason: "connect error" }
        ];
    }

    function test_connection_loss_fails_every_pending_request(data) {
        if (!data.connected)
            Channel.simulateClose();
        closeSpy.clear();
        var oneShot = calls();
        var subscription = calls();
        DataChannel.query("/a", {}, oneShot.callback);
        var sub = DataChannel.subscribe("/b", {}, subscription.callback);
        DataChannel.query("/no-callback");
        compare(Channel.sent.length, data.connected ? 3 : 0);

        if (data.event === "close")
            Channel.simulateClose();
        else
            Channel.simulateError(1);

        [oneShot, subscription].forEach(function(log) {
            compare(log.length, 1);
            compare(log[0].length, 1, "the error comes without request number or counter");
            verify(log[0][0] instanceof Error);
            compare(log[0][0].message, data.reason);
        });
        if (data.event === "close") {
            compare(closeSpy.count, 1);
            compare(closeSpy.signalArguments[0][0], "connect close");
        } else {
            compare(errorSpy.count, 1);
            compare(errorSpy.signalArguments[0][0], 0, "the native code is not passed on");
            compare(errorSpy.signalArguments[0][1], "connect error");
        }
        Channel.reset();
        Channel.reply(sub.qid, [1], 2);
        compare(subscription.length, 1, "failed requests are forgotten");
        Channel.simulateOpen();
        compare(Channel.sent.length, 0, "nothing is resent");
    }

    function test_a_throwing_callback_does_not_keep_others_from_failing() {
        var later = calls();
        DataChannel.query("/a", {}, function() { throw new Error("screen fault") });
        DataChannel.query("/b", {}, later.callback);
        ignoreWarning(/DataChannel callback of \/a failed/);
        Channel.simulateClose();
        compare(later.length, 1);
    }

    function test_error_without_close_keeps_the_native_state() {
        Channel.simulateError(7);
        compare(DataChannel.state, Channel.Connected);
        DataChannel.query("/after-error");
        compare(Channel.sentTo("/after-error").length, 1, "still connected: sent at once");
    }

    function test_reconnect_failure_is_passed_on() {
        Channel.reconnectfail();
        compare(reconnectFailSpy.count, 1);
    }

    function test_open_and_close_channel_emit_the_native_signals() {
        DataChannel.openChannel();
        compare(Channel.starts, 1);
        DataChannel.closeChannel();
        compare(Channel.stops, 1);
    }

    function test_setTimeout_fires_once() {
        var fired = 0;
        var timer = DataChannel.setTimeout(function() { ++fired });
        compare(timer.interval, 1);
        tryVerify(function() { return fired === 1 });
        EventLoop.settle(testCase);
        compare(fired, 1);
    }

    function test_stopped_setTimeout_never_fires() {
        var fired = 0;
        var timer = DataChannel.setTimeout(function() { ++fired }, 10);
        compare(timer.interval, 10);
        timer.stop();
        // A timer of the same interval started later fires no sooner than the stopped one would.
        var later = 0;
        DataChannel.setTimeout(function() { ++later }, 10);
        tryVerify(function() { return later === 1 }, 10000);
        compare(fired, 0);
        timer.destroy();
    }
}
