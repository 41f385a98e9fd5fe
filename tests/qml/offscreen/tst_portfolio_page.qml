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

// The portfolio page in the real navigator against the mock channel: the two tabs and their
// tables, unsorted lists in the user's order, the download on each showing, row drags that move
// portfolio entries, the Level-2 header switch per tab, the side-bar flags and the usage events.
TestCase {
    id: testCase
    name: "PortfolioPage"
    when: windowShown

    TestHttpServer { id: server }

    readonly property var defaultCodes: ["SH000001", "SZ399001", "SZ399006", "SH600000"]

    Window {
        id: window
        width: 1200
        height: 600
        visible: true
    }

    Component {
        id: navigatorOf
        PageNavigator { anchors.fill: parent }
    }

    property var nav: null
    property var page: null
    property int serial: 0

    function init() {
        Channel.simulateClose();
        Channel.simulateOpen();
        Channel.reset();
        server.clear();
        Channel.config = { "WEB/analyticsHost": "127.0.0.1:" + server.port };
        UserService.isLevel2 = false;
        // A new user per test: the settings store lives as long as the run.
        var userId = 9100 + (++serial);
        UserService.currentUserInfo = { UserName: "user" + userId, UserTid: userId };
        nav = createTemporaryObject(navigatorOf, window.contentItem);
        ApplicationContext.pageNavigator = nav;
        page = null;
    }

    function cleanup() {
        // Usage events of this test reach the server before the next one starts.
        HttpMarker.sendUsageEvent(testCase, UBAUtil, server);
        window.width = 1200;
        window.height = 600;
        Channel.config = {};
        ApplicationContext.pageNavigator = null;
        UserService.currentUserInfo = null;
    }

    function go(url) {
        nav.push(url);
        tryVerify(function() { return nav.currentPage
                                      && nav.currentPage.path === "/zixuanguliebiao"; }, 5000);
        page = nav.currentPage;
        tryVerify(function() { return page.currentTable !== null; });
        return page;
    }

    function decoded(params) {
        var result = {};
        Object.keys(params).forEach(function(key) { result[key] = decodeURIComponent(params[key]) });
        return result;
    }

    function sentTo(url) {
        return Channel.sentTo(url).map(function(s) { return decoded(s.params); });
    }

    function lists() {
        return sentTo("/stkdata").filter(function(p) { return p.mode === "2"; });
    }

    function downloads() {
        return sentTo("/selfstocksync").filter(function(p) { return p.type === "106"; });
    }

    function modelCodes(table) {
        return table.stockTable.model.map(function(row) { return row.Obj; });
    }

    function usageTags() {
        return server.requests.map(function(target) {
            var match = /idsite=(\d+)/.exec(target);
            return match ? Number(match[1]) : -1;
        }).filter(function(tag) { return tag !== 42; });
    }

    function test_portfolio_after_login() {
        go("/zixuanguliebiao?type=1");
        compare(page.title, "自选股列表");
        compare(page.currentIndex, 0);
        var table = page.currentTable;
        compare(table.type, 1);
        compare(table.tableHeaderType, 1);
        compare(table.stockTable.orderByColumn, null, "unsorted, in the user's order");
        compare(modelCodes(table), defaultCodes);
        verify(table.draggable);
        tryVerify(function() { return lists().length >= 1; });
        compare(lists()[0].obj, defaultCodes.join(","));
        compare(lists()[0].orderBy, undefined);
        verify(downloads().length >= 1, "the portfolio is downloaded again");
        compare(page._historyLoader.item, null, "the history table waits for its tab");
        tryVerify(function() { return usageTags().indexOf(34) >= 0; });
    }

    function test_each_showing_downloads_again() {
        go("/zixuanguliebiao?type=1");
        var before = downloads().length;
        go("/zixuanguliebiao?type=2");
        compare(page.title, "最近浏览");
        compare(downloads().length, before);
        go("/zixuanguliebiao?type=1");
        tryVerify(function() { return downloads().length === before + 1; });
        tryVerify(function() { return usageTags().indexOf(35) >= 0; });
    }

    function test_sorting_stops_dragging() {
        go("/zixuanguliebiao?type=1");
        var grid = page.currentTable.stockTable;
        var column = grid.columns[6];
        grid._headerClicked(column);
        verify(!page.currentTable.draggable);
        grid._headerClicked(column);
        grid._headerClicked(column);
        compare(grid.orderByColumn, null);
        verify(page.currentTable.draggable);
        compare(modelCodes(page.currentTable), defaultCodes);
    }

    function test_drags_move_portfolio_entries_data() {
        return [
            { tag: "onto the upper edge of the first row", src: 3, dest: 0, front: true,
              order: ["SH600000", "SH000001", "SZ399001", "SZ399006"] },
            { tag: "into the second row", src: 3, dest: 1, front: false,
              order: ["SH000001", "SZ399001", "SH600000", "SZ399006"] },
            { tag: "upper edge of a later row", src: 0, dest: 2, front: true,
              order: ["SZ399001", "SZ399006", "SH000001", "SH600000"] }
        ];
    }

    function test_drags_move_portfolio_entries(data) {
        go("/zixuanguliebiao?type=1");
        var table = page.currentTable;
        table.stockTable.stockDragSorted(defaultCodes[data.src], defaultCodes[data.dest],
                                         data.front);
        compare(page.zixuanReqObjs, data.order.join(","));
        compare(modelCodes(table), data.order, "shown at once in the new order");
        tryVerify(function() {
            return sentTo("/selfstocksync").some(function(p) {
                return p.type === "105" && p.objs === data.order.join(",");
            });
        }, 2000, "the new order is uploaded");
    }

    function test_header_set_per_tab() {
        UserService.isLevel2 = true;
        go("/zixuanguliebiao?type=1");
        window.requestActivate();
        tryCompare(window, "active", true);
        EventLoop.settle(testCase);
        page.currentTable.stockTable.forceActiveFocus();
        tryVerify(function() { return page.currentTable.stockTable.activeFocus; });
        page.currentTable.stockTable._headerClicked(page.currentTable.stockTable.columns[4]);
        keyClick(Qt.Key_F5);
        compare(page.tableHeaderType, 2);
        compare(page.currentTable.tableHeaderType, 2);
        compare(page.currentTable.stockTable.orderByColumn, null, "the new set starts unsorted");
        compare(findChild(page, "headerSwitch").text, "资金分析");
        go("/zixuanguliebiao?type=2");
        compare(page.currentTable.tableHeaderType, 1, "the set last chosen on that tab");
        go("/zixuanguliebiao?type=1");
        compare(page.currentTable.tableHeaderType, 2);
        page.setHeaderType(1);
        compare(page.__zxTableHeaderType, 1);
    }

    function test_side_bar_flag_per_tab() {
        go("/zixuanguliebiao?type=1");
        findChild(page, "sideBarToggle").clickTriggered();
        compare(page.currentTable.showRightSideBar, false);
        go("/zixuanguliebiao?type=2");
        compare(page.currentTable.showRightSideBar, true);
    }

    // The smallest window a user can drag to is 201 wide: the tabs give way, the header switch
    // and the side-bar toggle stay inside the page.
    function test_narrow_window_keeps_the_switch_and_toggle() {
        UserService.isLevel2 = true;
        window.width = 201;
        window.height = 401;
        go("/zixuanguliebiao?type=1");
        tryCompare(page, "width", 201);
        ["headerSwitch", "sideBarToggle"].forEach(function(name) {
            var item = findChild(page, name);
            var left = item.mapToItem(page, 0, 0).x;
            var right = item.mapToItem(page, item.width, 0).x;
            verify(item.visible && left >= 0 && right <= page.width,
                   name + " within the page: " + left + ".." + right);
        });
    }

    function test_history_tab_lists_the_newest_first() {
        var code = "SZ00" + (1000 + serial);
        HistoryUtil.add({ obj: code });
        go("/zixuanguliebiao?type=2");
        compare(page.currentTable.type, 2);
        compare(modelCodes(page.currentTable)[0], code);
        verify(!page.currentTable.draggable);
    }

    function test_tab_click_navigates() {
        go("/zixuanguliebiao?type=1");
        findChild(page, "historyTab").clickTriggered();
        tryCompare(page, "currentIndex", 1);
        compare(nav.historyList.get(nav.historyList.count - 1).url, "/zixuanguliebiao?type=2");
    }
}
