import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import "qrc:/zud/core"
import "qrc:/zud/core/common"
import "qrc:/zud/themes"
import "qrc:/zud/controls"
import "qrc:/zud/js/ContextMenu.js" as ContextMenu

// The root type of components: theme and tables, the focus on a left press, and the right-click
// menu built from item descriptions (Algorithm of the default menu), its lifetime and the click
// that passes on when there is no menu.
TestCase {
    id: testCase
    name: "BaseComponent"
    when: windowShown
    width: 300
    height: 200

    // The test case's own view takes no mouse events here: the components live in a window.
    Window {
        id: window
        width: 300
        height: 200
        visible: true

        // What lies beneath the component.
        MouseArea {
            id: beneath
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            property var presses: []
            property var clicks: []
            onPressed: presses.push(mouse.button)
            onClicked: clicks.push(mouse.button)
        }
    }

    Component {
        id: componentOf
        BaseComponent {
            width: 300
            height: 200
        }
    }

    // A user of the theme, as every screen is.
    Component {
        id: themedOf
        BaseComponent {
            property color shown: theme.textColor
        }
    }

    Component {
        id: customMenu
        PopMenuStandIn {}
    }

    function init() {
        window.requestActivate();
        tryCompare(window, "active", true);
        beneath.presses = [];
        beneath.clicks = [];
    }

    function create(properties) {
        return createTemporaryObject(componentOf, window.contentItem, properties || {});
    }

    Component {
        id: popMenuOf
        PopMenu { checkableStyle: true }
    }

    // The default menu's items, built without popping the menu up.
    function buildMenu(component) {
        var menu = popMenuOf.createObject(component);
        verify(menu !== null);
        ContextMenu.buildItems(menu, component.contextMenuItems, component);
        return menu;
    }

    function itemsOf(menu) {
        var result = [];
        for (var i = 0; i < menu.items.length; ++i) {
            var item = menu.items[i];
            result.push({ text: item.text, checkable: item.checkable, checked: item.checked,
                          visible: item.visible });
        }
        return result;
    }

    function test_theme_and_tables() {
        var component = create();
        compare(component.theme, ThemeManager.currentTheme);
        compare(component.theme, Light);
        compare(component.appConfig, ApplicationConfigure);
        compare(component.focusAvailable, true);
        compare(component.contextMenuComponent, null);
        compare(component.contextMenuItems, undefined);
        verify(component.rightClickMouseArea);
        verify(component.rightClickMouseArea.acceptedButtons & Qt.RightButton);
        ThemeManager.changeTheme("dark");
        compare(component.theme, Dark, "the theme follows the manager");
        ThemeManager.changeTheme("light");
        compare(component.theme, Light);
    }

    function test_bindings_on_the_theme_follow_a_change() {
        var component = createTemporaryObject(themedOf, window.contentItem);
        verify(Qt.colorEqual(component.shown, Light.textColor));
        ThemeManager.changeTheme("dark");
        verify(Qt.colorEqual(component.shown, Dark.textColor));
        ThemeManager.changeTheme("light");
        verify(Qt.colorEqual(component.shown, Light.textColor));
    }

    function test_a_given_theme_and_tables_stay() {
        var tables = Qt.createQmlObject("import QtQml 2.0; QtObject {}", testCase);
        var component = create({ theme: Dark, appConfig: tables });
        compare(component.theme, Dark);
        compare(component.appConfig, tables);
        ThemeManager.changeTheme("light");
        compare(component.theme, Dark, "no longer follows the manager");
        var later = create();
        later.theme = Dark;
        ThemeManager.changeTheme("dark");
        ThemeManager.changeTheme("light");
        compare(later.theme, Dark);
        tables.destroy();
    }

    function test_item_resolution_data() {
        return [
            { tag: "defaults", description: {},
              expected: { text: "", checkable: true, checked: false, visible: true } },
            { tag: "plain values", description: { text: "甲", checkable: true, checked: true, visible: true },
              expected: { text: "甲", checkable: true, checked: true, visible: true } },
            { tag: "plain false keeps the defaults",
              description: { text: "", checkable: false, checked: 0, visible: false },
              expected: { text: "", checkable: true, checked: false, visible: true } },
            { tag: "functions decide",
              description: { text: function() { return "乙" }, checkable: function() { return false },
                             checked: function() { return true }, visible: function() { return false } },
              expected: { text: "乙", checkable: false, checked: true, visible: false } },
            { tag: "a function result is taken as it is",
              description: { text: function() { return 0 }, checked: function() { return undefined } },
              expected: { text: 0, checkable: true, checked: undefined, visible: true } }
        ];
    }

    function test_item_resolution(row) {
        var component = create();
        compare(ContextMenu.resolveItem(row.description, component), row.expected);
    }

    function test_functions_get_description_key_and_component_in_key_order() {
        var component = create();
        var calls = [];
        var description = { obj: "SH600000" };
        ["text", "checkable", "checked", "visible"].forEach(function(key) {
            description[key] = function(item, name, owner) {
                calls.push({ self: this === description, item: item === description, key: name,
                             owner: owner === component });
                return key === "text" ? "x" : true;
            };
        });
        ContextMenu.resolveItem(description, component);
        compare(calls, [
            { self: true, item: true, key: "text", owner: true },
            { self: true, item: true, key: "checkable", owner: true },
            { self: true, item: true, key: "checked", owner: true },
            { self: true, item: true, key: "visible", owner: true }
        ]);
    }

    function test_default_menu_items_and_trigger() {
        var chosen = [];
        var descriptions = [
            { text: "一", checked: true, triggered: function(item) { chosen.push([this === item, item.text]) } },
            { text: "二", checkable: false },
            { text: "三", checkable: function() { return false } },
            { text: "四", visible: function() { return false } },
            { text: function(item) { item.note = "written by text"; return "五" },
              triggered: function(item) { chosen.push(item.note) } }
        ];
        var component = create({ contextMenuItems: descriptions });
        var menu = buildMenu(component);
        compare(itemsOf(menu), [
            { text: "一", checkable: true, checked: true, visible: true },
            { text: "二", checkable: true, checked: false, visible: true },
            { text: "三", checkable: false, checked: false, visible: true },
            { text: "四", checkable: true, checked: false, visible: false },
            { text: "五", checkable: true, checked: false, visible: true }
        ]);
        menu.items[0].trigger();
        menu.items[4].trigger();
        menu.items[1].trigger();
        compare(chosen, [[true, "一"], "written by text"]);
        menu.destroy();
    }

    function test_menu_items_are_built_once() {
        var descriptions = [{ text: "before" }];
        var component = create({ contextMenuItems: descriptions });
        var menu = buildMenu(component);
        descriptions[0].text = "after";
        descriptions.push({ text: "added" });
        compare(menu.items.length, 1);
        compare(menu.items[0].text, "before");
        menu.destroy();
    }

    function test_odd_descriptions_make_no_items() {
        var component = create({ contextMenuItems: [null, 3, { text: "ok" }] });
        var menu = buildMenu(component);
        compare(itemsOf(menu).map(function(item) { return item.text }), ["ok"]);
        menu.destroy();
    }

    function test_right_click_without_menu_passes_on() {
        var component = create();
        mouseClick(component, 50, 50, Qt.RightButton);
        compare(beneath.clicks, [Qt.RightButton]);
        compare(component._contextMenu, null);
    }

    function test_right_click_opens_the_default_menu_and_it_goes_a_second_after_hiding() {
        var component = create({ contextMenuItems: [{ text: "一" }] });
        mouseClick(component, 50, 50, Qt.RightButton);
        compare(beneath.clicks, [], "the click is taken");
        var menu = component._contextMenu;
        verify(menu !== null);
        compare(menu.checkableStyle, true);
        compare(menu.items[0].text, "一");
        tryCompare(menu, "__popupVisible", true);
        menu.__dismissMenu();
        tryCompare(menu, "__popupVisible", false);
        // Its end is a deferred destruction; what can be seen at once is that it is deferred.
        verify(component._contextMenu !== null, "still there when hidden");
        tryCompare(component, "_contextMenu", null, 10000);
    }

    function test_right_click_creates_the_given_menu_component() {
        var component = create({ contextMenuComponent: customMenu, contextMenuItems: [{ text: "一" }] });
        mouseClick(component, 50, 50, Qt.RightButton);
        var menu = component._contextMenu;
        verify(menu !== null);
        compare(menu.standIn, true, "contextMenuComponent wins over the items");
        compare(menu.popups, 1);
        compare(beneath.clicks, []);
    }

    function test_left_press_gives_focus_and_passes_on() {
        var component = create();
        var other = createTemporaryObject(componentOf, window.contentItem, { x: 0, y: 0, width: 1, height: 1 });
        other.forceActiveFocus();
        mousePress(component, 20, 20, Qt.LeftButton);
        verify(component.activeFocus);
        compare(beneath.presses, [Qt.LeftButton], "the press reaches what lies beneath");
        mouseRelease(component, 20, 20, Qt.LeftButton);
        compare(beneath.clicks, [Qt.LeftButton]);
    }

    function test_left_press_without_focus_available_keeps_the_focus_where_it_is() {
        var component = create({ focusAvailable: false });
        var other = createTemporaryObject(componentOf, window.contentItem, { x: 0, y: 0, width: 1, height: 1 });
        other.forceActiveFocus();
        mouseClick(component, 20, 20, Qt.LeftButton);
        verify(!component.activeFocus);
        verify(other.activeFocus);
        compare(beneath.clicks, [Qt.LeftButton]);
    }

    function test_children_lie_above_the_mouse_areas() {
        var component = Qt.createQmlObject('import QtQuick 2.0; import "qrc:/zud/core"; BaseComponent { '
                + 'width: 300; height: 200; contextMenuItems: [{ text: "x" }]; '
                + 'property int clicks: 0; '
                + 'MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; onClicked: ++parent.clicks } }',
                window.contentItem);
        mouseClick(component, 20, 20, Qt.RightButton);
        compare(component.clicks, 1);
        compare(component._contextMenu, null, "a child that takes the click keeps the menu shut");
        component.destroy();
    }
}
