import QtQuick 2.7
import QtQuick.Window 2.2
import QtQuick.Controls 1.4
import QtTest 1.1
import ZudTest 1.0
import "qrc:/zud/controls"
import "qrc:/zud/themes"
import "../shared/WindowGrab.js" as WindowGrab

// The themed pop-up menu on a real screen: an open checkable menu with an open sub-menu, saved as
// a screenshot, and the frame, strip and highlight colours of its items.
TestCase {
    id: testCase
    name: "PopMenu"
    when: windowShown

    TestScreenGrab { id: screenGrab }

    Window {
        id: window
        x: 0
        y: 0
        width: 480
        height: 360
        visible: true
        color: "#f0f0f0"
    }

    PopMenu {
        id: menu
        checkableStyle: true
        MenuItem { text: "添加自选股"; checkable: true; checked: true }
        MenuItem { id: uncheckedItem; text: "F10基本资料"; checkable: true }
        MenuSeparator {}
        PopMenu {
            id: subMenu
            title: "排序方式"
            MenuItem { text: "涨幅"; checkable: true; checked: true }
            MenuItem { text: "成交量"; checkable: true }
        }
        MenuItem { text: "删除自选股"; checkable: true }
    }

    function popupItem(popupMenu) {
        return popupMenu.__contentItem;
    }

    // The row that shows menuItem in an open menu.
    function rowOf(item, menuItem) {
        if (item.__menuItem === menuItem)
            return item;
        for (var i = 0; i < item.children.length; ++i) {
            var found = rowOf(item.children[i], menuItem);
            if (found)
                return found;
        }
        return null;
    }

    function test_open_checkable_menu_with_a_sub_menu() {
        // The menu opens over the active window, as a click in it opens it: the keyboard grabs of
        // the menus hand the focus back to a window of the test, and the application stays active
        // (every open menu closes when it is not).
        window.requestActivate();
        tryCompare(window, "active", true, 60000);
        menu.__popup(Qt.rect(window.x + 40, window.y + 40, 0, 0), -1);
        tryCompare(menu, "__popupVisible", true, 5000);
        var content = popupItem(menu);
        tryVerify(function() { return screenGrab.isExposed(content) }, 60000, "the menu shown");
        // The sub-menu's row becomes current and opens its menu at once, as a hover does when its
        // delay ends. Not through a hover as well: a second open of an open menu closes it.
        var row = rowOf(content, subMenu);
        verify(row !== null);
        menu.__currentIndex = row.__menuItemIndex;
        row.__showSubMenu(true);
        tryCompare(subMenu, "__popupVisible", true, 5000);
        tryVerify(function() {
            return !subMenu.__popupVisible || screenGrab.isExposed(popupItem(subMenu))
        }, 60000, "the sub-menu shown or closed");
        verify(subMenu.__popupVisible, "the sub-menu stays open until it is shown");

        var image = WindowGrab.exposedGrab(testCase, screenGrab, content, "the menu grabbed");
        verify(menu.__popupVisible && subMenu.__popupVisible, "both menus open at the grab");
        var path = screenGrab.saveScreen("popmenu-checkable-submenu.png", 0, 0, 480, 360);
        verify(path !== "", "screenshot saved in " + screenGrab.folder);
        verify(Qt.colorEqual(image.pixel(0, content.height / 2), Light.popMenuBorderColor), "frame");
        // An unchecked row: the strip without a check mark, then the item's background.
        var plain = rowOf(content, uncheckedItem);
        var strip = plain.mapToItem(content, 12, plain.height / 2);
        verify(Qt.colorEqual(image.pixel(strip.x, strip.y), Light.popMenuCheckableStyleColor), "strip");
        var field = plain.mapToItem(content, plain.width - 5, plain.height / 2);
        verify(Qt.colorEqual(image.pixel(field.x, field.y), Light.backgroundColor), "item");
        var hovered = row.mapToItem(content, row.width - 5, row.height / 2);
        verify(Qt.colorEqual(image.pixel(hovered.x, hovered.y), Light.popMenuItemSelectedColor),
               "the hovered row is highlighted");
        menu.__dismissMenu();
        tryCompare(menu, "__popupVisible", false, 5000);
    }
}
