import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/components"
import "qrc:/zud/components/stockList/detail_right"
import "../fixtures"

// Pixels of the panels on a real screen, over scripted market states: the prices against the
// close, the order queue's backgrounds and a member-list flash.
TestCase {
    id: test
    name: "PanelPixels"
    when: windowShown

    QuoteFixture { id: fixture }

    Window {
        id: stage
        width: 800
        height: 700
        visible: true
        color: "white"
    }

    Component {
        id: barComponent
        RightSideBar { width: 260; height: 680; sideBarType: 2 }
    }
    Component {
        id: queueComponent
        BuySellQueueComponent { x: 270; width: 500; height: 300 }
    }
    Component {
        id: membersComponent
        BlockIndexStocks { x: 270; y: 320; width: 260; height: 330 }
    }

    function init() {
        fixture.reset(true);
        fixture.prime({ SH600000: { ZhongWenJianCheng: "浦发银行", LeiXing: 1, XiaoShuWei: 2,
                                    ChengJiaoLiangDanWei: 100, ZuoShou: 10 },
                        "B$993001": { ZhongWenJianCheng: "银行", LeiXing: 0 } });
    }

    // Pixel counts by colour (within tolerance on each channel) of the item's area in a grab of
    // the whole window: the window is grabbed once its layouts have settled.
    // Only the rows from top to top + rows of the item are read (all when not given).
    function countColour(item, colour, tolerance, top, rows) {
        var wanted = Qt.darker(colour, 1.0);
        var limit = tolerance === undefined ? 0.01 : tolerance;
        return countWhere(item, function(p) {
            return Math.abs(p.r - wanted.r) <= limit && Math.abs(p.g - wanted.g) <= limit
                    && Math.abs(p.b - wanted.b) <= limit;
        }, top, rows);
    }

    function countWhere(item, test, top, rows) {
        wait(20);
        var image = grabImage(stage.contentItem);
        var origin = item.mapToItem(null, 0, 0);
        var count = 0;
        var first = Math.max(0, Math.round(origin.y + (top || 0)));
        var last = Math.min(image.height,
                            rows === undefined ? Math.round(origin.y + item.height) : first + rows);
        var right = Math.min(image.width, Math.round(origin.x + item.width));
        for (var y = first; y < last; y += 2) {
            for (var x = Math.max(0, Math.round(origin.x)); x < right; x += 2) {
                if (test(image.pixel(x, y)))
                    ++count;
            }
        }
        return count;
    }

    function save(item, name) {
        waitForRendering(item);
        var saved = false;
        item.grabToImage(function(result) { saved = result.saveToFile("quote-pixels-" + name + ".png") });
        tryVerify(function() { return saved }, 5000);
    }

    function test_prices_against_the_close() {
        var bar = createTemporaryObject(barComponent, stage.contentItem, { obj: "SH600000" });
        wait(20);
        var quote = fixture.last("/stkdata", { obj: "SH600000", sub: 1 });
        fixture.reply(quote, [fixture.snapshot("SH600000", { ZuiXinJia: 10.5, ZuoShou: 10 })]);
        var price = findChild(bar, "price");
        verify(countColour(price, "#ee2c2c") > 5, "a price above the close in the up colour");
        compare(countColour(price, "#1ca049"), 0);
        fixture.reply(quote, [fixture.snapshot("SH600000", { ZuiXinJia: 9.5, ZuoShou: 10,
                                                             ZhangDie: -0.5, ZhangFu: -5 })], 2);
        verify(countColour(price, "#1ca049") > 5, "below the close in the down colour");
        compare(countColour(price, "#ee2c2c"), 0);
        // The order book: asks above the close red, bids below it green.
        var book = findChild(bar, "detailOrderBook");
        fixture.reply(quote, [fixture.snapshot("SH600000", { ZuoShou: 10 })], 3);
        var ask = findChild(book, "bookRow0");
        var bid = findChild(book, "bookRow19");
        verify(countColour(ask, "#ee2c2c") > 3);
        verify(countColour(bid, "#1ca049") > 3);
        save(bar, "sidebar");
    }

    function test_queue_backgrounds() {
        var queue = createTemporaryObject(queueComponent, stage.contentItem, { obj: "SH600000" });
        var request = fixture.last("/quote/queue");
        var answer = function(extra) {
            var bids = [100, 120000, 600000].concat(extra);
            return [{ Obj: "SH600000", Data: [{ Obj: "SH600000", ShiJian: 1,
                MaiRuDuiLie: [{ Jia: 9.99, BiShu: bids.length, Liang: bids, ZongLiang: 720100 }],
                MaiChuDuiLie: [{ Jia: 10.01, BiShu: 1, Liang: [300], ZongLiang: 300 }] }] }];
        };
        fixture.reply(request, answer([]));
        var order = function(n) { return findChild(findChild(queue, "bid0"), "order" + n) };
        verify(countColour(order(1), "#ffdc85") > 30, "more than 1000 lots");
        verify(countColour(order(2), "#eab3ff") > 30, "more than 5000 lots");
        compare(countColour(order(0), "#80e8e4"), 0, "not marked at first");
        save(queue, "queue");
        fixture.reply(request, answer([200]), 2);
        verify(countColour(order(0), "#80e8e4") > 30, "a changed level");
        verify(countColour(order(2), "#80e8e4") > 30, "all its cells");
        save(queue, "queue-changed");
        tryVerify(function() { return countColour(order(0), "#80e8e4") === 0 },
                  2000, "the mark ends after a second");
    }

    function rowPainters(item, found) {
        if (item.fadingCount !== undefined && item.highlightAt !== undefined)
            found.push(item);
        for (var i = 0; i < item.children.length; ++i)
            rowPainters(item.children[i], found);
        return found;
    }

    function test_member_flash() {
        var members = createTemporaryObject(membersComponent, stage.contentItem,
                                            { obj: "B$993001" });
        tryVerify(function() { return fixture.last("/stkdata", { mode: 3 }) !== undefined });
        // The page request once the table knows its height.
        wait(100);
        var page = fixture.last("/stkdata", { mode: 3 });
        var rows = function(change) {
            return [{ Obj: "SH600000", ZhongWenJianCheng: "浦发银行", ZhangFu: 1 + change,
                      ZuiXinJia: 10 + change, ZuoShou: 9.9, XiaoShuWei: 2 },
                    { Obj: "SH600001", ZhongWenJianCheng: "邯郸钢铁", ZhangFu: -1 - change,
                      ZuiXinJia: 9 - change, ZuoShou: 9.2, XiaoShuWei: 2 }];
        };
        Channel.message({ Qid: String(page.qid), Err: 0, Counter: 1, ObjCount: 2, Data: rows(0) });
        wait(1200);
        // The highlights last only as long as their fade: note them when a fade starts, so a
        // slow poll cannot miss them.
        var rise = false;
        var fall = false;
        var noteFlash = function() {
            var shown = members.table._showRowData;
            if (shown.length !== 2)
                return;
            rise = rise || shown[0].ZhangFu_highlight === 1;
            fall = fall || shown[1].ZhangFu_highlight === -1;
        };
        var painters = rowPainters(members.table, []);
        verify(painters.length >= 2, "the rows are drawn");
        for (var i = 0; i < painters.length; ++i)
            painters[i].fadingCountChanged.connect(noteFlash);
        Channel.message({ Qid: String(page.qid), Err: 0, Counter: 2, ObjCount: 2,
                          Data: rows(0.5) });
        compare(members.stockList[0].ZhangFu, 1.5, "the push arrived");
        tryVerify(function() { return rise && fall }, 3000, "the rise and the fall are flashed");
        // The rows' middle lines, below the 30-pixel header.
        // The flash backgrounds fade out: a pink cell background on the rise, a green one on the
        // fall, at any opacity.
        var rose = false;
        var fell = false;
        tryVerify(function() {
            rose = rose || countWhere(members.table, function(p) {
                return p.r > 0.99 && p.g < 0.97 && p.g > 0.7 && Math.abs(p.g - p.b) < 0.03;
            }, 45, 1) > 10;
            fell = fell || countWhere(members.table, function(p) {
                return p.g > 0.95 && p.r < 0.97 && p.r > 0.6 && p.b < p.r + 0.02;
            }, 75, 1) > 10;
            return rose && fell;
        }, 5000, "the rise and the fall flash");
        save(members, "members-flash");
    }
}
