import QtQuick 2.9
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import ZudTest 1.0
import "qrc:/zud/core"
import "qrc:/zud/core/data"
import "qrc:/zud/util"
import "qrc:/zud/js/TableWorker.js" as TableWorker
import "../data/EndToEnd.js" as EndToEnd

// The quote grid in the program's own main window against the simulated market, after the paths
// that rebuild its rows or move its columns: scrolling sideways, a new login with the portfolio
// scrolled right and back, the rows reset while scrolled right, a selection paged down twice and
// cleared on the market list, and the first sorts by the last price. After each, every cell in
// view holds the text and colour that a fresh formatting of its own row's value of its own column
// gives, and the screen shows what the rows hold: a repaint of every row changes no pixel.
// Screenshots go to screenshots/ of this build folder.
TestCase {
    id: testCase
    name: "QuoteGridCells"
    when: windowShown

    TestScreenGrab { id: screen }

    property var login: null
    property var main: null
    property var nav: null

    // The portfolio: three indexes and the market's instruments among SH600000 to SH600099,
    // more rows than the window shows, so the grid has a vertical scroll bar.
    property var codes: []

    function part(name) {
        return findChild(main.contentItem, name);
    }

    function shot(name) {
        EndToEnd.freshFrame(testCase, main);
        verify(screen.saveScreen(name) !== "", "screenshot " + name);
    }

    function activateMain() {
        main.requestActivate();
        tryVerify(function() { return main.active; }, 20000);
    }

    function logIn() {
        login.userName = gateway.userName;
        login.password = gateway.password;
        login.login();
        tryCompare(login, "state", login.stateLogined, 30000);
        tryVerify(function() { return main.visible; }, 10000);
    }

    function quoted(grid) {
        return grid.showRowData.length > 0 && grid._showRowData.length === grid.showRowData.length
                && grid._showRowData.every(function(row) {
            return row.ZuiXinJia !== undefined && row.ZuoShou !== undefined;
        });
    }

    function portfolioGrid() {
        var page = nav.currentPage;
        tryVerify(function() { return page.currentTable && quoted(page.currentTable.stockTable); },
                  20000, "live portfolio rows");
        return page.currentTable.stockTable;
    }

    // The raw values a display row was made from: what the columns read, and the row's units.
    function valuesOf(shown, columns) {
        var values = { XiaoShuWei: shown.XiaoShuWei, ChengJiaoLiangDanWei: shown.ChengJiaoLiangDanWei,
                       _volumeUnit: shown._volumeUnit };
        for (var c = 0; c < columns.length; ++c)
            values[columns[c].field] = shown[columns[c].field];
        return values;
    }

    // What is wrong with the cells in view: a row that shows another instrument than the one at
    // its place, or a drawn cell whose text or colour is not its column's of a fresh formatting.
    // Colours judged against the previous update ("last") have no fresh value and are left out.
    function cellFaults(grid) {
        var faults = [];
        var raws = grid.showRowData;
        var columns = grid._columns;
        for (var r = 0; r < raws.length; ++r) {
            var item = grid._rowItems[r];
            var shown = item ? item._row : undefined;
            if (!shown || shown[grid.idField] !== raws[r][grid.idField]) {
                faults.push("row " + r + " does not show " + raws[r][grid.idField]);
                continue;
            }
            var fresh = TableWorker.formatData(valuesOf(shown, columns), null, columns, r);
            for (var i = 0; i < columns.length; ++i) {
                var place = grid._paintColumns[i];
                if (!place || !place.painted || !place.laidOut)
                    continue;
                var column = columns[i];
                var where = shown[grid.idField] + " " + column.field + ": ";
                var text = item.painter.textAt(i);
                if (text !== column.format(fresh))
                    faults.push(where + "\"" + text + "\" for \"" + column.format(fresh) + "\"");
                if (column.updownStyle && column.compareField === "last")
                    continue;
                var updown = fresh[column.field + "_updown"];
                var colour = !column.updownStyle ? column.textColor
                           : updown > 0 ? column.upColor
                           : updown < 0 ? column.downColor : column.normalColor;
                if (!Qt.colorEqual(item.painter.textColorAt(i), colour))
                    faults.push(where + "\"" + text + "\" in " + item.painter.textColorAt(i)
                                + " for " + colour);
            }
        }
        return faults;
    }

    // True when what the window draws of the grid is what a repaint of every row draws. No
    // formatting pass can run between the two grabs: each renders the scene at once. The repaint
    // mends what it finds, so it is looked at once.
    function drawnAsHeld(grid) {
        var before = grabImage(grid);
        for (var r = 0; r < grid._rowItems.length; ++r) {
            if (grid._rowItems[r])
                grid._rowItems[r].painter.update();
        }
        return before.equals(grabImage(grid));
    }

    // Waits until the cells in view hold their own texts and colours, as tryVerify does, and
    // fails with what they hold wrong when they do not come to that; then the screen must show
    // what they hold.
    function verifyCells(grid, what) {
        var faults = [];
        var right = function() {
            faults = cellFaults(grid);
            return faults.length === 0;
        };
        for (var waited = 0; !right() && waited < 15000; waited += 50)
            wait(50);
        compare(faults.slice(0, 10).join("; "), "", what);
        verify(drawnAsHeld(grid), what + ": the screen shows other pixels than the rows hold");
    }

    // Pages the grid right with clicks on the track of its horizontal scroll bar, a frame drawn
    // after each, as a user's clicks come.
    function scrollRight(grid) {
        for (var i = 0; i < 2; ++i) {
            var track = grid.mapToItem(main.contentItem, grid.width - 200, grid.height - 4);
            mouseClick(main.contentItem, track.x, track.y);
            EndToEnd.freshFrame(testCase, main);
        }
        verify(grid.offsetWidth > 0, "scrolled right");
    }

    function scrollLeft(grid) {
        var track = grid.mapToItem(main.contentItem, 30, grid.height - 4);
        while (grid.offsetWidth > 0) {
            mouseClick(main.contentItem, track.x, track.y);
            EndToEnd.freshFrame(testCase, main);
        }
    }

    function initTestCase() {
        gateway.revive();
        var component = Qt.createComponent("qrc:/zud/components/Login.qml");
        compare(component.status, Component.Ready, component.errorString());
        login = component.createObject(null, {});
        tryVerify(function() { return login.window !== null }, 20000);
        main = login.window;
        nav = main.navigator;
        logIn();
        var candidates = [];
        for (var code = 600000; code < 600100; ++code)
            candidates.push("SH" + code);
        var listed = null;
        DataChannel.query("/stkdata", { obj: candidates.join(","), field: ["ZhongWenJianCheng"] },
                          function(result) { listed = result; });
        tryVerify(function() { return listed !== null; }, 20000, "the market's instruments");
        verify(Array.isArray(listed) && listed.length > 40, "instruments of the market");
        codes = ["SH000001", "SZ399001", "SZ399006"].concat(listed.map(function(row) {
            return row.Obj;
        }));
        tryVerify(function() { return PortfolioUtil.remoteList !== null; }, 20000);
        PortfolioUtil.saveList(codes.map(function(c) { return { obj: c }; }));
        tryCompare(nav.currentPage, "zixuanReqObjs", codes.join(","), 20000);
        activateMain();
    }

    function cleanupTestCase() {
        main.visible = false;
        login.visible = false;
        DataChannel.closeChannel();
        tryVerify(function() { return DataChannel.state !== Channel.Connected; }, 10000);
    }

    function test_1_portfolio_scrolled_right() {
        var grid = portfolioGrid();
        verifyCells(grid, "portfolio");
        scrollRight(grid);
        verifyCells(grid, "portfolio scrolled right");
    }

    function test_2_new_login_with_the_portfolio_scrolled_right_and_back() {
        var grid = portfolioGrid();
        if (grid.offsetWidth === 0)
            scrollRight(grid);
        part("toolbar").myMenu.items[1].trigger();
        tryVerify(function() { return login.visible; }, 20000);
        login.logout();
        tryCompare(login, "state", login.stateNoLogin, 10000);
        // The market moved on while nobody was logged in.
        gateway.stepMarket(60);
        logIn();
        compare(nav.currentPage.path, "/zixuanguliebiao");
        activateMain();
        grid = portfolioGrid();
        verify(grid.offsetWidth > 0, "still scrolled right");
        verifyCells(grid, "portfolio after a new login, scrolled right");
        shot("grid-portfolio-second-login-right.png");
        scrollLeft(grid);
        verifyCells(grid, "portfolio after a new login, scrolled back");
        shot("grid-portfolio-second-login-back.png");
    }

    // As a list answer that holds fewer rows than fit comes before one with all of them: the
    // vertical scroll bar comes back with the second, and every row gets narrower as it takes
    // the cells of another instrument.
    function test_3_rows_reset_while_scrolled_right() {
        var grid = portfolioGrid();
        scrollRight(grid);
        var table = nav.currentPage.currentTable;
        verify(grid._verticalBarShown);
        grid.model = grid.model.slice(10, 10 + grid.showRowCount - 2);
        tryVerify(function() { return !grid._verticalBarShown && quoted(grid); }, 20000);
        EndToEnd.freshFrame(testCase, main);
        // Formatted at once, in the turn that lays the narrower rows out.
        grid.timer.interval = 1;
        table.updateModel();
        verify(grid._verticalBarShown);
        grid = portfolioGrid();
        verifyCells(grid, "portfolio rows set again while scrolled right");
        scrollLeft(grid);
        verifyCells(grid, "portfolio rows set again, scrolled back");
    }

    function marketGrid() {
        mouseClick(findChild(main.contentItem, "navigatorButton1"));
        tryVerify(function() { return nav.currentPage.path === "/hushenliebiao"; }, 20000);
        var table = nav.currentPage.currentTableLoader.item;
        tryVerify(function() { return table && quoted(table.stockTable); }, 20000,
                  "live market rows");
        return table.stockTable;
    }

    function test_4_market_list_selection_paged_down_twice_and_cleared() {
        activateMain();
        var grid = marketGrid();
        verifyCells(grid, "market list");
        mouseClick(grid.tableBody, 150, grid.minimumRowHeight * 2.5);
        compare(grid.selectedIds.length, 1);
        verify(grid.activeFocus, "the grid takes the keys");
        var start = grid.startIndex;
        keyClick(Qt.Key_PageDown);
        EndToEnd.freshFrame(testCase, main);
        keyClick(Qt.Key_PageDown);
        tryCompare(grid, "startIndex", start + 2 * grid._showRowCount, 20000);
        keyClick(Qt.Key_Escape);
        compare(grid.selectedIds.length, 0);
        verifyCells(grid, "market list after selection, two pages down and Escape");
        shot("grid-market-paged-down.png");
    }

    // The first sort by 最新 brings rows whose codes were never quoted: their first values come
    // from the list alone, their previous close only with the quotes.
    function test_5_first_sorts_by_the_last_price() {
        var grid = nav.currentPage.currentTableLoader.item.stockTable;
        var position = -1;
        for (var i = 0; i < grid._columns.length; ++i) {
            if (grid._columns[i].field === "ZuiXinJia")
                position = i;
        }
        verify(position >= 0);
        var price = grid._columns[position];
        var clickHeader = function() {
            var place = grid._paintColumns[position];
            mouseClick(grid.tableHeader, place.x + place.width / 2, grid.tableHeaderHeight / 2);
        };
        // The rows in view in the order of the sort, quoted.
        var sorted = function(desc) {
            var rows = grid._showRowData;
            for (var r = 1; r < rows.length; ++r) {
                if (desc ? rows[r].ZuiXinJia > rows[r - 1].ZuiXinJia
                         : rows[r].ZuiXinJia < rows[r - 1].ZuiXinJia)
                    return false;
            }
            return quoted(grid);
        };
        clickHeader();
        compare(grid.orderByColumn, price);
        verify(price.desc);
        tryVerify(function() { return sorted(true); }, 20000, "rows by price, descending");
        verifyCells(grid, "sorted by the last price, descending");
        clickHeader();
        verify(!price.desc);
        tryVerify(function() { return sorted(false); }, 20000, "rows by price, ascending");
        verifyCells(grid, "sorted by the last price, ascending");
    }

    // As the rows that a new order brings come: first as the list gives them, with their last
    // price alone, then over their quotes. Prices below the previous close are falling, whatever
    // the row showed before.
    function test_6_prices_first_from_the_list_then_with_their_quotes() {
        var table = nav.currentPage.currentTableLoader.item;
        var grid = table.stockTable;
        tryVerify(function() { return quoted(grid); }, 20000);
        var quotes = grid.showRowData.map(function(row) { return Object.getPrototypeOf(row); });
        verify(quotes.some(function(quote) { return quote.ZuiXinJia < quote.ZuoShou; }),
               "falling prices in view");
        var model = grid.model.slice();
        var rows = quotes.map(function(quote, i) {
            return Object.create({ Obj: quote.Obj, ZuiXinJia: quote.ZuiXinJia },
                                 { XuHao: { value: grid.startIndex + i + 1, enumerable: true } });
        });
        for (var i = 0; i < rows.length; ++i)
            model[grid.startIndex + i] = rows[i];
        // The table puts rows over the quotes that come in, maybe before the grid formats them:
        // a reply still on its way from the sorts before would end the list's state before a
        // loaded machine draws it, so the table holds the rows apart until the grid has.
        var positions = table._positions;
        table._positions = {};
        var listShown = false;
        var note = function() {
            listShown = listShown || grid._showRowData.some(function(row) {
                return row.ZuoShou === undefined;
            });
        };
        grid._showRowDataChanged.connect(note);
        try {
            grid.timer.interval = 1;
            grid.model = model;
            tryVerify(function() { return listShown; }, 10000, "the list's rows shown");
        } finally {
            grid._showRowDataChanged.disconnect(note);
            table._positions = positions;
        }
        EndToEnd.freshFrame(testCase, main);
        rows.forEach(function(row, r) { Object.setPrototypeOf(row, quotes[r]); });
        grid.refresh();
        verifyCells(grid, "prices from the list, then with their quotes");
    }
}
