import QtQuick 2.9
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core"
import "qrc:/zud/themes"
import "../shared/EventLoop.js" as EventLoop

// The main window's content with the real navigator over the routed pages: the frame, the tool
// bar, the page area, the status bar and the popup's placement, the navigation menu handed to
// the navigator, and the global keys as a user presses them in the window.
TestCase {
    id: testCase
    name: "MainWindow"
    when: windowShown

    // Stands in for the login window that creates the main window.
    QtObject {
        id: loginWindow
        property int state: 2
        property int shown: 0
        signal loginSuccessed()
        function show() { ++shown }
    }

    property var main: null
    property var nav: null

    function initTestCase() {
        var component = Qt.createComponent("qrc:/zud/Window.qml");
        compare(component.status, Component.Ready, component.errorString());
        main = component.createObject(null, { loginWindow: loginWindow });
        nav = main.navigator;
        main.width = 1200;
        main.height = 800;
        main.show();
        main.requestActivate();
        tryVerify(function() { return main.active }, 5000);
        go("/zixuanguliebiao", { type: 1 });
    }

    function cleanupTestCase() {
        main.destroy();
    }

    function init() {
        var sprite = part("kbSprite");
        if (sprite.visible)
            sprite.hide();
        Channel.reset();
    }

    function part(name) {
        return findChild(main.contentItem, name);
    }

    function go(url, parameters) {
        nav.push(url, parameters);
        var path = url.split("?")[0];
        tryVerify(function() { return nav.currentPage && nav.currentPage.path === path }, 5000);
        return nav.currentPage;
    }

    function lastUrl() {
        return nav.historyList.get(nav.historyList.count - 1).url;
    }

    function test_frame_and_layout() {
        var toolbar = part("toolbar");
        var statusbar = part("statusbar");
        var frame = part("frame");
        compare([frame.leftBorder, frame.rightBorder, frame.topBorder, frame.bottomBorder],
                [1, 1, 0, 1]);
        compare(String(frame.border.color), String(Light.toolbarColor));
        var top = toolbar.mapToItem(main.contentItem, 0, 0);
        compare([top.x, top.y, toolbar.width, toolbar.height], [1, 0, 1198, 34]);
        var bottom = statusbar.mapToItem(main.contentItem, 0, 0);
        compare([bottom.x, bottom.y, statusbar.width, statusbar.height], [1, 800 - 1 - 30, 1198, 30]);
        var area = nav.mapToItem(main.contentItem, 0, 0);
        compare([area.y, nav.height], [34, 800 - 1 - 30 - 34]);
        compare(statusbar.floatContent, main.contentItem.children[0]);
        compare(statusbar.keyboardSprite, part("kbSprite"));
    }

    function test_popup_placement_on_the_root_item() {
        var sprite = part("kbSprite");
        compare(sprite.parent, main.contentItem);
        sprite.show("");
        compare(sprite.x + sprite.width, 1200);
        compare(sprite.y + sprite.height, 800 - 31);
        compare([sprite.z, sprite.opacity, sprite.radius, sprite.showMask, sprite.isAnimation],
                [101, 1, 1, true, false]);
        sprite.hide();
    }

    // The popup's mask takes the press that closes it, so the button's click does not reopen it.
    function test_search_button_opens_and_closes_the_popup() {
        var sprite = part("kbSprite");
        var button = part("statusbar").searchButton;
        mouseClick(button);
        tryCompare(sprite, "visible", true);
        mouseClick(button);
        tryCompare(sprite, "visible", false);
        EventLoop.settle(testCase);
        verify(!sprite.visible, "stays closed");
        mouseClick(button);
        tryCompare(sprite, "visible", true);
        mouseClick(part("toolbar"), 300, 10);
        tryCompare(sprite, "visible", false, 5000, "a press elsewhere closes it");
    }

    function test_navigator_wired_to_the_menu_and_context() {
        compare(nav.navigatorMenu, part("toolbar").navigatorMenu);
        compare(ApplicationContext.pageNavigator, nav);
        compare(ApplicationContext.mainWindow, main);
        var menu = part("toolbar").navigatorMenu;
        go("/hushenliebiao", { market: 60 });
        verify(findChild(menu, "navigatorButton1").checked);
        go("/liebiao/xiangxi", { obj: "SH600000", type: 3 });
        for (var i = 0; i < 5; ++i)
            verify(!findChild(menu, "navigatorButton" + i).checked);
        keyClick(Qt.Key_Backspace);
        tryVerify(function() { return nav.currentPage.path === "/hushenliebiao" });
        verify(findChild(menu, "navigatorButton1").checked);
    }

    function test_letter_opens_the_popup_and_digits_go_to_its_input() {
        var sprite = part("kbSprite");
        var path = nav.currentPage.path;
        keyClick(Qt.Key_6);
        verify(sprite.visible);
        compare(sprite.inputText, "6");
        keyClick(Qt.Key_0);
        compare(sprite.inputText, "60", "the popup's own field takes the next digit");
        keyClick(Qt.Key_Escape);
        verify(!sprite.visible, "Escape closes only the popup");
        compare(nav.currentPage.path, path);
    }

    function test_modifiers_keep_the_popup_closed() {
        var sprite = part("kbSprite");
        keyClick(Qt.Key_A, Qt.ShiftModifier);
        keyClick(Qt.Key_5, Qt.ControlModifier);
        keyClick(Qt.Key_B, Qt.AltModifier);
        verify(!sprite.visible);
        keyClick(Qt.Key_5, Qt.KeypadModifier);
        verify(sprite.visible);
        compare(sprite.inputText, "5");
    }

    function test_f10_escape_and_f6() {
        go("/zixuanguliebiao", { type: 1 });
        var count = nav.historyList.count;
        keyClick(Qt.Key_F10);
        compare(nav.historyList.count, count, "no instrument on the portfolio page");
        go("/liebiao/xiangxi", { obj: "SH600000", type: 3 });
        keyClick(Qt.Key_F10);
        tryCompare(nav.currentPage, "chart", "f10");
        compare(lastUrl(), "/liebiao/xiangxi?chart=f10&obj=SH600000");
        keyClick(Qt.Key_Escape);
        tryVerify(function() { return nav.currentPage.path === "/zixuanguliebiao" });
        go("/hushenliebiao", { market: 60 });
        keyClick(Qt.Key_F6);
        tryVerify(function() { return nav.currentPage.path === "/zixuanguliebiao" });
        compare(lastUrl(), "/zixuanguliebiao?type=1");
    }

    function test_f3_and_f4_open_the_index_charts() {
        keyClick(Qt.Key_F3);
        tryCompare(nav.currentPage, "obj", "SH000001");
        compare(lastUrl(), "/liebiao/xiangxi?obj=SH000001&chart=min&type=3");
        keyClick(Qt.Key_F4);
        tryCompare(nav.currentPage, "obj", "SZ399001");
    }

    function test_press_esc_closes_the_popup_first() {
        go("/zixuanguliebiao", { type: 1 });
        go("/liebiao/xiangxi", { obj: "SH600000", type: 3 });
        part("kbSprite").show("6");
        main.pressEsc();
        verify(!part("kbSprite").visible);
        compare(nav.currentPage.path, "/liebiao/xiangxi");
        main.pressEsc();
        tryVerify(function() { return nav.currentPage.path === "/zixuanguliebiao" });
    }
}
