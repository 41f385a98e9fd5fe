import QtQuick 2.7
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core/data"
import "../data/RequestForms.js" as Forms
import "../data/EndToEnd.js" as EndToEnd

// Every request form through the real channel and core against the simulated market: the
// request line the gateway records, the answer as the caller receives it, pushes with rising
// counters, the cancel, and the failure of open requests when the connection drops.
TestCase {
    id: testCase
    name: "RequestFormsMarket"

    function login() {
        var logins = [];
        UserService.login(gateway.userName, gateway.password, false, function (result) {
            logins.push(result);
        });
        tryVerify(function () { return logins.length === 1; }, 20000, "login answered");
        verify(!(logins[0] instanceof Error), "login failed: " + logins[0]);
        DataChannel.openChannel();
        tryCompare(DataChannel, "state", Channel.Connected, 20000);
    }

    function init() {
        gateway.revive();
        login();
        gateway.markRequests();
    }

    function cleanup() {
        DataChannel.closeChannel();
    }

    // The recorded line of the request numbered qid.
    function lineOf(qid) {
        var lines = gateway.requestLines();
        for (var i = 0; i < lines.length; ++i) {
            if (lines[i].indexOf("qid=" + qid + "&") >= 0 || /qid=(\d+)$/.exec(lines[i])
                    && /qid=(\d+)$/.exec(lines[i])[1] === String(qid))
                return lines[i];
        }
        return "";
    }

    function query(line) {
        var items = {};
        var text = line.split("?")[1] || "";
        text.split("&").forEach(function (item) {
            var at = item.indexOf("=");
            items[item.substring(0, at)] = decodeURIComponent(item.substring(at + 1));
        });
        return items;
    }

    function forms() {
        return [
            { tag: "static batch", form: Forms.staticBatch(["SH600000", "SZ000001"]), rows: 2 },
            { tag: "block names", form: Forms.blockNames("板块综合") },
            { tag: "index tickers", form: Forms.indexTickers(), rows: 3 },
            { tag: "list order", form: Forms.listOrder({ gql: "block=市场/沪深市场/沪深A股" },
                                                       "ZhangFu", true, 20) },
            { tag: "visible rows", form: Forms.visibleRows(["SH600000", "SZ000001"],
                                                           "ZhongWenJianCheng,ZuiXinJia,ZhangFu"), rows: 2 },
            { tag: "neighbour pages", form: Forms.neighbourPages(["SH600000"], "ZuiXinJia"), rows: 1 },
            { tag: "block members", form: Forms.blockMembers("block=市场/沪深市场/上证A股",
                                                             "ZhangFu", true) },
            { tag: "left list", form: Forms.leftList("block=市场/沪深市场/深证A股") },
            { tag: "paged members", form: Forms.pagedMembers("block=市场/沪深市场/沪深A股", null,
                                                             "ZhangFu", true, 5, 20) },
            { tag: "side-bar quote", form: Forms.sideBarQuote("SH600000"), rows: 1 },
            { tag: "finance", form: Forms.finance("SH600000", 1), rows: 1 },
            { tag: "related quotes", form: Forms.relatedQuotes(["SH600000"], true, "ZhangFu", true) },
            { tag: "block statistics", form: Forms.blockStat("block=市场/沪深市场/沪深A股") },
            { tag: "candle page", form: Forms.klinePage("SH600000", "1day", -100, 100) },
            { tag: "newest candles", form: Forms.klineNewest("SH600000", "1min") },
            { tag: "intraday days", form: Forms.minDays("SH600000") },
            { tag: "intraday newest", form: Forms.minNewest("SH600000") },
            { tag: "past day minutes", form: Forms.historyMin("SH600000", "20260105") },
            { tag: "indicator page", form: Forms.indicatorPage("MACD", "SHORT=12,LONG=26,M=9",
                                                               "SH600000", "1day", -100, 100) },
            { tag: "newest indicator", form: Forms.indicatorNewest("MA", "P1=5,P2=10,P3=20,P4=30,P5=60,P6=120",
                                                                   "SH600000", "1day") },
            { tag: "ticks", form: Forms.ticks("SH600000") },
            { tag: "tick by tick", form: Forms.tickByTick("SH600000") },
            { tag: "order queue", form: Forms.orderQueue("SH600000") },
            { tag: "quick search", form: Forms.quickSearch("600") },
            { tag: "related search", form: Forms.relatedSearch("SH600000") },
            { tag: "alerts", form: Forms.alerts() },
            { tag: "older alerts", form: Forms.olderAlerts("DKZT,DKDT", 100) },
            { tag: "stock pick", form: Forms.stockPick("tt", 1) },
            { tag: "portfolio download", form: Forms.portfolioDownload(gateway.userName) },
            { tag: "portfolio upload", form: Forms.portfolioUpload(gateway.userName,
                                                                   ["SH600000", "SZ000001"]) }
        ];
    }

    function test_every_form_data() {
        return forms();
    }

    function test_every_form(data) {
        var answers = [];
        var record = Forms.send(DataChannel, data.form, function (result) { answers.push(result); });
        tryVerify(function () { return answers.length >= 1; }, 20000, "first answer");
        var line = lineOf(record.qid);
        verify(line !== "", "request line recorded");
        compare(line.split("?")[0], data.form.path);
        var sent = query(line);
        compare(sent.output, "pb");
        compare(sent.yoxtoken, gateway.userToken, "the login's user token");
        var keys = Object.keys(data.form.params);
        for (var i = 0; i < keys.length; ++i) {
            var value = data.form.params[keys[i]];
            if (Array.isArray(value))
                value = value.join(",");
            if (!value)
                verify(!(keys[i] in sent), keys[i] + " is not sent");
            else
                compare(sent[keys[i]], String(value), keys[i]);
        }
        compare(sent.sub, data.form.sub ? "1" : undefined);
        var answer = answers[0];
        verify(!(answer instanceof Error), "answered: " + answer);
        if (data.form.direct) {
            compare(answer.Err, 0);
            compare(answer.Counter, 1);
            verify(Array.isArray(answer.Data));
            verify(answer.hasOwnProperty("ObjCount"));
        } else {
            verify(Array.isArray(answer), "the RepData array");
        }
        if (data.rows !== undefined)
            compare((data.form.direct ? answer.Data : answer).length, data.rows);
        if (data.form.sub)
            record.cancel();
    }

    function test_pushes_count_up_and_ticks_bring_only_new_rows() {
        var answers = [];
        var record = Forms.send(DataChannel, Forms.indexTickers(), function (r) { answers.push(r); });
        tryVerify(function () { return answers.length === 1; }, 20000);
        compare(answers[0].Counter, 1);
        gateway.pushMarketNow();
        tryVerify(function () { return answers.length === 2; }, 20000);
        verify(answers[1].Counter > 1);
        record.cancel();
        tryVerify(function () { return gateway.subscriptionCount(String(record.qid)) === 0; }, 20000);
        gateway.pushMarketNow();
        EndToEnd.roundTrip(testCase, DataChannel);
        compare(answers.length, 2, "nothing after the cancel");
        var cancelLine = gateway.requestLines().filter(function (l) {
            return l.split("?")[0] === "/cancel";
        });
        verify(cancelLine.length >= 1);
        compare(query(cancelLine[cancelLine.length - 1]).qid, String(record.qid));

        var ticks = [];
        var tickRecord = Forms.send(DataChannel, Forms.ticks("SH600000"), function (r) { ticks.push(r); });
        tryVerify(function () { return ticks.length === 1; }, 20000);
        var first = ticks[0][0].Data.length;
        verify(first > 0 && first <= 100);
        gateway.stepMarket(6);
        gateway.pushMarketNow();
        tryVerify(function () { return ticks.length >= 2; }, 20000);
        verify(ticks[1][0].Data.length < first, "a push carries only new ticks");
        tickRecord.cancel();
    }

    // Every alert kind, so that a few minutes of the market bring new rows.
    readonly property string allAlertKinds: "HJFS,KSFT,GTTS,JSXD,DBMR,DBMC,FZTB,FDTB,DKZT,DKDT,"
        + "YDMCP,YDMRP,LSZS,DYZS,JGMRGD,JGMCGD,FDMRGD,FDMCGD,MRCD,MCCD,MRXD,MCXD"

    // Waits for the answer of a later request: the socket keeps order, so every push the
    // gateway sent before it has been delivered by then.
    function drainPushes() {
        var done = [];
        Forms.send(DataChannel, Forms.staticBatch(["SH600000"]), function (r) { done.push(r); });
        tryVerify(function () { return done.length === 1; }, 20000, "barrier answered");
    }

    // Steps the market a minute at a time until answers holds more than had entries and
    // the pushes satisfy done, if given.
    function stepUntilPushed(answers, had, done) {
        var reached = function () {
            return answers.length > had && (!done || done());
        };
        for (var k = 0; k < 30 && !reached(); ++k) {
            gateway.stepMarket(60);
            drainPushes();
        }
        verify(reached(), "a push after stepping the market");
    }

    function rowKey(row) {
        return JSON.stringify(row);
    }

    function subscribeAndWait(form) {
        var answers = [];
        var record = Forms.send(DataChannel, form, function (r) { answers.push(r); });
        tryVerify(function () { return answers.length === 1; }, 20000, "first answer");
        verify(!(answers[0] instanceof Error), "answered: " + answers[0]);
        return { answers: answers, record: record };
    }

    function test_later_alerts_bring_only_new_rows() {
        var form = Forms.alerts(allAlertKinds);
        form.direct = true;
        var feed = subscribeAndWait(form);
        var first = feed.answers[0];
        compare(first.Counter, 1);
        compare(first.Data.length, Math.min(100, first.ObjCount), "the latest 100 alerts");
        var held = first.Data.slice();
        var total = first.ObjCount;
        // A push may come before a minute with alerts has ended; it then holds no rows.
        stepUntilPushed(feed.answers, 1, function () {
            return feed.answers[feed.answers.length - 1].ObjCount > total;
        });
        for (var n = 1; n < feed.answers.length; ++n) {
            var later = feed.answers[n];
            verify(later.Counter > feed.answers[n - 1].Counter, "counters rise");
            compare(later.Data.length, later.ObjCount - total,
                    "only the alerts since the last answer");
            var newest = held.length ? Number(held[held.length - 1].ShiJian) : 0;
            for (var i = 0; i < later.Data.length; ++i)
                verify(Number(later.Data[i].ShiJian) >= newest, "no alert older than those held");
            held = held.concat(later.Data);
            total = later.ObjCount;
        }
        // The appended feed ends with what a fresh subscriber gets now.
        var fresh = subscribeAndWait(form);
        compare(fresh.answers[0].ObjCount, total);
        var tail = held.slice(held.length - fresh.answers[0].Data.length);
        compare(tail.map(rowKey), fresh.answers[0].Data.map(rowKey));
        fresh.record.cancel();
        feed.record.cancel();
    }

    function test_later_candles_come_from_a_time_on() {
        var pages = [];
        Forms.send(DataChannel, Forms.klinePage("SH600000", "1min", -10, 10),
                   function (r) { pages.push(r); });
        tryVerify(function () { return pages.length === 1; }, 20000);
        var page = pages[0][0].Data;
        compare(page.length, 10);
        var cachedNewest = Number(page[4].ShiJian);
        var begin = Qt.formatDateTime(new Date(cachedNewest * 1000), "yyyyMMdd-HHmmss");
        var sub = subscribeAndWait(Forms.klineNewest("SH600000", "1min", begin));
        var line = gateway.requestLines().filter(function (l) {
            return l.indexOf("begin_time=") >= 0;
        });
        compare(query(line[line.length - 1]).begin_time, begin);
        var cache = sub.answers[0][0].Data;
        compare(Number(cache[0].ShiJian), cachedNewest, "from the begin time on");
        compare(cache.map(rowKey), page.slice(4).map(rowKey));
        var had = Number(cache[cache.length - 1].ShiJian);
        stepUntilPushed(sub.answers, 1);
        for (var n = 1; n < sub.answers.length; ++n) {
            var rows = sub.answers[n][0].Data;
            verify(rows.length > 0 && rows.length <= 3, "only the changed and new candles: "
                   + rows.length);
            var from = Number(rows[0].ShiJian);
            verify(from >= Number(cache[cache.length - 1].ShiJian),
                   "from the newest candle held on");
            cache = cache.filter(function (row) { return Number(row.ShiJian) < from; })
                .concat(rows);
        }
        verify(Number(cache[cache.length - 1].ShiJian) > had, "new candles arrived");
        // Replacing from each push's first candle on leaves what a fresh page shows.
        pages = [];
        Forms.send(DataChannel, Forms.klinePage("SH600000", "1min", -3, 3),
                   function (r) { pages.push(r); });
        tryVerify(function () { return pages.length === 1; }, 20000);
        compare(cache.slice(cache.length - 3).map(rowKey), pages[0][0].Data.map(rowKey));
        sub.record.cancel();
    }

    function test_later_queues_replace_the_queue() {
        function checkQueue(answer) {
            compare(answer.length, 1);
            compare(answer[0].Obj, "SH600000");
            compare(answer[0].Data.length, 1, "one whole queue");
            var queue = answer[0].Data[0];
            var sides = [queue.MaiRuDuiLie || [], queue.MaiChuDuiLie || []];
            verify(sides[0].length + sides[1].length > 0, "the queue has orders");
            sides.forEach(function (levels) {
                levels.forEach(function (level) {
                    compare(level.Liang.length, Number(level.BiShu));
                    compare(level.Liang.reduce(function (a, v) { return a + Number(v); }, 0),
                            Number(level.ZongLiang), "the orders make up the level");
                });
            });
            return queue;
        }
        var sub = subscribeAndWait(Forms.orderQueue("SH600000"));
        var before = checkQueue(sub.answers[0]);
        stepUntilPushed(sub.answers, 1);
        var last = null;
        for (var n = 1; n < sub.answers.length; ++n)
            last = checkQueue(sub.answers[n]);
        verify(Number(last.ShiJian) > Number(before.ShiJian), "a newer queue");
        // The latest push is the whole current queue, as a fresh subscriber sees it.
        var fresh = subscribeAndWait(Forms.orderQueue("SH600000"));
        compare(rowKey(checkQueue(fresh.answers[0])), rowKey(last));
        fresh.record.cancel();
        sub.record.cancel();
    }

    function test_a_dropped_connection_fails_open_requests() {
        var results = [];
        // A path of its own, since the gateway keeps it silent for the rest of the run.
        gateway.setSilent("/quote/unanswered");
        Forms.send(DataChannel, Forms.form("/quote/unanswered", { obj: "SH600000" }),
                   function (r) { results.push(r); });
        tryVerify(function () { return gateway.requestLines().length > 0; }, 20000);
        gateway.kill();
        tryVerify(function () { return results.length === 1; }, 20000);
        verify(results[0] instanceof Error);
        verify(results[0].message === "connect close" || results[0].message === "connect error",
               results[0].message);
    }
}
