import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import QtWebEngine 1.11
import Zud.Data 1.0
import ZudTest 1.0
import "qrc:/zud/core"
import "qrc:/zud/util"
import "qrc:/zud/controls"
import "qrc:/zud/components"
import "../shared/EventLoop.js" as EventLoop

// The web views when the renderer that their pages share ends: the fundamentals view (loaded from
// an address) and the news window (a page built from HTML text) are drawn again, whether the
// system killed the renderer or a page crashed it; a page that ends every renderer it gets is
// loaded again a bounded number of times and then left as it is.
TestCase {
    id: testCase
    name: "WebRendererEnd"
    when: windowShown
    width: 800
    height: 500

    TestHttpServer { id: server }
    TestLogCapture { id: logCapture }
    TestProcessKiller { id: killer }
    TestScreenGrab { id: screen }

    Component { id: f10Of; F10 { width: 400; height: 300 } }
    Component { id: newsWindowOf; NewsWindow {} }
    Component { id: viewOf; WebView { width: 200; height: 100 } }

    readonly property string fundamentalsColour: "#00ff00"
    readonly property string newsColour: "#0000ff"

    function host() { return "127.0.0.1:" + server.port }

    function init() {
        server.clear();
        Channel.config = { "WEB/f10Host": host() };
        StockUtil.stockCache["SZ000001"] = { Obj: "SZ000001", LeiXing: 1 };
        var routes = {};
        routes["/stockDefault.html?IsClient=1&stockCode=SZ000001"] = { status: 200,
            type: "text/html; charset=utf-8",
            body: "<html><body style=\"margin:0;background:" + fundamentalsColour
                  + "\">F10</body></html>" };
        routes["/n/1.json"] = { status: 200, body: JSON.stringify([{
            content: "<div style=\"background:" + newsColour + ";height:600px\">正文</div>" }]) };
        routes["/plain.html?token=secret-1"] = { status: 200, type: "text/html",
            body: "<html><body>plain</body></html>" };
        server.routes = routes;
    }

    function cleanup() {
        Channel.config = {};
    }

    // The colour the screen shows at (x, y) of item.
    function colourAt(item, x, y) {
        var point = item.mapToGlobal(x, y);
        return screen.pixelColor(point.x, point.y);
    }

    // Records the renderer ends of a view and the loads that succeed after the first of them.
    function watch(view) {
        var record = { ends: [], loadsAfter: 0 };
        view.renderProcessTerminated.connect(function(status, exitCode) {
            record.ends.push(status);
        });
        view.loadingChanged.connect(function(request) {
            if (record.ends.length > 0 && request.status === WebEngineView.LoadSucceededStatus)
                ++record.loadsAfter;
        });
        return record;
    }

    // The two kinds of page that show together: F10 from its address, the news window from the
    // HTML text it builds. Returns both once both are drawn.
    function showBoth() {
        var f10 = createTemporaryObject(f10Of, testCase.parent, { obj: "SZ000001" });
        var win = createTemporaryObject(newsWindowOf, null);
        win.x = 900;
        win.y = 100;
        win.load({ id: "1", type: "3", title: "公告", otime: "20261214093005", source: "",
                   url: "http://" + host() + "/n/1.json" }, 1);
        tryVerify(function() { return colourAt(f10.webView, 200, 150) === fundamentalsColour },
                  20000, "the fundamentals page drawn");
        tryVerify(function() { return colourAt(win.webView, 200, 200) === newsColour }, 20000,
                  "the news page drawn");
        verify(f10.webView.renderProcessPid > 0);
        return { f10: f10, win: win };
    }

    function test_pages_drawn_again_after_their_renderer_ended_data() {
        return [
            { tag: "killed by its id, as the system does when memory runs out", how: "kill" },
            { tag: "crashed by a page of the same renderer", how: "crash" }
        ];
    }
    function test_pages_drawn_again_after_their_renderer_ended(data) {
        var shown = showBoth();
        var f10Ends = watch(shown.f10.webView);
        var newsEnds = watch(shown.win.webView);
        var first = shown.f10.webView.renderProcessPid;
        var other = null;
        logCapture.start();
        if (data.how === "kill") {
            verify(killer.kill(first));
        } else {
            other = createTemporaryObject(viewOf, testCase.parent, { url: "about:blank" });
            tryVerify(function() { return other.renderProcessPid > 0 }, 20000);
            other.url = "chrome://crash";
        }
        tryVerify(function() { return f10Ends.ends.length > 0 && newsEnds.ends.length > 0 },
                  20000, "both views told that their renderer ended");
        tryVerify(function() { return f10Ends.loadsAfter > 0 && newsEnds.loadsAfter > 0 }, 20000,
                  "both pages loaded again");
        verify(shown.f10.webView.renderProcessPid !== first);
        tryVerify(function() {
            return colourAt(shown.f10.webView, 200, 150) === fundamentalsColour }, 20000,
            "the fundamentals page drawn again");
        tryVerify(function() { return colourAt(shown.win.webView, 200, 200) === newsColour },
                  20000, "the news page drawn again");
        var lines = logCapture.stop().filter(function(line) {
            return line.indexOf("Web page renderer ended") === 0 });
        verify(lines.some(function(line) {
            return line.indexOf(", page http://" + host() + "/stockDefault.html; ") > 0 }), lines);
        verify(lines.some(function(line) { return line.indexOf(", page data:; ") > 0 }), lines);
        // The query of an address, and the text of a page built from HTML, stay out of the log.
        verify(lines.every(function(line) {
            return line.indexOf("stockCode") < 0 && line.indexOf("正文") < 0
                    && line.indexOf("%3C") < 0 }), lines);
    }

    // A page that ends its renderer as soon as it has loaded is loaded again three times, then
    // left as it is with one line that says so; its token stays out of the log.
    function test_page_that_ends_its_renderer_at_once_is_left_after_three_loads() {
        var view = createTemporaryObject(viewOf, testCase.parent,
                                         { url: "http://" + host() + "/plain.html?token=secret-1" });
        tryVerify(function() { return !view.loading && view.loadProgress === 100 }, 20000);
        var record = watch(view);
        var killedBefore = killer.killed;
        view.loadingChanged.connect(function(request) {
            if (request.status === WebEngineView.LoadSucceededStatus)
                killer.kill(view.renderProcessPid);
        });
        logCapture.start();
        verify(killer.kill(view.renderProcessPid));
        tryVerify(function() { return record.ends.length === 4 }, 30000,
                  "the first end and one for each of three loads");
        EventLoop.settle(testCase);
        var lines = logCapture.stop().filter(function(line) {
            return line.indexOf("Web page renderer ended") === 0 });
        compare(record.ends.length, 4);
        compare(record.loadsAfter, 3);
        compare(killer.killed - killedBefore, 4);
        compare(lines.length, 4, lines);
        verify(lines[3].indexOf("left as it is") > 0, lines[3]);
        verify(lines.every(function(line) {
            return line.indexOf(", page http://" + host() + "/plain.html; ") > 0
                    && line.indexOf("secret-1") < 0 }), lines);
    }
}
