import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import "qrc:/zud/controls"
import "qrc:/zud/themes"

// The title bar and control box on a real window: dragging moves it, dragging a maximised one
// restores it first, the buttons change its state and the maximise icon follows it; a window
// with closeQuery stays open until it agrees.
TestCase {
    id: testCase
    name: "TitleBarWindow"
    when: windowShown

    Window {
        id: window
        x: 50
        y: 50
        width: 400
        height: 200
        visible: true
        flags: Qt.FramelessWindowHint | Qt.Window
        property bool agree: false
        property int queries: 0
        function closeQuery() { ++queries; return agree }

        TitleBar {
            id: titleBar
            width: parent.width
            mainWindow: window
            title: "窗口"
        }
    }

    function init() {
        window.showNormal();
        window.x = 50;
        window.y = 50;
        tryCompare(window, "visibility", Window.Windowed, 5000);
    }

    function maxButton() {
        return findChild(titleBar.windowButton, "maxButton");
    }

    function test_drag_moves_the_window() {
        mousePress(titleBar, 100, 10);
        mouseMove(titleBar, 140, 30);
        mouseRelease(titleBar, 140, 30);
        tryCompare(window, "x", 90, 5000);
        compare(window.y, 70);
    }

    function test_drag_restores_a_maximised_window_first() {
        window.showMaximized();
        tryCompare(window, "visibility", Window.Maximized, 5000);
        compare(String(maxButton().iconRes.defaultIcon), String(Light.iconRestore.defaultIcon));
        mousePress(titleBar, 100, 10);
        mouseMove(titleBar, 140, 30);
        tryCompare(window, "visibility", Window.Windowed, 5000);
        mouseRelease(titleBar, 140, 30);
        compare(String(maxButton().iconRes.defaultIcon), String(Light.iconMaximize.defaultIcon));
    }

    function test_double_click_and_buttons() {
        mouseDoubleClickSequence(titleBar, 100, 10);
        tryCompare(window, "visibility", Window.Maximized, 5000);
        mouseClick(maxButton());
        tryCompare(window, "visibility", Window.Windowed, 5000);
    }

    function test_close_query() {
        var close = findChild(titleBar.windowButton, "closeButton");
        window.agree = false;
        mouseClick(close);
        compare(window.queries, 1);
        verify(window.visible, "stays open while the query refuses");
        window.agree = true;
        mouseClick(close);
        tryCompare(window, "visible", false, 5000);
        window.show();
    }
}
