import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import ZudTest 1.0
import "qrc:/zud/core"
import "qrc:/zud/core/data"
import "qrc:/zud/util"
import "../shared/EventLoop.js" as EventLoop
import "../shared/HttpMarker.js" as HttpMarker

// The market list page in the real navigator against the mock channel: which table a route shows
// with which column set, what the shown table asks for while the others stay silent, the
// buttons' menus, the header switch and F5, keyboard-sprite entries, the side-bar toggle and the
// usage events.
TestCase {
    id: testCase
    name: "MarketListPage"
    when: windowShown

    TestHttpServer { id: server }

    // Keys that the page lets pass.
    property var passedKeys: []

    Window {
        id: window
        width: 1200
        height: 600
        visible: true

        Item {
            id: keyCatcher
            anchors.fill: parent
            Keys.onPressed: testCase.passedKeys.push(event.key)
        }
    }

    Component {
        id: navigatorOf
        PageNavigator { anchors.fill: parent }
    }

    property var nav: null
    property var page: null

    function init() {
        Channel.simulateClose();
        Channel.simulateOpen();
        Channel.reset();
        server.clear();
        Channel.config = { "WEB/analyticsHost": "127.0.0.1:" + server.port };
        UserService.isLevel2 = false;
        passedKeys = [];
        nav = createTemporaryObject(navigatorOf, keyCatcher);
        ApplicationContext.pageNavigator = nav;
        page = null;
    }

    function cleanup() {
        // Usage events of this test reach the server before the next one starts.
        HttpMarker.sendUsageEvent(testCase, UBAUtil, server);
        Channel.config = {};
        ApplicationContext.pageNavigator = null;
    }

    function go(url) {
        nav.push(url);
        tryVerify(function() { return nav.currentPage && nav.currentPage.path === "/hushenliebiao"; },
                  5000);
        page = nav.currentPage;
        return page;
    }

    function shown() {
        return page.currentTableLoader ? page.currentTableLoader.item : null;
    }

    function shownTables() {
        var loaders = page._loaders;
        return loaders.filter(function(l) { return l.visible; });
    }

    function decoded(params) {
        var result = {};
        Object.keys(params).forEach(function(key) { result[key] = decodeURIComponent(params[key]) });
        return result;
    }

    function lists() {
        return Channel.sent.filter(function(s) { return s.url === "/stkdata"; }).map(function(s) {
            return decoded(s.params);
        }).filter(function(p) { return p.mode === "2"; });
    }

    function usageTags() {
        return server.requests.map(function(target) {
            var match = /idsite=(\d+)/.exec(target);
            return match ? Number(match[1]) : -1;
        }).filter(function(tag) { return tag !== 42; });
    }

    function activate() {
        window.raise();
        window.requestActivate();
        tryCompare(window, "active", true);
        EventLoop.settle(testCase);
        shown().stockTable.forceActiveFocus();
        tryVerify(function() { return shown().stockTable.activeFocus; });
    }

    function test_first_visit_from_the_tool_bar() {
        go("/hushenliebiao?market=60");
        compare(page.type, 1);
        compare(page.title, "沪深A股");
        compare(shownTables().length, 1);
        var table = shown();
        compare(table.tableHeaderType, 1);
        compare(table.market, "60");
        compare(table.stockTable.orderByColumn.field, "ZhangFu");
        compare(table.stockTable.orderByColumn.desc, true);
        verify(!findChild(page, "headerSwitch").visible, "no switch without Level-2");
        tryVerify(function() { return lists().length >= 1; });
        lists().forEach(function(p) {
            compare(p.gql, "block=市场/沪深市场/沪深A股", "only the shown table asks");
        });
        compare(lists()[0].orderBy, "ZhangFu");
        compare(lists()[0].desc, "true");
        tryCompare(testCase, "usageTagsText", "36");
    }
    readonly property string usageTagsText: { server.requests; return usageTags().join(","); }

    function test_route_to_table_and_header_set_data() {
        return [
            { tag: "上证A股", market: "61", type: 1, header: 1, sort: "ZhangFu",
              gql: "市场/沪深市场/上证A股", usage: 36 },
            { tag: "风险警示", market: "st", type: 1, header: 1, sort: "ZhangFu",
              gql: "市场/沪深市场/沪深ST", usage: 36 },
            { tag: "板块综合", market: "31", type: 2, header: 1, sort: "ZhangFu",
              gql: "股票/岚湾自定义/板块综合", usage: 37 },
            { tag: "行业板块", market: "HangYe", type: 2, header: 1, sort: "ZhangFu",
              gql: "股票/岚湾自定义/行业板块", usage: 37 },
            { tag: "上证指数", market: "SHINX", type: 3, header: 5, sort: "ChengJiaoLiang",
              gql: "市场/沪深市场/上证指数", usage: 38 },
            { tag: "深证指数", market: "SZINX", type: 4, header: 5, sort: "ChengJiaoLiang",
              gql: "市场/沪深市场/深证指数", usage: 39 },
            { tag: "常用指数", market: "CYINX", type: 6, header: 4, sort: "ZuoShou",
              obj: "SH000001,SZ399001,SZ399005,SZ399006,SH000300,SZ399106,SH000016,SH000905,SZ399004,IXDJIA,IXNDX,IXSPX,HIHSI,IXN225" },
            { tag: "LOF基金", market: "LofFund", type: 5, header: 3, sort: "ZhangFu",
              gql: "市场/基金/LOF基金" }
        ];
    }

    function test_route_to_table_and_header_set(data) {
        go("/hushenliebiao?market=" + data.market);
        compare(page.type, data.type);
        compare(shownTables().length, 1);
        var table = shown();
        compare(table.tableHeaderType, data.header);
        compare(table.stockTable.orderByColumn.field, data.sort);
        tryVerify(function() { return lists().length >= 1; });
        lists().forEach(function(p) {
            if (data.gql)
                compare(p.gql, "block=" + data.gql);
            else
                compare(p.obj, data.obj);
            compare(p.orderBy, data.sort);
        });
        if (data.obj) {
            compare(table.stockTable.model.length, 14, "the common indexes show at once");
            compare(table.type, 7);
        }
        tryCompare(testCase, "usageTagsText", data.usage ? String(data.usage) : "", 10000);
    }

    function menuTexts(button) {
        var texts = [];
        for (var i = 0; i < button.menu.items.length; ++i)
            texts.push(button.menu.items[i].text);
        return texts;
    }

    function test_menu_orders_and_checks() {
        go("/hushenliebiao?market=63");
        var stock = findChild(page, "stockButton");
        compare(menuTexts(stock), ["风险警示", "中小企业板", "创业板", "深圳A股", "上证A股", "沪深A股"]);
        compare(stock.menu.items[3].checked, true);
        compare(stock.menu.items[4].checked, false);
        compare(menuTexts(findChild(page, "plateButton")), ["其它概念", "热门概念", "行业板块",
                                                            "板块综合"]);
        compare(menuTexts(findChild(page, "fundButton")), ["ETF基金", "封闭基金", "LOF基金",
                                                           "分级基金A", "分级基金B", "T+0基金"]);
        compare(stock.text, "深圳A股");
        verify(stock.checked);
        compare(findChild(page, "plateButton").text, "板块综合");
        compare(findChild(page, "fundButton").text, "ETF基金");
    }

    function test_choosing_a_market_navigates() {
        go("/hushenliebiao?market=60");
        var plate = findChild(page, "plateButton");
        plate.menu.items[1].trigger();
        tryCompare(page, "market", "ReMen");
        compare(page.title, "热门概念");
        compare(nav.historyList.get(nav.historyList.count - 1).url,
                "/hushenliebiao?market=ReMen&isSprite=false");
        compare(shown().market, "ReMen");
        compare(plate.text, "热门概念");
        compare(findChild(page, "stockButton").text, "沪深A股", "the stock button's last choice");
        findChild(page, "stockButton").clicked();
        tryCompare(page, "market", "60");
        compare(page.type, 1);
    }

    function test_f5_switches_only_for_level2_stock_markets() {
        go("/hushenliebiao?market=61");
        activate();
        keyClick(Qt.Key_F5);
        compare(passedKeys, [Qt.Key_F5], "without the right F5 passes on");
        compare(page.tableHeaderType, 1);

        UserService.isLevel2 = true;
        var basic = shown();
        verify(findChild(page, "headerSwitch").visible);
        keyClick(Qt.Key_F5);
        compare(passedKeys.length, 1);
        compare(page.tableHeaderType, 2);
        compare(shown().tableHeaderType, 2);
        compare(shown().market, "61");
        compare(shown().stockTable.orderByColumn.field, "DDXJinRi");
        compare(findChild(page, "headerSwitch").text, "资金分析");
        keyClick(Qt.Key_F5);
        compare(shown(), basic, "the basic table as it was left");

        go("/hushenliebiao?market=31");
        activate();
        keyClick(Qt.Key_F5);
        compare(passedKeys.length, 1, "consumed on every group");
        compare(shown().tableHeaderType, 1);
        verify(!findChild(page, "headerSwitch").visible);
    }

    function test_fund_flow_stays_until_a_shortcut() {
        UserService.isLevel2 = true;
        go("/hushenliebiao?market=61");
        page.tableHeaderType = 2;
        go("/hushenliebiao?market=31");
        go("/hushenliebiao?market=63");
        compare(shown().tableHeaderType, 2);
        compare(shown().market, "63");
        shown().stockTable.orderByColumn = null;
        nav.kbspritePush({ Type: 1, DaiMa: "63", Params: { market: 63, isSprite: "true" } });
        tryCompare(page, "isSprite", false);
        compare(shown().tableHeaderType, 1);
        compare(page.tableHeaderType, 1);
        compare(shown().stockTable.orderByColumn.field, "ZhangFu", "reset to the default sort");
    }

    function test_shortcut_shows_its_own_market() {
        go("/hushenliebiao?market=60");
        nav.kbspritePush({ Type: 1, DaiMa: "67", Params: { market: 67, isSprite: "true" } });
        tryCompare(page, "market", "67");
        compare(shown().market, "67");
        compare(findChild(page, "stockButton").text, "创业板");
        nav.kbspritePush({ Type: 1, DaiMa: "31",
                           Params: { market: 31, tableHeaderType: 1, isSprite: "true" } });
        tryCompare(page, "market", "31");
        compare(page.type, 2);
        compare(shown().market, "31");
    }

    function test_unknown_market_changes_nothing() {
        go("/hushenliebiao?market=HangYe");
        var table = shown();
        go("/hushenliebiao?market=ZongHe");
        compare(page.type, 2);
        compare(shown(), table);
        compare(table.market, "HangYe");
    }

    function test_side_bar_toggle_reaches_every_table() {
        go("/hushenliebiao?market=60");
        findChild(page, "sideBarToggle").clickTriggered();
        compare(page.rightSideBarVisible, false);
        page._loaders.forEach(function(loader) {
            compare(loader.item.showRightSideBar, false);
        });
        go("/hushenliebiao?market=SHINX");
        compare(shown().showRightSideBar, false);
    }
}
