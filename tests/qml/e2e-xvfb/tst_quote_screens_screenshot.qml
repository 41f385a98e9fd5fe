import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core"
import "qrc:/zud/core/data"
import "qrc:/zud/util"
import "../data/EndToEnd.js" as EndToEnd

// The market list and portfolio pages on a real screen against the simulated market, saved as
// quote-*.png in the test's build folder, with the row backgrounds and the flashes of rising and
// falling prices read back from the pixels.
TestCase {
    id: testCase
    name: "QuoteScreensScreenshot"
    when: windowShown

    Window {
        id: window
        width: 1400
        height: 700
        visible: true
        PageNavigator { id: nav; anchors.fill: parent }
    }

    readonly property var defaultCodes: ["SH000001", "SZ399001", "SZ399006", "SH600000"]

    function initTestCase() {
        gateway.revive();
        var logins = [];
        UserService.login(gateway.userName, gateway.password, false, function(result) {
            logins.push(result);
        });
        tryVerify(function() { return logins.length === 1; }, 20000, "login answered");
        DataChannel.openChannel();
        tryCompare(DataChannel, "state", Channel.Connected, 20000);
        ApplicationContext.pageNavigator = nav;
        // The download after login comes first, or it would replace the list saved here.
        PortfolioUtil.requestRemoteList();
        tryVerify(function() { return PortfolioUtil.remoteList !== null; }, 20000);
        PortfolioUtil.saveList(defaultCodes.map(function(c) { return { obj: c }; }));
        ["SH600000", "SZ399006", "SH000001"].forEach(function(c) { HistoryUtil.add({ obj: c }); });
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

    function quoted(grid) {
        return grid._showRowData.length > 0 && grid._showRowData.every(function(row) {
            return row.ZuiXinJia !== undefined;
        });
    }

    // True iff every shown row has the cell text pattern matches in each column of fields.
    function cellsShow(grid, fields, pattern) {
        var rows = grid._showRowData;
        if (rows.length === 0)
            return false;
        var columns = grid._columns.filter(function(c) { return fields.indexOf(c.field) >= 0; });
        if (columns.length !== fields.length)
            return false;
        for (var r = 0; r < rows.length && r < grid.showRowCount; ++r) {
            for (var c = 0; c < columns.length; ++c) {
                if (!pattern.test(columns[c].format(rows[r])))
                    return false;
            }
        }
        return true;
    }

    readonly property var number: /^-?[0-9]+(\.[0-9]+)?$/

    function save(name) {
        EndToEnd.freshFrame(testCase, window);
        var saved = false;
        window.contentItem.grabToImage(function(result) { saved = result.saveToFile(name); });
        tryVerify(function() { return saved; }, 20000, name + " saved");
    }

    function near(colour, expected, tolerance) {
        var a = Qt.lighter(colour, 1);
        var b = Qt.lighter(expected, 1);
        var t = (tolerance || 3) / 255;
        return Math.abs(a.r - b.r) <= t && Math.abs(a.g - b.g) <= t && Math.abs(a.b - b.b) <= t;
    }

    // The x of a column's left edge in the grid, the fixed columns first.
    function columnX(grid, field) {
        var x = 0;
        var fixed = grid._columns.filter(function(c) { return c.fixed && c.visible; });
        var scrolling = grid._columns.filter(function(c) { return !c.fixed && c.visible; });
        var ordered = fixed.concat(scrolling);
        for (var i = 0; i < ordered.length; ++i) {
            if (ordered[i].field === field)
                return x;
            x += grid._cellWidth(ordered[i]);
        }
        return -1;
    }

    // The colour on screen at a point of item.
    function pixel(item, x, y) {
        var point = item.mapToItem(window.contentItem, x, y);
        return grabImage(window.contentItem).pixel(Math.round(point.x), Math.round(point.y));
    }

    // The row painters below item, whose fades a test may hold.
    function rowPainters(item, found) {
        if (item.fadingCount !== undefined && item.fadeInterval !== undefined)
            found.push(item);
        for (var i = 0; i < item.children.length; ++i)
            rowPainters(item.children[i], found);
        return found;
    }

    function rowY(grid, row) {
        return grid.tableHeaderHeight + row * grid.minimumRowHeight + grid.minimumRowHeight / 2;
    }

    function test_1_basic_table_flashes_and_row_backgrounds() {
        var page = go("/hushenliebiao?market=60", "/hushenliebiao");
        var grid = page.currentTableLoader.item.stockTable;
        tryVerify(function() { return quoted(grid); }, 20000);
        tryVerify(function() { return cellsShow(grid, ["HangYe"], /行业$/); }, 20000,
                  "every share's industry");
        save("quote-basic.png");

        var priceX = columnX(grid, "ZuiXinJia") + 3;
        var seen = {};
        // Looks at the flashing price cells in view; true once a rise and a fall were seen.
        var look = function() {
            var rows = grid._showRowData;
            for (var r = 0; r < grid.showRowCount && r < rows.length; ++r) {
                var h = rows[r].ZuiXinJia_highlight;
                if ((h !== 1 && h !== -1) || seen[h])
                    continue;
                var colour = pixel(grid, priceX, rowY(grid, r));
                var c = Qt.lighter(colour, 1);
                if (h === 1)
                    verify(c.r > c.g + 0.05, "a rise flashes red: " + colour);
                else
                    verify(c.g > c.r + 0.05, "a fall flashes green: " + colour);
                seen[h] = true;
            }
            return !!(seen[1] && seen[-1]);
        };
        // The flashes' fades stand still while the test looks, so every look sees a flash as the
        // push left it, however slow the machine.
        var painters = rowPainters(grid, []);
        verify(painters.length > 0, "rows drawn by the row painter");
        painters.forEach(function(painter) { painter.fadeInterval = 3600000; });
        try {
            for (var step = 0; step < 40 && !look(); ++step) {
                gateway.stepMarket(3);
                gateway.pushMarketNow();
                // The pushes travel ahead of the marker's answer on the same connection.
                EndToEnd.roundTrip(testCase, DataChannel);
            }
            // The grid formats what the pushes brought on its own timer.
            tryVerify(look, 20000, "a rising and a falling flash were seen");
        } finally {
            painters.forEach(function(painter) { painter.fadeInterval = 62; });
        }

        var nameX = columnX(grid, "ZhongWenJianCheng") + 2;
        mouseMove(grid, nameX, rowY(grid, 2));
        tryVerify(function() {
            return near(pixel(grid, nameX, rowY(grid, 2)), "#ecf2ff");
        }, 10000, "hovered row");
        page.rightSideBarVisible = false;
        grid.selectedIds = [grid.model[1].Obj];
        tryVerify(function() {
            return near(pixel(grid, nameX, rowY(grid, 1)), "#d0e1f1");
        }, 10000, "selected row");
        page.rightSideBarVisible = true;
        grid.selectedIds = [];
    }

    function test_2_fund_flow_table() {
        var page = go("/hushenliebiao?market=61", "/hushenliebiao");
        page.tableHeaderType = 2;
        var grid = page.currentTableLoader.item.stockTable;
        compare(grid.tableHeaderHeight, 40);
        tryVerify(function() { return quoted(grid); }, 20000);
        // Every fund-flow column shows a number in every row, sorted by the day's DDX.
        var flow = ["DDXJinRi", "DDYJinRi", "DDZJinRi", "DDX5Ri", "DDY5Ri", "DDX60Ri", "DDY60Ri",
                    "DDXPiaoHongTianShu10", "DDXLianXuPiaoHongTianShu", "MaiRuTeDaDanBiLi",
                    "MaiChuTeDaDanBiLi", "MaiRuDaDanBiLi", "MaiChuDaDanBiLi"];
        tryVerify(function() { return cellsShow(grid, flow, number); }, 30000,
                  "fund-flow numbers");
        compare(grid.orderByColumn.field, "DDXJinRi");
        // The market moves every second: rows cached from an earlier instant give way to the
        // order's own instant once every subscription has answered at one.
        gateway.pushMarketNow();
        tryVerify(function() {
            var rows = grid._showRowData;
            return rows.length > 0 && rows[0].DDXJinRi >= rows[rows.length - 1].DDXJinRi;
        }, 20000, "descending by DDX");
        save("quote-fund-flow.png");
        page.tableHeaderType = 1;
    }

    function test_3_expanded_plate() {
        var page = go("/hushenliebiao?market=31", "/hushenliebiao");
        var table = page.currentTableLoader.item;
        var grid = table.stockTable;
        tryVerify(function() { return grid.model.length > 3; }, 20000);
        var plates = grid.model.length;
        table.toggleExtend(grid.model[1].Obj);
        tryVerify(function() { return grid.model.length > plates && quoted(grid); }, 20000);
        var nameX = columnX(grid, "ZhongWenJianCheng") + 2;
        mouseMove(grid, nameX, rowY(grid, 0));
        tryVerify(function() {
            return near(pixel(grid, nameX, rowY(grid, 2)), "#e6f0ff");
        }, 10000, "member row");
        save("quote-plate-expanded.png");
    }

    function test_4_common_indexes_and_a_fund_market() {
        var page = go("/hushenliebiao?market=CYINX", "/hushenliebiao");
        var grid = page.currentTableLoader.item.stockTable;
        tryVerify(function() { return quoted(grid); }, 20000);
        tryVerify(function() {
            return cellsShow(grid, ["DangZhouZhangFu", "DangYueZhangFu", "DangNianZhangFu"],
                             number);
        }, 20000, "week, month and year changes");
        save("quote-common-indexes.png");
        page = go("/hushenliebiao?market=LofFund", "/hushenliebiao");
        grid = page.currentTableLoader.item.stockTable;
        tryVerify(function() { return quoted(grid); }, 20000);
        save("quote-fund-market.png");
    }

    function test_5_selected_row_with_its_side_bar() {
        var page = go("/hushenliebiao?market=60", "/hushenliebiao");
        var table = page.currentTableLoader.item;
        tryVerify(function() { return quoted(table.stockTable); }, 20000);
        table.stockTable.selectedIds = [table.stockTable.model[0].Obj];
        tryVerify(function() { return table.stockTable.width < window.width - 200; }, 20000,
                  "the side bar takes its place");
        save("quote-side-bar.png");
        table.stockTable.selectedIds = [];
    }

    function test_6_portfolio_tabs() {
        var page = go("/zixuanguliebiao?type=1", "/zixuanguliebiao");
        tryVerify(function() { return page.currentTable && quoted(page.currentTable.stockTable); },
                  20000);
        save("quote-portfolio.png");
        page = go("/zixuanguliebiao?type=2", "/zixuanguliebiao");
        tryVerify(function() { return page.currentTable && quoted(page.currentTable.stockTable); },
                  20000);
        save("quote-history.png");
    }
}
