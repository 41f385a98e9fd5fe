import QtQuick 2.7
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core"
import "qrc:/zud/components"
import "../shared/EventLoop.js" as EventLoop

// Opening a stock-picking tool as the very first use of the singleton, before the window's
// component is ready: the window is made and opened on the tool as soon as it is.
TestCase {
    id: testCase
    name: "StockSelectionFirstOpen"
    when: windowShown

    function cleanupTestCase() {
        var win = SingletonStockSelectionWindow.stockSelectionWindow;
        SingletonStockSelectionWindow.stockSelectionWindow = null;
        if (win)
            win.destroy();
        EventLoop.settle(testCase);
        Channel.config = {};
    }

    function test_open_before_the_component_is_ready() {
        Channel.config = { "WEB/webHost": "127.0.0.1:9" };
        SingletonStockSelectionWindow.openWindow("lvjiu");
        verify(SingletonStockSelectionWindow.inited);
        compare(SingletonStockSelectionWindow.currentSelectStockName, "lvjiu");
        tryVerify(function() { return SingletonStockSelectionWindow.showing }, 5000);
        var win = SingletonStockSelectionWindow.stockSelectionWindow;
        compare(win.title, "绿九选股");
        verify(String(win.webView.url).indexOf("http://127.0.0.1:9/stzb/index.html?type=3&yunHost=")
               === 0);
    }
}
