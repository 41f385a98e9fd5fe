import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.FrameLessWindow 1.0
import Zud.MainWindow 1.0

// Resizing from the edges, pointer throttling and Escape for web views, on a 1920x1080 screen.
TestCase {
    id: testCase
    name: "FrameLessWindow"
    when: windowShown

    property int presses: 0
    property int moves: 0
    property int keys: 0

    FrameLessWindow {
        id: win
        title: "frameless"

        Item {
            id: keyTarget
            anchors.fill: parent
            focus: true
            Keys.onPressed: ++testCase.keys
        }
        // Stands in for a title bar that moves its window by drag.
        MouseArea {
            id: titleBar
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            property point pressedAt
            onPressed: { ++testCase.presses; pressedAt = Qt.point(mouse.x, mouse.y) }
            onPositionChanged: {
                ++testCase.moves;
                if (pressed) {
                    win.x += mouse.x - pressedAt.x;
                    win.y += mouse.y - pressedAt.y;
                }
            }
        }
    }

    MainWindow { id: mainWindow }

    // Its resizes go to the display server after whatever the test made the frameless window
    // ask before, and come back in order: once its new size is in, so is any of that window's.
    Window {
        id: markerWindow
        x: 1800
        y: 1000
        width: 20
        height: 20
        visible: true
        flags: Qt.WindowDoesNotAcceptFocus
    }

    function roundTrip() {
        var height = markerWindow.height === 20 ? 21 : 20;
        markerWindow.height = height;
        tryCompare(markerWindow, "height", height, 10000, "the marker resize came back");
    }

    SignalSpy { id: escapes; target: win; signalName: "webViewKeyEventTrigger" }

    function init() {
        win.canResize = true;
        win.isSelectedWebViewState = false;
        win.width = 800;
        win.height = 600;
        win.x = 300;
        win.y = 200;
        win.show();
        win.requestActivate();
        tryVerify(function() {
            return win.active && win.x === 300 && win.y === 200 && win.width === 800 && win.height === 600
                    && titleBar.width === 800 && titleBar.height === 600
        }, 5000);
        // Hover far inside, so that the zone of a previous test is forgotten.
        mouseMove(win.contentItem, 400, 300);
        presses = 0;
        moves = 0;
        keys = 0;
        escapes.clear();
    }

    function cleanup() {
        mouseRelease(win.contentItem, 400, 300, Qt.LeftButton);
    }

    function test_new_windows_are_three_quarters_of_the_screen() {
        compare(Screen.width, 1920);
        compare(Screen.height, 1080);
        compare(mainWindow.width, 1440);
        compare(mainWindow.height, 810);
        compare(mainWindow.visible, false);
        mainWindow.show();
        tryCompare(mainWindow, "visible", true);
        mainWindow.hide();
    }

    function test_drag_from_the_left_edge() {
        mouseMove(win.contentItem, -3, 300);
        compare(moves, 0, "a move in a resize band does not reach QML");
        mousePress(win.contentItem, -3, 300, Qt.LeftButton);
        compare(presses, 0, "a press in a resize band starts a resize");
        mouseMove(win.contentItem, -103, 300, 40, Qt.LeftButton);
        tryCompare(win, "x", 300 - 103);
        tryCompare(win, "width", 800 + 103);
        compare(win.height, 600);
    }

    function test_drag_from_the_bottom_right_corner() {
        mouseMove(win.contentItem, 798, 598);
        compare(moves, 0);
        mousePress(win.contentItem, 798, 598, Qt.LeftButton);
        compare(presses, 0, "a press inside the band does not reach QML either");
        mouseMove(win.contentItem, 898, 648, 40, Qt.LeftButton);
        tryCompare(win, "width", 898);
        tryCompare(win, "height", 648);
        compare(win.x, 300);
    }

    function test_bottom_edge_stops_above_400() {
        mouseMove(win.contentItem, 400, 602);
        mousePress(win.contentItem, 400, 602, Qt.LeftButton);
        mouseMove(win.contentItem, 400, 450, 40, Qt.LeftButton);
        tryCompare(win, "height", 450);
        // From here on the local positions are those of the shorter window.
        mouseMove(win.contentItem, 400, 380, 40, Qt.LeftButton);
        roundTrip();
        compare(win.height, 450);
        mouseMove(win.contentItem, 400, 401, 40, Qt.LeftButton);
        tryCompare(win, "height", 401);
    }

    function test_moves_while_pressed_are_throttled() {
        mousePress(win.contentItem, 400, 100, Qt.LeftButton);
        compare(presses, 1);
        mouseMove(win.contentItem, 410, 100, 40, Qt.LeftButton);
        compare(moves, 1);
        mouseMove(win.contentItem, 420, 100, 0, Qt.LeftButton);
        compare(moves, 1, "less than 30 ms after the last handled move");
        mouseMove(win.contentItem, 430, 100, 40, Qt.LeftButton);
        compare(moves, 2);
    }

    function test_title_bar_moves_the_window_by_drag() {
        mousePress(win.contentItem, 200, 40, Qt.LeftButton);
        mouseMove(win.contentItem, 300, 60, 40, Qt.LeftButton);
        tryCompare(win, "x", 400);
        tryCompare(win, "y", 220);
        compare(win.width, 800);
        compare(win.height, 600);
    }

    function test_without_resizing_edges_are_plain_moves() {
        win.canResize = false;
        mouseMove(win.contentItem, 2, 300);
        verify(moves > 0, "the move reaches QML");
        mousePress(win.contentItem, 2, 300, Qt.LeftButton);
        compare(presses, 1);
        mouseRelease(win.contentItem, 2, 300, Qt.LeftButton);
    }

    function test_escape_goes_to_the_web_view_signal() {
        win.isSelectedWebViewState = true;
        keyClick(Qt.Key_Escape);
        compare(escapes.count, 1);
        compare(escapes.signalArguments[0][0], Qt.Key_Escape);
        compare(keys, 0, "Escape does not reach QML");
        keyClick(Qt.Key_A);
        compare(keys, 1);

        win.isSelectedWebViewState = false;
        keyClick(Qt.Key_Escape);
        compare(escapes.count, 1);
        compare(keys, 2);
    }

    function test_right_button_stays_out_of_web_views() {
        win.isSelectedWebViewState = true;
        mousePress(win.contentItem, 400, 300, Qt.RightButton);
        mouseRelease(win.contentItem, 400, 300, Qt.RightButton);
        mouseDoubleClickSequence(win.contentItem, 400, 300, Qt.RightButton);
        compare(presses, 0);
        mousePress(win.contentItem, 400, 300, Qt.LeftButton);
        compare(presses, 1);
    }
}
