import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import QtQuick.Controls 1.4
import Zud.Data 1.0
import ZudTest 1.0
import "qrc:/zud/core"
import "qrc:/zud/util"
import "qrc:/zud/components"

// The tool bar over a fake navigator and window: the 480 px rule, the area widths, the checked
// navigation button, button clicks with their analytics tags, the history drop-down, the two
// menus, one About window at a time, and moving and toggling the window.
TestCase {
    id: testCase
    name: "Toolbar"
    when: windowShown
    width: 1200
    height: 300

    TestHttpServer { id: server }
    TestLogCapture { id: logCapture }

    Item {
        id: content
        width: testCase.width
        height: testCase.height
    }

    QtObject {
        id: navigator
        property var pushed: []
        property int pops: 0
        property ListModel historyList: ListModel {}
        function push(url, parameters) { pushed.push(url) }
        function pop() { ++pops }
    }
    // The window the bar controls: its state, position and the calls it got.
    QtObject {
        id: window
        property int visibility: Window.Windowed
        property real x: 100
        property real y: 100
        property var loginWindow: loginWindow
        property var calls: []
        function showMaximized() { calls.push("maximise"); visibility = Window.Maximized }
        function showNormal() { calls.push("normal"); visibility = Window.Windowed }
        function showMinimized() { calls.push("minimise"); visibility = Window.Minimized }
        function close() { calls.push("close") }
        function closeQuery() { calls.push("query"); return false }
    }
    QtObject {
        id: loginWindow
        property int shown: 0
        function show() { ++shown }
    }

    Component {
        id: toolbarOf
        Toolbar {
            anchors.left: parent.left
            anchors.right: parent.right
            mainWindow: window
        }
    }

    property var bar: null

    function initTestCase() {
        content.parent = testCase.parent;
    }

    function init() {
        server.clear();
        Channel.reset();
        Channel.config = { "WEB/analyticsHost": "127.0.0.1:" + server.port,
                           "WEB/serviceTelephone": "400-000-0000" };
        navigator.pushed = [];
        navigator.pops = 0;
        navigator.historyList.clear();
        window.calls = [];
        window.visibility = Window.Windowed;
        window.x = 100;
        window.y = 100;
        loginWindow.shown = 0;
        ApplicationContext.pageNavigator = navigator;
        ApplicationContext.mainWindow = window;
        bar = createTemporaryObject(toolbarOf, content);
        waitForRendering(bar);
    }

    function cleanup() {
        Channel.config = {};
        ApplicationContext.pageNavigator = null;
        ApplicationContext.mainWindow = null;
    }

    function button(index) {
        return findChild(bar, "navigatorButton" + index);
    }

    function checkedButtons() {
        var result = [];
        for (var i = 0; i < 5; ++i) {
            if (button(i).checked)
                result.push(button(i).text);
        }
        return result;
    }

    function analyticsSites() {
        return server.requests.map(function(target) { return /idsite=(\d+)/.exec(target)[1] });
    }

    function history(count) {
        for (var i = 1; i <= count; ++i)
            navigator.historyList.append({ url: "/zixun?type=" + i, title: "page " + i });
    }

    function test_areas_and_the_480_px_rule_data() {
        return [
            { tag: "wide", width: 1200, shown: true, fits: true },
            { tag: "exactly 480", width: 480, shown: true, fits: false },
            { tag: "479", width: 479, shown: false, fits: true },
            { tag: "very narrow", width: 300, shown: false, fits: true }
        ];
    }

    function test_areas_and_the_480_px_rule(data) {
        bar.anchors.right = undefined;
        bar.width = data.width;
        compare(bar.height, 34);
        compare(bar.backItem.parent.visible, data.shown);
        compare(bar.navigatorMenu.parent.visible, data.shown);
        compare(findChild(bar, "myButton").parent.visible, data.shown);
        verify(bar.logoArea.visible);
        verify(bar.controlBox.visible);
        compare(bar.controlBox.width, 3 * 34);
        if (data.fits)
            tryVerify(function() { return bar.controlBox.x + bar.controlBox.width === data.width });
        if (data.shown) {
            compare(bar.backItem.parent.width, 70);
            compare(bar.navigatorMenu.width, 288);
            compare(bar.navigatorMenu.parent.width, 288);
            compare(findChild(bar, "myButton").parent.width, 112);
        }
        verify(bar.logoArea.width >= 70);
        verify(bar.balanceArea.width >= 30 || !data.shown);
    }

    function test_balancing_area_keeps_the_logo_near_the_middle() {
        // 70 + 288 - 112 - 102 = 144 at most; the logo takes the rest.
        tryVerify(function() { return bar.balanceArea.width === 144 });
        compare(bar.logoArea.width, 1200 - 70 - 288 - 112 - 102 - 144);
    }

    function test_first_button_checked_at_start() {
        compare(checkedButtons(), ["自选"]);
        compare([button(0).width, button(0).height], [56, 22]);
        compare(button(1).x - button(0).x, 58);
    }

    function test_update_checked_state_data() {
        return [
            { tag: "portfolio", path: "/zixuanguliebiao", checked: ["自选"] },
            { tag: "market list", path: "/hushenliebiao", checked: ["沪深"] },
            { tag: "stock picking", path: "/xuangu", checked: ["选股"] },
            { tag: "news", path: "/zixun", checked: ["资讯"] },
            { tag: "detail page unchecks all", path: "/liebiao/xiangxi", checked: [] },
            { tag: "order entry never checked", path: "/jiaoyi", checked: [] },
            { tag: "feedback", path: "/fankui", checked: [] }
        ];
    }

    function test_update_checked_state(data) {
        bar.navigatorMenu.updateCheckedState("/hushenliebiao");
        bar.navigatorMenu.updateCheckedState(data.path);
        compare(checkedButtons(), data.checked);
    }

    function test_button_clicks_navigate_with_their_tags() {
        var urls = ["/zixuanguliebiao?type=1", "/hushenliebiao?market=60", "/xuangu?type=1",
                    "/zixun?type=1"];
        for (var i = 0; i < 4; ++i) {
            mouseClick(button(i));
            compare(checkedButtons(), [button(i).text]);
        }
        compare(navigator.pushed, urls);
        tryCompare(server.requests, "length", 4, 5000);
        compare(analyticsSites().sort(), ["27", "28", "29", "30"]);
    }

    function test_a_checked_button_stays_checked() {
        mouseClick(button(0));
        compare(checkedButtons(), ["自选"]);
        compare(navigator.pushed, ["/zixuanguliebiao?type=1"]);
    }

    function test_trade_button_starts_order_entry_and_never_checks() {
        logCapture.start();
        mouseClick(button(4));
        compare(checkedButtons(), ["自选"]);
        compare(navigator.pushed, []);
        tryCompare(server.requests, "length", 1, 5000);
        compare(analyticsSites(), ["31"]);
        var lines = logCapture.stop();
        verify(lines.some(function(line) { return line.indexOf("stub page Trade shown") >= 0 }),
               "no default program: the setup window opens");
    }

    function test_back_arrow_icon_follows_the_history() {
        var arrow = findChild(bar, "backArrow");
        verify(String(arrow.iconSource).indexOf("BackArrowNull") >= 0);
        history(2);
        verify(String(arrow.iconSource).indexOf("BackArrowNull") < 0);
        mouseClick(arrow);
        compare(navigator.pops, 1);
        bar.navigatorBack();
        compare(navigator.pops, 2);
    }

    function test_drop_down_lists_at_most_19_earlier_entries() {
        history(25);
        var entries = bar.backItem.historyEntries();
        compare(entries.length, 19);
        compare(entries[0].text, "page 24");
        compare(entries[18].text, "page 6");
        bar.backItem.fillMenu();
        compare(bar.backItem.menu.items.length, 19);
        bar.backItem.menu.items[2].trigger();
        compare(navigator.pushed, ["/zixun?type=22"], "a choice pushes a new entry");
    }

    function test_drop_down_of_a_short_history() {
        history(3);
        var texts = bar.backItem.historyEntries().map(function(entry) { return entry.text });
        compare(texts, ["page 2", "page 1"]);
    }

    function test_drop_down_names_detail_pages() {
        StockUtil.stockCache["SH600000"] = { Obj: "SH600000", ZhongWenJianCheng: "浦发银行" };
        navigator.historyList.append({ url: "/liebiao/xiangxi?obj=SH600000&type=3",
                                       title: "${stock[SH600000].name}" });
        navigator.historyList.append({ url: "/liebiao/xiangxi?obj=SZ000999&type=3",
                                       title: "${stock[SZ000999].name}" });
        navigator.historyList.append({ url: "/zixuanguliebiao?type=1", title: "自选股" });
        var texts = bar.backItem.historyEntries().map(function(entry) { return entry.text });
        compare(texts, ["/liebiao/xiangxi?obj=SZ000999&type=3", "SH600000 浦发银行"]);
        bar.backItem.fillMenu();
        compare(bar.backItem.menu.items[0].text, "/liebiao/xiangxi?obj=SZ000999&&type=3",
                "the menu shows the URL's & rather than a shortcut mark");
    }

    function test_drop_down_does_not_open_with_one_entry() {
        history(1);
        bar.backItem.popMenu();
        compare(bar.backItem.menu.items.length, 0);
    }

    function test_menus() {
        var my = [];
        for (var i = 0; i < bar.myMenu.items.length; ++i)
            my.push(bar.myMenu.items[i].text);
        compare(my, ["委托设置", "账号切换", "关于"]);
        var service = [];
        for (var j = 0; j < bar.serviceMenu.items.length; ++j) {
            var item = bar.serviceMenu.items[j];
            service.push(item.type === MenuItemType.Separator ? "separator" : item.text);
        }
        compare(service, ["吐槽建议", "separator", "客服电话 400-000-0000"]);
        bar.myMenu.items[1].trigger();
        compare(loginWindow.shown, 1);
        bar.serviceMenu.items[0].trigger();
        compare(navigator.pushed, ["/fankui"]);
        compare([findChild(bar, "myButton").x, findChild(bar, "serviceButton").x], [56, 0]);
    }

    function test_about_opens_one_window_at_a_time() {
        bar.myMenu.items[2].trigger();
        var about = bar.dialog;
        verify(about !== null);
        verify(about.visible);
        bar.myMenu.items[2].trigger();
        compare(bar.dialog, about, "still the same window");
        about.close();
        tryCompare(bar, "dialog", null);
        bar.myMenu.items[2].trigger();
        verify(bar.dialog !== null && bar.dialog !== about);
        bar.dialog.close();
    }

    function test_order_entry_setting_opens_the_setup_window() {
        logCapture.start();
        bar.myMenu.items[0].trigger();
        var lines = logCapture.stop();
        verify(lines.some(function(line) { return line.indexOf("stub page Trade shown") >= 0 }));
    }

    function test_dragging_a_maximised_window_restores_it_first() {
        window.visibility = Window.Maximized;
        var area = bar.logoArea;
        mousePress(area, 10, 10);
        mouseMove(area, 30, 20);
        compare(window.calls, ["normal"]);
        compare([window.x, window.y], [100, 100], "the restoring move moves nothing");
        mouseMove(area, 40, 25);
        compare([window.x, window.y], [130, 115], "by the offset from the press");
        mouseRelease(area, 40, 25);
    }

    function test_double_click_toggles_maximised() {
        mouseDoubleClickSequence(bar.logoArea, 10, 10);
        compare(window.visibility, Window.Maximized);
        mouseDoubleClickSequence(bar.logoArea, 10, 10);
        compare(window.visibility, Window.Windowed);
        bar.showMaximized();
        compare(window.calls, ["maximise", "normal", "maximise"]);
    }

    function test_close_button_only_asks() {
        mouseClick(findChild(bar, "closeButton"));
        compare(window.calls, ["query"]);
    }
}
