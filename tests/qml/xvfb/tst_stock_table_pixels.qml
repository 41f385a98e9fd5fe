import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import ZudTest 1.0
import "qrc:/zud/controls"

// The quote grid on a real screen: a list sorted by 涨幅, scrolled, with cells flashing after an
// update, saved as a screenshot; the flash and the rise and fall colours checked by pixel.
TestCase {
    id: testCase
    name: "StockTablePixels"
    when: windowShown

    TestScreenGrab { id: screenGrab }

    function market(shift) {
        var rows = [];
        for (var i = 0; i < 200; ++i) {
            var close = 5 + (i * 37 % 200) / 10;
            var base = ((i * 53 % 41) - 20) / 1000;
            // An update between two sorts moves prices but not yet the order.
            var rate = shift && i % 3 === 0 ? base + 0.004 : base;
            rows.push({ Obj: "SH" + (600000 + i), ZhongWenJianCheng: "模拟" + i, ZuoShou: close,
                        ZuiXinJia: close * (1 + rate), ZhangFu: rate, ZhangDie: close * rate,
                        ChengJiaoLiang: 100000 + i * 1234, ChengJiaoLiangDanWei: 100,
                        XiaoShuWei: 2, order: base });
        }
        rows.sort(function (a, b) { return b.order - a.order || a.Obj.localeCompare(b.Obj); });
        return rows;
    }

    Window {
        id: window
        x: 0
        y: 0
        width: 640
        height: 400
        visible: true
        color: "white"

        StockTable {
            id: grid
            anchors.fill: parent
            columns: [
                StockTableColumn { field: "Obj"; title: "代码"; fixed: true },
                StockTableColumn { field: "ZhongWenJianCheng"; title: "名称"; align: Text.AlignLeft },
                StockTableColumn { id: priceColumn; field: "ZuiXinJia"; title: "最新";
                                   updownStyle: true; compareField: "ZuoShou";
                                   highlightPolicy: "updown" },
                StockTableColumn { id: rateColumn; field: "ZhangFu"; title: "涨幅"; unit: "%";
                                   updownStyle: true; highlightPolicy: "updown" },
                StockTableColumn { id: changeColumn; field: "ZhangDie"; title: "涨跌";
                                   updownStyle: true },
                StockTableColumn { field: "ChengJiaoLiang"; title: "成交量"; isVolume: true;
                                   unit: "万/亿"; precision: 0; isAutoPrec: true },
                StockTableColumn { id: closeColumn; field: "ZuoShou"; title: "昨收" }
            ]
        }
    }

    function test_sorted_scrolled_flashing_list() {
        grid.model = market(false);
        tryVerify(function () { return grid._showRowData.length > 0; });
        mouseClick(grid.tableHeader, 90 * 3 + 45, 15);
        compare(grid.orderByColumn, rateColumn);
        verify(rateColumn.desc, "descending, as the rows are sorted");
        grid.positionRow(20);
        tryVerify(function () { return !grid._dirty && !grid.timer.running; }, 10000);
        // The flashes' fades stand still until the test steps them: the grab below sees the
        // flash as the push left it, however slow the machine.
        var painters = rowPainters(grid, []);
        verify(painters.length > 0, "rows drawn by the row painter");
        for (var i = 0; i < painters.length; ++i)
            painters[i].fadeInterval = 3600000;
        grid.timer.interval = 1;
        grid.model = market(true);
        tryVerify(function () {
            return grid._showRowData.some(function (r) { return r.ZhangFu_highlight === 1; });
        });
        waitForRendering(grid);
        var path = screenGrab.saveScreen("stocktable-sorted-flashing.png", 0, 0, 640, 400);
        verify(path !== "", "screenshot saved in " + screenGrab.folder);

        var image = grabImage(grid);
        var flashed = -1;
        for (var r = 0; r < grid._showRowData.length; ++r) {
            var row = grid._showRowData[r];
            if (row.ZhangFu_highlight === 1 && row.ZhangFu_position === r + "_3") {
                flashed = r;
                break;
            }
        }
        verify(flashed >= 0);
        // Left margin of the 涨幅 cell, where only the background shows.
        var pixel = image.pixel(90 * 3 + 2, 30 + flashed * 30 + 3);
        verify(pixel.r > 0.95 && pixel.g > 0.7 && pixel.g < 0.95 && pixel.b > 0.7,
               "rise flash " + pixel);
        // A fade of 1000 ms is 17 steps of 62 ms, the last a part one.
        for (var step = 0; step < 17; ++step) {
            for (i = 0; i < painters.length; ++i)
                painters[i].tick();
        }
        for (i = 0; i < painters.length; ++i)
            compare(painters[i].fadingCount, 0, "faded in 17 steps");
        waitForRendering(grid);
        image = grabImage(grid);
        pixel = image.pixel(90 * 3 + 2, 30 + flashed * 30 + 3);
        verify(Qt.colorEqual(pixel, "white") || pixel.r > 0.9 && pixel.g > 0.9, "faded " + pixel);
        for (i = 0; i < painters.length; ++i)
            painters[i].fadeInterval = 62;
    }

    function rowPainters(item, found) {
        if (item.fadingCount !== undefined && item.fadeInterval !== undefined)
            found.push(item);
        for (var i = 0; i < item.children.length; ++i)
            rowPainters(item.children[i], found);
        return found;
    }

    // The distance of the pixel nearest to colour within a cell's text area.
    function nearest(image, x, y, width, height, colour) {
        var best = 3;
        for (var px = x + 4; px < x + width - 4; ++px) {
            for (var py = y + 2; py < y + height - 2; ++py) {
                var p = image.pixel(px, py);
                var d = Math.abs(p.r - colour.r) + Math.abs(p.g - colour.g) + Math.abs(p.b - colour.b);
                best = Math.min(best, d);
            }
        }
        return best;
    }

    function test_rise_and_fall_text_colours() {
        grid.model = market(false);
        grid.timer.interval = 1;
        tryVerify(function () { return grid._showRowData.length > 3 && !grid.timer.running; });
        waitForRendering(grid);
        var image = grabImage(grid);
        var checked = 0;
        for (var r = 0; r < 8; ++r) {
            var row = grid._showRowData[r];
            var y = 30 + r * 30;
            // 涨跌, the fifth column: coloured by its own sign.
            var colour = row.ZhangDie > 0 ? changeColumn.upColor
                       : row.ZhangDie < 0 ? changeColumn.downColor : changeColumn.normalColor;
            verify(nearest(image, 90 * 4, y, 90, 30, colour) < 0.1, "row " + r + " " + colour);
            var other = row.ZhangDie > 0 ? changeColumn.downColor : changeColumn.upColor;
            verify(nearest(image, 90 * 4, y, 90, 30, other) > 0.3, "row " + r + " not " + other);
            // 昨收 has no rise and fall: the plain text colour.
            verify(nearest(image, 90 * 6, y, 90, 30, closeColumn.textColor) < 0.1, "row " + r);
            ++checked;
        }
        compare(checked, 8);
    }
}
