import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Grid 1.0
import "qrc:/zud/controls"
import "../shared/EventLoop.js" as EventLoop

// The quote grid driven as a user drives it: columns and requested fields, virtual rows, the sort
// cycle, selection by mouse and keys, row and header drags, sideways scrolling by columns and the
// back-off of the formatting timer.
TestCase {
    id: testCase
    name: "StockTable"
    when: windowShown

    function quotes(count) {
        var rows = [];
        for (var i = 0; i < count; ++i)
            rows.push({ Obj: "SH" + (600000 + i), ZhongWenJianCheng: "股票" + i,
                        ZuiXinJia: 10 + i / 100, ZuoShou: 10, ZhangFu: i / 1000, XiaoShuWei: 2 });
        return rows;
    }

    function countItems(item) {
        var n = 1;
        for (var i = 0; i < item.children.length; ++i)
            n += countItems(item.children[i]);
        return n;
    }

    Window {
        id: window
        width: 700
        height: 400
        visible: true

        StockTable {
            id: grid
            width: 400
            // header 30 + ten rows of 30 + the horizontal bar
            height: 30 + 300 + theme.tableScrollbarSize
            columns: [
                StockTableColumn { id: codeColumn; field: "Obj"; title: "代码"; fixed: true;
                                   orderByFieldName: "JiaoYiDaiMa" },
                StockTableColumn { id: nameColumn; field: "ZhongWenJianCheng"; title: "名称";
                                   sortable: false },
                StockTableColumn { id: priceColumn; field: "ZuiXinJia"; title: "最新";
                                   updownStyle: true; compareField: "ZuoShou";
                                   highlightPolicy: "updown" },
                StockTableColumn { id: rateColumn; field: "ZhangFu"; title: "涨幅"; unit: "%";
                                   updownStyle: true },
                StockTableColumn { id: hiddenColumn; field: "LiangBi"; visible: false },
                StockTableColumn { id: localColumn; field: "XuHao"; request: false },
                StockTableColumn { id: wideColumn; field: "ChengJiaoE"; width: 150 }
            ]
        }

        StockTable {
            id: narrow
            x: 420
            width: 280
            height: 200
            columns: [
                StockTableColumn { field: "Obj" },
                StockTableColumn { field: "ZuiXinJia" }
            ]
        }
    }

    // A screen's own cell: it reads the cell's context and takes its own clicks.
    property var cellClicks: []
    property var cellTexts: []
    StockTableColumn {
        id: expanderColumn
        field: "ZhongWenJianCheng"
        _tableCellComponent: Component {
            MouseArea {
                anchors.fill: parent
                Text {
                    text: field + ":" + rowId + ":" + rowIndex + "_" + columnIndex
                    onTextChanged: testCase.cellTexts.push(text)
                    Component.onCompleted: testCase.cellTexts.push(text)
                }
                onClicked: testCase.cellClicks.push(rowId)
            }
        }
    }

    SignalSpy { id: dragSpy; target: grid; signalName: "stockDragSorted" }
    SignalSpy { id: clickSpy; target: grid; signalName: "clicked" }

    // Painters whose fades a test holds; their own pace comes back after the test.
    property var heldPainters: []

    function cleanup() {
        heldPainters.forEach(function (painter) { painter.fadeInterval = 62 });
        heldPainters = [];
    }

    function init() {
        grid.model = quotes(100);
        grid.selectedIds = [];
        grid.draggable = false;
        grid.orderByColumn = null;
        grid.toTop();
        grid.toLeft();
        dragSpy.clear();
        clickSpy.clear();
        tryVerify(function () { return grid._showRowData.length === 11 && !grid.timer.running; });
        grid.timer.interval = 1;
    }

    // Keys go to the focus window: the grid's window must be it.
    function activate() {
        window.raise();
        window.requestActivate();
        tryCompare(window, "active", true);
        EventLoop.settle(testCase);
        grid.forceActiveFocus();
        tryVerify(function() { return grid.activeFocus });
    }

    function rowPoint(row) {
        return { x: 200, y: 30 + row * 30 + 10 };
    }

    function test_request_fields_and_offsets() {
        compare(grid.requestFields, ["Obj", "ZhongWenJianCheng", "ZuiXinJia", "ZhangFu", "LiangBi",
                                     "ChengJiaoE"]);
        compare(codeColumn._offsetWidth, 9999);
        compare(nameColumn._offsetWidth, 90);
        compare(priceColumn._offsetWidth, 180);
        compare(hiddenColumn._offsetWidth, -1);
        compare(wideColumn._offsetWidth, 90 * 4 + 150);
        compare(grid.contentWidth, 90 * 5 + 150 + 100);
        verify(!grid.fillWidth);
        compare(grid.tableHeaderHeight, 30);
    }

    function test_columns_assigned_later_settle_after_a_ms() {
        var before = narrow.requestFields;
        narrow.columns = [codeColumn];
        compare(narrow.requestFields, before, "not yet");
        tryCompare(narrow, "requestFields", ["Obj"]);
    }

    function test_narrow_columns_fill_the_width() {
        narrow.model = quotes(3);
        verify(narrow.fillWidth);
        compare(narrow.contentWidth, 90 * narrow.columns.length + 100);
        verify(narrow._stretch > 1);
    }

    function test_virtual_rows() {
        compare(grid.showRowCount, 10);
        compare(grid.showRowData.length, 11);
        grid.positionRow(50);
        compare(grid.startIndex, 50);
        compare(grid.showRowData[0].Obj, "SH600050");
        grid.positionRow(1000);
        compare(grid.startIndex, 90);
        grid.model = [];
        compare(grid.startIndex, 0);
        compare(grid.showRowData.length, 0);
    }

    // The grid has formatted what it shows.
    function waitUntilFormatted() {
        tryVerify(function() { return !grid._dirty && !grid.timer.running }, 10000);
    }

    function test_item_count_depends_only_on_size() {
        waitUntilFormatted();
        var withHundred = countItems(grid);
        grid.model = quotes(10000);
        grid.positionRow(5000);
        waitUntilFormatted();
        compare(countItems(grid), withHundred);
    }

    function test_sort_cycle() {
        var header = grid.tableHeader;
        var priceX = 90 + 90 + 45;
        mouseClick(header, priceX, 15);
        compare(grid.orderByColumn, priceColumn);
        verify(priceColumn.desc && priceColumn.isOrderByColumn);
        mouseClick(header, priceX, 15);
        compare(grid.orderByColumn, priceColumn);
        verify(!priceColumn.desc);
        mouseClick(header, priceX, 15);
        compare(grid.orderByColumn, null);
        verify(priceColumn.desc && !priceColumn.isOrderByColumn);
        mouseClick(header, priceX, 15);
        compare(grid.orderByColumn, priceColumn);
        verify(priceColumn.desc);
    }

    function test_header_click_scrolls_to_the_top_and_resets_the_interval() {
        grid.positionRow(30);
        grid.timer.interval = 500;
        mouseClick(grid.tableHeader, 90 + 45, 15);
        compare(grid.orderByColumn, null, "the name column does not sort");
        compare(grid.startIndex, 0);
        grid.positionRow(30);
        tryVerify(function () { return !grid.timer.running; });
        grid.timer.interval = 500;
        mouseClick(grid.tableHeader, 90 + 90 + 45, 15);
        verify(grid.timer.interval <= 51);
    }

    function test_selection_by_mouse() {
        var p = rowPoint(2);
        mouseClick(grid, p.x, p.y);
        compare(grid.selectedIds, ["SH600002"]);
        compare(clickSpy.count, 1);
        compare(grid.currentRowData.Obj, "SH600002");
        p = rowPoint(5);
        mouseClick(grid, p.x, p.y, Qt.LeftButton, Qt.ControlModifier);
        compare(grid.selectedIds, ["SH600002", "SH600005"]);
        mouseClick(grid, p.x, p.y, Qt.LeftButton, Qt.ControlModifier);
        compare(grid.selectedIds, ["SH600002"]);
        p = rowPoint(4);
        mouseClick(grid, p.x, p.y, Qt.LeftButton, Qt.ShiftModifier);
        compare(grid.selectedIds, ["SH600002", "SH600003", "SH600004"]);
        p = rowPoint(3);
        mouseClick(grid, p.x, p.y, Qt.RightButton);
        compare(grid.selectedIds, ["SH600002", "SH600003", "SH600004"], "right click keeps");
        grid.positionRow(40);
        p = rowPoint(1);
        mouseClick(grid, p.x, p.y, Qt.LeftButton, Qt.ShiftModifier);
        compare(grid.selectedIds, ["SH600041"], "anchor out of view");
        p = rowPoint(12);
        mouseClick(grid, p.x, 30 + 300 + 5);
        compare(grid.selectedIds, ["SH600041"]);
    }

    function test_accepted_click_suppresses_selection() {
        var handler = function (mouse, row) { mouse.accepted = true; };
        grid.clicked.connect(handler);
        var p = rowPoint(1);
        mouseClick(grid, p.x, p.y);
        grid.clicked.disconnect(handler);
        compare(grid.selectedIds, []);
    }

    function test_keys() {
        activate();
        keyClick(Qt.Key_Down);
        compare(grid.startIndex, 1, "nothing selected: the view moves");
        grid.toTop();
        grid.selectedIds = ["SH600003"];
        keyClick(Qt.Key_Down);
        compare(grid.selectedIds, ["SH600004"]);
        keyClick(Qt.Key_Up);
        compare(grid.selectedIds, ["SH600003"]);
        grid.selectedIds = ["SH600009"];
        keyClick(Qt.Key_Down);
        compare(grid.startIndex, 1, "the last whole row scrolls");
        compare(grid.selectedIds, ["SH600010"], "the next row at the same place");
        grid.selectedIds = ["SH600001"];
        keyClick(Qt.Key_Up);
        compare(grid.startIndex, 0);
        compare(grid.selectedIds, ["SH600000"]);
        keyClick(Qt.Key_PageDown);
        compare(grid.startIndex, 11);
        keyClick(Qt.Key_PageUp);
        compare(grid.startIndex, 0);
        keyClick(Qt.Key_Escape);
        compare(grid.selectedIds, []);
    }

    function test_columns_scroll_whole() {
        activate();
        compare(grid.showColumns[0], nameColumn);
        keyClick(Qt.Key_Right);
        compare(grid.offsetWidth, 150 + 5, "the right neighbour's width and 5");
        verify(grid.showColumns.indexOf(nameColumn) < 0, "passed on the left, gone");
        verify(codeColumn._isVisible(grid._areaWidth, grid.offsetWidth), "fixed stays");
        compare(grid.leftColumn, nameColumn);
        keyClick(Qt.Key_Left);
        compare(grid.offsetWidth, 155 - 95, "the left neighbour's width and 5");
        compare(grid.leftColumn, null);
        keyClick(Qt.Key_Left);
        compare(grid.offsetWidth, 60, "no column on the left: nothing moves");
        grid.toLeft();
        compare(grid.offsetWidth, 0);
    }

    function test_wheel_scrolls_rows() {
        var p = rowPoint(3);
        mouseWheel(grid, p.x, p.y, 0, -120);
        compare(grid.startIndex, 1);
        mouseWheel(grid, p.x, p.y, 0, 240);
        compare(grid.startIndex, 0);
    }

    function test_row_drag() {
        grid.draggable = true;
        var from = rowPoint(0);
        mousePress(grid, from.x, from.y);
        mouseMove(grid, from.x, from.y + 20);
        mouseMove(grid, from.x, 30 + 2 * 30 + 1);
        mouseRelease(grid, from.x, 30 + 2 * 30 + 1);
        compare(dragSpy.count, 1);
        compare(dragSpy.signalArguments[0][0], "SH600000");
        compare(dragSpy.signalArguments[0][1], "SH600002");
        compare(dragSpy.signalArguments[0][2], true);
        mousePress(grid, from.x, from.y);
        mouseMove(grid, from.x, 30 + 2 * 30 + 15);
        mouseRelease(grid, from.x, 30 + 2 * 30 + 15);
        compare(dragSpy.signalArguments[1][2], false);
        mousePress(grid, from.x, from.y);
        mouseMove(grid, from.x, from.y + 5);
        mouseRelease(grid, from.x, from.y + 5);
        compare(dragSpy.count, 2, "own row changes nothing");
    }

    function test_header_drag_target_and_drop() {
        compare(grid._dragTarget(2, 100), 3);
        compare(grid._dragTarget(2, 50), -1, "over itself");
        compare(grid._dragTarget(2, -10), 1);
        compare(grid._dragTarget(1, -10), -1, "a fixed column is no target");
        grid.dragIndex = 3;
        grid.targetIndex = 1;
        grid._dropHeader();
        compare(grid._columns.indexOf(rateColumn), 1);
        compare(grid._columns.indexOf(nameColumn), 2);
        compare(grid.requestFields[1], "ZhongWenJianCheng", "requested order unchanged");
        var copy = [];
        for (var i = 0; i < grid.columns.length; ++i)
            copy.push(grid.columns[i]);
        grid.columns = copy;
        tryVerify(function () { return grid._columns[1] === nameColumn; });
    }

    function test_header_drag_by_mouse() {
        var header = grid.tableHeader;
        // The 涨幅 header dragged left onto 最新 goes before it.
        mousePress(header, 90 * 3 + 45, 15);
        mouseMove(header, 90 * 3 + 30, 15);
        mouseMove(header, 90 * 2 + 60, 15);
        compare(grid.dragIndex, 3);
        compare(grid.targetIndex, 2);
        mouseRelease(header, 90 * 2 + 60, 15);
        compare(grid._columns.indexOf(rateColumn), 2);
        compare(grid._columns.indexOf(priceColumn), 3);
        compare(grid.orderByColumn, null, "a drag is no click");
        compare(grid.dragIndex, -1);
        // The fixed code column is not draggable: nothing moves.
        mousePress(header, 45, 15);
        mouseMove(header, 100, 15);
        mouseMove(header, 200, 15);
        mouseRelease(header, 200, 15);
        compare(grid._columns.indexOf(codeColumn), 0);
        compare(grid.orderByColumn, null);
        grid._columns = [codeColumn, nameColumn, priceColumn, rateColumn, hiddenColumn,
                         localColumn, wideColumn];
    }

    function test_group_band_and_header_height() {
        priceColumn.groupTitle = "行情";
        rateColumn.groupTitle = "行情";
        rateColumn.height = 40;
        compare(grid.tableHeaderHeight, 40);
        verify(!rateColumn.draggable, "grouped columns stay in place");
        // The band over the group ends at its last column and spans the group's cells.
        var price = grid._columns.indexOf(priceColumn);
        var rate = grid._columns.indexOf(rateColumn);
        compare(rate, price + 1);
        var band = findChild(grid, "groupBand" + rate);
        verify(band.visible);
        compare(band.width, grid._cellWidth(priceColumn) + grid._cellWidth(rateColumn) - 2);
        compare(findChild(grid, "groupBand" + price).width, grid._cellWidth(priceColumn) - 1);
        verify(!findChild(grid, "groupBand0").visible, "no band without a group");
        rateColumn.height = 30;
        priceColumn.groupTitle = "";
        rateColumn.groupTitle = "";
        verify(rateColumn.draggable);
    }

    function test_auto_row_height_fills_the_body() {
        grid.autoRowHeight = true;
        compare(grid._showRowCount, grid.showRowCount);
        grid.minimumRowHeight = 28;
        compare(grid.showRowCount, Math.floor(300 / 28));
        tryVerify(function () { return grid.showRowData.length === grid.showRowCount; });
        fuzzyCompare(grid._rowHeight, 300 / grid.showRowCount, 1e-9);
        grid.minimumRowHeight = 30;
        grid.autoRowHeight = false;
    }

    function test_cells_of_the_screens_get_their_context_and_clicks() {
        narrow.columns = [expanderColumn];
        narrow.model = quotes(3);
        tryVerify(function () { return narrow._showRowData.length === 3; });
        tryVerify(function () {
            return cellTexts.indexOf("ZhongWenJianCheng:SH600002:2_0") >= 0;
        }, 10000, cellTexts.join(" "));
        cellClicks = [];
        mouseClick(narrow, 20, narrow.tableHeaderHeight + 30 + 10);
        compare(cellClicks, ["SH600001"]);
        compare(narrow.selectedIds, [], "the cell took the press");
    }

    function test_resize_by_the_splitter() {
        var header = grid.tableHeader;
        var edge = 90 + 90 - 2;
        mousePress(header, edge, 10);
        mouseMove(header, edge + 10, 10);
        mouseMove(header, edge + 30, 10);
        mouseRelease(header, edge + 30, 10);
        verify(nameColumn.width > 90);
        nameColumn.width = 90;
        grid._columns = grid._columns.slice();
    }

    StockTableCells { id: cells }
    StockTableColumn { id: plainColumn; field: "ZuiXinJia" }
    StockTableColumn { id: ownColumn; field: "ZuiXinJia"; function format(rowData) { return "x"; } }
    Component { id: ownColumnType; StockTableColumn { function format(rowData) { return "y"; } } }
    QtObject { id: noColumn }

    // Only a column whose type redefines format is asked for its text; the grid reads the entries
    // of the others itself.
    function test_columns_with_a_format_of_their_own() {
        var derived = createTemporaryObject(ownColumnType, testCase);
        var cases = [[plainColumn, false], [codeColumn, false], [ownColumn, true],
                     [derived, true], [noColumn, false], [null, false]];
        for (var i = 0; i < cases.length; ++i)
            compare(cells.overridesFormat(cases[i][0]), cases[i][1], "case " + i);
    }

    function test_formatting_backs_off_while_streaming() {
        var intervals = [];
        for (var pass = 0; pass < 4; ++pass) {
            var rows = quotes(100);
            rows[0].ZuiXinJia = 11 + pass;
            grid.model = rows;
            tryVerify(function () { return !grid._dirty; }, 10000);
            intervals.push(grid.timer.interval);
            tryVerify(function () { return !grid.timer.running; }, 10000);
        }
        compare(intervals, [51, 101, 151, 201]);
        grid.positionRow(1);
        compare(grid.timer.interval, 1, "a scroll is shown at once");
    }

    function test_hidden_grid_only_marks_dirty() {
        grid.visible = false;
        grid.model = quotes(5);
        verify(grid._dirty);
        verify(!grid.timer.running);
        grid.visible = true;
        verify(!grid.timer.running, "showing does not start it");
        grid.model = quotes(6);
        tryVerify(function () { return grid._showRowData.length === 6; });
    }

    function test_cell_flashes_and_resets_the_entry() {
        var rows = quotes(100);
        rows[0].ZuiXinJia = 10.5;
        grid.model = rows;
        tryVerify(function () { return grid._showRowData[0].ZuiXinJia_highlight === 1; });
        var row0 = grid._showRowData[0];
        tryVerify(function () { return row0.ZuiXinJia_highlight === 0; }, 10000,
                  "the fade's end clears the highlight entry");
    }

    // The painter that draws the default cells of the row at rowIndex in view.
    function painterOf(rowIndex) {
        var slots = grid.tableBody.children;
        for (var i = 0; i < slots.length; ++i) {
            if (slots[i].rowIndex !== rowIndex || !slots[i].item)
                continue;
            var parts = slots[i].item.children;
            for (var k = 0; k < parts.length; ++k) {
                if (parts[k].flashOpacityAt !== undefined)
                    return parts[k];
            }
        }
        return null;
    }

    // A first pass, then one in which the first row's price rose to price: the row flashes.
    // Its fade stands still until the test steps it with tick(): set in the same turn as the
    // flash, before the fade's timer can take a step.
    function flashFirstRow(price) {
        var rows = quotes(100);
        rows[0].ZuiXinJia = price;
        grid.model = rows;
        grid._format();
        compare(grid._showRowData[0].ZuiXinJia_highlight, 1);
        var painter = painterOf(0);
        if (heldPainters.indexOf(painter) < 0) {
            compare(painter.fadeInterval, 62, "a step every 62 ms");
            painter.fadeInterval = 3600000;
            heldPainters.push(painter);
        }
        return painter;
    }

    readonly property int pricePosition: 2

    HighlightAnimation { id: referenceFade }

    function test_painted_texts_are_the_columns_formats() {
        var painter = painterOf(3);
        verify(painter !== null);
        var row = grid._showRowData[3];
        compare(painter.textAt(0), "SH600003");
        compare(painter.textAt(pricePosition), priceColumn.format(row));
        compare(painter.textAt(3), rateColumn.format(row));
        compare(painter.textAt(3), "0.30%");
        compare(painter.textAt(4), "", "a hidden column is not drawn");
        compare(painter.textAt(6), "", "a column beyond the right edge is not drawn");
        grid.nextColumn();
        grid.nextColumn();
        tryVerify(function () { return wideColumn._isVisible(grid._areaWidth, grid.offsetWidth); });
        compare(painter.textAt(6), "--", "drawn once scrolled into view");
        grid.toLeft();
    }

    function test_painted_flash_fades_as_the_highlight_animation() {
        var painter = flashFirstRow(10.5);
        var row = grid._showRowData[0];
        compare(painter.highlightAt(pricePosition), 1);
        compare(painter.flashOpacityAt(pricePosition), 1);
        // Each step sits on the highlight animation's curve.
        var step = 62 / 1000;
        for (var k = 1; 1 - k * step > 1e-9; ++k) {
            painter.tick();
            fuzzyCompare(painter.flashOpacityAt(pricePosition), referenceFade._curve(1 - k * step),
                         1e-3);
            compare(row.ZuiXinJia_highlight, 1, "step " + k);
        }
        painter.tick();
        compare(painter.flashOpacityAt(pricePosition), 0);
        compare(painter.highlightAt(pricePosition), 0);
        compare(row.ZuiXinJia_highlight, 0, "the fade's end clears the entry at once");
        grid.model = grid.model.slice();
        grid._format();
        compare(painter.flashOpacityAt(pricePosition), 0, "the same change does not flash again");
    }

    function test_new_highlight_restarts_the_flash_without_clearing_the_entry() {
        var painter = flashFirstRow(10.5);
        painter.tick();
        painter.tick();
        verify(painter.flashOpacityAt(pricePosition) < 1);
        var rows = grid.model.slice();
        rows[0] = { Obj: "SH600000", ZhongWenJianCheng: "股票0", ZuiXinJia: 10.4, ZuoShou: 10,
                    ZhangFu: 0, XiaoShuWei: 2 };
        grid.model = rows;
        grid._format();
        compare(grid._showRowData[0].ZuiXinJia_highlight, -1);
        compare(painter.highlightAt(pricePosition), -1);
        compare(painter.flashOpacityAt(pricePosition), 1, "a fall flashes afresh");
        compare(painter.fadingCount, 1);
    }

    function test_flash_out_of_view_ends() {
        var painter = flashFirstRow(10.5);
        var row = grid._showRowData[0];
        mouseWheel(grid, 200, 100, -240, 0);
        verify(!priceColumn._isVisible(grid._areaWidth, grid.offsetWidth), grid.offsetWidth);
        compare(painter.flashOpacityAt(pricePosition), 0);
        compare(row.ZuiXinJia_highlight, 0, "a cell scrolled away ends its fade");
        grid.toLeft();

        painter = flashFirstRow(10.6);
        row = grid._showRowData[0];
        grid.visible = false;
        compare(painter.fadingCount, 0);
        compare(row.ZuiXinJia_highlight, 0, "a hidden grid ends its fades");
        grid.visible = true;
    }

    function test_screen_cells_are_not_painted() {
        narrow.columns = [expanderColumn, priceColumn];
        narrow.model = quotes(3);
        tryVerify(function () { return narrow._paintColumns.length === 2
                                       && narrow._showRowData.length === 3; });
        compare(narrow._paintColumns[0].painted, false);
        compare(narrow._paintColumns[1].painted, true);
        narrow.columns = [codeColumn, nameColumn];
    }

    // Rows over quote objects, as the quote table gives them: the quotes are the prototypes.
    function rowsOver(quoteRows) {
        return quoteRows.map(function (quote, i) {
            return Object.create(quote, { XuHao: { value: i + 1, enumerable: true } });
        });
    }

    // The quotes of a push: every price and rate moved, as pushed in turn number turn.
    function pushed(count, turn) {
        var rows = quotes(count);
        for (var i = 0; i < rows.length; ++i) {
            rows[i].ZuiXinJia += turn * 0.37;
            rows[i].ZhangFu -= turn * 0.002;
            rows[i].ChengJiaoE = 1000 * (i + turn);
        }
        return rows;
    }

    function formatPass() {
        grid.refresh();
        grid._format();
    }

    // The cells the painters got in the last pass, against what the grid reads from the rows
    // themselves: the texts drawn and the rise/fall and highlight marks of every position.
    function checkPaintedCells(tag) {
        var count = grid._cellCount();
        var buffer = grid._paintBuffer;
        verify(grid._showRowData.length > 0, tag);
        for (var r = 0; r < grid._showRowData.length; ++r) {
            var texts = new Array(count);
            var marks = new Int32Array(2 * count);
            grid._fillCells(texts, marks, 0, count, r, grid._showRowData[r]);
            var painter = painterOf(r);
            for (var p = 0; p < count; ++p) {
                var at = r * count + p;
                var cell = tag + ", row " + r + ", position " + p;
                compare(painter.textAt(p), texts[p], cell + ": text");
                compare(buffer.marks[2 * at], marks[2 * p], cell + ": rise/fall");
                compare(buffer.marks[2 * at + 1], marks[2 * p + 1], cell + ": highlight");
            }
        }
    }

    function test_painted_cells_equal_the_rows_data() {
        return [
            { tag: "new rows each pass", steps: [
                function () { grid.model = quotes(100); },
                function () { grid.model = pushed(100, 1); },
                function () { grid.model = pushed(100, 2); }
            ] },
            { tag: "rows updated in place", steps: [
                function () { grid.model = rowsOver(quotes(100)); },
                function () {
                    var next = pushed(100, 1);
                    grid.model.forEach(function (row, i) { Object.setPrototypeOf(row, next[i]); });
                },
                function () {},
                function () {
                    var next = pushed(100, 2);
                    grid.model.forEach(function (row, i) { Object.setPrototypeOf(row, next[i]); });
                }
            ] },
            { tag: "a slot shows another code", steps: [
                function () { grid.model = rowsOver(quotes(100)); },
                function () { grid.model = grid.model.slice().reverse(); },
                function () { grid.model = grid.model.slice(1); }
            ] },
            { tag: "values turn into text or go missing", steps: [
                function () { grid.model = rowsOver(quotes(100)); },
                function () {
                    var next = pushed(100, 1);
                    next[0].ZuiXinJia = "停牌";
                    next[1].ZuiXinJia = undefined;
                    next[2].ZhangFu = 0;
                    delete next[3].ChengJiaoE;
                    grid.model.forEach(function (row, i) { Object.setPrototypeOf(row, next[i]); });
                },
                function () {
                    var next = pushed(100, 2);
                    grid.model.forEach(function (row, i) { Object.setPrototypeOf(row, next[i]); });
                }
            ] },
            { tag: "fewer rows than slots", steps: [
                function () { grid.model = rowsOver(quotes(100)); },
                function () { grid.model = rowsOver(pushed(3, 1)); }
            ] },
            { tag: "scrolled sideways", steps: [
                function () { grid.model = rowsOver(quotes(100)); },
                function () {
                    mouseWheel(grid, 200, 100, -240, 0);
                    verify(!priceColumn._isVisible(grid._areaWidth, grid.offsetWidth));
                    grid.model = pushed(100, 1);
                }
            ] }
        ];
    }

    function test_painted_cells_equal_the_rows(data) {
        grid.timer.stop();
        for (var s = 0; s < data.steps.length; ++s) {
            data.steps[s]();
            formatPass();
            checkPaintedCells(data.tag + ", step " + s);
        }
        grid.toLeft();
    }

    function columnsOf(table) {
        var list = [];
        for (var i = 0; i < table.columns.length; ++i)
            list.push(table.columns[i]);
        return list;
    }

    // A new column set, one with two columns of one field, and back: every pass paints what the
    // rows hold under the columns of that pass.
    function test_painted_cells_follow_a_column_set_change() {
        var original = columnsOf(grid);
        var sets = [[priceColumn, nameColumn, hiddenColumn, codeColumn, rateColumn],
                    [codeColumn, priceColumn, ownColumn, rateColumn], original];
        try {
            grid.timer.stop();
            grid.model = rowsOver(quotes(100));
            for (var k = 0; k < sets.length; ++k) {
                grid.columns = sets[k];
                tryVerify(function () { return grid._columns.length === sets[k].length; });
                for (var turn = 1; turn <= 2; ++turn) {
                    var next = pushed(100, turn + 2 * k);
                    grid.model.forEach(function (row, i) { Object.setPrototypeOf(row, next[i]); });
                    formatPass();
                    checkPaintedCells("set " + k + ", push " + turn);
                }
                if (k === 1)
                    compare(painterOf(0).textAt(2), "x", "a column's own format is drawn");
            }
        } finally {
            grid.columns = original;
        }
    }

    // A column's rule changed between passes: the next changed value is formatted by the new rule.
    function test_a_changed_rule_formats_the_next_changed_value() {
        try {
            grid.timer.stop();
            grid.model = rowsOver(quotes(100));
            formatPass();
            compare(grid._showRowData[0].ZuiXinJia_format, "10.00");
            priceColumn.precision = 3;
            rateColumn.precision = 1;
            var next = pushed(100, 1);
            grid.model.forEach(function (row, i) { Object.setPrototypeOf(row, next[i]); });
            formatPass();
            compare(grid._showRowData[0].ZuiXinJia_format, "10.370");
            compare(grid._showRowData[1].ZhangFu_format, "-0.1%");
            compare(painterOf(0).textAt(pricePosition), "10.370");
            checkPaintedCells("after the change");
        } finally {
            priceColumn.precision = -1;
            rateColumn.precision = -1;
        }
    }
}
