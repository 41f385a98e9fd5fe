import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import "qrc:/zud/core"
import "qrc:/zud/themes"
import "qrc:/zud/controls"

// Containers: the tab bar's selection rules, the panel's collapse, the tab panel, the window
// control box with and without a window, the title bar's drag and double click, the mask.
TestCase {
    id: testCase
    name: "Containers"
    when: windowShown

    Window {
        id: window
        width: 500
        height: 300
        visible: true
    }

    Component { id: tabBarOf; TabBar { width: 400 } }
    Component {
        id: panelOf
        Panel {
            width: 300
            height: 200
            fixedHeight: 200
            header: Text { text: "明细" }
            content: Rectangle { color: "white" }
        }
    }
    Component {
        id: tabPanelOf
        TabPanel {
            width: 300
            height: 200
            Item { property string title: "分笔" }
            Item { property string title: "财务" }
        }
    }
    Component { id: controlBoxOf; WindowControlBox {} }
    Component { id: titleBarOf; TitleBar { width: 300 } }
    // Stands in for a window: what the control box reads and calls, recorded.
    Component {
        id: fakeWindowOf
        QtObject {
            property int visibility: Window.Windowed
            property var calls: []
            function close() { calls.push("close") }
            function showMinimized() { calls.push("min"); visibility = Window.Minimized }
            function showMaximized() { calls.push("max"); visibility = Window.Maximized }
            function showNormal() { calls.push("normal"); visibility = Window.Windowed }
        }
    }
    Component {
        id: queryWindowOf
        QtObject {
            property bool agree: false
            property var calls: []
            property int visibility: Window.Windowed
            function closeQuery() { calls.push("query"); return agree }
            function close() { calls.push("close") }
        }
    }
    Component {
        id: maskHostOf
        Item {
            anchors.fill: parent
            property alias inner: inner
            property alias mask: mask
            property int clicks: 0
            MouseArea { anchors.fill: parent; onClicked: ++parent.clicks }
            Item {
                id: inner
                width: 10
                height: 10
                MaskLayer { id: mask }
            }
        }
    }

    function init() {
        window.requestActivate();
        tryCompare(window, "active", true);
        mouseMove(window.contentItem, 499, 299);
    }

    function create(component, properties) {
        return createTemporaryObject(component, window.contentItem, properties || {});
    }

    function recordTabs(bar) {
        var log = [];
        bar.changeTab.connect(function(index, tab) { log.push("change " + index + " " + tab) });
        bar.clickTab.connect(function(index, tab) { log.push("click " + index + " " + tab) });
        return log;
    }

    // Centre of the tab at index, in the bar.
    function clickTab(bar, index) {
        var x = 0;
        for (var i = 0; i < index; ++i)
            if (bar.tabs[i] !== "")
                x += bar.tabObject(bar.tabs[i]).tabWidth;
        mouseClick(bar, x + bar.tabObject(bar.tabs[index]).tabWidth / 2, bar.height / 2);
    }

    function test_tab_bar_skips_hidden_first_tab() {
        var bar = create(tabBarOf);
        var log = recordTabs(bar);
        bar.tabs = ["", "分笔", "财务"];
        compare(bar.currentIndex, 1);
        compare(log, ["change -1 undefined", "change 1 分笔"]);
    }

    function test_tab_bar_same_index_fires_again() {
        var bar = create(tabBarOf, { tabs: ["a", "b"] });
        var log = recordTabs(bar);
        bar.tabs = ["c", "d"];
        compare(log, ["change -1 undefined", "change 0 c"]);
    }

    function test_tab_bar_init_index() {
        var bar = create(tabBarOf, { initTabIndex: 2 });
        var log = recordTabs(bar);
        bar.tabs = ["a", "b", "c"];
        compare(bar.currentIndex, 2);
        bar.tabs = ["x", "y", "z"];
        compare(bar.currentIndex, 2);
        var all = create(tabBarOf, { tabs: ["", "", ""] });
        compare(all.currentIndex, 0, "no visible tab gives 0");
    }

    function test_tab_bar_single_check() {
        var bar = create(tabBarOf, { tabs: ["分时", "K线", "F10"] });
        var log = recordTabs(bar);
        clickTab(bar, 2);
        compare(bar.currentIndex, 2);
        compare(bar.checkedTabs, ["F10"]);
        compare(log, ["change 2 F10", "click 2 F10"]);
        clickTab(bar, 2);
        compare(bar.currentIndex, 2, "a click on the current tab keeps it");
        compare(log, ["change 2 F10", "click 2 F10", "click 2 F10"]);
    }

    function test_tab_bar_multiple_check() {
        var bar = create(tabBarOf, { tabs: ["a", "b", "c"], multipleCheckedEnable: true });
        var log = recordTabs(bar);
        clickTab(bar, 0);
        clickTab(bar, 2);
        compare(bar.checkedTabs, ["a", "c"]);
        compare(bar.currentIndex, 2);
        clickTab(bar, 0);
        compare(bar.checkedTabs, ["c"], "a checked tab leaves");
        compare(bar.currentIndex, -1);
        clickTab(bar, 1);
        compare(bar.checkedTabs, ["c", "b"], "an unchecked one is appended");
        compare(log[log.length - 1], "click 1 b");
    }

    function test_tab_bar_multiple_without_cancel_moves_to_the_end() {
        var bar = create(tabBarOf, { tabs: ["a", "b"], multipleCheckedEnable: true,
                                     cancelCheckedEnable: false });
        clickTab(bar, 0);
        clickTab(bar, 1);
        clickTab(bar, 0);
        compare(bar.checkedTabs, ["b", "a"]);
        compare(bar.currentIndex, 0);
    }

    function test_tab_bar_clicked_flag_only_during_clicks() {
        var bar = create(tabBarOf, { tabs: ["a", "b"] });
        var flags = [];
        bar.changeTab.connect(function() { flags.push(bar._clicked) });
        clickTab(bar, 1);
        bar.currentIndex = 0;
        compare(flags, [true, false]);
    }

    function test_tab_bar_object_tabs_and_hidden_tabs() {
        var bar = create(tabBarOf, { tabs: [{ tabTitle: "宽", tabVisible: true, tabWidth: 100 },
                                            { tabTitle: "藏", tabVisible: false, tabWidth: 100 },
                                            "窄"] });
        var log = recordTabs(bar);
        // The hidden tab takes no room: the third tab starts at 100.
        mouseClick(bar, 100 + Light.tabBarTabWidth / 2, 15);
        compare(bar.currentIndex, 2);
        mouseMove(bar, 50, 15);
        compare(bar.hoverIndex, 0);
        mouseMove(window.contentItem, 499, 299);
        compare(bar.hoverIndex, -1);
    }

    function test_panel_collapse() {
        var panel = create(panelOf);
        var log = [];
        panel.contentVisibleChanged.connect(function(shown) { log.push(shown) });
        verify(panel.headerItem !== null);
        verify(panel.contentItem !== null);
        compare(panel.height, 200);
        var button = findChild(panel, "panelMiniButton");
        mouseClick(button, button.width / 2, button.height / 2);
        compare(panel.showContent, false);
        compare(panel.height, Light.panelHeaderHeight);
        compare(log, [false]);
        mouseClick(button, button.width / 2, button.height / 2);
        compare(panel.showContent, true);
        compare(panel.height, 200);
        compare(log, [false, true]);
        panel.closeButtonEnable = false;
        verify(!button.visible);
    }

    function test_tab_panel_reopens_on_click() {
        var panel = create(tabPanelOf);
        compare(panel.tabPanelTabWidth, 80);
        var bar = panel.headerItem;
        compare(bar.tabs, ["分笔", "财务"]);
        compare(bar.tabBarTabWidth, 80);
        panel.onClickMiniButton();
        compare(panel.showContent, false);
        panel.headerItem.currentIndex = 0;
        compare(panel.showContent, false, "a change that is no click leaves it collapsed");
        clickTab(bar, 1);
        compare(panel.currentIndex, 1);
        compare(panel.showContent, true);
        verify(panel.tabs[1].visible);
        verify(!panel.tabs[0].visible);
    }

    function test_control_box_without_window() {
        var box = create(controlBoxOf);
        compare(box.width, 3 * Light.toolbarControlButtonWidth);
        var log = [];
        box.windowMin.connect(function() { log.push("min") });
        box.windowMax.connect(function() { log.push("max") });
        box.windowClose.connect(function() { log.push("close") });
        var w = Light.toolbarControlButtonWidth;
        mouseClick(box, box.width - w / 2, 10);
        mouseClick(box, box.width - 1.5 * w, 10);
        mouseClick(box, box.width - 2.5 * w, 10);
        compare(log, ["close", "max", "min"]);
    }

    function test_control_box_states_data() {
        return [
            { tag: "normal maximises", from: Window.Windowed, calls: ["max"] },
            { tag: "maximised restores", from: Window.Maximized, calls: ["normal"] },
            { tag: "minimised restores", from: Window.Minimized, calls: ["normal"] },
            { tag: "full screen restores", from: Window.FullScreen, calls: ["normal"] }
        ];
    }

    function test_control_box_states(data) {
        var fake = create(fakeWindowOf, { visibility: data.from });
        var box = create(controlBoxOf, { controlWindow: fake });
        box.showMaximized();
        compare(fake.calls, data.calls);
    }

    function test_control_box_close_and_minimise() {
        var fake = create(fakeWindowOf);
        var box = create(controlBoxOf, { controlWindow: fake });
        var w = Light.toolbarControlButtonWidth;
        mouseClick(box, box.width - 2.5 * w, 10);
        mouseClick(box, box.width - w / 2, 10);
        compare(fake.calls, ["min", "close"]);
    }

    function test_control_box_asks_close_query() {
        var fake = create(queryWindowOf);
        var box = create(controlBoxOf, { controlWindow: fake });
        var closes = 0;
        box.windowClose.connect(function() { ++closes });
        box.closeWindow();
        compare(fake.calls, ["query"]);
        fake.agree = true;
        box.closeWindow();
        compare(fake.calls, ["query", "query", "close"]);
        compare(closes, 0);
    }

    function test_control_box_hides_buttons_and_mini_close() {
        var box = create(controlBoxOf, { showMinButton: false, showMaxButton: false, miniTitlebar: true });
        var log = [];
        box.windowMax.connect(function() { log.push("max") });
        box.windowClose.connect(function() { log.push("close") });
        mouseClick(box, box.width - 1.5 * Light.toolbarControlButtonWidth, 5);
        compare(log, [], "no maximise button");
        mouseClick(box, box.width - Light.toolbarMiniHeight / 2, 5);
        compare(log, ["close"]);
    }

    function test_title_bar_drags_its_window() {
        var bar = create(titleBarOf, { mainWindow: window });
        compare(bar.height, Light.toolbarHeight);
        var startX = window.x;
        var startY = window.y;
        mousePress(bar, 20, 10);
        mouseMove(bar, 50, 15);
        mouseRelease(bar, 50, 15);
        tryCompare(window, "x", startX + 30);
        compare(window.y, startY + 5);
        window.x = startX;
        window.y = startY;
        bar.miniTitlebar = true;
        compare(bar.height, Light.toolbarMiniHeight);
    }

    function test_title_bar_restores_a_maximised_window_first() {
        var fake = create(fakeWindowOf, { visibility: Window.Maximized });
        var bar = create(titleBarOf, { mainWindow: fake });
        mousePress(bar, 20, 10);
        mouseMove(bar, 50, 15);
        compare(fake.calls, ["normal"]);
        mouseRelease(bar, 50, 15);
    }

    function test_title_bar_double_click() {
        var fake = create(fakeWindowOf);
        var bar = create(titleBarOf, { mainWindow: fake });
        mouseDoubleClickSequence(bar, 20, 10);
        compare(fake.calls, ["max"]);
        bar.windowButton.showMaxButton = false;
        mouseDoubleClickSequence(bar, 20, 10);
        compare(fake.calls, ["max"], "no toggle without the maximise button");
    }

    function test_mask_takes_every_click() {
        var host = create(maskHostOf);
        compare(host.mask.parent, window.contentItem.parent || window.contentItem);
        compare(host.mask.width, window.width);
        compare(host.mask.z, 99);
        compare(host.mask.opacity, 0);
        mouseClick(window.contentItem, 200, 200);
        compare(host.clicks, 0);
        host.mask.visible = false;
        mouseClick(window.contentItem, 200, 200);
        compare(host.clicks, 1);
    }
}
