import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core"
import "qrc:/zud/components"

// The stock-picking window and its singleton: made at the first opening, opened on an entry of
// the web page table with a fresh cloud token, restored when minimised, centred only when
// hidden, Escape hides it and a hidden window holds a blank page.
TestCase {
    id: testCase
    name: "StockSelectionWindow"
    when: windowShown

    function init() {
        Channel.config = { "WEB/webHost": "127.0.0.1:9" };
    }

    function cleanup() {
        var win = SingletonStockSelectionWindow.stockSelectionWindow;
        if (win)
            win.hide();
        Channel.config = {};
    }

    // Without a main window to own it, the window goes before the engine's singletons do.
    function cleanupTestCase() {
        var win = SingletonStockSelectionWindow.stockSelectionWindow;
        SingletonStockSelectionWindow.stockSelectionWindow = null;
        if (win)
            win.destroy();
        wait(0);
    }

    // The window, made by opening a tool and hidden again.
    function window() {
        SingletonStockSelectionWindow.openWindow("yitu");
        tryVerify(function() { return SingletonStockSelectionWindow.showing });
        var win = SingletonStockSelectionWindow.stockSelectionWindow;
        win.hide();
        return win;
    }

    // Its web view starts the web engine: nothing is made before a tool is opened, however long
    // the singleton has been in use.
    function test_1_made_at_the_first_opening() {
        verify(SingletonStockSelectionWindow.inited);
        tryVerify(function() {
            var component = SingletonStockSelectionWindow._component;
            return !component || component.status !== Component.Loading;
        });
        compare(SingletonStockSelectionWindow.stockSelectionWindow, null);
        verify(!SingletonStockSelectionWindow.showing);
        var win = window();
        verify(!SingletonStockSelectionWindow.showing);
        compare(win.width, 900);
        compare(win.height, 540);
        verify(win.isSelectedWebViewState);
        compare(String(win.webView.url), "about:blank");
    }

    function test_open_sequences() {
        var win = window();
        var tokens = ["tok-a", "tok-b"];
        SingletonStockSelectionWindow.openWindow("yitu");
        verify(win.visible);
        verify(SingletonStockSelectionWindow.showing);
        compare(SingletonStockSelectionWindow.currentSelectStockName, "yitu");
        compare(win.title, "一突选股");
        compare(win.helpUrl, "http://127.0.0.1:9/stzb/instruction/ytxg.html");
        var first = String(win.webView.url);
        compare(first.indexOf("http://127.0.0.1:9/stzb/index.html?type=0&yunHost=127.0.0.1:1&yunToken="), 0);
        compare(win.x, Math.round((Screen.width - 900) / 2));
        // Opening another tool replaces the page, title and help address in the same window;
        // a visible window keeps its place.
        win.x = 10;
        Channel.token = "fresh-token";
        SingletonStockSelectionWindow.openWindow("hongjiu");
        compare(SingletonStockSelectionWindow.stockSelectionWindow, win);
        compare(SingletonStockSelectionWindow.currentSelectStockName, "hongjiu");
        compare(win.title, "红九选股");
        compare(win.helpUrl, "http://127.0.0.1:9/stzb/instruction/hjxg.html");
        verify(String(win.webView.url).indexOf("type=2&yunHost=127.0.0.1:1&yunToken=fresh-token") > 0);
        compare(win.x, 10);
        // Minimised, it comes back as a window.
        win.showMinimized();
        SingletonStockSelectionWindow.openWindow("lvjiu");
        compare(win.visibility, Window.Windowed);
        compare(win.title, "绿九选股");
        // Escape hides it and blanks the page; opened again it is centred.
        win.webViewKeyEventTrigger(Qt.Key_Escape);
        verify(!win.visible);
        verify(!SingletonStockSelectionWindow.showing);
        compare(String(win.webView.url), "about:blank");
        SingletonStockSelectionWindow.openWindow("ertu");
        compare(win.x, Math.round((Screen.width - 900) / 2));
        // An unknown key opens nothing.
        SingletonStockSelectionWindow.openWindow("nothing");
        compare(SingletonStockSelectionWindow.currentSelectStockName, "ertu");
    }

    function test_help_link() {
        var win = window();
        var opened = [];
        win.openExternally = function(url) { opened.push(url) };
        SingletonStockSelectionWindow.openWindow("yitu");
        compare(win.helpLink.text, "用法说明");
        compare(String(win.helpLink.color), "#ff0000");
        verify(win.helpLink.font.underline);
        waitForRendering(win.contentItem);
        var link = win.helpLink;
        var point = link.mapToItem(win.contentItem, link.width / 2, link.height / 2);
        mouseMove(win.contentItem, point.x, point.y);
        tryVerify(function() { return !win.canResize });
        mouseClick(win.contentItem, point.x, point.y);
        compare(opened, ["http://127.0.0.1:9/stzb/instruction/ytxg.html"]);
        mouseMove(win.contentItem, 5, 300);
        tryVerify(function() { return win.canResize });
    }

    function test_no_web_host_loads_nothing() {
        Channel.config = {};
        var win = window();
        SingletonStockSelectionWindow.openWindow("yitu");
        compare(String(win.webView.url), "about:blank");
        compare(win.title, "一突选股");
    }
}
