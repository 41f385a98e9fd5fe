import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import ZudTest 1.0
import "qrc:/zud/components"
import "../shared/EventLoop.js" as EventLoop

// The news window: the page of a mobile news item built from loopback HTTP, the failure text,
// the stock-link rewrite, escaping, cloud news through the channel, links, Escape and closing.
TestCase {
    id: testCase
    name: "NewsWindow"
    when: windowShown

    TestHttpServer { id: server }

    Component { id: windowOf; NewsWindow {} }

    property var win: null

    function init() {
        server.clear();
        Channel.reset();
        win = createTemporaryObject(windowOf, null);
        win.closing.connect(win.clearWebView);
    }

    function address(path) { return "http://127.0.0.1:" + server.port + path }

    function item(path) {
        return { id: "1", type: "3", title: "<b>平安</b>公告", otime: "20261214093005",
                 source: "", url: address(path) };
    }

    function test_window_shape() {
        compare(win.width, 860);
        compare(win.height, 540);
        verify(win.visible);
        verify(win.isSelectedWebViewState);
        compare(win.x, Math.round((Screen.width - 860) / 2));
    }

    function test_mobile_news_page_data() {
        return [
            { tag: "stock keeps an empty source", obj: "SZ000001", source: "" },
            { tag: "news-centre index names the centre", obj: "SZ399006",
              source: "岚湾资讯中心转载" },
            { tag: "no code", obj: undefined, source: "" }
        ];
    }
    function test_mobile_news_page(data) {
        var routes = {};
        routes["/n/1.json"] = { status: 200, body: JSON.stringify([{
            content: "<p>看<a href=\"@min=SZ000001\">平安银行</a>与<a href=\"http://h/x\">别处</a></p>" }]) };
        server.routes = routes;
        win.load(item("/n/1.json"), 1, data.obj);
        compare(win.title, "<b>平安</b>公告");
        compare(win.date, "2026-12-14 09:30:05");
        compare(win.source, data.source);
        compare(win.webView.html, "");
        tryVerify(function() { return win.webView.html !== "" }, 10000);
        compare(win.content, "<p>看<a href=\"ZUD://VIEWSTOCK?PAGE=分时走势&LABEL=SZ000001\">平安银行</a>"
                + "与<a href=\"http://h/x\">别处</a></p>");
        verify(win.webView.html.indexOf("&lt;b&gt;平安&lt;/b&gt;公告") >= 0);
        verify(win.webView.html.indexOf(win.content) >= 0);
    }

    function test_failures_show_the_missing_text_data() {
        return [
            { tag: "HTTP failure", status: 404, body: "", path: "/n/404.json" },
            { tag: "not http", status: 200, body: "", path: "" }
        ];
    }
    function test_failures_show_the_missing_text(data) {
        var routes = {};
        routes["/n/404.json"] = { status: data.status, body: data.body };
        server.routes = routes;
        var news = item(data.path);
        if (data.path === "")
            news.url = "file:///etc/passwd";
        win.load(news, 1);
        tryVerify(function() { return win.content === "访问的内容暂时不存在!" }, 10000);
        verify(win.webView.html.indexOf("访问的内容暂时不存在!") >= 0);
    }

    function test_empty_answer_leaves_the_view_blank() {
        server.routes = { "/n/e.json": { status: 200, body: "[]" } };
        win.load(item("/n/e.json"), 1);
        tryVerify(function() { return server.requests.length === 1 });
        tryVerify(function() { return win._xhr === null }, 10000, "the answer handled");
        EventLoop.settle(testCase);
        compare(win.webView.html, "");
    }

    function test_answer_of_an_older_item_is_dropped() {
        server.mode = "silent";
        win.load(item("/n/slow.json"), 1);
        tryVerify(function() { return server.requests.length === 1 });
        server.mode = "answer";
        server.routes = { "/n/2.json": { status: 200,
                                         body: JSON.stringify([{ content: "second" }]) } };
        var second = item("/n/2.json");
        second.title = "second";
        win.load(second, 1);
        tryVerify(function() { return win.content === "second" }, 10000);
        compare(win.title, "second");
    }

    function test_cloud_news_data() {
        return [
            { tag: "zlib body through the channel", context: "/news/1.ZLIB", sent: true },
            { tag: "pdf opens as an address", context: "http://h/n/1.pdf", sent: false }
        ];
    }
    function test_cloud_news(data) {
        win.load({ Title: "云资讯", Source: "来源甲", Date: "20261214093005",
                   Context: data.context }, 0);
        compare(win.title, "云资讯");
        if (data.sent) {
            compare(Channel.newsSent, [data.context]);
            compare(win.date, "2026-12-14 09:30:05");
            compare(win.source, "来源甲");
            Channel.messageNews("<p>解码后的正文</p>");
            compare(win.content, "<p>解码后的正文</p>");
            verify(win.webView.html.indexOf("<p>解码后的正文</p>") >= 0);
        } else {
            compare(Channel.newsSent, []);
            compare(String(win.webView.url).indexOf("viewer.html?file=") >= 0
                    || String(win.webView.url) === data.context, true);
        }
    }

    function test_address_and_escape_and_close() {
        server.routes = { "/page.html": { status: 200, body: "<html><body>x</body></html>" } };
        win.load(address("/page.html"), 2);
        tryVerify(function() { return String(win.webView.url) === address("/page.html") });
        win.webViewKeyEventTrigger(Qt.Key_Escape);
        verify(!win.visible);
        win.show();
        win.close();
        compare(win.title, "");
        compare(win.webView.html, "");
    }
}
