import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import "qrc:/zud/core"
import "qrc:/zud/controls"
import "qrc:/zud/pages"

// The About window, the order-entry setup window and a window holding a web view on a real
// screen, closed and destroyed in every order many times over, alone and through the order-entry
// control that opens its window; the last test leaves all three open for the engine to tear down.
TestCase {
    id: testCase
    name: "WindowClose"
    when: windowShown

    Component { id: aboutOf; About {} }
    Component { id: tradeOf; Trade {} }
    Component { id: controlOf; TradeControl {} }
    Component {
        id: webWindowOf
        Window {
            readonly property alias view: view
            width: 320
            height: 200
            WebView {
                id: view
                anchors.fill: parent
            }
        }
    }

    // A guarded reference: null once the window it held is destroyed.
    property QtObject watched: null

    function init() {
        TradeSetting.defaultTradeName = "";
        TradeSetting.tradeList = "[]";
    }

    function cleanup() {
        watched = null;
    }

    function shown(of) {
        var win = of.createObject(null);
        win.show();
        if (of === tradeOf)
            win.refreshTradeList();
        if (of === webWindowOf) {
            win.view.loadHtml("<html><body><p>web</p></body></html>");
            tryVerify(function() { return win.view.loadProgress === 100 }, 20000);
        }
        waitForRendering(win.contentItem);
        return win;
    }

    function test_close_and_destroy_in_any_order_data() {
        var orders = ["close, destroy", "destroy, close", "destroy while shown",
                      "close, events, destroy", "destroy in closing"];
        var rows = [];
        [{ name: "About", of: aboutOf }, { name: "Trade", of: tradeOf },
         { name: "web view", of: webWindowOf }].forEach(function(w) {
            orders.forEach(function(order) {
                rows.push({ tag: w.name + ": " + order, of: w.of, order: order });
            });
        });
        return rows;
    }

    function test_close_and_destroy_in_any_order(data) {
        for (var i = 0; i < 2; ++i) {
            var win = shown(data.of);
            watched = win;
            if (data.order === "close, destroy") {
                win.close();
                win.destroy();
            } else if (data.order === "destroy, close") {
                win.destroy();
                win.close();
            } else if (data.order === "destroy while shown") {
                win.destroy();
            } else if (data.order === "close, events, destroy") {
                win.close();
                wait(0);
                verify(!win.visible);
                win.destroy();
            } else {
                win.closing.connect(function() { watched.destroy() });
                win.close();
            }
            tryCompare(testCase, "watched", null);
        }
    }

    function test_control_window_closed_or_destroyed_repeatedly() {
        var control = createTemporaryObject(controlOf, testCase);
        for (var i = 0; i < 8; ++i) {
            control.settingTrade();
            tryVerify(function() { return control.tradeDialog !== null }, 5000);
            var win = control.tradeDialog;
            waitForRendering(win.contentItem);
            watched = win;
            switch (i % 4) {
            case 0:
                // The window's own cancel button.
                mouseClick(findChild(win.contentItem, "cancelButton"));
                break;
            case 1:
                // Destroyed without a close, its add dialog open over it: the control forgets
                // it as well.
                win.addNewTrade();
                verify(win.addDialog.visible);
                win.destroy();
                break;
            case 2:
                win.close();
                break;
            default:
                // Closed and opened again at once: the new window is not the one that goes.
                win.close();
                compare(control.tradeDialog, null);
                control.settingTrade();
                verify(control.tradeDialog !== null && control.tradeDialog !== win);
                var again = control.tradeDialog;
                tryCompare(testCase, "watched", null);
                verify(again.visible);
                watched = again;
                again.close();
                break;
            }
            tryCompare(control, "tradeDialog", null);
            tryCompare(testCase, "watched", null);
        }
    }

    // Runs last: the engine of this file goes with the three windows still open, as when the
    // program ends with them on screen.
    function test_z_windows_left_open_for_the_teardown() {
        var windows = [shown(aboutOf), shown(tradeOf), shown(webWindowOf)];
        windows.forEach(function(win) { verify(win.visible) });
    }
}
