import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import "qrc:/zud/core"
import "qrc:/zud/pages"

// The add dialog of the order-entry setup window with real keyboard focus: the focus starts on
// "浏览", Tab goes round the fields and buttons, Enter presses the focused button, typing hides
// the error line and the name takes at most 80 characters.
TestCase {
    id: testCase
    name: "TradeKeys"
    when: windowShown

    Component { id: tradeOf; Trade {} }

    property var win: null

    function init() {
        TradeSetting.defaultTradeName = "";
        TradeSetting.tradeList = "[]";
        win = createTemporaryObject(tradeOf, null);
        win.show();
        win.refreshTradeList();
        // The user opens the add dialog from a window that is on screen.
        tryVerify(function() { return win.active }, 10000);
        waitForRendering(win.contentItem);
    }

    function child(name) {
        return findChild(win.addDialog.contentItem, name);
    }

    function test_add_dialog_tab_order_and_enter() {
        win.addNewTrade();
        var dialog = win.addDialog;
        tryVerify(function() { return dialog.active }, 10000);
        tryVerify(function() { return child("browseButton").activeFocus }, 10000);
        var order = ["nameInput", "confirmButton", "cancelAddButton", "browseButton"];
        for (var i = 0; i < order.length; ++i) {
            keyClick(Qt.Key_Tab);
            verify(child(order[i]).activeFocus, order[i]);
        }
        // Enter on the focused "确定" runs the checks.
        keyClick(Qt.Key_Tab);
        keyClick(Qt.Key_Tab);
        verify(child("confirmButton").activeFocus);
        keyClick(Qt.Key_Return);
        verify(child("errorLine").visible);
        compare(child("errorLine").text, "请输入委托名称！");
        // Typing hides the error line; at most 80 characters go in.
        child("nameInput").forceActiveFocus();
        keyClick(Qt.Key_A);
        verify(!child("errorLine").visible);
        child("nameInput").text = "";
        for (var c = 0; c < 81; ++c)
            keyClick(Qt.Key_B);
        compare(child("nameInput").text.length, 80);
        // Return on the focused "取消" closes the dialog.
        child("cancelAddButton").forceActiveFocus();
        keyClick(Qt.Key_Return);
        verify(!dialog.visible);
    }

}
