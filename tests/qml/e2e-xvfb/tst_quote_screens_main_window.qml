import QtQuick 2.9
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import ZudTest 1.0
import "qrc:/zud/core"
import "qrc:/zud/core/data"
import "qrc:/zud/components" as Components
import "qrc:/zud/util"
import "../data/EndToEnd.js" as EndToEnd

// The quote screens in the program's own main window on a real screen against the simulated
// market: demo/demo logs in, the portfolio page shows the portfolio live, the tool bar opens the
// market list, F5 switches to the fund flow and back, and Enter opens the detail route.
// Screenshots go to screenshots/ of this build folder.
TestCase {
    id: testCase
    name: "QuoteScreensMainWindow"
    when: windowShown

    TestScreenGrab { id: screen }

    property var login: null
    property var main: null
    property var nav: null

    readonly property var defaultCodes: ["SH000001", "SZ399001", "SZ399006", "SH600000"]

    function part(name) {
        return findChild(main.contentItem, name);
    }

    function shot(name) {
        EndToEnd.freshFrame(testCase, main);
        var path = screen.saveScreen(name);
        verify(path !== "", "screenshot " + name);
    }

    function activateMain() {
        main.requestActivate();
        tryVerify(function() { return main.active; }, 20000);
    }

    function quoted(grid) {
        return grid._showRowData.length > 0 && grid._showRowData.every(function(row) {
            return row.ZuiXinJia !== undefined;
        });
    }

    function initTestCase() {
        gateway.revive();
        var component = Qt.createComponent("qrc:/zud/components/Login.qml");
        compare(component.status, Component.Ready, component.errorString());
        login = component.createObject(null, {});
        // The main window is built in the background once the login window shows.
        tryVerify(function() { return login.window !== null }, 20000);
        main = login.window;
        nav = main.navigator;
        login.userName = gateway.userName;
        login.password = gateway.password;
        login.login();
        tryCompare(login, "state", login.stateLogined, 30000);
        tryVerify(function() { return main.visible; }, 10000);
    }

    // The next suite of the run logs in anew over a closed channel.
    function cleanupTestCase() {
        EndToEnd.destroySharedWindows(testCase, [ApplicationContext.commonNewsWindow,
            Components.SingletonStockSelectionWindow.stockSelectionWindow]);
        main.visible = false;
        login.visible = false;
        DataChannel.closeChannel();
        tryVerify(function() { return DataChannel.state !== Channel.Connected; }, 10000);
    }

    function test_1_portfolio_page_after_login() {
        compare(nav.currentPage.path, "/zixuanguliebiao");
        var page = nav.currentPage;
        tryVerify(function() { return PortfolioUtil.remoteList !== null; }, 20000);
        PortfolioUtil.saveList(defaultCodes.map(function(c) { return { obj: c }; }));
        tryCompare(page, "zixuanReqObjs", defaultCodes.join(","), 20000);
        tryVerify(function() { return page.currentTable && quoted(page.currentTable.stockTable); },
                  20000, "live portfolio rows");
        compare(page.currentTable.stockTable.orderByColumn, null);
        activateMain();
        shot("main-portfolio.png");
    }

    function test_2_market_list_from_the_tool_bar_f5_and_enter() {
        activateMain();
        findChild(main.contentItem, "navigatorButton1").clickTriggered();
        tryVerify(function() { return nav.currentPage.path === "/hushenliebiao"; }, 20000);
        var page = nav.currentPage;
        compare(page.market, "60");
        var table = page.currentTableLoader.item;
        tryVerify(function() { return quoted(table.stockTable); }, 20000, "live market rows");
        compare(table.stockTable.orderByColumn.field, "ZhangFu");
        shot("main-market-list.png");

        table.stockTable.forceActiveFocus();
        tryVerify(function() { return table.stockTable.activeFocus; }, 20000);
        keyClick(Qt.Key_F5);
        compare(page.currentTableLoader.item.tableHeaderType, 2);
        var flowGrid = page.currentTableLoader.item.stockTable;
        tryVerify(function() { return quoted(flowGrid); }, 20000);
        // The fund-flow columns show numbers, not "--".
        var flowColumns = flowGrid._columns.filter(function(c) {
            return ["DDXJinRi", "DDX60Ri", "DDXPiaoHongTianShu10", "MaiRuTeDaDanBiLi"]
                    .indexOf(c.field) >= 0;
        });
        compare(flowColumns.length, 4);
        tryVerify(function() {
            var rows = flowGrid._showRowData;
            return rows.length > 0 && rows.every(function(row) {
                return flowColumns.every(function(c) {
                    return /^-?[0-9]+(\.[0-9]+)?$/.test(c.format(row));
                });
            });
        }, 30000, "fund-flow numbers");
        // The grid paints the new texts on its next formatting pass; the shot waits for a frame
        // drawn after it.
        shot("main-fund-flow.png");
        page.currentTableLoader.item.stockTable.forceActiveFocus();
        keyClick(Qt.Key_F5);
        compare(page.currentTableLoader.item, table);

        table.stockTable.forceActiveFocus();
        var obj = table.stockTable.model[0].Obj;
        table.stockTable.selectedIds = [obj];
        shot("main-selected-row.png");
        keyClick(Qt.Key_Return);
        tryVerify(function() { return nav.currentPage.path === "/liebiao/xiangxi"; }, 20000);
        var url = nav.historyList.get(nav.historyList.count - 1).url;
        compare(url, "/liebiao/xiangxi?obj=" + obj + "&type=0&market=60&orderBy=ZhangFu&desc=true");
    }
}
