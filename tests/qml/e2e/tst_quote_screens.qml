import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core"
import "qrc:/zud/core/data"
import "qrc:/zud/util"
import "../data/EndToEnd.js" as EndToEnd

// The market list and portfolio pages in the real navigator, over the real channel, logged in
// as the demo account against the simulated market: what the gateway is asked, the live rows,
// sorting, the fund-flow switch, a plate expanded, the detail route, a lost connection and a
// portfolio drag.
TestCase {
    id: testCase
    name: "QuoteScreens"
    when: windowShown

    Window {
        id: window
        width: 1400
        height: 700
        visible: true
        PageNavigator { id: nav; anchors.fill: parent }
    }

    function initTestCase() {
        gateway.revive();
        var logins = [];
        UserService.login(gateway.userName, gateway.password, false, function(result) {
            logins.push(result);
        });
        tryVerify(function() { return logins.length === 1; }, 20000, "login answered");
        verify(!(logins[0] instanceof Error), "login failed: " + logins[0]);
        DataChannel.openChannel();
        tryCompare(DataChannel, "state", Channel.Connected, 20000);
        ApplicationContext.pageNavigator = nav;
    }

    function cleanupTestCase() {
        ApplicationContext.pageNavigator = null;
        DataChannel.closeChannel();
    }

    function go(url, path) {
        nav.push(url);
        tryVerify(function() { return nav.currentPage && nav.currentPage.path === path; }, 20000);
        return nav.currentPage;
    }

    // Request lines since the mark, decoded, that match pattern.
    function lines(pattern) {
        return gateway.requestLines().map(function(line) {
            try {
                return decodeURIComponent(line);
            } catch (e) {
                return line;
            }
        }).filter(function(line) { return pattern.test(line); });
    }

    function quoted(grid) {
        return grid._showRowData.length > 3 && grid._showRowData.every(function(row) {
            return row.ZuiXinJia !== undefined;
        });
    }

    function activate(grid) {
        window.requestActivate();
        tryCompare(window, "active", true, 20000);
        // The activation's own focus change goes first.
        wait(0);
        grid.forceActiveFocus();
        tryVerify(function() { return grid.activeFocus; }, 20000);
    }

    // The simulated market keeps the demo account's portfolio from its first upload on.
    function test_0_portfolio_uploaded() {
        // The download after login comes first, or it would replace the list saved here.
        tryVerify(function() { return PortfolioUtil.remoteList !== null; }, 20000);
        gateway.markRequests();
        PortfolioUtil.saveList(defaultCodes.map(function(c) { return { obj: c }; }));
        tryVerify(function() { return lines(/selfstocksync.*type=105/).length >= 1; }, 20000,
                  "uploaded");
        tryVerify(function() {
            return lines(/selfstocksync.*type=106/).length >= 1 && PortfolioUtil.remoteList !== null
                    && PortfolioUtil.getList().map(function(e) { return e.obj; }).join(",")
                       === defaultCodes.join(",");
        }, 20000, "downloaded again as uploaded");
    }
    readonly property var defaultCodes: ["SH000001", "SZ399001", "SZ399006", "SH600000"]

    function test_1_portfolio_lists_live_and_downloads_again() {
        gateway.markRequests();
        var page = go("/zixuanguliebiao?type=1", "/zixuanguliebiao");
        tryVerify(function() { return page.currentTable !== null; }, 20000);
        var grid = page.currentTable.stockTable;
        tryVerify(function() { return quoted(grid); }, 20000, "live quotes of the portfolio");
        compare(grid.model.map(function(r) { return r.Obj; }).join(","), page.zixuanReqObjs);
        verify(lines(/selfstocksync.*type=106/).length >= 1, "downloaded again");
        verify(lines(/stkdata.*obj=SH000001/).length >= 1);
        verify(lines(/stkdata.*mode=2.*orderBy=/).every(function(l) { return l.indexOf("gql=") >= 0; }),
               "the unsorted portfolio names no order");
    }

    function test_2_market_list_sorted_by_rate_with_pushes_and_sort_clicks() {
        gateway.markRequests();
        var page = go("/hushenliebiao?market=60", "/hushenliebiao");
        var table = page.currentTableLoader.item;
        var grid = table.stockTable;
        tryVerify(function() { return quoted(grid) && grid.model.length > grid.showRowCount; },
                  20000, "the whole market in order");
        var first = lines(/stkdata.*gql=/);
        verify(first.length >= 2, "one screen first, then the whole list");
        verify(/count=\d+/.test(first[0]) && /orderBy=ZhangFu/.test(first[0])
               && /desc=true/.test(first[0]), first[0]);
        verify(!/count=/.test(first[1]), first[1]);
        for (var i = 1; i < grid.showRowCount; ++i)
            verify(grid._showRowData[i - 1].ZhangFu >= grid._showRowData[i].ZhangFu, "row " + i);

        EndToEnd.stepUntilFlash(testCase, gateway, DataChannel, grid, "live pushes flash cells");

        gateway.markRequests();
        grid._headerClicked(grid.orderByColumn);
        tryVerify(function() { return lines(/stkdata.*orderBy=ZhangFu/).length >= 2; }, 20000);
        verify(!/desc=/.test(lines(/stkdata.*orderBy=ZhangFu/)[0]), "ascending sends no desc");
        tryVerify(function() {
            var rows = grid._showRowData;
            return rows.length > 3 && rows[0].ZhangFu !== undefined
                    && rows[0].ZhangFu <= rows[rows.length - 2].ZhangFu;
        }, 20000, "ascending order on screen");
        gateway.markRequests();
        grid._headerClicked(grid.orderByColumn);
        tryVerify(function() { return lines(/stkdata.*orderBy=JiaoYiDaiMa/).length >= 1; }, 20000);
    }

    function test_3_f5_switches_to_fund_flow_and_back() {
        verify(UserService.isLevel2, "the demo account holds the Level-2 right");
        var page = go("/hushenliebiao?market=61", "/hushenliebiao");
        var basic = page.currentTableLoader.item;
        activate(basic.stockTable);
        gateway.markRequests();
        keyClick(Qt.Key_F5);
        var flow = page.currentTableLoader.item;
        compare(flow.tableHeaderType, 2);
        tryVerify(function() { return quoted(flow.stockTable); }, 20000, "the fund-flow table's rows");
        verify(lines(/stkdata.*orderBy=DDXJinRi/).length >= 1);
        activate(flow.stockTable);
        keyClick(Qt.Key_F5);
        compare(page.currentTableLoader.item, basic);
    }

    function test_4_plate_expanded_and_enter_opens_the_detail_route() {
        var page = go("/hushenliebiao?market=31", "/hushenliebiao");
        var table = page.currentTableLoader.item;
        var grid = table.stockTable;
        tryVerify(function() { return grid.model.length > 3; }, 20000, "the plates");
        var plate = grid.model[0].Obj;
        var plates = grid.model.length;
        gateway.markRequests();
        table.toggleExtend(plate);
        tryVerify(function() { return grid.model.length > plates; }, 20000, "its members");
        verify(grid.model[1]._blockStock);
        verify(lines(/stkdata.*gql=block=股票\/岚湾自定义\/指数板块\/板块综合\//).length >= 1,
               "the members of the plate's path");
        var member = grid.model[1].Obj;
        activate(grid);
        grid.selectedIds = [member];
        keyClick(Qt.Key_Return);
        var url = nav.historyList.get(nav.historyList.count - 1).url;
        compare(url, "/liebiao/xiangxi?obj=" + member + "&type=5&market=" + plate
                + "&orderBy=ZhangFu&desc=true");
        // The navigator takes no new route while a page loads.
        tryVerify(function() { return nav.currentLoader.status !== Loader.Loading; }, 20000);
    }

    function test_5_lost_connection_resubscribes_the_shown_table_only() {
        var page = go("/hushenliebiao?market=63", "/hushenliebiao");
        var grid = page.currentTableLoader.item.stockTable;
        tryVerify(function() { return quoted(grid); }, 20000);
        gateway.kill();
        tryCompare(DataChannel, "state", Channel.DisConnected, 20000);
        gateway.markRequests();
        gateway.revive();
        DataChannel.openChannel();
        tryCompare(DataChannel, "state", Channel.Connected, 30000);
        tryVerify(function() { return lines(/stkdata.*field=/).length >= 1
                                      && lines(/stkdata.*mode=2/).length >= 1; }, 20000);
        EndToEnd.roundTrip(testCase, DataChannel);
        var listLines = lines(/stkdata.*mode=2/);
        listLines.forEach(function(line) {
            verify(line.indexOf("block=市场/沪深市场/深证A股") >= 0, "only the shown table: " + line);
        });
        tryVerify(function() { return quoted(grid); }, 20000);
    }

    function test_6_drag_reorders_and_syncs_the_portfolio() {
        var page = go("/zixuanguliebiao?type=1", "/zixuanguliebiao");
        var table = page.currentTable;
        var codes = page.zixuanReqObjs.split(",");
        verify(codes.length >= 2);
        gateway.markRequests();
        table.stockTable.stockDragSorted(codes[codes.length - 1], codes[0], true);
        var moved = [codes[codes.length - 1]].concat(codes.slice(0, codes.length - 1));
        compare(table.stockTable.model.map(function(r) { return r.Obj; }), moved);
        tryVerify(function() { return lines(/selfstocksync.*type=105/).length >= 1; }, 20000,
                  "uploaded");
        tryVerify(function() { return lines(/selfstocksync.*type=106/).length >= 1; }, 20000,
                  "downloaded after the upload");
        tryCompare(page, "zixuanReqObjs", moved.join(","), 20000);
    }

    function test_7_without_level2_no_switch_and_f5_is_inert() {
        var logins = [];
        UserService.login(gateway.basicUserName, gateway.basicPassword, false, function(result) {
            logins.push(result);
        });
        tryVerify(function() { return logins.length === 1; }, 20000, "login answered");
        verify(!(logins[0] instanceof Error), "login failed: " + logins[0]);
        compare(UserService.isLevel2, false);
        var page = go("/hushenliebiao?market=61", "/hushenliebiao");
        var table = page.currentTableLoader.item;
        verify(!findChild(page, "headerSwitch").visible);
        activate(table.stockTable);
        keyClick(Qt.Key_F5);
        compare(page.currentTableLoader.item, table);
        compare(page.tableHeaderType, 1);
    }
}
