import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import ZudTest 1.0
import "qrc:/zud/core"
import "qrc:/zud/core/common"
import "qrc:/zud/util"
import "../shared/EventLoop.js" as EventLoop
import "../shared/HttpMarker.js" as HttpMarker

// The page navigator over stand-in pages: routes and their queries, typed page properties, the
// history with pop and esc, refusals while loading, kept and destroyed pages, the keyboard sprite,
// the web page hand-over and the preloading order, with the log lines and analytics of each.
TestCase {
    id: testCase
    name: "PageNavigator"
    when: windowShown

    TestHttpServer { id: server }
    TestLogCapture { id: logCapture }

    // Every log line since init, read through the capture that stays on.
    property var logLines: []
    function readLog() {
        logLines = logLines.concat(logCapture.stop());
        logCapture.start();
        return logLines;
    }
    // What the stand-in pages went through: "<page> <event>".
    property var pageEvents: []
    function allEvents() {
        return readLog().filter(function(line) { return line.indexOf("stub page ") >= 0 })
                .map(function(line) { return line.slice(line.indexOf("stub page ") + 10) });
    }

    Window {
        id: window
        width: 400
        height: 300
        visible: true
    }

    // Stands in for the main window and the tool bar's navigation menu.
    QtObject {
        id: mainWindow
        property bool isSelectedWebViewState: false
    }
    QtObject {
        id: menu
        property var checked: []
        function updateCheckedState(path) { checked.push(path) }
    }

    // The configuration with every route's page read from the stand-ins in stubs/pages/, also
    // where a page of the resource trees exists.
    property var stubConfig: {
        var config = {};
        ["routePathSelfStock", "routePathMarketList", "routePathStockDetail",
         "routePathSelectStock", "routePathTrade", "routePathNews", "routePathProfile",
         "routePathMessage", "routePathFeedback"].forEach(function(name) {
            config[name] = ApplicationConfigure[name];
        });
        var map = {};
        var paths = Object.keys(ApplicationConfigure.routeMap);
        for (var i = 0; i < paths.length; ++i) {
            var file = ApplicationConfigure.routeMap[paths[i]];
            map[paths[i]] = Qt.resolvedUrl("../stubs/pages/" + file.replace("/zud/pages/", ""));
        }
        config.routeMap = map;
        return config;
    }

    Component {
        id: navigatorOf
        PageNavigator {
            anchors.fill: parent
            navigatorMenu: menu
            appConfig: testCase.stubConfig
        }
    }

    property var nav: null

    function init() {
        logLines = [];
        logCapture.start();
        menu.checked = [];
        mainWindow.isSelectedWebViewState = false;
        ApplicationContext.mainWindow = mainWindow;
        server.clear();
        Channel.config = { "WEB/analyticsHost": "127.0.0.1:" + server.port };
        nav = createTemporaryObject(navigatorOf, window.contentItem);
    }

    function cleanup() {
        logCapture.stop();
        Channel.config = {};
        ApplicationContext.mainWindow = null;
    }

    function history() {
        var urls = [];
        for (var i = 0; i < nav.historyList.count; ++i)
            urls.push(nav.historyList.get(i).url);
        return urls;
    }

    // Navigates and waits until the page of path is shown.
    function go(url, parameters) {
        nav.push(url, parameters);
        var path = url.split("?")[0];
        tryVerify(function() { return nav.currentPage && nav.currentPage.path === path }, 5000);
        return nav.currentPage;
    }

    function events(pageName) {
        return allEvents().filter(function(event) { return event.indexOf(pageName + " ") === 0 });
    }

    function test_portfolio_loads_at_creation() {
        compare(events("ZiXuan"), ["ZiXuan created"]);
        compare(nav.currentLoader, null);
        compare(nav.historyList.count, 0);
        compare(allEvents().length, 1, "nothing else loaded before navigating");
    }

    function test_push_writes_the_query_in_key_order() {
        var page = go("/liebiao/xiangxi", { obj: "SH600000", chart: "kline", period: "week" });
        compare(history(), ["/liebiao/xiangxi?obj=SH600000&chart=kline&period=week"]);
        compare([page.obj, page.chart, page.period], ["SH600000", "kline", "week"]);
        compare(page.params, "obj=SH600000&chart=kline&period=week");
        compare(page.path, "/liebiao/xiangxi");
        compare(nav.historyList.get(0).title, "Detail");
        compare(menu.checked, ["/liebiao/xiangxi"]);
        verify(nav.currentLoader.visible);
        compare(nav.currentLoader.objectName, "stockDetailPage");
    }

    function test_push_parameters_data() {
        return [
            { tag: "no parameters", params: undefined, url: "/zixun" },
            { tag: "empty object", params: {}, url: "/zixun" },
            { tag: "array joined with commas", params: { list: ["a", "b"] }, url: "/zixun?list=a,b" },
            { tag: "no encoding", params: { q: "上证 指数&x" }, url: "/zixun?q=上证 指数&x" },
            { tag: "numbers as text", params: { type: 3 }, url: "/zixun?type=3" }
        ];
    }

    function test_push_parameters(data) {
        go("/zixun", data.params);
        compare(history(), [data.url]);
    }

    function test_typed_properties_data() {
        return [
            { tag: "true", query: "isSprite=true", property: "isSprite", value: true },
            { tag: "false", query: "isSprite=false", property: "isSprite", value: false },
            { tag: "1 is not true", query: "isSprite=1", property: "isSprite", value: false },
            { tag: "no value", query: "isSprite", property: "isSprite", value: false },
            { tag: "integer", query: "type=3", property: "type", value: 3 },
            { tag: "second = ends the value", query: "obj=SH600000=x", property: "obj",
              value: "SH600000" },
            { tag: "second ? ends the query", query: "obj=SZ000001?chart=min", property: "chart",
              value: "" },
            { tag: "empty key skipped", query: "=x&obj=SH1", property: "obj", value: "SH1" }
        ];
    }

    function test_typed_properties(data) {
        var page = go("/liebiao/xiangxi?" + data.query);
        compare(page[data.property], data.value);
    }

    function test_unknown_parameter_is_ignored() {
        var page = go("/liebiao/xiangxi?nosuch=1&obj=SH600000");
        compare(page.obj, "SH600000");
        compare(page.nosuch, undefined);
    }

    function test_same_route_twice_records_once() {
        go("/liebiao/xiangxi?obj=SH600000");
        nav.push("/liebiao/xiangxi?obj=SH600000");
        compare(history(), ["/liebiao/xiangxi?obj=SH600000"]);
        compare(events("Detail"), ["Detail created", "Detail afterActive", "Detail afterDeactive",
                                   "Detail afterActive"]);
    }

    function test_unknown_route() {
        go("/zixun");
        nav.push("/nosuch?a=1");
        var lines = readLog();
        verify(lines.some(function(line) { return line.indexOf("route error in path: /nosuch") >= 0 }),
               lines.join("|"));
        compare(history(), ["/zixun", "/nosuch?a=1"], "recorded all the same");
        compare(nav.currentPage.path, "/zixun");
        tryVerify(function() { return reported("/nosuch?a=1").length === 1 }, 5000);
    }

    // Requests that reached the tracking server and name route; a late one of an earlier test
    // may come in too.
    function reported(route) {
        return server.requests.filter(function(target) {
            return target.indexOf("&url=http://www.example.invalid/" + route + "&_idn=0") > 0;
        });
    }

    function test_every_navigation_is_reported() {
        var route = "/liebiao/xiangxi?obj=SH600000&chart=min";
        go(route);
        tryVerify(function() { return reported(route).length === 1 }, 5000);
        verify(reported(route)[0].indexOf("idsite=42") > 0);
    }

    function test_refused_while_loading() {
        nav.push("/liebiao/xiangxi?obj=SH600000");
        verify(nav.currentLoader.status === Loader.Loading);
        nav.push("/zixun");
        var lines = readLog();
        verify(lines.some(function(line) {
            return line.indexOf("当前路由正在加载中，不支持新的路由跳转") >= 0 }), lines.join("|"));
        compare(history(), ["/liebiao/xiangxi?obj=SH600000"]);
        tryVerify(function() { return nav.currentPage && nav.currentPage.path === "/liebiao/xiangxi" });
        compare(nav.currentPage.obj, "SH600000");
        tryVerify(function() { return reported("/liebiao/xiangxi?obj=SH600000").length === 1 }, 5000);
        HttpMarker.sendUsageEvent(testCase, UBAUtil, server);
        compare(reported("/zixun").length, 0, "a refused navigation is not reported");
    }

    function test_pop() {
        go("/zixuanguliebiao");
        go("/liebiao/xiangxi?obj=SH600000");
        nav.pop();
        tryCompare(nav.currentPage, "path", "/zixuanguliebiao");
        compare(history(), ["/zixuanguliebiao"]);
        nav.pop();
        compare(history(), ["/zixuanguliebiao"], "one entry: nothing happens");
    }

    function test_pop_on_a_web_page_goes_back_in_the_view() {
        go("/zixuanguliebiao");
        var news = go("/zixun");
        news.webView.canGoBack = true;
        nav.pop();
        compare(news.webView.backs, 1);
        compare(history(), ["/zixuanguliebiao", "/zixun"]);
        compare(nav.currentPage, news);
    }

    function test_esc_returns_to_the_last_first_level_page() {
        go("/hushenliebiao");
        go("/liebiao/xiangxi?obj=SH600000");
        nav.esc();
        tryCompare(nav.currentPage, "path", "/hushenliebiao");
        compare(history(), ["/hushenliebiao", "/liebiao/xiangxi?obj=SH600000", "/hushenliebiao"]);
        nav.esc();
        compare(history().length, 3, "esc on a first-level page does nothing");
    }

    function test_kept_and_destroyed_pages() {
        go("/wode");
        go("/xiaoxi");
        compare(events("Profile"), ["Profile created", "Profile afterActive", "Profile destroyed"],
                "the replaced page gets no afterDeactive");
        go("/zixun");
        compare(events("Messages"), ["Messages created", "Messages afterActive",
                                     "Messages afterDeactive", "Messages destroyed"]);
        go("/zixuanguliebiao");
        var news = events("News");
        compare(news[news.length - 1], "News afterDeactive", "a kept page survives");
    }

    function test_web_page_focus_hand_over() {
        go("/zixun");
        compare(mainWindow.isSelectedWebViewState, true);
        verify(!nav.currentLoader.focus);
        go("/zixuanguliebiao");
        compare(mainWindow.isSelectedWebViewState, false);
        verify(nav.currentLoader.activeFocus || nav.currentLoader.focus);
    }

    function test_keyboard_sprite_data() {
        return [
            { tag: "instrument", item: { Type: 0, DaiMa: "600000", Params: { obj: "SH600000" } },
              url: "/liebiao/xiangxi?obj=SH600000" },
            { tag: "portfolio 06", item: { Type: 1, DaiMa: "06", Params: { type: 1 } },
              url: "/zixuanguliebiao?type=1" },
            { tag: "portfolio 060", item: { Type: 1, DaiMa: "060", Params: { type: 1 } },
              url: "/zixuanguliebiao?type=1" },
            { tag: "market list", item: { Type: 1, DaiMa: "60", Params: { market: 60, isSprite: "true" } },
              url: "/hushenliebiao?market=60&isSprite=true" },
            { tag: "common index", item: { Type: 3, DaiMa: "03", Params: { obj: "SH000001", chart: "min", type: 3 } },
              url: "/liebiao/xiangxi?obj=SH000001&chart=min&type=3" },
            { tag: "chart shortcut away from the detail page", item: { Type: 2, DaiMa: "6", Params: { chart: "kline" } },
              url: null },
            { tag: "separator row", item: { Type: 99, DaiMa: "", Params: {} }, url: null }
        ];
    }

    function test_keyboard_sprite(data) {
        go("/zixun");
        nav.kbspritePush(data.item);
        var urls = history();
        compare(urls[urls.length - 1], data.url === null ? "/zixun" : data.url);
    }

    function test_keyboard_sprite_chart_on_the_detail_page() {
        go("/liebiao/xiangxi?obj=SZ000001");
        nav.kbspritePush({ Type: 2, DaiMa: "7", Params: { chart: "kline", period: "week" } });
        var urls = history();
        compare(urls[urls.length - 1], "/liebiao/xiangxi?chart=kline&period=week&type=3&obj=SZ000001");
        compare(nav.currentPage.period, "week");
    }

    function test_preloading() {
        var finished = 0;
        nav.pageInitializeFinished.connect(function() { ++finished });
        go("/zixuanguliebiao?type=1");
        // The order in which the loaders are switched on.
        var activated = [];
        var watch = function(loader) {
            loader.activeChanged.connect(function() {
                if (loader.active)
                    activated.push(String(loader.source).split("/").pop());
            });
        };
        for (var i = 0; i < nav.children.length; ++i) {
            if (nav.children[i].activeChanged !== undefined)
                watch(nav.children[i]);
        }
        nav.pageInitialize();
        compare(nav.isInitialized, false);
        compare(activated, [], "nothing before the 200 ms timer");
        tryCompare(nav, "isInitialized", true, 10000);
        compare(finished, 1);
        compare(activated, ["StockTable_Main.qml", "Detail.qml", "News.qml", "PickStock.qml",
                            "Feedback.qml"]);
        var created = allEvents().filter(function(e) { return e.indexOf(" created") > 0 });
        compare(created.length, 6);
        // Switching to a preloaded page only shows it.
        go("/fankui");
        compare(events("Feedback"), ["Feedback created", "Feedback afterActive"]);
        compare(finished, 1);
    }

    // Pages built in the background before the login count at once when the preload starts;
    // pages still building are waited for; either way the preload finishes exactly once.
    function test_preloading_after_pages_built_in_the_background() {
        var finished = 0;
        nav.pageInitializeFinished.connect(function() { ++finished });
        go("/zixuanguliebiao?type=1");
        nav.preloadPages();
        tryVerify(function() {
            return allEvents().filter(function(e) { return e.indexOf(" created") > 0 }).length >= 3;
        }, 5000, "some pages are built before any login");
        compare(nav.isInitialized, false, "only the preload after the login finishes it");
        nav.pageInitialize();
        tryCompare(nav, "isInitialized", true, 5000);
        EventLoop.settle(testCase);
        compare(finished, 1);
        var created = allEvents().filter(function(e) { return e.indexOf(" created") > 0 });
        compare(created.length, 6, "each page once");
    }

    // All five built in the background before the login: the preload has nothing to wait for
    // and finishes at the call, once.
    function test_preloading_of_pages_all_built_finishes_at_the_call() {
        var finished = 0;
        nav.pageInitializeFinished.connect(function() { ++finished });
        go("/zixuanguliebiao?type=1");
        nav.preloadPages();
        var preloaded = nav._preloadedLoaders();
        tryVerify(function() {
            return preloaded.every(function(loader) { return loader.status === Loader.Ready });
        }, 10000, "every page built before any login");
        nav.pageInitialize();
        compare(nav.isInitialized, true, "no wait for the timer");
        compare(finished, 1);
        EventLoop.settle(testCase);
        compare(finished, 1);
        var created = allEvents().filter(function(e) { return e.indexOf(" created") > 0 });
        compare(created.length, 6, "each page once");
    }
}
