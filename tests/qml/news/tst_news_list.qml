import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import ZudTest 1.0
import "qrc:/zud/components"
import "../shared/EventLoop.js" as EventLoop
import "../shared/NewsListState.js" as NewsListState

// Loading a news list page by page from loopback HTTP: page counts, the next file, failures,
// empty and non-JSON answers, the early showing of a short list, the final sort, the pace of
// the requests, morning reports and dropped answers of a destroyed list.
TestCase {
    id: testCase
    name: "NewsList"
    when: windowShown
    width: 600
    height: 400

    Window {
        id: window
        width: 600
        height: 400
        visible: true
    }

    TestHttpServer { id: server }
    TestLogCapture { id: logCapture }

    Component { id: listOf; NewsList { width: 300; height: 300 } }

    property string folder: "/wap/data/ipad/stock/SZ/01/000001/"
    function base() { return "http://127.0.0.1:" + server.port + "/wap/data/ipad/stock/" }

    function items(prefix, count, day) {
        var list = [];
        for (var i = 0; i < count; ++i) {
            list.push({ id: prefix + i, type: "3", title: prefix + " " + i,
                        otime: "202612" + (day === undefined ? "10" : day) + "09"
                               + (i < 10 ? "0" : "") + i + "00", source: "", url: "" });
        }
        return list;
    }

    // One page of a file: items and the address of the next page (or none).
    function page(data, next) {
        return JSON.stringify([{ data: data, header: { nextPage: next ? base() + next : null } }]);
    }

    function route(path, body, status) {
        var routes = server.routes;
        routes[folder + path] = { status: status === undefined ? 200 : status,
                                               body: body };
        server.routes = routes;
    }

    function paths() {
        return server.requests.map(function(t) { return t.substring(testCase.folder.length) });
    }

    function make(type, count, stockType) {
        return createTemporaryObject(listOf, window.contentItem, {
            serviceUrl: base(), stockType: stockType === undefined ? 1 : stockType,
            params: { obj: "SZ000001", type: type, count: count } });
    }

    function init() {
        server.clear();
    }

    function scheduled(list) {
        return NewsListState.scheduled(testCase, list);
    }
    function waitUntilStopped(list) {
        NewsListState.waitUntilStopped(testCase, list);
    }

    function test_page_counts_and_next_file_data() {
        return [
            { tag: "three pages, fourth named", count: [3, 2],
              want: ["gsgg/1.json", "gsgg/2.json", "gsgg/3.json", "yjbg/1.json", "yjbg/2.json"] },
            { tag: "two pages, third named", count: [2, 1],
              want: ["gsgg/1.json", "gsgg/2.json", "yjbg/1.json"] }
        ];
    }
    function test_page_counts_and_next_file(data) {
        for (var p = 1; p <= 4; ++p) {
            route("gsgg/" + p + ".json", page(items("g" + p, 2), "SZ/01/000001/" + "gsgg/"
                                              + (p + 1) + ".json"));
            route("yjbg/" + p + ".json", page(items("y" + p, 2), "SZ/01/000001/" + "yjbg/"
                                              + (p + 1) + ".json"));
        }
        var list = make(["gsgg/1.json", "yjbg/1.json"], data.count);
        tryVerify(function() { return server.requests.length === data.want.length }, 5000);
        waitUntilStopped(list);
        compare(paths(), data.want);
        tryCompare(list.rows, "length", 2 * data.want.length);
    }

    function test_pace_of_requests() {
        route("gsxw/1.json", page(items("a", 2), "SZ/01/000001/" + "gsxw/2.json"));
        route("gsxw/2.json", page(items("b", 2), "SZ/01/000001/" + "gsxw/3.json"));
        route("gsxw/3.json", page(items("c", 2), null));
        // The pace is the timers': each start is noted with its interval and the requests
        // made so far, so it does not depend on how fast the machine answers.
        var list = make(["gsxw/1.json"], [3]);
        var firstTimer = findChild(list, "firstTimer");
        var lazyTimer = findChild(list, "lazyTimer");
        compare(firstTimer.interval, 200);
        verify(firstTimer.running, "the first request waits 200 ms");
        compare(server.requests.length, 0);
        var paces = [];
        lazyTimer.runningChanged.connect(function() {
            if (lazyTimer.running)
                paces.push([lazyTimer.interval, server.requests.length]);
        });
        tryVerify(function() { return server.requests.length === 3 }, 30000);
        compare(paces, [[1000, 1], [100, 2]], "a second before the next page, then 100 ms");
    }

    function test_short_list_shows_at_once_then_nothing_until_the_last_file() {
        route("gsgg/1.json", page(items("g", 12, "11"), "SZ/01/000001/gsgg/2.json"));
        route("gsgg/2.json", page(items("h", 18, "12"), null));
        // The last file never answers: the 30 items of the first file stay unshown.
        server.mode = "silent";
        var list = make(["gsgg/1.json", "yjbg/1.json"], [2, 2]);
        tryVerify(function() { return list.rows.length === 12 }, 10000);
        tryVerify(function() { return server.requests.length === 3 }, 5000);
        // Waiting on the last file, which never answers: nothing else can happen.
        tryVerify(function() { return list.xhr !== null && !scheduled(list) }, 20000);
        compare(list.rows.length, 12);
    }

    function test_all_items_sorted_at_the_end() {
        route("gsgg/1.json", page(items("g", 12, "11"), "SZ/01/000001/gsgg/2.json"));
        route("gsgg/2.json", page(items("h", 18, "12"), null));
        route("yjbg/1.json", page(items("y", 3, "13").map(function(i) {
            i.type = "2"; return i }), null));
        var list = make(["gsgg/1.json", "yjbg/1.json"], [2, 2]);
        tryVerify(function() { return list.rows.length === 33 }, 5000);
        // Announcements and reports in one time order, newest first.
        compare(list.rows[0].id, "y2");
        compare(list.rows[3].id, "h17");
        compare(list.rows[32].id, "g0");
    }

    function test_failure_keeps_what_was_shown() {
        route("gsxw/1.json", page(items("a", 12), "SZ/01/000001/" + "gsxw/2.json"));
        route("gsxw/2.json", "", 500);
        logCapture.start();
        var list = make(["gsxw/1.json"], [3]);
        tryVerify(function() { return list.rows.length === 12 }, 10000);
        tryVerify(function() { return server.requests.length === 2 }, 5000);
        waitUntilStopped(list);
        var lines = logCapture.stop();
        compare(server.requests.length, 2);
        compare(list.rows.length, 12);
        var logged = lines.filter(function(l) {
            return l.indexOf("返回为空或请求出现异常") >= 0 && l.indexOf("SZ000001") >= 0
                    && l.indexOf("gsxw/2.json") >= 0 });
        compare(logged.length, 1, lines.join("\n"));
    }

    function test_stops_data() {
        return [
            { tag: "not JSON", body: "<html>busy</html>", logged: "返回为空或请求出现异常" },
            { tag: "empty array", body: "[]", logged: "" },
            { tag: "not an array", body: "{\"data\":[]}", logged: "" }
        ];
    }
    function test_stops(data) {
        route("gsgg/1.json", data.body);
        route("yjbg/1.json", page(items("y", 2), null));
        logCapture.start();
        var list = make(["gsgg/1.json", "yjbg/1.json"], [2, 2]);
        tryVerify(function() { return server.requests.length === 1 }, 10000);
        waitUntilStopped(list);
        var lines = logCapture.stop();
        compare(server.requests.length, 1);
        compare(list.rows.length, 0);
        if (data.logged !== "")
            verify(lines.some(function(l) { return l.indexOf(data.logged) >= 0 }));
    }

    function test_empty_data_is_logged_and_loading_goes_on() {
        route("gsgg/1.json", page([], null));
        route("yjbg/1.json", page(items("y", 2), null));
        logCapture.start();
        var list = make(["gsgg/1.json", "yjbg/1.json"], [2, 2]);
        tryVerify(function() { return list.rows.length === 2 }, 10000);
        var lines = logCapture.stop();
        verify(lines.some(function(l) { return l.indexOf("个股资讯收到了空数据,不处理") >= 0 }));
    }

    // Any next address that is not http(s) stops the list, whatever its page number reads as;
    // the next file is not asked for either.
    function test_next_page_outside_http_stops_data() {
        return [
            { tag: "file address of a page", next: "file:///etc/gsxw/2.json" },
            { tag: "file address without a page number", next: "file:///etc/passwd" },
            { tag: "ftp address", next: "ftp://127.0.0.1/gsxw/2.json" },
            { tag: "relative address", next: "gsxw/2" }
        ];
    }
    function test_next_page_outside_http_stops(data) {
        route("gsxw/1.json", JSON.stringify([{ data: items("a", 2),
                                                header: { nextPage: data.next } }]));
        route("gsgg/1.json", page(items("g", 2), null));
        logCapture.start();
        var list = make(["gsxw/1.json", "gsgg/1.json"], [3, 2]);
        tryVerify(function() { return list.rows.length === 2 }, 10000);
        waitUntilStopped(list);
        var lines = logCapture.stop();
        compare(paths(), ["gsxw/1.json"]);
        verify(lines.some(function(l) {
            return l.indexOf("返回为空或请求出现异常") >= 0 && l.indexOf(data.next) >= 0;
        }), lines.join("\n"));
    }

    function test_no_lists_without_a_type_or_host() {
        route("gsxw/1.json", page(items("a", 2), null));
        var lists = [
            createTemporaryObject(listOf, window.contentItem, { serviceUrl: base(), stockType: -1,
                                                  params: { obj: "SZ000001", type: ["gsxw/1.json"],
                                                            count: [3] } }),
            createTemporaryObject(listOf, window.contentItem, { serviceUrl: "", stockType: 1,
                                                  params: { obj: "SZ000001", type: ["gsxw/1.json"],
                                                            count: [3] } })
        ];
        lists.forEach(waitUntilStopped);
        compare(server.requests.length, 0);
    }

    function test_destroyed_list_drops_its_answer() {
        server.mode = "silent";
        var list = make(["gsxw/1.json"], [3]);
        tryVerify(function() { return server.requests.length === 1 }, 10000);
        var rowsSeen = [];
        list.rowsChanged.connect(function() { rowsSeen.push(list.rows.length) });
        list.destroy();
        // Its destruction empties the rows; after that nothing of it is left to ask.
        tryVerify(function() { return rowsSeen.length > 0 }, 10000, "the list destroyed");
        EventLoop.settle(testCase);
        compare(server.requests.length, 1);
    }

    function test_click_stock_item() {
        route("gsxw/1.json", page(items("a", 3), null));
        var list = make(["gsxw/1.json"], [3]);
        tryVerify(function() { return list.rows.length === 3 }, 10000);
        var clicks = [];
        list.click.connect(function(item, index, newsType) {
            clicks.push([item.id, index, newsType]) });
        mouseClick(list, 100, 45);
        compare(clicks, [["a1", 1, 1]]);
        compare(list.selectedId, "a1");
    }

    function test_morning_report_opens_its_pdf_data() {
        return [
            { tag: "escaped link", text: "[{\"content\":\"<a href=\\\"http://h/r/m.pdf\\\">晨报</a>\"}]",
              clicks: [["http://h/r/m.pdf", 0, 2]] },
            { tag: "no link", text: "今日无晨报", clicks: [] }
        ];
    }
    function test_morning_report_opens_its_pdf(data) {
        var report = { id: "r", type: "2", title: "晨报", otime: "20261214080000",
                       url: "http://127.0.0.1:" + server.port + "/report/r.json" };
        var news = { id: "n", type: "3", title: "新闻", otime: "20261213080000", url: "" };
        route("yjbg/1.json", page([report, news], null));
        var routes = server.routes;
        routes["/report/r.json"] = { status: 200, body: data.text };
        server.routes = routes;
        var list = createTemporaryObject(listOf, window.contentItem, {
            serviceUrl: base(), stockType: 0,
            params: { obj: "SZ000001", type: ["yjbg/1.json"], count: [3] } });
        tryVerify(function() { return list.rows.length === 2 }, 10000);
        var clicks = [];
        list.click.connect(function(item, index, newsType) {
            clicks.push([typeof item === "string" ? item : item.id, index, newsType]) });
        mouseClick(list, 100, 15);
        tryVerify(function() { return server.requests.length === 2 }, 10000);
        tryVerify(function() { return clicks.length === data.clicks.length }, 10000);
        tryVerify(function() { return list._reportXhr === null }, 20000, "the report answered");
        compare(clicks, data.clicks);
        // An index's news item opens as news.
        mouseClick(list, 100, 45);
        compare(clicks[clicks.length - 1], ["n", 1, 1]);
    }
}
