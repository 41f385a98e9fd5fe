import QtQuick 2.7
import QtTest 1.1
import QtWebEngine 1.10
import ZudTest 1.0
import "qrc:/zud/controls"
import "qrc:/zud/js/WebRendererEnd.js" as WebRendererEnd
import "../shared/EventLoop.js" as EventLoop
import "../shared/ServerRequests.js" as ServerRequests

// A page that asks for a new window gets the view it is in, when the user asked for it: the
// page opens there as it was asked for, exactly once, a form's with its method and data. A
// request the user did not start opens nothing.
TestCase {
    id: testCase
    name: "WebViewNewWindow"
    when: windowShown
    width: 400
    height: 300

    TestHttpServer { id: server }
    TestPointer { id: pointer }
    TestProcessKiller { id: killer }

    Component { id: viewOf; WebView { width: 400; height: 300 } }

    function address(target) { return "http://127.0.0.1:" + server.port + target }

    function page(colour, text) {
        return { status: 200, type: "text/html; charset=utf-8",
                 body: "<html><body style=\"margin:0;background:" + colour + "\">" + text
                       + "</body></html>" };
    }

    function sent(method, target) { return ServerRequests.count(server, method, target) }

    // A button over the page's top left corner that sends what the row gives.
    readonly property string buttonStyle: "position:absolute;left:0;top:0;width:200px;height:100px"

    function init() {
        server.clear();
    }

    function test_user_request_for_a_new_window_opens_in_the_view_data() {
        return [
            { tag: "a form posted to a new window: one POST with its data, no GET",
              body: "<form method=\"post\" target=\"_blank\" action=\"/answer\"><input name="
                    + "\"user\" value=\"demo\"><button style=\"" + buttonStyle + "\">send"
                    + "</button></form>", method: "POST", other: "GET" },
            { tag: "a form sent by GET to a new window: its data in the address",
              body: "<form method=\"get\" target=\"_blank\" action=\"/answer\"><input name="
                    + "\"user\" value=\"demo\"><button style=\"" + buttonStyle + "\">send"
                    + "</button></form>", method: "GET", other: "POST", query: "?user=demo" },
            { tag: "a link to a new window", body: "<a target=\"_blank\" href=\"/answer\" "
                    + "style=\"display:block;" + buttonStyle + "\">open</a>", method: "GET",
              other: "POST" }
        ];
    }
    function test_user_request_for_a_new_window_opens_in_the_view(data) {
        var routes = {};
        routes["/form.html"] = page("#00ff00", data.body);
        var target = "/answer" + (data.query || "");
        routes[target] = page("#0000ff", "answer");
        server.routes = routes;
        var view = createTemporaryObject(viewOf, testCase.parent, { url: address("/form.html") });
        tryVerify(function() { return !view.loading && view.loadProgress === 100 }, 20000,
                  "the page loaded");
        verify(pointer.click(view, 50, 50));
        tryVerify(function() {
            return sent(data.method, target) === 1 && view.url.toString() === address(target)
                    && !view.loading
        }, 20000, "the page asked for opened in the view");
        EventLoop.settle(testCase);
        compare(sent(data.method, target), 1);
        compare(sent(data.other, target), 0);
        if (data.method !== "POST")
            return;
        verify(ServerRequests.lastHeaders(server, "POST", target).some(function(line) {
            return /^content-length: *9$/i.test(line) }), ServerRequests.lastHeaders(server, "POST", target));
        // A form under way in the view: a renderer end does not send it again.
        var ends = 0;
        view.renderProcessTerminated.connect(function() { ++ends });
        verify(killer.kill(view.renderProcessPid));
        tryVerify(function() {
            return ends === 1 && WebRendererEnd.idle(WebRendererEnd.shared)
                    && findChild(view, "pageLeftNotice").visible
        }, 40000, "left with the notice");
        EventLoop.settle(testCase);
        compare(sent("POST", target), 1, "the form sent again");
    }

    // The page's own script asks for a new window as it opens, with no click: nothing opens,
    // and the page stays. The image after the request marks that the page went past it.
    function test_request_the_user_did_not_start_opens_nothing() {
        var routes = {};
        routes["/popup.html"] = page("#00ff00", "<script>window.open(\"/opened\")</script>"
                                               + "<img src=\"/marker.png\">");
        routes["/opened"] = page("#0000ff", "opened");
        routes["/marker.png"] = { status: 200, type: "image/png", body: "" };
        server.routes = routes;
        var view = createTemporaryObject(viewOf, testCase.parent, { url: address("/popup.html") });
        tryVerify(function() {
            return sent("GET", "/marker.png") === 1 && !view.loading
        }, 20000, "the page loaded");
        EventLoop.settle(testCase);
        compare(sent("GET", "/opened"), 0);
        compare(view.url.toString(), address("/popup.html"));
    }
}
