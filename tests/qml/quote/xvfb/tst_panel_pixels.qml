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
        // The grab renders the scene as it is now.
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
        tryVerify(function() { return fixture.last("/stkdata", { obj: "SH600000", sub: 1 }) },
                  10000, "the quote asked");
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
        tryVerify(function() { return order(2) !== null }, 10000, "the orders are laid out");
        tryVerify(function() { return countColour(order(1), "#ffdc85") > 30 }, 10000,
                  "more than 1000 lots");
        verify(countColour(order(2), "#eab3ff") > 30, "more than 5000 lots");
        compare(countColour(order(0), "#80e8e4"), 0, "not marked at first");
        save(queue, "queue");
        // The mark lasts a second; the test ends it itself, so a slow grab still sees it.
        var markTimer = findChild(queue, "markTimer");
        compare(markTimer.interval, 1000, "the mark lasts a second");
        markTimer.interval = 3600000;
        fixture.reply(request, answer([200]), 2);
        verify(markTimer.running, "the change starts the mark's second");
        tryVerify(function() { return countColour(order(0), "#80e8e4") > 30 }, 10000,
                  "a changed level");
        verify(countColour(order(2), "#80e8e4") > 30, "all its cells");
        save(queue, "queue-changed");
        markTimer.triggered();
        tryVerify(function() { return countColour(order(0), "#80e8e4") === 0 },
                  10000, "the mark ends with its second");
    }

    function rowPainters(item, found) {
        if (item.fadingCount !== undefined && item.highlightAt !== undefined)
            found.push(item);
        for (var i = 0; i < item.children.length; ++i)
            rowPainters(item.children[i], found);
        return found;
    }

    // The highlight each cell of the painters now shows, by row painter: a flash stays recorded
    // there until its fade ends.
    function highlights(painters) {
        return painters.map(function(p) {
            var marks = [];
            for (var i = 0; i < p.columns.length; ++i)
                marks.push(p.highlightAt(i));
            return marks;
        });
    }

    // A painter whose fade clock a test holds; the clock's pace comes back after the test.
    property var heldPainter: null

    function cleanup() {
        if (heldPainter)
            heldPainter.fadeInterval = 62;
        heldPainter = null;
    }

    function test_member_flash() {
        var members = createTemporaryObject(membersComponent, stage.contentItem,
                                            { obj: "B$993001" });
        // The page request once the table knows its height.
        var page;
        tryVerify(function() {
            page = fixture.last("/stkdata", { mode: 3 });
            var shown = members.table.showRowCount;
            return page !== undefined && shown > 0 && page.count === String(shown + 10);
        }, 10000, "the page asked for the rows the table shows");
        var rows = function(change) {
            return [{ Obj: "SH600000", ZhongWenJianCheng: "浦发银行", ZhangFu: 1 + change,
                      ZuiXinJia: 10 + change, ZuoShou: 9.9, XiaoShuWei: 2 },
                    { Obj: "SH600001", ZhongWenJianCheng: "邯郸钢铁", ZhangFu: -1 - change,
                      ZuiXinJia: 9 - change, ZuoShou: 9.2, XiaoShuWei: 2 }];
        };
        // A table whose height settles late asks for its page again: the latest request is the
        // one answered and pushed to.
        var answered = "";
        var answerLatest = function() {
            page = fixture.last("/stkdata", { mode: 3 });
            if (String(page.qid) !== answered) {
                answered = String(page.qid);
                Channel.message({ Qid: answered, Err: 0, Counter: 1, ObjCount: 2, Data: rows(0) });
            }
        };
        answerLatest();
        // The painters of the rows, once two of them draw the page.
        var painters;
        var drawing = function(p) {
            for (var i = 0; i < p.columns.length; ++i) {
                if (p.textAt(i) !== "")
                    return true;
            }
            return false;
        };
        tryVerify(function() {
            answerLatest();
            painters = rowPainters(members.table, []);
            return painters.filter(drawing).length >= 2;
        }, 10000, "the rows are drawn");
        // The fades stand still until the test steps them, so every look below sees the flash
        // as the push left it, however slow the machine.
        // The painters share one fade clock.
        compare(painters[0].fadeInterval, 62, "a step every 62 ms");
        painters[0].fadeInterval = 3600000;
        heldPainter = painters[0];
        var stepAll = function() {
            for (var i = 0; i < painters.length; ++i)
                painters[i].tick();
        };
        var fading = function() {
            return painters.reduce(function(n, p) { return n + p.fadingCount }, 0);
        };
        // A fade of 1000 ms is 17 steps of 62 ms, the last a part one.
        for (var step = 0; step < 17 && fading() > 0; ++step)
            stepAll();
        compare(fading(), 0, "whatever the first page flashed has ended");
        answerLatest();
        compare(String(page.qid), answered, "the page is asked for no more");

        Channel.message({ Qid: String(page.qid), Err: 0, Counter: 2, ObjCount: 2,
                          Data: rows(0.5) });
        tryVerify(function() { return members.stockList[0].ZhangFu === 1.5 }, 10000,
                  "the push arrived");
        // The highlights the push set, as the painters record them.
        var flashed = function(highlight) {
            return highlights(painters).some(function(marks) {
                return marks.indexOf(highlight) >= 0;
            });
        };
        tryVerify(function() { return flashed(1) && flashed(-1) }, 10000,
                  "the rise and the fall are flashed");
        verify(fading() >= 2, "their fades run");
        // The rows' middle lines, below the 30-pixel header: a pink cell background on the rise,
        // a green one on the fall, at full opacity while the fades stand still.
        tryVerify(function() {
            return countWhere(members.table, function(p) {
                return p.r > 0.99 && p.g < 0.97 && p.g > 0.7 && Math.abs(p.g - p.b) < 0.03;
            }, 45, 1) > 10;
        }, 10000, "the rise flashes");
        tryVerify(function() {
            return countWhere(members.table, function(p) {
                return p.g > 0.95 && p.r < 0.97 && p.r > 0.6 && p.b < p.r + 0.02;
            }, 75, 1) > 10;
        }, 10000, "the fall flashes");
        save(members, "members-flash");
        for (step = 0; step < 17 && fading() > 0; ++step)
            stepAll();
        compare(fading(), 0, "the fades end after a second");
        verify(!flashed(1) && !flashed(-1), "and their highlights with them");
    }
}
