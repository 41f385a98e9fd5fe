import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import ZudTest 1.0
import "qrc:/zud/core"
import "qrc:/zud/util"
import "qrc:/zud/components"
import "../shared/EventLoop.js" as EventLoop
import "../shared/NewsListState.js" as NewsListState

// The news tab of the detail page: which lists an instrument gets, rebuilding them for a new
// code, the mobile news host setting and the shared news window.
TestCase {
    id: testCase
    // Guarded: null once the object a test destroys is gone.
    property QtObject going: null
    name: "NewsComponent"
    when: windowShown

    Window {
        id: window
        width: 800
        height: 400
        visible: true
    }

    TestHttpServer { id: server }
    TestLogCapture { id: logCapture }

    // Stands in for the news window: records what it is asked to do.
    Component {
        id: windowStandIn
        QtObject {
            property int visibility: 2
            property var loads: []
            property int shows: 0
            property int raises: 0
            property int clears: 0
            signal closing()
            function load(news, newsType, obj) { loads.push([news, newsType, obj]) }
            function show() { ++shows }
            function raise() { ++raises }
            function clearWebView() { ++clears }
        }
    }

    Component {
        id: componentOf
        NewsComponent { width: 800; height: 300; newsWindowComponent: windowStandIn }
    }

    function init() {
        server.clear();
        Channel.reset();
        Channel.config = { "WEB/mobileNewsHost": "127.0.0.1:" + server.port };
        StockUtil.stockCache["SZ000001"] = { Obj: "SZ000001", LeiXing: 1 };
        StockUtil.stockCache["SZ399006"] = { Obj: "SZ399006", LeiXing: 0 };
        StockUtil.stockCache["SH000300"] = { Obj: "SH000300", LeiXing: 0 };
        StockUtil.stockCache["SH510050"] = { Obj: "SH510050", LeiXing: 2 };
        ApplicationContext.commonNewsWindow = null;
    }

    function cleanup() {
        Channel.config = {};
    }

    function paths() {
        return server.requests.map(function(t) {
            return t.replace("/wap/data/ipad/stock/", "") });
    }

    // The component's lists, if any, have stopped loading and what was queued has run.
    function waitUntilStopped(news) {
        [news.leftList, news.rightList].forEach(function(list) {
            if (list)
                NewsListState.waitUntilStopped(testCase, list);
        });
        EventLoop.settle(testCase);
    }

    function test_lists_by_instrument_data() {
        return [
            { tag: "stock", obj: "SZ000001", lists: true,
              requests: ["SZ/01/000001/gsgg/1.json", "SZ/01/000001/gsxw/1.json"] },
            { tag: "news-centre index", obj: "SZ399006", lists: true,
              requests: ["SZ/06/399006/list/zvb1.json", "SZ/06/399006/yjbg/1.json"] },
            { tag: "other index", obj: "SH000300", lists: false, requests: [] },
            { tag: "fund", obj: "SH510050", lists: false, requests: [] }
        ];
    }
    function test_lists_by_instrument(data) {
        var news = createTemporaryObject(componentOf, window.contentItem, { obj: data.obj });
        compare(news.leftList !== null, data.lists);
        compare(news.rightList !== null, data.lists);
        if (data.lists) {
            compare(news.leftList.width, 400);
            compare(news.rightList.x, 400);
        }
        waitUntilStopped(news);
        compare(paths().sort(), data.requests);
    }

    function test_type_arriving_later_builds_the_lists() {
        Channel.simulateOpen();
        var news = createTemporaryObject(componentOf, window.contentItem, { obj: "SZ000002" });
        compare(news.leftList, null);
        tryVerify(function() { return Channel.sentTo("/stkdata").length === 1 });
        var sent = Channel.sentTo("/stkdata")[0];
        Channel.reply(sent.params.qid, { Id: 27, RepDataStkData: [{ Obj: "SZ000002", LeiXing: 1 }] });
        tryVerify(function() { return news.leftList !== null });
        compare(news.leftList.stockType, 1);
    }

    // The window that held the component may close before the type is answered.
    function test_type_answered_after_the_component_is_gone() {
        Channel.simulateOpen();
        var news = componentOf.createObject(window.contentItem, { obj: "SZ000004" });
        tryVerify(function() { return Channel.sentTo("/stkdata").length === 1 });
        going = news;
        news.destroy();
        tryVerify(function() { return going === null }, 10000, "the component gone");
        logCapture.start();
        Channel.reply(Channel.sentTo("/stkdata")[0].params.qid,
                      { Id: 27, RepDataStkData: [{ Obj: "SZ000004", LeiXing: 1 }] });
        EventLoop.settle(testCase);
        compare(logCapture.stop().filter(function(l) { return l.indexOf("StockUtil") >= 0 }), []);
    }

    function test_new_code_rebuilds_the_lists_and_drops_old_answers() {
        server.mode = "silent";
        var news = createTemporaryObject(componentOf, window.contentItem, { obj: "SZ000001" });
        var oldLeft = news.leftList;
        tryVerify(function() { return server.requests.length === 2 });
        news.obj = "SZ399006";
        verify(news.leftList !== oldLeft);
        compare(news.leftList.obj, "SZ399006");
        compare(news.leftList.rows.length, 0);
        tryVerify(function() { return server.requests.length === 4 });
        compare(paths().slice(2).sort(), ["SZ/06/399006/list/zvb1.json",
                                          "SZ/06/399006/yjbg/1.json"]);
    }

    function test_no_host_no_request_one_warning() {
        Channel.config = {};
        logCapture.start();
        [createTemporaryObject(componentOf, window.contentItem, { obj: "SZ000001" }),
         createTemporaryObject(componentOf, window.contentItem, { obj: "SZ000001" })]
                .forEach(waitUntilStopped);
        var lines = logCapture.stop().filter(function(l) {
            return l.indexOf("WEB/mobileNewsHost") >= 0 });
        compare(server.requests.length, 0);
        verify(lines.length <= 1, lines.join("\n"));
        verify(lines.join("").indexOf("http:///") < 0);
    }

    function test_show_news_shares_and_restores_the_window() {
        var news = createTemporaryObject(componentOf, window.contentItem, { obj: "SZ399006" });
        var item = { id: "1", title: "t", url: "" };
        news.showNews(item, 1);
        var shared = ApplicationContext.commonNewsWindow;
        verify(shared !== null);
        compare(shared.loads.length, 1);
        compare(shared.loads[0][1], 1);
        compare(shared.loads[0][2], "SZ399006");
        compare(shared.shows, 1);
        shared.closing();
        compare(shared.clears, 1);
        // A minimised window comes back as a window.
        shared.visibility = 3;
        news.showNews("http://h/r/m.pdf", 2);
        compare(ApplicationContext.commonNewsWindow, shared);
        compare(shared.visibility, 2);
        compare(shared.loads[1][0], "http://h/r/m.pdf");
        compare(shared.shows, 2);
        compare(shared.raises, 2, "brought to the front at each opening");
    }
}
