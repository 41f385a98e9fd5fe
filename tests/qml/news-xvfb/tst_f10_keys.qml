import QtQuick 2.7
import QtTest 1.1
import Zud.Data 1.0
import ZudTest 1.0
import "qrc:/zud/core"
import "qrc:/zud/util"
import "qrc:/zud/components"

// The keys of the items around the fundamentals view while its page has the keyboard: a key the
// page leaves reaches each of them once, as it would with the keyboard outside the page; a key
// the page takes reaches none.
TestCase {
    id: testCase
    name: "F10Keys"
    when: windowShown
    width: 800
    height: 500

    TestHttpServer { id: server }

    QtObject {
        id: mainWindow
        signal webViewKeyEventTrigger(int key)
        function pressEsc() {}
    }

    // The detail page around the view, and the main window around it; each leaves every key.
    Component {
        id: aroundOf
        Item {
            property alias inner: inner
            property var keys: []
            width: 800
            height: 500
            Keys.onPressed: {
                keys = keys.concat([event.key]);
                event.accepted = false;
            }
            Item {
                id: inner
                property var keys: []
                anchors.fill: parent
                Keys.onPressed: {
                    keys = keys.concat([event.key]);
                    event.accepted = false;
                }
            }
        }
    }

    Component { id: f10Of; F10 { anchors.fill: parent } }

    property string page: "<html><body><input id=\"i\"/></body></html>"

    function init() {
        server.clear();
        Channel.config = { "WEB/f10Host": "127.0.0.1:" + server.port };
        StockUtil.stockCache["SZ000001"] = { Obj: "SZ000001", LeiXing: 1 };
        ApplicationContext.mainWindow = mainWindow;
        var routes = {};
        routes["/stockDefault.html?IsClient=1&stockCode=SZ000001"] =
                { status: 200, body: page, type: "text/html; charset=utf-8" };
        server.routes = routes;
    }

    function cleanup() {
        ApplicationContext.mainWindow = null;
        Channel.config = {};
    }

    function evaluate(view, script) {
        var result = { done: false, value: undefined };
        view.runJavaScript(script, function(value) { result.value = value; result.done = true });
        tryVerify(function() { return result.done }, 5000);
        return result.value;
    }

    function test_keys_from_the_page_data() {
        return [
            { tag: "F5 left by the page", key: Qt.Key_F5, input: false, reaches: true },
            { tag: "Return left by the page", key: Qt.Key_Return, input: false, reaches: true },
            { tag: "Enter left by the page", key: Qt.Key_Enter, input: false, reaches: true },
            { tag: "F5 beside an input", key: Qt.Key_F5, input: true, reaches: true },
            { tag: "a letter typed into an input", key: Qt.Key_A, input: true, reaches: false },
            { tag: "Return in an input", key: Qt.Key_Return, input: true, reaches: false }
        ];
    }
    function test_keys_from_the_page(data) {
        // The test case itself is an invisible item; its parent shows.
        var around = createTemporaryObject(aroundOf, testCase.parent);
        var f10 = createTemporaryObject(f10Of, around.inner, { obj: "SZ000001" });
        tryVerify(function() {
            return !f10.webView.loading && f10.webView.loadProgress === 100 }, 5000);
        f10.forceActiveFocus();
        verify(f10.webView.activeFocus);
        if (data.input)
            evaluate(f10.webView, "document.getElementById('i').focus(); true");
        // The page has the keyboard once a key it takes reaches it.
        evaluate(f10.webView, "window.seen = 0; document.onkeydown = function() { ++seen }; true");
        keyClick(data.key);
        tryVerify(function() { return evaluate(f10.webView, "seen") === 1 }, 5000);
        // A second key the page leaves in any case: once it is around, the first has come back.
        keyClick(Qt.Key_F8);
        tryVerify(function() { return around.keys.indexOf(Qt.Key_F8) >= 0 }, 5000);
        compare(around.inner.keys, data.reaches ? [data.key, Qt.Key_F8] : [Qt.Key_F8]);
        compare(around.keys, around.inner.keys);
        if (data.key === Qt.Key_A)
            compare(evaluate(f10.webView, "document.getElementById('i').value"), "a");
    }
}
