import QtQuick 2.7
import QtTest 1.1
import Zud.Data 1.0
import ZudTest 1.0
import "qrc:/zud/core"
import "qrc:/zud/util"
import "qrc:/zud/components"
import "../shared/EventLoop.js" as EventLoop

// The fundamentals view in a real web engine: its address by instrument type and visibility,
// the scripts injected after a load (close button hidden, Escape, announcement downloads) and
// the ways a page leaves the detail page.
TestCase {
    id: testCase
    // Guarded: null once the object a test destroys is gone.
    property QtObject going: null
    name: "F10"
    when: windowShown
    width: 800
    height: 500

    TestHttpServer { id: server }
    TestLogCapture { id: logCapture }

    // Stands in for the main window: its Escape action and its web-view key signal.
    QtObject {
        id: mainWindow
        property int escapes: 0
        signal webViewKeyEventTrigger(int key)
        function pressEsc() { ++escapes }
    }

    Component { id: f10Of; F10 { width: 800; height: 500 } }

    property string fundamentalsPage: "<html><body><a class=\"close_btn\" id=\"c\">关闭</a>"
        + "<input id=\"i\"/></body></html>"
    property string announcementsPage: "<html><body><p>公告</p></body></html>"

    function host() { return "127.0.0.1:" + server.port }

    function init() {
        server.clear();
        mainWindow.escapes = 0;
        Channel.config = { "WEB/f10Host": host(), "WEB/announcementHost": host() };
        StockUtil.stockCache["SZ000001"] = { Obj: "SZ000001", LeiXing: 1 };
        StockUtil.stockCache["SH510050"] = { Obj: "SH510050", LeiXing: 2 };
        StockUtil.stockCache["SH000300"] = { Obj: "SH000300", LeiXing: 0 };
        ApplicationContext.mainWindow = mainWindow;
        var routes = {};
        routes["/stockDefault.html?IsClient=1&stockCode=SZ000001"] =
                { status: 200, body: fundamentalsPage, type: "text/html; charset=utf-8" };
        routes["/B14.html?stockCode=SZ000001"] =
                { status: 200, body: announcementsPage, type: "text/html; charset=utf-8" };
        routes["/files/SZ000001_1.html"] =
                { status: 200, body: "<html><body>年报</body></html>", type: "text/html" };
        server.routes = routes;
    }

    function cleanup() {
        ApplicationContext.mainWindow = null;
        Channel.config = {};
    }

    function make(obj) {
        // The test case itself is an invisible item; its parent shows.
        return createTemporaryObject(f10Of, testCase.parent, { obj: obj });
    }

    function evaluate(view, script) {
        var result = { done: false, value: undefined };
        view.runJavaScript(script, function(value) { result.value = value; result.done = true });
        tryVerify(function() { return result.done }, 5000);
        return result.value;
    }

    function test_address_by_type_data() {
        return [
            { tag: "stock", obj: "SZ000001",
              url: "/stockDefault.html?IsClient=1&stockCode=SZ000001" },
            { tag: "fund", obj: "SH510050", url: "/fundDefault.html?IsClient=1&stockCode=SH510050" },
            { tag: "index", obj: "SH000300", url: "" }
        ];
    }
    function test_address_by_type(data) {
        var f10 = make(data.obj);
        compare(f10.pageUrl, data.url === "" ? "" : "http://" + host() + data.url);
        if (data.url === "")
            compare(String(f10.webView.url), "about:blank");
        else
            compare(String(f10.webView.url), "http://" + host() + data.url);
        // Hidden, the view shows nothing; shown again, it loads again.
        f10.visible = false;
        compare(f10.pageUrl, "");
        compare(String(f10.webView.url), "about:blank");
        f10.visible = true;
        compare(f10.pageUrl, data.url === "" ? "" : "http://" + host() + data.url);
    }

    // The window that held the view may close before the type is answered.
    function test_type_answered_after_the_view_is_gone() {
        Channel.simulateOpen();
        Channel.reset();
        var f10 = f10Of.createObject(testCase.parent, { obj: "SZ000004" });
        tryVerify(function() { return Channel.sentTo("/stkdata").length === 1 });
        going = f10;
        f10.destroy();
        tryVerify(function() { return going === null }, 10000, "the view gone");
        logCapture.start();
        Channel.reply(Channel.sentTo("/stkdata")[0].params.qid,
                      { Id: 27, RepDataStkData: [{ Obj: "SZ000004", LeiXing: 1 }] });
        EventLoop.settle(testCase);
        compare(logCapture.stop().filter(function(l) { return l.indexOf("StockUtil") >= 0 }), []);
    }

    function test_close_button_hidden_and_escape_leaves() {
        var f10 = make("SZ000001");
        tryVerify(function() { return server.requests.length >= 1 }, 5000);
        tryVerify(function() {
            return !f10.webView.loading && f10.webView.loadProgress === 100 }, 5000);
        tryVerify(function() {
            return evaluate(f10.webView, "getComputedStyle(document.getElementById('c')).display")
                    === "none" }, 5000);
        // Escape pressed inside the page reaches the main window's Escape action.
        f10.forceActiveFocus();
        evaluate(f10.webView, "document.getElementById('i').focus(); true");
        f10.webView.forceActiveFocus();
        keyClick(Qt.Key_Escape);
        tryVerify(function() { return mainWindow.escapes === 1 }, 5000);
    }

    function test_page_close_request_leaves() {
        var f10 = make("SZ000001");
        tryVerify(function() { return !f10.webView.loading && f10.webView.loadProgress === 100 });
        evaluate(f10.webView, "window.close(); true");
        tryVerify(function() { return mainWindow.escapes === 1 }, 5000);
    }

    function test_main_window_escape_only_while_visible() {
        var f10 = make("SZ000001");
        mainWindow.webViewKeyEventTrigger(Qt.Key_Escape);
        compare(mainWindow.escapes, 1);
        mainWindow.webViewKeyEventTrigger(Qt.Key_A);
        compare(mainWindow.escapes, 1);
        f10.visible = false;
        mainWindow.webViewKeyEventTrigger(Qt.Key_Escape);
        compare(mainWindow.escapes, 1);
    }

    function test_announcement_download_reaches_the_file_host() {
        var f10 = make("SZ000001");
        tryVerify(function() { return !f10.webView.loading && f10.webView.loadProgress === 100 });
        f10.webView.url = "http://" + host() + "/B14.html?stockCode=SZ000001";
        tryVerify(function() {
            return evaluate(f10.webView, "!!(window.external && window.external.download)") === true
        }, 5000);
        evaluate(f10.webView, "window.external.download('#ZUD2DATA#0#/files/SZ000001_1.html'); true");
        tryVerify(function() {
            return server.requests.indexOf("/files/SZ000001_1.html") >= 0 }, 5000);
    }

    function test_no_host_loads_nothing_and_warns_once() {
        Channel.config = {};
        logCapture.start();
        var f10 = make("SZ000001");
        var again = make("SH510050");
        EventLoop.settle(testCase);
        var lines = logCapture.stop().filter(function(l) { return l.indexOf("WEB/f10Host") >= 0 });
        compare(String(f10.webView.url), "about:blank");
        // Late requests of earlier pages (their icons) may still come in.
        compare(server.requests.filter(function(t) { return t.indexOf("Default.html") >= 0 }), []);
        verify(lines.length <= 1);
    }
}
