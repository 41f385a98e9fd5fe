import QtQuick 2.7
import QtTest 1.1
import Qt.labs.settings 1.0
import Zud.Data 1.0
import ZudTest 1.0
import "qrc:/zud/core/data"
import "qrc:/zud/util"
import "../shared/EventLoop.js" as EventLoop

// The portfolio and history utilities against the recording channel: download and upload, one
// upload per turn of the event loop, nothing while logged out, the 100-entry limit, move,
// filterList, a user switch, failures and their log lines, and stored text that is no JSON.
TestCase {
    id: testCase
    name: "PortfolioUtil"

    TestLogCapture { id: logCapture }

    readonly property var defaultCodes: ["SH000001", "SZ399001", "SZ399006", "SH600000"]

    // Users are new per test: the settings store lives as long as the test run.
    property int serial: 0

    Component {
        id: groupOf
        Settings {}
    }

    function initTestCase() {
        // Singletons come to life on first use; the program uses this one from the start.
        verify(PortfolioUtil.list);
    }

    function init() {
        Channel.simulateClose();
        Channel.simulateOpen();
        Channel.reset();
    }

    function cleanup() {
        UserService.currentUserInfo = null;
        logCapture.stop();
    }

    // Logs a new user in and answers nothing yet; returns the user id.
    function logIn(userId, name) {
        if (userId === undefined)
            userId = 8100 + (++serial);
        UserService.currentUserInfo = { UserName: name || ("user" + userId), UserTid: userId };
        return userId;
    }

    function syncRequests() {
        return Channel.sentTo("/selfstocksync").map(function(sent) {
            var params = {};
            Object.keys(sent.params).forEach(function(key) {
                params[key] = decodeURIComponent(sent.params[key]);
            });
            return params;
        });
    }

    function lastSync() {
        var all = syncRequests();
        return all[all.length - 1];
    }

    function downloads() {
        return syncRequests().filter(function(p) { return p.type === "106" });
    }

    function uploads() {
        return syncRequests().filter(function(p) { return p.type === "105" });
    }

    function reply(params, result, codes) {
        var answer = { CaoZuoJieGuo: result };
        if (codes !== undefined)
            answer.ZiXuanGuLieBiao = codes.map(function(code) { return { Obj: code } });
        Channel.reply(params.qid, { Id: 60, RepDataPcZiXuanGuShuJu: [answer] });
    }

    function codes(list) {
        return list.map(function(entry) { return entry.obj });
    }

    function storedText(userId) {
        var group = createTemporaryObject(groupOf, testCase, { category: "portfolio." + userId });
        return group.value("list");
    }

    function waitForUploads(count) {
        tryVerify(function() { return uploads().length === count }, 10000);
        nextTurn();
        compare(uploads().length, count, "one upload per turn");
    }

    // Lets the 1 ms upload timer of this turn fire, and what it queued run.
    function nextTurn() {
        tryVerify(function() { return PortfolioUtil.lastTimer === null }, 10000,
                  "the upload timer fired");
        EventLoop.settle(testCase);
    }

    function test_before_login_the_default_list_cannot_change() {
        compare(PortfolioUtil.userName, null);
        compare(codes(PortfolioUtil.list), defaultCodes);
        compare(codes(PortfolioUtil.getList()), defaultCodes);
        PortfolioUtil.add({ obj: "SZ000001" });
        PortfolioUtil.remove("SH000001");
        PortfolioUtil.saveList([]);
        nextTurn();
        compare(codes(PortfolioUtil.list), defaultCodes);
        compare(storedText(""), undefined, "nothing stored");
        compare(syncRequests().length, 0, "nothing sent");
    }

    function test_login_downloads_and_the_server_list_replaces_the_stored_one() {
        var userId = logIn(undefined, "张三");
        compare(PortfolioUtil.userName, "张三");
        compare(codes(PortfolioUtil.list), defaultCodes, "the stored (default) list until the answer");
        compare(downloads().length, 1);
        var download = downloads()[0];
        compare(download.username, "张三");
        compare(Object.keys(download).sort(), ["qid", "type", "username", "yoxtoken"]);
        reply(download, 0, ["sz000002", "SH600036", "hk00700"]);
        compare(codes(PortfolioUtil.remoteList), ["SZ000002", "SH600036", "HK00700"]);
        compare(codes(PortfolioUtil.list), ["SZ000002", "SH600036", "HK00700"]);
        compare(codes(PortfolioUtil.localList), ["SZ000002", "SH600036", "HK00700"]);
        compare(JSON.parse(storedText(userId)), [{ obj: "SZ000002" }, { obj: "SH600036" }, { obj: "HK00700" }]);
        compare(codes(PortfolioUtil.getList()), ["SZ000002", "SH600036"], "HK dropped by the filter");
        verify(PortfolioUtil.inPortfolios("HK00700"), "inPortfolios reads the unfiltered list");
    }

    function test_download_without_entries_empties_the_portfolio() {
        var userId = logIn();
        reply(downloads()[0], 0);
        compare(PortfolioUtil.list, []);
        compare(storedText(userId), "[]");
    }

    function test_failed_download_data() {
        return [{ tag: "operation failed", error: false }, { tag: "error answer", error: true }];
    }

    function test_failed_download(data) {
        logIn();
        logCapture.start();
        if (data.error)
            Channel.replyError(downloads()[0].qid, 1, { desc: "down" });
        else
            reply(downloads()[0], 1, ["SZ000002"]);
        var lines = logCapture.stop();
        verify(lines.indexOf("获取自选股失败") >= 0, JSON.stringify(lines));
        compare(PortfolioUtil.remoteList, null);
        compare(codes(PortfolioUtil.list), defaultCodes);
    }

    function test_three_additions_in_one_turn_send_one_upload() {
        logIn(undefined, "李四");
        reply(downloads()[0], 0, ["SH600000"]);
        PortfolioUtil.add({ obj: "SZ000001" });
        PortfolioUtil.add({ obj: "SZ000002" });
        PortfolioUtil.add({ obj: "SH600036" });
        compare(codes(PortfolioUtil.localList), ["SH600036", "SZ000002", "SZ000001", "SH600000"],
                "stored at once");
        compare(codes(PortfolioUtil.list), ["SH600000"], "the downloaded list until the upload is confirmed");
        compare(uploads().length, 0);
        waitForUploads(1);
        var upload = uploads()[0];
        compare(upload.action, "2");
        compare(upload.username, "李四");
        compare(upload.objsdesc, "1");
        compare(upload.objs, "SH600036,SZ000002,SZ000001,SH600000");
        compare(Object.keys(upload).sort(), ["action", "objs", "objsdesc", "qid", "type", "username", "yoxtoken"]);
        compare(PortfolioUtil.dirty, false);
    }

    function test_confirmed_upload_downloads_the_server_list() {
        logIn();
        reply(downloads()[0], 0, ["SH600000"]);
        PortfolioUtil.add({ obj: "SZ000001" });
        waitForUploads(1);
        reply(uploads()[0], 0);
        compare(PortfolioUtil.remoteList, null);
        compare(codes(PortfolioUtil.list), ["SZ000001", "SH600000"], "the stored list meanwhile");
        compare(downloads().length, 2);
        reply(downloads()[1], 0, ["SZ000001", "SH600000", "SZ300750"]);
        compare(codes(PortfolioUtil.list), ["SZ000001", "SH600000", "SZ300750"]);
    }

    function test_a_change_before_the_download_answers_is_kept() {
        logIn();
        var first = downloads()[0];
        PortfolioUtil.move("SH600000", "SH000001", true);
        var moved = ["SH600000", "SH000001", "SZ399001", "SZ399006"];
        reply(first, 0, defaultCodes);
        compare(PortfolioUtil.remoteList, null, "the late answer is dropped");
        compare(codes(PortfolioUtil.list), moved);
        waitForUploads(1);
        compare(uploads()[0].objs, moved.join(","));
        reply(uploads()[0], 0);
        compare(downloads().length, 2, "downloaded again after the upload");
        reply(downloads()[1], 0, moved);
        compare(codes(PortfolioUtil.list), moved);
    }

    function test_failed_upload_data() {
        return [{ tag: "operation failed", how: "result" }, { tag: "error answer", how: "error" },
                { tag: "closed connection", how: "close" }];
    }

    function test_failed_upload(data) {
        logIn();
        reply(downloads()[0], 0, ["SH600000"]);
        PortfolioUtil.add({ obj: "SZ000001" });
        waitForUploads(1);
        logCapture.start();
        if (data.how === "result")
            reply(uploads()[0], 3);
        else if (data.how === "error")
            Channel.replyError(uploads()[0].qid, 1, { desc: "down" });
        else
            Channel.simulateClose();
        var lines = logCapture.stop();
        verify(lines.indexOf("更新自选股失败") >= 0, JSON.stringify(lines));
        compare(codes(PortfolioUtil.list), ["SH600000"], "the previous server list stays");
        compare(downloads().length, 1, "no download follows");
    }

    function test_removing_the_last_entry_uploads_no_codes() {
        logIn();
        reply(downloads()[0], 0, ["SH600000"]);
        PortfolioUtil.remove({ obj: "SH600000" });
        waitForUploads(1);
        compare(uploads()[0].objs, undefined);
        compare(PortfolioUtil.localList, []);
    }

    function test_adding_a_held_code_moves_it_first() {
        logIn();
        reply(downloads()[0], 0, ["SH600000", "SZ000001", "SZ000002"]);
        PortfolioUtil.add({ obj: "SZ000002" });
        compare(codes(PortfolioUtil.localList), ["SZ000002", "SH600000", "SZ000001"]);
        PortfolioUtil.add({ obj: "" });
        PortfolioUtil.add(null);
        PortfolioUtil.add({});
        compare(codes(PortfolioUtil.localList), ["SZ000002", "SH600000", "SZ000001"]);
    }

    function test_the_101st_entry_falls_off() {
        logIn();
        var entries = [];
        for (var i = 0; i < 101; ++i)
            entries.push({ obj: "SZ" + (300000 + i) });
        PortfolioUtil.saveList(entries);
        compare(PortfolioUtil.localList.length, 100);
        compare(PortfolioUtil.localList[99].obj, "SZ300099");
        PortfolioUtil.add({ obj: "SH600000" });
        compare(PortfolioUtil.localList.length, 100);
        compare(PortfolioUtil.localList[0].obj, "SH600000");
        compare(PortfolioUtil.localList[99].obj, "SZ300098");
    }

    function test_move_data() {
        return [
            { tag: "behind the target", list: ["B", "C", "A"], src: "A", dest: "B", front: false, result: ["B", "A", "C"] },
            { tag: "in front of the first", list: ["B", "C", "A"], src: "A", dest: "B", front: true, result: ["A", "B", "C"] },
            { tag: "front only counts at the first", list: ["B", "C", "A"], src: "A", dest: "C", front: true, result: ["B", "C", "A"] },
            { tag: "downwards", list: ["A", "B", "C"], src: "A", dest: "C", front: false, result: ["B", "C", "A"] },
            { tag: "target absent", list: ["B", "C", "A"], src: "A", dest: "X", front: false, result: ["B", "A", "C"] },
            { tag: "source absent", list: ["B", "C", "A"], src: "X", dest: "B", front: false, result: null },
            { tag: "empty target", list: ["B", "C", "A"], src: "A", dest: "", front: false, result: null }
        ];
    }

    function test_move(data) {
        logIn();
        reply(downloads()[0], 0, data.list.map(function(c) { return "SH60000" + "ABCX".indexOf(c) }));
        var name = function(code) { return "ABCX"[Number(code.substring(7))] };
        var full = function(c) { return c ? "SH60000" + "ABCX".indexOf(c) : "" };
        PortfolioUtil.move(full(data.src), full(data.dest), data.front);
        nextTurn();
        if (data.result === null) {
            compare(uploads().length, 0, "nothing saved");
            compare(PortfolioUtil.localList.map(function(e) { return name(e.obj) }), data.list);
        } else {
            compare(PortfolioUtil.localList.map(function(e) { return name(e.obj) }), data.result);
            waitForUploads(1);
        }
    }

    function test_filter_list_data() {
        return [
            { tag: "Shanghai", obj: "SH600000", kept: true },
            { tag: "Shenzhen in lower case", obj: "sz000001", kept: true },
            { tag: "block", obj: "B$993001", kept: true },
            { tag: "Hong Kong share", obj: "HK00700", kept: false },
            { tag: "Hang Seng index is a common index", obj: "HIHSI", kept: true },
            { tag: "Dow Jones", obj: "IXDJIA", kept: true },
            { tag: "other foreign index", obj: "IXFTSE", kept: false },
            { tag: "empty code", obj: "", kept: false }
        ];
    }

    function test_filter_list(data) {
        logIn();
        PortfolioUtil.saveList([{ obj: data.obj }]);
        compare(PortfolioUtil.getList().length, data.kept ? 1 : 0);
    }

    function test_a_new_user_starts_from_the_default() {
        var first = logIn();
        reply(downloads()[0], 0, ["SZ000002"]);
        compare(codes(PortfolioUtil.list), ["SZ000002"]);
        var second = logIn();
        compare(PortfolioUtil.remoteList, null, "a user change drops the downloaded list");
        compare(codes(PortfolioUtil.list), defaultCodes, "not the previous user's list");
        compare(downloads().length, 2);
        compare(downloads()[1].username, "user" + second);
        logIn(first);
        compare(codes(PortfolioUtil.list), ["SZ000002"], "the first user's stored list");
        UserService.currentUserInfo = null;
        compare(PortfolioUtil.userName, null);
        compare(codes(PortfolioUtil.list), defaultCodes, "the list of the empty user id");
        compare(downloads().length, 3, "no download while logged out");
    }

    function test_stored_text_that_is_no_json_array_data() {
        return [{ tag: "not JSON", text: "SH600000,SZ000001" }, { tag: "an object", text: "{\"obj\":\"SH600000\"}" }];
    }

    function test_stored_text_that_is_no_json_array(data) {
        var userId = 8100 + (++serial);
        var group = createTemporaryObject(groupOf, testCase, { category: "portfolio." + userId });
        group.setValue("list", data.text);
        group.sync();
        logIn(userId);
        compare(PortfolioUtil.localList, []);
        compare(PortfolioUtil.list, []);
        verify(!PortfolioUtil.inPortfolios("SH600000"));
    }

    function test_request_remote_list_downloads_again() {
        logIn();
        reply(downloads()[0], 0, ["SH600000"]);
        PortfolioUtil.requestRemoteList();
        compare(PortfolioUtil.remoteList, null);
        compare(downloads().length, 2);
        reply(downloads()[1], 1);
        PortfolioUtil.requestRemoteList();
        compare(downloads().length, 3, "also after a failed download");
    }

    function test_logout_before_the_upload_sends_nothing() {
        logIn();
        reply(downloads()[0], 0, []);
        PortfolioUtil.add({ obj: "SH600000" });
        UserService.currentUserInfo = null;
        nextTurn();
        compare(uploads().length, 0);
    }

    // History.

    function test_history_keeps_the_newest_100() {
        HistoryUtil.saveList([]);
        for (var i = 0; i < 100; ++i)
            HistoryUtil.add({ obj: "SZ" + (300000 + i) });
        compare(HistoryUtil.getList().length, 100);
        compare(HistoryUtil.getList()[0].obj, "SZ300099");
        HistoryUtil.add({ obj: "SH600000", name: "浦发银行" });
        compare(HistoryUtil.getList().length, 100);
        compare(HistoryUtil.getList()[0], { obj: "SH600000", name: "浦发银行" });
        compare(HistoryUtil.getList()[99].obj, "SZ300001");
    }

    function test_history_add_and_remove() {
        HistoryUtil.saveList([{ obj: "SH600000" }, { obj: "SZ000001" }, { obj: "SH600000" }]);
        HistoryUtil.add({ obj: "SZ000001" });
        compare(codes(HistoryUtil.list), ["SZ000001", "SH600000", "SH600000"]);
        HistoryUtil.remove("SH600000");
        compare(codes(HistoryUtil.list), ["SZ000001"]);
        HistoryUtil.remove({ obj: "SZ000001" });
        compare(HistoryUtil.list, []);
        HistoryUtil.add({ obj: "" });
        HistoryUtil.add(undefined);
        compare(HistoryUtil.list, []);
    }

    function test_history_is_the_same_for_every_user_and_stored() {
        HistoryUtil.saveList([]);
        HistoryUtil.add({ obj: "SH600000" });
        logIn();
        compare(codes(HistoryUtil.getList()), ["SH600000"]);
        HistoryUtil.history.sync();
        var group = createTemporaryObject(groupOf, testCase, { category: "history" });
        tryVerify(function() { return group.value("list") === "[{\"obj\":\"SH600000\"}]" }, 3000);
    }

    function test_history_text_that_is_no_json() {
        HistoryUtil.history.list = "not json";
        compare(HistoryUtil.list, []);
        HistoryUtil.add({ obj: "SH600000" });
        compare(codes(HistoryUtil.list), ["SH600000"]);
    }
}
