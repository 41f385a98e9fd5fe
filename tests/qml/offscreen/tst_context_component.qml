import QtQuick 2.7
import QtTest 1.1
import Zud.Data 1.0
import ZudTest 1.0
import Qt.labs.settings 1.0
import "qrc:/zud/core"
import "qrc:/zud/core/data"
import "qrc:/zud/util"
import "qrc:/zud/controls"
import "qrc:/zud/js/ContextMenu.js" as ContextMenu

// Context components: the connection signals relayed from the data channel, the ready-made
// portfolio and F10 items, createMenuItem, pages, the application context and the two settings
// groups.
TestCase {
    id: testCase
    name: "ContextComponent"

    TestLogCapture { id: logCapture }

    Component {
        id: contextComponentOf
        ContextComponent {}
    }

    Component {
        id: pageOf
        Item {
            width: 640
            height: 480
            property alias page: page
            BasePage { id: page }
        }
    }

    Component {
        id: popMenuOf
        PopMenu { checkableStyle: true }
    }

    // Records the routes the F10 item pushes.
    QtObject {
        id: navigator
        property var pushed: []
        function push(url, params) { pushed.push({ url: url, params: params }) }
    }

    function init() {
        Channel.simulateClose();
        Channel.simulateOpen();
        Channel.reset();
        navigator.pushed = [];
        ApplicationContext.pageNavigator = navigator;
    }

    function cleanup() {
        ApplicationContext.pageNavigator = null;
        UserService.currentUserInfo = null;
    }

    function create(properties) {
        return createTemporaryObject(contextComponentOf, testCase, properties || {});
    }

    function record(component) {
        var signals = [];
        component.disconnect.connect(function() { signals.push("disconnect") });
        component.reconnect.connect(function() { signals.push("reconnect") });
        component.open.connect(function() { signals.push("open") });
        return signals;
    }

    function menuTexts(component, descriptions) {
        var menu = popMenuOf.createObject(component);
        ContextMenu.buildItems(menu, descriptions, component);
        var result = [];
        for (var i = 0; i < menu.items.length; ++i)
            result.push({ text: menu.items[i].text, visible: menu.items[i].visible });
        return { menu: menu, items: result };
    }

    function test_context_and_base() {
        var component = create();
        compare(component.context, ApplicationContext);
        compare(component.focusAvailable, true);
        compare(component.theme, ThemeManager.currentTheme);
    }

    function test_an_error_then_a_close_give_two_disconnects() {
        var component = create();
        var signals = record(component);
        Channel.simulateError(1);
        Channel.simulateClose();
        compare(signals, ["disconnect", "disconnect"]);
    }

    function test_open_after_a_loss_is_a_reconnect() {
        var component = create();
        var signals = record(component);
        Channel.simulateClose();
        Channel.simulateOpen();
        compare(signals, ["disconnect", "open", "reconnect"]);
    }

    function test_connections_end_with_the_component() {
        var component = create();
        component.destroy();
        wait(0);
        logCapture.start();
        Channel.simulateError(1);
        Channel.simulateClose();
        Channel.simulateOpen();
        compare(logCapture.stop(), []);
    }

    function test_every_live_component_hears_the_channel_in_creation_order() {
        var heard = [];
        var components = [];
        for (var i = 0; i < 1100; ++i) {
            var component = contextComponentOf.createObject(testCase, { objectName: "c" + i });
            component.disconnect.connect(function(name) { return function() { heard.push(name) } }(component.objectName));
            components.push(component);
        }
        for (var j = 0; j < 1100; ++j) {
            if (j % 3 !== 0)
                components[j].destroy();
        }
        wait(0);
        logCapture.start();
        Channel.simulateClose();
        compare(logCapture.stop(), []);
        compare(heard.length, 367);
        compare(heard[0], "c0");
        compare(heard[1], "c3");
        compare(heard[366], "c1098");
        for (var k = 0; k < 1100; k += 3)
            components[k].destroy();
    }

    function test_ready_made_items_cannot_be_changed() {
        var component = create();
        component.portfolioContextMenuItem.obj = "SH600000";
        component.f10ContextMenuItem.text = "other";
        compare(component.portfolioContextMenuItem.obj, "");
        compare(component.f10ContextMenuItem.text, "F10基本资料");
        compare(create().portfolioContextMenuItem.obj, "");
    }

    function test_create_menu_item_overlays_a_copy() {
        var component = create();
        var item = component.createMenuItem(component.f10ContextMenuItem, { obj: "SH600000" });
        compare(item.obj, "SH600000");
        compare(item.text, "F10基本资料");
        compare(item.triggered, component.f10ContextMenuItem.triggered);
        compare(component.f10ContextMenuItem.obj, "", "the ready-made item is left alone");
        verify(item !== component.f10ContextMenuItem);
    }

    function test_portfolio_item_adds_then_removes() {
        UserService.currentUserInfo = { UserName: "tester", UserTid: 7001 };
        var component = create();
        var code = "SZ000651";
        verify(!PortfolioUtil.inPortfolios(code));
        var built = menuTexts(component, [component.createMenuItem(component.portfolioContextMenuItem, { obj: code })]);
        compare(built.items, [{ text: "添加自选股", visible: true }]);
        built.menu.items[0].trigger();
        verify(PortfolioUtil.inPortfolios(code));
        compare(PortfolioUtil.localList[0].obj, code);
        built.menu.destroy();

        built = menuTexts(component, [component.createMenuItem(component.portfolioContextMenuItem, { obj: code })]);
        compare(built.items, [{ text: "删除自选股", visible: true }]);
        built.menu.items[0].trigger();
        verify(!PortfolioUtil.inPortfolios(code));
        built.menu.destroy();
    }

    function test_portfolio_item_does_what_its_text_said() {
        UserService.currentUserInfo = { UserName: "tester", UserTid: 7002 };
        var component = create();
        var item = component.createMenuItem(component.portfolioContextMenuItem, { obj: "SH601318" });
        var built = menuTexts(component, [item]);
        compare(built.items[0].text, "添加自选股");
        // The portfolio gains the code while the menu is open: choosing "add" still adds.
        PortfolioUtil.add({ obj: "SH601318" });
        built.menu.items[0].trigger();
        verify(PortfolioUtil.inPortfolios("SH601318"));
        built.menu.destroy();
    }

    function test_f10_item_visibility_data() {
        return [
            { tag: "index", type: 0, visible: false },
            { tag: "stock", type: 1, visible: true },
            { tag: "closed-end fund", type: 2, visible: true },
            { tag: "fund", type: 10, visible: true },
            { tag: "listed open-ended fund", type: 11, visible: true },
            { tag: "bond-like type", type: 17, visible: false }
        ];
    }

    function test_f10_item_visibility(row) {
        var code = "SH9" + (10000 + row.type);
        StockUtil.stockCache[code] = { Obj: code, LeiXing: row.type };
        var component = create();
        var built = menuTexts(component, [component.createMenuItem(component.f10ContextMenuItem, { obj: code })]);
        compare(built.items, [{ text: "F10基本资料", visible: row.visible }]);
        built.menu.destroy();
    }

    function test_f10_item_is_hidden_while_the_type_is_unknown() {
        var component = create();
        var built = menuTexts(component, [component.createMenuItem(component.f10ContextMenuItem, { obj: "SZ300999" })]);
        compare(built.items, [{ text: "F10基本资料", visible: false }]);
        built.menu.destroy();
    }

    function test_f10_item_pushes_the_detail_route() {
        var component = create();
        var item = component.createMenuItem(component.f10ContextMenuItem, { obj: "SH600000" });
        item.triggered(item);
        compare(navigator.pushed.length, 1);
        compare(navigator.pushed[0].url, "/liebiao/xiangxi");
        compare(JSON.stringify(navigator.pushed[0].params), JSON.stringify({ chart: "f10", obj: "SH600000" }));
        ApplicationContext.pageNavigator = null;
        item.triggered(item);
        compare(navigator.pushed.length, 1, "nothing happens before the main window set the navigator");
    }

    function test_page() {
        var holder = createTemporaryObject(pageOf, testCase);
        var page = holder.page;
        compare(page.width, 640);
        compare(page.height, 480);
        compare(page.path, "");
        compare(page.params, "");
        compare(page.title, "");
        compare(page.context, ApplicationContext);
        var seen = [];
        page.afterActive.connect(function() { seen.push("afterActive") });
        page.afterDeactive.connect(function() { seen.push("afterDeactive") });
        page.disconnect.connect(function() { seen.push("disconnect") });
        page.afterActive();
        page.afterDeactive();
        Channel.simulateClose();
        compare(seen, ["afterActive", "afterDeactive", "disconnect"]);
    }

    function test_application_context() {
        compare(ApplicationContext.themeManager, ThemeManager);
        compare(ApplicationContext.dataChannel, DataChannel);
        compare(ApplicationContext.setting, GlobalSetting);
        compare(ApplicationContext.mainWindow, null);
        compare(ApplicationContext.commonNewsWindow, null);
    }

    function test_settings_groups() {
        compare(GlobalSetting.category, "global");
        compare(GlobalSetting.theme, "light");
        compare(TradeSetting.category, "trade");
        compare(TradeSetting.defaultTradeName, "");
        compare(TradeSetting.tradeList, "[]");
    }

    // A change reaches the settings store, where another settings object of the group reads it.
    function test_settings_are_written_back() {
        GlobalSetting.theme = "dark";
        TradeSetting.defaultTradeName = "模拟交易";
        tryVerify(function() { return GlobalSetting.value("theme") === "dark" }, 10000);
        tryVerify(function() { return TradeSetting.value("defaultTradeName") === "模拟交易" }, 10000);
        GlobalSetting.theme = "light";
        TradeSetting.defaultTradeName = "";
        tryVerify(function() { return GlobalSetting.value("theme") === "light" }, 10000);
        tryVerify(function() { return TradeSetting.value("defaultTradeName") === "" }, 10000);
    }
}
