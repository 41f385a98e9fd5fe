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
import "qrc:/zud/components/login"
import "qrc:/zud/js/WebRendererEnd.js" as WebRendererEnd
import "../shared/EventLoop.js" as EventLoop
import "../shared/ServerRequests.js" as ServerRequests

// The web views when the renderer that their pages share ends: the fundamentals view (loaded from
// an address) and the news window (a page built from HTML text) are drawn again, whether the
// system killed the renderer or a page crashed it; a page that ends every renderer it gets is
// loaded again a bounded number of times and then left as it is, with a notice over it, while
// the pages beside it come back; a left page loads again when shown again; a view loads again
// what it was given last, its text or an address; a view in which a form is under way waits until
// it is shown again, then asks for the form's address, and no form is ever sent again.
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
    Component { id: signInViewOf; SignInView { width: 200; height: 100 } }
    // Stands for the chart the detail page shows beside the fundamentals view: records its keys.
    Component {
        id: keysOf
        Item {
            property var keys: []
            width: 10
            height: 10
            Keys.onPressed: keys.push(event.key)
        }
    }

    readonly property string fundamentalsColour: "#00ff00"
    readonly property string newsColour: "#0000ff"
    readonly property string goodColour: "#00ffff"
    readonly property string badColour: "#ff0000"
    readonly property string postedColour: "#ffff00"
    readonly property string postedTarget: "/posted?token=secret-2"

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
        routes["/good.html"] = page(goodColour, "good");
        routes["/bad.html?token=secret-3"] = page(badColour, "bad");
        routes["/form.html"] = { status: 200, type: "text/html",
            body: "<html><body onload=\"document.forms[0].submit()\"><form method=\"post\" action=\""
                  + postedTarget + "\"><input name=\"user\" value=\"demo\"></form></body></html>" };
        routes[postedTarget] = page(postedColour, "posted");
        // Answers to forms that are still loading when the renderer ends: an image that never
        // comes, and the same with the page's own stop of its load.
        routes["/slow-form.html"] = formTo("/slow");
        routes["/slow"] = page(postedColour, "<img src=\"/never.png\">");
        routes["/stopping-form.html"] = formTo("/stopping");
        routes["/stopping"] = page(postedColour, "<img src=\"/never.png\"><script>window.stop()"
                                                 + "</script>");
        // A page that sends its form to its own address once, as it opens: the answer takes its
        // entry, with the same address.
        routes["/self.html"] = page(postedColour, "<img src=\"/never-self.png\"><form method="
                + "\"post\" action=\"/self.html\"><input name=\"nonce\" value=\"7\"></form>"
                + "<script>if (document.cookie.indexOf(\"sent=1\") < 0) { document.cookie = "
                + "\"sent=1; path=/self.html\"; document.forms[0].submit() }</script>");
        server.routes = routes;
    }

    function cleanup() {
        Channel.config = {};
        // A check that failed leaves no capture running into the next test.
        logCapture.stop();
    }

    function page(colour, text) {
        return { status: 200, type: "text/html; charset=utf-8",
                 body: "<html><body style=\"margin:0;background:" + colour + "\">" + text
                       + "</body></html>" };
    }

    // A page that sends its form to target by its own script as it opens.
    function formTo(target) {
        return { status: 200, type: "text/html",
                 body: "<html><body onload=\"document.forms[0].submit()\"><form method=\"post\" "
                       + "action=\"" + target + "\"><input name=\"nonce\" value=\"7\"></form>"
                       + "</body></html>" };
    }

    function address(target) { return "http://" + host() + target }

    // The requests of the given method for target.
    function sent(method, target) { return ServerRequests.count(server, method, target) }

    // True iff view has loaded its page and the screen shows colour in its middle. The load is
    // waited for first: until the window draws again, the screen may still show a view of the
    // test before at the same place.
    function drawn(view, colour) {
        return !view.loading && view.loadProgress === 100
                && colourAt(view, view.width / 2, view.height / 2) === colour;
    }

    // The notice a view that is left as it is shows over its area.
    function notice(view) {
        return findChild(view, "pageLeftNotice");
    }

    // True iff the notice shows: the theme's background in the view's corner and its text, in
    // another colour, on one of the lines around the middle (it may wrap to two).
    function noticeDrawn(view) {
        var shown = notice(view);
        if (!shown || !shown.visible || shown.text === "")
            return false;
        var background = String(ThemeManager.currentTheme.backgroundColor);
        if (colourAt(view, 1, 1) !== background)
            return false;
        for (var y = view.height / 2 - 12; y <= view.height / 2 + 12; y += 6)
            for (var x = 0; x < view.width; ++x)
                if (colourAt(view, x, y) !== background)
                    return true;
        return false;
    }

    // Ends the shared renderer each time view has loaded its page, while armed.
    function endAtEachLoad(view) {
        var arm = { on: true };
        view.loadingChanged.connect(function(request) {
            if (arm.on && request.status === WebEngineView.LoadSucceededStatus)
                killer.kill(view.renderProcessPid);
        });
        return arm;
    }

    function rendererEndLines() {
        return logCapture.stop().filter(function(line) {
            return line.indexOf("Web page renderer ended") === 0 });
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
        // One at a time, each staying up for a while before the next.
        tryVerify(function() { return f10Ends.loadsAfter > 0 && newsEnds.loadsAfter > 0 }, 60000,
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

    // A news item whose HTML text the news window shows in the given colour.
    function newsItem(path, colour) {
        var routes = server.routes;
        routes[path] = { status: 200, body: JSON.stringify([{
            content: "<div style=\"background:" + colour + ";height:600px\">正文</div>" }]) };
        server.routes = routes;
        return { id: "1", type: "3", title: "公告", otime: "20261214093005", source: "",
                 url: address(path) };
    }

    // The morning report's PDF: the window shows the viewer beside the program, at a file:
    // address that is not there, so the engine's error page. Returns once the load has failed.
    function showMissingViewer(win) {
        var failed = { seen: false };
        var watchFailure = function(request) {
            if (request.status === WebEngineView.LoadFailedStatus
                    && request.url.toString().indexOf("file:") === 0)
                failed.seen = true;
        };
        win.webView.loadingChanged.connect(watchFailure);
        win.load({ Title: "晨报", Context: address("/n/report.pdf") }, 0);
        tryVerify(function() { return failed.seen && !win.webView.loading }, 20000,
                  "the viewer's error page shown");
        win.webView.loadingChanged.disconnect(watchFailure);
    }

    // Kills the renderer of view once, as the navigation to a page given as text (not the empty
    // one the news window clears its view with) is asked for: the engine reports no start of its
    // load while another load runs.
    function killAsTextLoads(view) {
        var armed = { on: true };
        view.navigationRequested.connect(function(request) {
            var text = request.url.toString();
            if (armed.on && request.isMainFrame && text.indexOf("data:") === 0
                    && text.length > "data:text/html;charset=UTF-8,".length) {
                armed.on = false;
                killer.kill(view.renderProcessPid);
            }
        });
        return armed;
    }

    // After a renderer end a view loads again what it was given last, the HTML text or an
    // address, whatever address it shows at the end: none while the text's page has not
    // committed yet, or the page before it, which the engine turns the address back to.
    function test_loaded_again_what_the_view_was_given_last_data() {
        return [
            { tag: "the news window's next item after the engine's error page, the end as its "
                   + "text loads", before: "error" },
            { tag: "the news window's next item after a page at an address, the end as its text "
                   + "loads", before: "page" },
            { tag: "a page at another address a link of the text's page led to", before: "link" },
            { tag: "an address the program set after the text, the end before it committed",
              before: "set" }
        ];
    }
    function test_loaded_again_what_the_view_was_given_last(data) {
        tryVerify(function() { return WebRendererEnd.idle(WebRendererEnd.shared) }, 20000);
        var routes = server.routes;
        routes["/held.html"] = page(goodColour, "held");
        routes["/held.html"].held = true;
        server.routes = routes;
        var win = createTemporaryObject(newsWindowOf, null, { x: 900, y: 100 });
        var view = win.webView;
        win.load(newsItem("/n/first.json", newsColour), 1);
        tryVerify(function() { return drawn(view, newsColour) }, 20000, "the first item drawn");
        var record = watch(view);
        if (data.before === "error" || data.before === "page") {
            if (data.before === "error") {
                showMissingViewer(win);
            } else {
                win.load(address("/good.html"), 2);
                tryVerify(function() { return drawn(view, goodColour) }, 20000, "the page drawn");
            }
            var pages = sent("GET", "/good.html");
            var armed = killAsTextLoads(view);
            logCapture.start();
            win.load(newsItem("/n/next.json", postedColour), 1);
            tryVerify(function() { return !armed.on && record.ends.length === 1 }, 20000,
                      "the renderer ended as the item's text loaded");
            tryVerify(function() { return drawn(view, postedColour) }, 40000,
                      "the item drawn after the end");
            compare(sent("GET", "/good.html"), pages, "the page before loaded again");
            var lines = rendererEndLines();
            verify(lines.some(function(line) { return line.indexOf("loading it again") > 0 }),
                   lines);
            // And every item after it.
            win.load(newsItem("/n/last.json", badColour), 1);
            tryVerify(function() { return drawn(view, badColour) }, 20000, "the next item drawn");
            return;
        }
        if (data.before === "link") {
            view.html = "<html><body style=\"margin:0;background:" + postedColour + "\"><a "
                    + "id=\"next\" href=\"" + address("/good.html") + "\">next</a></body></html>";
            tryVerify(function() { return drawn(view, postedColour) }, 20000, "the text drawn");
            view.runJavaScript("document.getElementById(\"next\").click()");
            tryVerify(function() { return drawn(view, goodColour) }, 20000, "the link's page drawn");
            var gets = sent("GET", "/good.html");
            verify(killer.kill(view.renderProcessPid));
            tryVerify(function() {
                return record.loadsAfter > 0 && sent("GET", "/good.html") === gets + 1
                        && drawn(view, goodColour)
            }, 40000, "the link's page loaded again");
            compare(view.url.toString(), address("/good.html"));
            return;
        }
        view.url = address("/held.html");
        tryVerify(function() { return sent("GET", "/held.html") === 1 }, 20000);
        verify(killer.kill(view.renderProcessPid));
        tryVerify(function() { return record.ends.length === 1 }, 20000);
        routes = server.routes;
        routes["/held.html"].held = false;
        server.routes = routes;
        server.release("/held.html");
        tryVerify(function() {
            return WebRendererEnd.idle(WebRendererEnd.shared) && drawn(view, goodColour)
        }, 40000, "the address drawn");
        compare(view.url.toString(), address("/held.html"));
    }

    // The address a view shows differs from the one it was given last: the program set an
    // address whose answer has no content, and the engine turned the address back to the page
    // before. After an end the view loads the address it was given, not the one it shows.
    function test_address_given_loaded_again_not_the_one_shown() {
        tryVerify(function() { return WebRendererEnd.idle(WebRendererEnd.shared) }, 40000);
        var routes = server.routes;
        routes["/nothing"] = { status: 204, type: "text/html", body: "" };
        server.routes = routes;
        var view = createTemporaryObject(viewOf, testCase.parent, { url: address("/good.html") });
        tryVerify(function() { return drawn(view, goodColour) }, 20000, "the page drawn");
        view.url = address("/nothing");
        tryVerify(function() {
            return sent("GET", "/nothing") === 1 && !view.loading
                    && view.url.toString() === address("/good.html")
        }, 20000, "the engine turned the address back to the page before");
        var record = watch(view);
        var pages = sent("GET", "/good.html");
        verify(killer.kill(view.renderProcessPid));
        tryVerify(function() {
            return record.ends.length === 1 && WebRendererEnd.idle(WebRendererEnd.shared)
                    && sent("GET", "/nothing") === 2
        }, 40000, "the address given asked for again");
        EventLoop.settle(testCase);
        compare(sent("GET", "/good.html"), pages, "the page shown loaded again");
        compare(sent("GET", "/nothing"), 2);
    }

    // Whatever the program gives a view last, an address or a text, is what it shows: a text
    // given while a load runs waits for that load's end, and is dropped when an address comes
    // after it. The news window empties its view with a text before each item.
    function test_address_given_after_a_text_shown_data() {
        return [
            { tag: "the news window, an address item while the item before is held",
              how: "window", before: "held" },
            { tag: "the news window, an address item while an image of the item before is held",
              how: "window", before: "image" },
            { tag: "the news window, a cloud item whose content is a link, the item before held",
              how: "cloud", before: "held" },
            { tag: "the view's own text then an address, a page held", how: "view",
              before: "held" },
            { tag: "the view's own text then an address, an image held", how: "view",
              before: "image" },
            { tag: "the news window, the same address item again while it is held",
              how: "window", before: "held", again: true },
            { tag: "the view's own text then the address it is loading, held", how: "view",
              before: "held", again: true }
        ];
    }
    function test_address_given_after_a_text_shown(data) {
        tryVerify(function() { return WebRendererEnd.idle(WebRendererEnd.shared) }, 20000);
        var folder = "/t-" + data.how + "-" + data.before;
        var routes = server.routes;
        routes[folder + "/held.html"] = page(badColour, "held");
        routes[folder + "/held.html"].held = true;
        routes[folder + "/image.html"] = page(badColour, "<img src=\"" + folder + "/image.png\">");
        routes[folder + "/image.png"] = { status: 200, type: "image/png", body: "", held: true };
        server.routes = routes;
        var before = address(folder + (data.before === "held" ? "/held.html" : "/image.html"));
        var win = null;
        var view;
        if (data.how === "view") {
            view = createTemporaryObject(viewOf, testCase.parent, { url: before });
        } else {
            win = createTemporaryObject(newsWindowOf, null, { x: 900, y: 100 });
            view = win.webView;
            win.load(newsItem("/n/first.json", newsColour), 1);
            tryVerify(function() { return drawn(view, newsColour) }, 20000, "the first item drawn");
            win.load(before, 2);
        }
        if (data.before === "held") {
            tryVerify(function() { return sent("GET", folder + "/held.html") === 1 }, 20000,
                      "the page before asked for");
        } else {
            tryVerify(function() {
                return sent("GET", folder + "/image.png") === 1
                        && colourAt(view, view.width / 2, view.height / 2) === badColour
            }, 20000, "the page before shown, its image held");
        }
        verify(view.loading);
        var given = data.again ? before : address("/good.html");
        var colour = data.again ? badColour : goodColour;
        if (data.again) {
            routes = server.routes;
            routes[folder + "/held.html"].held = false;
            server.routes = routes;
        }
        if (data.how === "view") {
            view.loadText("<html><body style=\"margin:0;background:" + newsColour
                          + "\">text</body></html>");
            view.url = given;
        } else if (data.how === "cloud") {
            win.load({ Title: "晨报", Context: given }, 0);
        } else {
            win.load(given, 2);
        }
        if (data.again)
            server.release(folder + "/held.html");
        tryVerify(function() { return drawn(view, colour) }, 20000, "the address given drawn");
        EventLoop.settle(testCase);
        tryVerify(function() { return !view.loading }, 20000);
        verify(drawn(view, colour), "the address given still drawn");
        compare(view.url.toString(), given);
        server.release(folder + "/held.html");
        server.release(folder + "/image.png");
    }

    // The engine ends the renderer (by a check of its own: SIGTRAP, "killed, exit code 5") when a
    // page given as text starts loading while the page of another load is being committed. An
    // error page is committed as soon as its load fails, and the engine turns the address back
    // to the page before meanwhile: the news window's PDF viewer at a file: address that is not
    // there, then the next item, given at that moment, ended the renderer each time. The view
    // gives its text once that load has ended, and the renderer goes on.
    function test_text_given_as_an_error_page_commits_ends_no_renderer() {
        var win = createTemporaryObject(newsWindowOf, null, { x: 900, y: 100 });
        var view = win.webView;
        win.load(newsItem("/n/first.json", newsColour), 1);
        tryVerify(function() { return drawn(view, newsColour) }, 20000, "the first item drawn");
        var record = watch(view);
        var colours = [postedColour, goodColour, badColour, newsColour];
        for (var i = 0; i < colours.length; ++i) {
            var next = newsItem("/n/" + i + ".json", colours[i]);
            // At the address turned back to the item before, or else at the load's end.
            var given = { viewer: false, done: false };
            var give = function() {
                if (given.done)
                    return;
                given.done = true;
                Qt.callLater(function() { win.load(next, 1) });
            };
            var atAddress = function() {
                var shown = view.url.toString();
                if (shown.indexOf("file:") === 0)
                    given.viewer = true;
                else if (given.viewer && shown.indexOf("data:") === 0)
                    give();
            };
            var atEnd = function(request) {
                if (request.status !== WebEngineView.LoadStartedStatus
                        && request.url.toString().indexOf("file:") === 0)
                    give();
            };
            view.urlChanged.connect(atAddress);
            view.loadingChanged.connect(atEnd);
            win.load({ Title: "晨报", Context: address("/n/report.pdf") }, 0);
            tryVerify(function() { return given.done }, 20000, "the next item given");
            view.urlChanged.disconnect(atAddress);
            view.loadingChanged.disconnect(atEnd);
            tryVerify(function() { return record.ends.length > 0 || drawn(view, colours[i]) },
                      20000, "the item drawn");
            compare(record.ends, [], "the renderer ended");
        }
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

    // The pages share one renderer: a page that ends it each time it loads is left with the
    // notice over it, and the page beside it, which never ended it, is drawn again on its own.
    function test_page_beside_one_that_ends_the_renderer_at_each_load_drawn_again() {
        var good = createTemporaryObject(viewOf, testCase.parent, { url: address("/good.html") });
        tryVerify(function() { return drawn(good, goodColour) }, 20000, "the good page drawn");
        var bad = createTemporaryObject(viewOf, testCase.parent,
                                        { x: 300, url: address("/bad.html?token=secret-3") });
        tryVerify(function() { return drawn(bad, badColour) }, 20000, "the bad page drawn");
        var goodRecord = watch(good);
        var badRecord = watch(bad);
        endAtEachLoad(bad);
        logCapture.start();
        verify(killer.kill(bad.renderProcessPid));
        tryVerify(function() { return badRecord.ends.length >= 4 }, 60000,
                  "the bad page loaded again until the bound");
        tryVerify(function() { return goodRecord.loadsAfter > 0 && drawn(good, goodColour) },
                  30000, "the good page drawn again");
        tryVerify(function() { return noticeDrawn(bad) }, 20000, "the bad page left with the notice");
        tryVerify(function() { return WebRendererEnd.idle(WebRendererEnd.shared) }, 20000,
                  "every page loaded again in turn");
        verify(drawn(good, goodColour));
        verify(!notice(good).visible);
        var lines = rendererEndLines();
        var badLines = lines.filter(function(line) { return line.indexOf("/bad.html; ") > 0 });
        verify(badLines[badLines.length - 1].indexOf("left as it is") > 0, lines);
        verify(lines.every(function(line) {
            return line.indexOf("/good.html; ") < 0 || line.indexOf("left") < 0 }), lines);
        verify(lines.every(function(line) { return line.indexOf("secret-3") < 0 }), lines);
    }

    // A page left after the bound loads again, counted afresh, once it is shown again: the view
    // hidden and shown, or the fundamentals view as F5 and then F10 on the same stock hide and
    // show it.
    function test_left_page_drawn_again_when_shown_again_data() {
        return [
            { tag: "a view hidden and shown again", f10: false },
            { tag: "the fundamentals view hidden and shown again", f10: true }
        ];
    }
    function test_left_page_drawn_again_when_shown_again(data) {
        var shown = data.f10
                ? createTemporaryObject(f10Of, testCase.parent, { obj: "SZ000001" })
                : createTemporaryObject(viewOf, testCase.parent, { url: address("/good.html") });
        var view = data.f10 ? shown.webView : shown;
        var colour = data.f10 ? fundamentalsColour : goodColour;
        tryVerify(function() { return drawn(view, colour) }, 20000, "the page drawn");
        var record = watch(view);
        var arm = endAtEachLoad(view);
        verify(killer.kill(view.renderProcessPid));
        tryVerify(function() { return record.ends.length >= 4 }, 60000,
                  "loaded again until the bound");
        tryVerify(function() { return noticeDrawn(view) }, 20000, "left with the notice");
        arm.on = false;
        shown.visible = false;
        shown.visible = true;
        tryVerify(function() { return drawn(view, colour) }, 20000, "drawn again when shown again");
        verify(!notice(view).visible);
        tryVerify(function() { return WebRendererEnd.idle(WebRendererEnd.shared) }, 20000);
        logCapture.start();
        var loads = record.loadsAfter;
        verify(killer.kill(view.renderProcessPid));
        tryVerify(function() { return record.loadsAfter > loads && drawn(view, colour) }, 20000,
                  "loaded again after the next end");
        var lines = rendererEndLines();
        compare(lines.length, 1, lines);
        verify(lines[0].indexOf("loading it again (1 of 3)") > 0, lines);
    }

    // A left fundamentals view hidden, as F5 on the detail page hides it, loads its blank page in
    // a new renderer, and the web engine gives the keyboard to a view whose renderer comes back:
    // the hidden view hands it back to the item that had it, so that F10 reaches the page again.
    function test_hidden_view_leaves_the_keyboard_where_it_was() {
        var f10 = createTemporaryObject(f10Of, testCase.parent, { obj: "SZ000001" });
        var chart = createTemporaryObject(keysOf, testCase.parent, { x: 500 });
        var view = f10.webView;
        f10.forceActiveFocus();
        tryVerify(function() { return drawn(view, fundamentalsColour) }, 20000, "the page drawn");
        var record = watch(view);
        var arm = endAtEachLoad(view);
        verify(killer.kill(view.renderProcessPid));
        tryVerify(function() { return record.ends.length >= 4 }, 60000,
                  "loaded again until the bound");
        tryVerify(function() { return noticeDrawn(view) }, 20000, "left with the notice");
        arm.on = false;
        var blankLoaded = { done: false };
        view.loadingChanged.connect(function(request) {
            if (request.status === WebEngineView.LoadSucceededStatus
                    && request.url.toString() === "about:blank")
                blankLoaded.done = true;
        });
        f10.visible = false;
        chart.forceActiveFocus();
        tryVerify(function() { return blankLoaded.done && view.renderProcessPid > 0 }, 20000,
                  "the blank page loaded in a new renderer");
        tryVerify(function() { return chart.activeFocus }, 5000, "the keyboard given back");
        verify(!view.activeFocus);
        keyClick(Qt.Key_F10);
        compare(chart.keys, [Qt.Key_F10]);
    }

    // A key that comes the moment the web engine gives the hidden view the keyboard, as its
    // renderer comes back after an end, reaches the item that had the keyboard: the view holds it
    // for no event, so no key goes to a page nobody sees.
    function test_key_at_the_moment_the_hidden_view_is_given_the_keyboard() {
        var f10 = createTemporaryObject(f10Of, testCase.parent, { obj: "SZ000001" });
        var chart = createTemporaryObject(keysOf, testCase.parent, { x: 500 });
        var view = f10.webView;
        f10.forceActiveFocus();
        tryVerify(function() { return drawn(view, fundamentalsColour) }, 20000, "the page drawn");
        f10.visible = false;
        chart.forceActiveFocus();
        var given = { done: false, keys: null, chartHeld: false };
        view.activeFocusChanged.connect(function(focused) {
            if (!focused || given.done)
                return;
            given.done = true;
            keyClick(Qt.Key_F10);
            given.keys = chart.keys.slice();
            given.chartHeld = chart.activeFocus;
        });
        verify(killer.kill(view.renderProcessPid));
        tryVerify(function() { return given.done }, 20000,
                  "the engine gave the hidden view the keyboard");
        compare(given.keys, [Qt.Key_F10], "the key reached the item that had the keyboard");
        verify(given.chartHeld);
        verify(!view.activeFocus);
        keyClick(Qt.Key_F5);
        compare(chart.keys, [Qt.Key_F10, Qt.Key_F5]);
    }

    // A page that a form led to may have been sent as a POST, which the web engine's reload would
    // send again without asking: after the end it is left with the notice, and shown again it
    // loads its address afresh. The same page gone back to, which going back sent no form for,
    // loads its address at once.
    function test_page_a_form_led_to_not_sent_again_data() {
        return [
            { tag: "the page the form led to", back: false },
            { tag: "the same page gone back to", back: true }
        ];
    }
    function test_page_a_form_led_to_not_sent_again(data) {
        var beside = createTemporaryObject(viewOf, testCase.parent,
                                           { x: 300, url: address("/good.html") });
        tryVerify(function() { return drawn(beside, goodColour) }, 20000, "the page beside drawn");
        var view = createTemporaryObject(viewOf, testCase.parent, { url: address("/form.html") });
        tryVerify(function() {
            return sent("POST", postedTarget) === 1
                    && view.url.toString() === address(postedTarget) && drawn(view, postedColour)
        }, 20000, "the form's answer drawn");
        if (data.back) {
            view.url = address("/good.html");
            tryVerify(function() { return drawn(view, goodColour) }, 20000);
            view.goBack();
            tryVerify(function() {
                return view.url.toString() === address(postedTarget) && drawn(view, postedColour)
            }, 20000);
        }
        compare(sent("POST", postedTarget), 1);
        var besideRecord = watch(beside);
        var record = watch(view);
        var gets = sent("GET", postedTarget);
        logCapture.start();
        verify(killer.kill(view.renderProcessPid));
        tryVerify(function() { return besideRecord.loadsAfter > 0 && drawn(beside, goodColour) },
                  20000, "the page beside loaded again");
        compare(sent("POST", postedTarget), 1, "the form sent again");
        tryVerify(function() { return WebRendererEnd.idle(WebRendererEnd.shared) }, 20000);
        compare(sent("POST", postedTarget), 1, "the form sent again");
        if (data.back) {
            tryVerify(function() {
                return record.loadsAfter > 0 && sent("GET", postedTarget) === gets + 1
                        && drawn(view, postedColour)
            }, 20000, "its address asked for again at once");
            verify(!notice(view).visible);
            verify(rendererEndLines().every(function(line) {
                return line.indexOf("a form led to it") < 0 }));
            compare(sent("POST", postedTarget), 1);
            return;
        }
        tryVerify(function() { return noticeDrawn(view) }, 20000, "left with the notice");
        var lines = rendererEndLines();
        var postedLines = lines.filter(function(line) {
            return line.indexOf(", page " + address("/posted") + "; ") > 0 });
        compare(postedLines.length, 1, lines);
        verify(postedLines[0].indexOf("not sent again") > 0, lines);
        verify(lines.every(function(line) { return line.indexOf("secret-2") < 0 }), lines);
        compare(sent("GET", postedTarget), gets);
        view.visible = false;
        view.visible = true;
        tryVerify(function() { return sent("GET", postedTarget) === gets + 1 }, 20000,
                  "its address asked for again");
        tryVerify(function() { return drawn(view, postedColour) }, 20000, "drawn again");
        verify(!notice(view).visible);
        compare(sent("POST", postedTarget), 1);
    }

    // The renderer ends while the answer to a form has not finished loading, or after the answer
    // stopped its own load: the form is not sent again, the notice says so, and shown again the
    // view asks for the answer's address once.
    function test_form_answer_not_finished_not_sent_again_data() {
        return [
            { tag: "killed while the answer still loads an image", form: "/slow-form.html",
              target: "/slow", view: viewOf },
            { tag: "killed after the answer stopped its own load", form: "/stopping-form.html",
              target: "/stopping", view: viewOf, stopped: true },
            { tag: "the sign-in view killed while its answer loads", form: "/slow-form.html",
              target: "/slow", view: signInViewOf },
            { tag: "killed while the answer to a form sent to its own address loads",
              form: "/self.html", target: "/self.html", view: viewOf,
              answerImage: "/never-self.png" }
        ];
    }
    function test_form_answer_not_finished_not_sent_again(data) {
        // The image of the answers never comes.
        server.mode = "silent";
        tryVerify(function() { return WebRendererEnd.idle(WebRendererEnd.shared) }, 20000);
        var view = createTemporaryObject(data.view, testCase.parent, { url: address(data.form) });
        var stops = { seen: 0 };
        view.loadingChanged.connect(function(request) {
            if (request.status === WebEngineView.LoadStoppedStatus
                    && request.url.toString() === address(data.target))
                ++stops.seen;
        });
        tryVerify(function() {
            // The page's stop may cancel its image before it is asked for, and the engine holds
            // back a request for the image while an earlier row's one for it is still open.
            // The answer at the form page's own address asks for its image once it is shown.
            return sent("POST", data.target) === 1 && view.url.toString() === address(data.target)
                    && (data.stopped ? stops.seen === 1 : view.loading)
                    && (!data.answerImage || sent("GET", data.answerImage) === 2)
        }, 20000, "the answer loading, or stopped");
        verify(data.stopped ? !view.loading : view.loading);
        var record = watch(view);
        logCapture.start();
        verify(killer.kill(view.renderProcessPid));
        tryVerify(function() { return record.ends.length === 1 }, 20000);
        tryVerify(function() {
            return sent("POST", data.target) > 1
                    || (WebRendererEnd.idle(WebRendererEnd.shared) && noticeDrawn(view))
        }, 40000, "left with the notice");
        EventLoop.settle(testCase);
        compare(sent("POST", data.target), 1, "the form sent again");
        compare(notice(view).text, "页面异常退出，为免重复提交，已停止加载");
        var lines = rendererEndLines();
        verify(lines.some(function(line) {
            return line.indexOf(", page " + address(data.target) + "; a form led to it") > 0
        }), lines);
        var gets = sent("GET", data.target);
        view.visible = false;
        view.visible = true;
        tryVerify(function() { return sent("GET", data.target) === gets + 1 }, 20000,
                  "its address asked for again");
        tryVerify(function() { return !notice(view).visible }, 20000);
        EventLoop.settle(testCase);
        compare(sent("GET", data.target), gets + 1);
        compare(sent("POST", data.target), 1);
    }

    // Hand-over pages (an outside-account sign-in, a payment step) send a form from their own
    // script as they load, and the renderer ends while its answer is still to come. The view
    // never loads by itself, which would send the form again: it waits with the notice, and
    // shown again it loads the form's address by GET, never the page that sent it; that load is
    // the program's own, so the next end loads at once.
    function test_form_answer_to_come_when_the_renderer_ended_data() {
        return [
            { tag: "a page that sends its form on load", folder: "/ha", send: "onload",
              view: viewOf },
            { tag: "a page that sends its form inline as it opens", folder: "/hb",
              send: "inline", view: viewOf },
            { tag: "the sign-in view", folder: "/hc", send: "onload", view: signInViewOf },
            { tag: "hidden as the renderer ends, shown again after", folder: "/hd",
              send: "onload", view: viewOf, hidden: true },
            { tag: "a page that sends its form to its own address inline, once, as it opens",
              folder: "/he", send: "self", view: viewOf }
        ];
    }
    function test_form_answer_to_come_when_the_renderer_ended(data) {
        tryVerify(function() { return WebRendererEnd.idle(WebRendererEnd.shared) }, 20000);
        var folder = data.folder;
        var self = data.send === "self";
        var sender = folder + "/handover.html";
        var target = self ? sender : folder + "/answer";
        var form = "<form method=\"post\" action=\"" + target + "\"><input name=\"nonce\" "
                + "value=\"7\"></form>";
        var routes = server.routes;
        if (data.send === "onload") {
            routes[sender] = formTo(target);
        } else if (data.send === "inline") {
            routes[sender] = page(goodColour, form + "<script>document.forms[0].submit()</script>");
        } else {
            routes[sender] = page(postedColour, form + "<script>if (document.cookie.indexOf("
                    + "\"sent=1\") < 0) { document.cookie = \"sent=1; path=" + sender + "\"; "
                    + "document.forms[0].submit() }</script>");
        }
        if (!self)
            routes[target] = page(postedColour, "posted");
        // The answer to the form is still to come.
        routes[target].heldMethod = "POST";
        server.routes = routes;
        var view = createTemporaryObject(data.view, testCase.parent, { url: address(sender) });
        var record = watch(view);
        tryVerify(function() { return sent("POST", target) === 1 }, 20000, "the form sent");
        var gets = sent("GET", target);
        logCapture.start();
        verify(killer.kill(view.renderProcessPid));
        if (data.hidden)
            view.visible = false;
        tryVerify(function() { return record.ends.length === 1 }, 20000);
        // A hidden view's notice reads as hidden: its text says whether it is set.
        tryVerify(function() {
            return sent("POST", target) > 1
                    || (WebRendererEnd.idle(WebRendererEnd.shared) && notice(view).text !== "")
        }, 40000, "left with the notice");
        EventLoop.settle(testCase);
        compare(sent("POST", target), 1, "the form sent again");
        compare(sent("GET", target), gets, "its address asked for");
        compare(notice(view).text, "页面异常退出，为免重复提交，已停止加载");
        if (!data.hidden)
            verify(noticeDrawn(view));
        var lines = rendererEndLines();
        verify(lines.some(function(line) {
            return line.indexOf(", page " + address(sender) + "; a form led to it") > 0
        }), lines);

        view.visible = false;
        view.visible = true;
        tryVerify(function() { return sent("GET", target) === gets + 1 && drawn(view, postedColour) },
                  20000, "the form's address asked for by GET and drawn");
        // The page may be drawn before its load has ended, which takes the notice away.
        tryVerify(function() { return !notice(view).visible }, 20000, "the notice gone");
        EventLoop.settle(testCase);
        compare(sent("GET", target), gets + 1);
        compare(sent("POST", target), 1, "the form sent again");
        compare(view.url.toString(), address(target));

        // The next end loads that address at once.
        var loads = record.loadsAfter;
        verify(killer.kill(view.renderProcessPid));
        tryVerify(function() {
            return sent("GET", target) === gets + 2 && record.loadsAfter > loads
                    && drawn(view, postedColour)
        }, 40000, "loaded again at once");
        verify(!notice(view).visible);
        compare(sent("POST", target), 1, "the form sent again");
        server.release(target);
    }

    // A request with a body that a page sends as it loads, not by a navigation of its main
    // frame: a form posted into one of its frames (a payment step's challenge frame, a sign-in
    // widget), or its script's fetch, XMLHttpRequest or beacon. The view never loads by itself
    // after the end, which would send it again: it waits with the notice. Shown again it loads
    // by GET the address a frame's form was sent to, or, where only a script sent a body, its
    // page, as a reload the user asked for.
    function test_body_sent_beside_the_main_frame_never_sent_again_data() {
        var frameForm = "<iframe name=\"f\" width=\"40\" height=\"40\"></iframe><form method="
                + "\"post\" target=\"f\" action=\"ANSWER\"><input type=\"hidden\" name=\"nonce\" "
                + "value=\"7\"></form><script>window.onload = function() { document.forms[0].submit() }"
                + "</script>";
        var fetch = "<script>fetch(\"ANSWER\", { method: \"POST\", body: \"nonce=7\" })</script>";
        var xhr = "<script>var x = new XMLHttpRequest(); x.open(\"POST\", \"ANSWER\"); "
                + "x.send(\"nonce=7\")</script>";
        var beacon = "<script>navigator.sendBeacon(\"ANSWER\", \"nonce=7\")</script>";
        return [
            { tag: "a form posted into a frame, its answer still to come", folder: "/fa",
              body: frameForm, held: true, view: viewOf, frame: true },
            { tag: "a form posted into a frame, its answer shown", folder: "/fb",
              body: frameForm, view: viewOf, frame: true },
            { tag: "the sign-in view, a form posted into a frame", folder: "/fc",
              body: frameForm, held: true, view: signInViewOf, frame: true },
            { tag: "a form posted into a frame, hidden as the renderer ends", folder: "/fd",
              body: frameForm, view: viewOf, frame: true, hidden: true },
            { tag: "a script's fetch as the page loads, its answer still to come", folder: "/fe",
              body: fetch, held: true, view: viewOf },
            { tag: "a script's fetch as the page loads, answered", folder: "/ff", body: fetch,
              view: viewOf },
            { tag: "the sign-in view, a script's fetch", folder: "/fg", body: fetch,
              view: signInViewOf },
            { tag: "a script's XMLHttpRequest", folder: "/fh", body: xhr, view: viewOf },
            { tag: "a script's beacon", folder: "/fi", body: beacon, view: viewOf }
        ];
    }
    function test_body_sent_beside_the_main_frame_never_sent_again(data) {
        tryVerify(function() { return WebRendererEnd.idle(WebRendererEnd.shared) }, 20000);
        var sender = data.folder + "/page.html";
        var target = data.folder + "/answer";
        var routes = server.routes;
        routes[sender] = page(goodColour, data.body.replace("ANSWER", target));
        routes[target] = page(postedColour, "posted");
        if (data.held)
            routes[target].heldMethod = "POST";
        server.routes = routes;
        var view = createTemporaryObject(data.view, testCase.parent, { url: address(sender) });
        var record = watch(view);
        tryVerify(function() { return sent("POST", target) === 1 && drawn(view, goodColour) },
                  20000, "the body sent, the page drawn");
        var gets = sent("GET", target);
        var pageGets = sent("GET", sender);
        logCapture.start();
        verify(killer.kill(view.renderProcessPid));
        if (data.hidden)
            view.visible = false;
        tryVerify(function() { return record.ends.length === 1 }, 20000);
        tryVerify(function() {
            return sent("POST", target) > 1
                    || (WebRendererEnd.idle(WebRendererEnd.shared) && notice(view).text !== "")
        }, 40000, "left with the notice");
        EventLoop.settle(testCase);
        compare(sent("POST", target), 1, "the body sent again");
        compare(sent("GET", sender), pageGets, "the page asked for again");
        compare(notice(view).text, "页面异常退出，为免重复提交，已停止加载");
        if (!data.hidden)
            tryVerify(function() { return noticeDrawn(view) }, 20000, "the notice drawn");
        var lines = rendererEndLines();
        verify(lines.some(function(line) {
            return line.indexOf(", page " + address(sender) + "; a form led to it") > 0
        }), lines);

        view.visible = false;
        view.visible = true;
        if (data.frame) {
            tryVerify(function() {
                return sent("GET", target) === gets + 1 && drawn(view, postedColour)
            }, 20000, "the frame form's address asked for by GET and drawn");
            compare(view.url.toString(), address(target));
        } else {
            tryVerify(function() {
                return sent("GET", sender) === pageGets + 1 && drawn(view, goodColour)
            }, 20000, "the page asked for by GET and drawn");
            compare(view.url.toString(), address(sender));
        }
        tryVerify(function() { return !notice(view).visible }, 20000, "the notice gone");
        EventLoop.settle(testCase);
        // The page's script sends its body again as the user's reload would; a frame's form,
        // whose page is not loaded again, is not.
        compare(sent("POST", target), data.frame ? 1 : 2);
        compare(sent("GET", sender), pageGets + (data.frame ? 0 : 1));
        server.release(target);
    }

    // The routes of one row of test_form_then_renderer_ended under its own folder: the form's
    // page, the form's answer as the row says and what the answer leads to. The answer with
    // links loads an image that the server holds until released. The page that sends its form
    // to its own address shows the same links and image, and sends it once by its own script as
    // it opens when inline.
    function addFormRoutes(folder, answer, inline) {
        var routes = server.routes;
        routes[folder + "/form.html"] = page(goodColour, "<form method=\"post\" action=\""
                                             + folder + "/answer\"><input name=\"user\" "
                                             + "value=\"demo\"></form>");
        var links = "<img src=\"" + folder + "/image.png\">"
                + "<a id=\"nocontent\" href=\"" + folder + "/nocontent\">204</a> "
                + "<a id=\"download\" href=\"" + folder + "/download\">file</a> "
                + "<a id=\"next\" href=\"" + folder + "/next\">next</a>";
        if (answer === "links") {
            routes[folder + "/answer"] = page(postedColour, links);
        } else if (answer === "self") {
            routes[folder + "/self.html"] = page(postedColour, links + "<form method=\"post\" "
                    + "action=\"" + folder + "/self.html\"><input name=\"nonce\" value=\"7\">"
                    + "</form>" + (inline ? "<script>if (document.cookie.indexOf(\"sent=1\") < 0) "
                    + "{ document.cookie = \"sent=1; path=" + folder + "/self.html\"; "
                    + "document.forms[0].submit() }</script>" : ""));
        } else if (answer === "plain") {
            routes[folder + "/answer"] = page(postedColour, "thanks");
        } else if (answer === "download") {
            routes[folder + "/answer"] = download();
        } else if (answer === "script") {
            routes[folder + "/answer"] = page(postedColour, "thanks<script>window.onload = "
                    + "function() { location.href = \"" + folder + "/next\" }</script>");
        } else if (answer === "refresh") {
            routes[folder + "/answer"] = { status: 200, type: "text/html",
                body: "<html><head><meta http-equiv=\"refresh\" content=\"0;url=" + folder
                      + "/next\"></head><body style=\"margin:0;background:" + postedColour
                      + "\">thanks</body></html>" };
        }
        routes[folder + "/image.png"] = { status: 200, type: "image/png", body: "", held: true };
        routes[folder + "/nocontent"] = { status: 204, type: "text/html", body: "" };
        routes[folder + "/download"] = download();
        routes[folder + "/next"] = page(goodColour, "next");
        server.routes = routes;
    }

    // Answers the held requests for the image of the routes under folder, and those to come.
    function releaseImage(folder) {
        var routes = server.routes;
        routes[folder + "/image.png"].held = false;
        server.routes = routes;
        server.release(folder + "/image.png");
    }

    function download() {
        return { status: 200, type: "application/octet-stream", body: "file",
                 headers: ["Content-Disposition: attachment; filename=\"file.bin\""] };
    }

    // The load ends a view reported for each address.
    function loadEnds(view) {
        var ends = {};
        view.loadingChanged.connect(function(request) {
            if (request.status === WebEngineView.LoadStartedStatus)
                return;
            var url = request.url.toString();
            ends[url] = (ends[url] || 0) + 1;
        });
        return ends;
    }

    // A form sent, then whatever the page or the program does next, then the renderer killed:
    // the form is never sent again. A view in which no page at another address was shown, nor an
    // address set by the program, since the form is left with the notice, and shown again loads
    // the form's address by GET: whether the answer showed, or a 204, a download or a stop came
    // after it. Any other view loads again at once by its address: after a page at another
    // address a link or the answer led on to, or an address the program set.
    function test_form_then_renderer_ended_data() {
        return [
            { tag: "the answer loaded", folder: "/a", answer: "plain", view: viewOf,
              shown: "/answer", left: true },
            { tag: "a link to a 204 while the answer still loads: no page shown since the form, "
                   + "left", folder: "/b", answer: "links", link: "nocontent", view: viewOf,
              shown: "/answer", left: true },
            { tag: "a link to a download while the answer still loads: no page shown since the "
                   + "form, left", folder: "/c", answer: "links", link: "download", view: viewOf,
              shown: "/answer", left: true },
            { tag: "the sign-in view, a link to a 204 while the answer still loads: left",
              folder: "/d", answer: "links", link: "nocontent", view: signInViewOf,
              shown: "/answer", left: true },
            { tag: "a link to an ordinary page while the answer still loads", folder: "/e",
              answer: "links", link: "next", view: viewOf, shown: "/next", left: false },
            { tag: "a form answered by a download: the page that sent it shows, left, and shown "
                   + "again the form's address is asked for", folder: "/f", answer: "download",
              view: viewOf, shown: "/form.html", left: true },
            { tag: "an answer that leads on by script once loaded", folder: "/g",
              answer: "script", view: viewOf, shown: "/next", left: false },
            { tag: "an answer that leads on by a refresh of its own", folder: "/h",
              answer: "refresh", view: viewOf, shown: "/next", left: false },
            { tag: "the sign-in view, an answer that leads on by script once loaded",
              folder: "/i", answer: "script", view: signInViewOf, shown: "/next", left: false },
            { tag: "a page that sends its form to its own address as it opens, then a link to a "
                   + "204: the engine folds the form into the load that runs; left",
              folder: "/j", answer: "self", inline: true, link: "nocontent", view: viewOf,
              shown: "/self.html", left: true },
            { tag: "a page that sends its form to its own address as it opens, then a link to a "
                   + "download: left", folder: "/k", answer: "self", inline: true,
              link: "download", view: viewOf, shown: "/self.html", left: true },
            { tag: "the same form sent once the page has loaded, then a link to a 204: left",
              folder: "/l", answer: "self", inline: false, link: "nocontent", view: viewOf,
              shown: "/self.html", left: true },
            { tag: "the answer loaded, its view's mark made wrong: loaded again at once, by its "
                   + "address", folder: "/m", answer: "plain", wrongMark: true, view: viewOf,
              shown: "/answer", left: false },
            { tag: "a blank page the program set after the answer, as the fundamentals view "
                   + "does when hidden", folder: "/n", answer: "plain", blank: true,
              view: viewOf, shown: "/answer", left: false }
        ];
    }
    function test_form_then_renderer_ended(data) {
        tryVerify(function() { return WebRendererEnd.idle(WebRendererEnd.shared) }, 20000);
        var folder = data.folder;
        var self = data.answer === "self";
        var answer = folder + (self ? "/self.html" : "/answer");
        var shownUrl = address(folder + data.shown);
        var colour = data.shown === "/answer" || self ? postedColour : goodColour;
        addFormRoutes(folder, data.answer, data.inline);
        var view = createTemporaryObject(data.view, testCase.parent,
                                         { url: address(folder + (self ? "/self.html"
                                                                       : "/form.html")) });
        var ends = loadEnds(view);
        if (!data.inline) {
            // The answer asks for the image again, held as well.
            if (self) {
                tryVerify(function() { return sent("GET", folder + "/image.png") === 1 }, 20000);
                server.release(folder + "/image.png");
            }
            tryVerify(function() { return drawn(view, self ? postedColour : goodColour) }, 20000,
                      "the form's page drawn");
            view.runJavaScript("document.forms[0].submit()");
        }
        tryVerify(function() { return sent("POST", answer) === 1 }, 20000, "the form sent");
        if (data.link) {
            // The page that sends its form to its own address asked for its image before.
            var images = self ? 2 : 1;
            tryVerify(function() {
                return sent("GET", folder + "/image.png") === images
                        && view.url.toString() === address(answer) && view.loading
            }, 20000, "the answer shown, its image still loading");
            view.runJavaScript("document.getElementById(\"" + data.link + "\").click()");
            tryVerify(function() { return sent("GET", folder + "/" + data.link) === 1 }, 20000,
                      "the link followed");
            releaseImage(folder);
        }
        if (data.answer === "download")
            tryVerify(function() { return ends[address(answer)] === 1 }, 20000,
                      "the answer's navigation ended");
        tryVerify(function() {
            return view.url.toString() === shownUrl && drawn(view, colour)
                    && (!data.link || ends[shownUrl] >= 1)
        }, 20000, "the page shown loaded");
        if (data.blank) {
            view.url = shownUrl = "about:blank";
            colour = "#ffffff";
            tryVerify(function() {
                return ends[shownUrl] === 1 && drawn(view, colour) }, 20000,
                "the blank page loaded");
        }
        if (data.wrongMark)
            view._rendererEnd.form = "";
        var record = watch(view);
        var gets = sent("GET", answer);
        logCapture.start();
        verify(killer.kill(view.renderProcessPid));
        tryVerify(function() { return record.ends.length === 1 }, 20000);
        if (data.left) {
            tryVerify(function() {
                return sent("POST", answer) > 1
                        || (WebRendererEnd.idle(WebRendererEnd.shared) && noticeDrawn(view))
            }, 40000, "left with the notice");
        } else {
            tryVerify(function() {
                return sent("POST", answer) > 1 || notice(view).visible
                        || (WebRendererEnd.idle(WebRendererEnd.shared) && record.loadsAfter > 0
                            && drawn(view, colour))
            }, 40000, "loaded again");
        }
        EventLoop.settle(testCase);
        compare(sent("POST", answer), 1, "the form sent again");
        var lines = rendererEndLines();
        if (data.left) {
            compare(notice(view).text, "页面异常退出，为免重复提交，已停止加载");
            verify(lines.some(function(line) {
                return line.indexOf(", page " + shownUrl + "; a form led to it") > 0
            }), lines);
        } else {
            verify(!notice(view).visible, notice(view).text);
            verify(view.url.toString() === shownUrl && drawn(view, colour));
            verify(lines.every(function(line) { return line.indexOf("a form led to it") < 0 }),
                   lines);
        }
        if ((data.shown === "/answer" && !data.blank) || self)
            compare(sent("GET", answer), gets + (data.left ? 0 : 1),
                    "the answer's address asked for");
        if (!data.left)
            return;
        // Shown again: the form's address by GET, once (a download answers it again).
        var asked = sent("GET", answer);
        view.visible = false;
        view.visible = true;
        tryVerify(function() { return sent("GET", answer) === asked + 1 }, 20000,
                  "the form's address asked for");
        if (data.answer !== "download")
            tryVerify(function() { return drawn(view, postedColour) }, 20000, "drawn again");
        verify(!notice(view).visible);
        EventLoop.settle(testCase);
        compare(sent("GET", answer), asked + 1);
        compare(sent("POST", answer), 1, "the form sent again");
    }
}
