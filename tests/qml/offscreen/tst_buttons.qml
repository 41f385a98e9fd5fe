import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import "qrc:/zud/core"
import "qrc:/zud/core/common"
import "qrc:/zud/themes"
import "qrc:/zud/controls"

// The button family: signal order around checked, hover and press, the images of each state,
// the menu button's two click areas and the panel button's items.
TestCase {
    id: testCase
    name: "Buttons"
    when: windowShown

    Window {
        id: window
        width: 400
        height: 300
        visible: true
    }

    Component { id: buttonOf; Button { text: "确认" } }
    Component { id: imageButtonOf; ImageButton {} }
    Component { id: iconButtonOf; IconButton {} }
    Component { id: menuButtonOf; MenuButton { width: 120; text: "沪深" } }
    Component { id: panelButtonOf; PanelButton { height: 30 } }
    Component { id: panelIconButtonOf; Item { width: 100; height: 30; property alias button: b; PanelIconButton { id: b } } }
    Component {
        id: iconOf
        IconResource {
            defaultIcon: "qrc:/zud/images/themes/light/Close.png"
            hoverIcon: "qrc:/zud/images/themes/light/CloseHover.png"
            pressIcon: "qrc:/zud/images/themes/light/ClosePress.png"
        }
    }
    Component {
        id: plainIconOf
        IconResource { defaultIcon: "qrc:/zud/images/themes/light/BottomHide.png" }
    }

    function init() {
        window.requestActivate();
        tryCompare(window, "active", true);
        mouseMove(window.contentItem, 399, 299);
    }

    function create(component, properties) {
        return createTemporaryObject(component, window.contentItem, properties || {});
    }

    // Records each signal with the button's checked state at that moment.
    function record(button, names) {
        var log = [];
        names.forEach(function(name) {
            button[name].connect(function() { log.push(name + ":" + button.checked) });
        });
        return log;
    }

    function test_button_signal_order_data() {
        return [
            { tag: "plain", props: {}, after: false,
              log: ["hoverTriggered:false", "pressTriggered:false", "clickTriggered:false"] },
            { tag: "checkable toggles before the click", props: { checkable: true }, after: true,
              log: ["hoverTriggered:false", "pressTriggered:false", "clickTriggered:true"] },
            { tag: "checkable clears", props: { checkable: true, checked: true }, after: false,
              log: ["hoverTriggered:true", "pressTriggered:true", "clickTriggered:false"] },
            { tag: "always checked only sets", props: { checkable: true, checked: true, isAlwaysChecked: true },
              after: true, log: ["hoverTriggered:true", "pressTriggered:true", "clickTriggered:true"] }
        ];
    }

    function test_button_signal_order(data) {
        var button = create(buttonOf, data.props);
        var log = record(button, ["clickTriggered", "pressTriggered", "hoverTriggered",
                                  "hoverExitTriggered"]);
        mouseMove(button, 10, 10);
        verify(button.hovered);
        mousePress(button, 10, 10);
        verify(button.pressed);
        mouseRelease(button, 10, 10);
        verify(!button.pressed);
        compare(log, data.log);
        compare(button.checked, data.after);
        mouseMove(window.contentItem, 300, 250);
        verify(!button.hovered);
        compare(log[log.length - 1], "hoverExitTriggered:" + data.after);
    }

    function test_space_clicks_in_the_mouse_order_data() {
        return [
            { tag: "Button toggles first", component: buttonOf, log: ["clickTriggered:true"] },
            { tag: "ImageButton clicks first", component: imageButtonOf, log: ["clickTriggered:false"] }
        ];
    }

    function test_space_clicks_in_the_mouse_order(data) {
        var button = create(data.component, { checkable: true });
        var log = record(button, ["clickTriggered"]);
        button.forceActiveFocus();
        keyClick(Qt.Key_Space);
        compare(log, data.log);
        compare(button.checked, true);
        keyClick(Qt.Key_Space);
        compare(button.checked, false);
        compare(log.length, 2);
    }

    function test_button_defaults() {
        var button = create(buttonOf);
        compare([button.width, button.height], [40, 30]);
        verify(Qt.colorEqual(button.textColor, Light.textColor));
        verify(Qt.colorEqual(button.backgroundColor, "transparent"));
        button.backgroundColor = "#123456";
        verify(Qt.colorEqual(button.checkedColor, "#123456"), "state colours follow the background");
        verify(Qt.colorEqual(button.borderHoverColor, "#123456"));
        compare(button.redDotSize, 4);
    }

    function test_button_without_hover() {
        var button = create(buttonOf, { hoverEnabled: false });
        var log = record(button, ["hoverTriggered"]);
        mouseMove(button, 10, 10);
        verify(!button.hovered);
        compare(log, []);
    }

    function test_image_button_clicks_before_it_toggles() {
        var button = create(imageButtonOf, { checkable: true });
        var log = record(button, ["clickTriggered", "hoverExitTriggered"]);
        mouseClick(button, 10, 10);
        compare(log, ["clickTriggered:false"]);
        compare(button.checked, true);
    }

    function test_image_button_drops_its_hover_after_a_click() {
        var button = create(imageButtonOf, { imageRes: create(iconOf), exitedWhenClicked: true });
        var log = record(button, ["clickTriggered", "hoverTriggered", "hoverExitTriggered"]);
        mouseMove(button, 10, 10);
        compare(String(button.currentImage), "qrc:/zud/images/themes/light/CloseHover.png");
        mouseClick(button, 10, 10);
        verify(!button.hovered);
        compare(String(button.currentImage), "qrc:/zud/images/themes/light/Close.png");
        compare(log, ["hoverTriggered:false", "clickTriggered:false", "hoverExitTriggered:false"]);
        // Leaving afterwards reports nothing more.
        mouseMove(window.contentItem, 300, 250);
        compare(log.length, 3);
    }

    function test_image_button_images_by_state() {
        var button = create(imageButtonOf, { imageRes: create(iconOf) });
        compare(String(button.currentImage), "qrc:/zud/images/themes/light/Close.png");
        mouseMove(button, 10, 10);
        compare(String(button.currentImage), "qrc:/zud/images/themes/light/CloseHover.png");
        mousePress(button, 10, 10);
        compare(String(button.currentImage), "qrc:/zud/images/themes/light/ClosePress.png");
        mouseRelease(button, 10, 10);
        compare(String(button.currentImage), "qrc:/zud/images/themes/light/CloseHover.png");
        mouseMove(window.contentItem, 300, 250);
        compare(String(button.currentImage), "qrc:/zud/images/themes/light/Close.png");
    }

    function test_image_button_without_hover_image_keeps_its_default() {
        var button = create(imageButtonOf, { imageRes: create(plainIconOf) });
        mouseMove(button, 10, 10);
        compare(String(button.currentImage), "qrc:/zud/images/themes/light/BottomHide.png");
        mousePress(button, 10, 10);
        compare(String(button.currentImage), "qrc:/zud/images/themes/light/BottomHide.png");
        mouseRelease(button, 10, 10);
        var none = create(imageButtonOf);
        compare(String(none.currentImage), "");
    }

    function test_icon_button() {
        var button = create(iconButtonOf, { iconRes: create(iconOf) });
        compare([button.width, button.height], [24, 24]);
        var log = record(button, ["clickTriggered", "pressTriggered", "hoverTriggered"]);
        mouseMove(button, 5, 5);
        compare(String(button.iconSource), "qrc:/zud/images/themes/light/CloseHover.png");
        mousePress(button, 5, 5);
        compare(String(button.iconSource), "qrc:/zud/images/themes/light/ClosePress.png");
        mouseRelease(button, 5, 5);
        mouseMove(window.contentItem, 300, 250);
        compare(String(button.iconSource), "qrc:/zud/images/themes/light/Close.png");
        compare(log, ["hoverTriggered:false", "pressTriggered:false", "clickTriggered:false"]);
        verify(button.hoverExitTriggered === undefined, "no hover-exit signal");
    }

    function test_menu_button_click_areas() {
        var opened = 0;
        // Stands in for the menu: records that it was popped up below the button.
        var menu = { __popup: function(rect) { ++opened; this.at = rect } };
        var button = create(menuButtonOf, { isTextClickedDropDownEnable: false, menu: menu });
        var clicks = 0;
        button.clicked.connect(function() { ++clicks });
        mouseClick(button, 8, 15);
        compare([clicks, opened], [1, 0]);
        mouseClick(button, button.width - 4, 15);
        compare([clicks, opened], [1, 1]);
        button.isTextClickedDropDownEnable = true;
        mouseClick(button, 8, 15);
        compare([clicks, opened], [1, 2]);
        compare(menu.at.y, button.height);
        compare(menu.__minimumWidth, 120);
        compare(menu.__visualItem, button);
    }

    function test_menu_button_hover_colours() {
        var button = create(menuButtonOf, { hoverEnabled: true, backgroundColor: "#111111",
                                           hoveredColor: "#222222", checkedColor: "#333333" });
        mouseMove(button, 10, 10);
        verify(Qt.colorEqual(button.color, "#222222"));
        verify(button.hovered);
        mouseMove(window.contentItem, 300, 250);
        verify(Qt.colorEqual(button.color, "#111111"));
        button.checked = true;
        verify(Qt.colorEqual(button.color, "#333333"));
        mouseMove(button, 10, 10);
        mouseMove(window.contentItem, 300, 250);
        verify(Qt.colorEqual(button.color, "#333333"), "checked stays after leaving");
    }

    function test_menu_button_mark_position() {
        var button = create(menuButtonOf, { height: 30 });
        var mark = null;
        for (var i = 0; i < button.children.length; ++i)
            if (button.children[i].source !== undefined)
                mark = button.children[i];
        // (30 - 10) / 2 = 10 has a whole part: pulled up half a pixel.
        compare(mark.y, 9.5);
        compare(mark.x + mark.width, button.width - Light.dropdownImageSize / 2);
    }

    function test_panel_button_items() {
        var triggered = [];
        var items = [{ text: "日线", checked: true }, { text: "周线" },
                     { text: "设置", triggered: function(entry) { triggered.push(entry.text) } }];
        var button = create(panelButtonOf, { menuItems: items });
        compare(button.text, "日线");
        verify(button.menu !== null);
        compare(button.menu.items.length, 3);
        verify(button.menu.items[0].checked);
        verify(!button.menu.items[1].checked);
        var chosen = [];
        button.clickTriggered.connect(function(data) { chosen.push(data.text) });
        button.menu.items[1].trigger();
        compare(chosen, ["周线"]);
        compare(button.text, "周线");
        button.menu.items[2].trigger();
        compare(triggered, ["设置"]);
        compare(button.text, "周线", "an entry with its own action is not chosen");
        mouseClick(button.button, 5, 5);
        compare(chosen, ["周线", "周线"]);
    }

    function test_panel_button_menu_opens_from_its_mark() {
        var button = create(panelButtonOf, { menuItems: [{ text: "日线" }, { text: "周线" }] });
        var opened = [];
        // Stands in for the built menu: records where it was popped up.
        button.menu = { __popup: function(rect) { opened.push(rect.y) } };
        var chosen = [];
        button.clickTriggered.connect(function(data) { chosen.push(data.text) });
        mouseClick(button, button.width - Light.panelButtonRightPadding - 3, button.height / 2);
        compare(opened, [button.height]);
        compare(button.menu.__minimumWidth, Math.max(Light.panelButtonMenuMinWidth, button.width));
        compare(chosen, [], "the mark only opens the menu");
        mouseClick(button, 4, button.height / 2);
        compare(opened.length, 1, "a click on the text opens nothing without clickOpenMenu");
        compare(chosen, ["日线"]);
        button.clickOpenMenu = true;
        mouseClick(button, 4, button.height / 2);
        compare(opened.length, 2);
        compare(chosen, ["日线", "日线"]);
    }

    function test_panel_button_without_items() {
        var button = create(panelButtonOf, { text: "明细" });
        compare(button.menu, null);
        compare(button.currentItem, null);
        var chosen = [];
        button.clickTriggered.connect(function(data) { chosen.push(data) });
        mouseClick(button.button, 5, 5);
        compare(chosen, [null]);
        verify(button.width > 20);
    }

    function test_panel_icon_button() {
        var holder = create(panelIconButtonOf);
        var button = holder.button;
        compare([button.width, button.height], [32, 30]);
        var clicks = 0;
        button.clickTriggered.connect(function() { ++clicks });
        mouseClick(button, 16, 15);
        compare(clicks, 1);
        compare(String(button.imageRes.defaultIcon), String(Light.iconBottomHide.defaultIcon));
    }
}
