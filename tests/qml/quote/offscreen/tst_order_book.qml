import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import ZudTest 1.0
import "qrc:/zud/components"
import "../fixtures"

TestCase {
    id: test
    name: "OrderBook"
    when: windowShown

    QuoteFixture { id: fixture }
    TestLogCapture { id: log }

    Window {
        id: stage
        width: 520
        height: 700
        visible: true
    }

    Component {
        id: bookComponent
        BuySellComponent { width: 260 }
    }
    Component {
        id: queueComponent
        BuySellQueueComponent { width: 500; height: 300 }
    }

    function init() {
        fixture.reset(false);
        fixture.prime({ SH600000: { ZhongWenJianCheng: "浦发银行", LeiXing: 1, XiaoShuWei: 2,
                                    ChengJiaoLiangDanWei: 100, ZuoShou: 10 } });
    }

    function bookRequest() {
        return fixture.last("/stkdata", { obj: "SH600000" });
    }

    function rowItem(book, index) {
        return findChild(book, "bookRow" + index);
    }

    function test_own_subscription_fields() {
        var book = createTemporaryObject(bookComponent, stage.contentItem, { obj: "SH600000" });
        var fields = bookRequest().field.split(",");
        compare(fields.length, 42);
        compare(fields.slice(0, 10), ["ZuoShou", "ChengJiaoLiangDanWei", "WeiTuoMaiRuJia1",
                                      "WeiTuoMaiRuLiang1", "KuoZhanMaiRuJia1", "KuoZhanMaiRuLiang1",
                                      "WeiTuoMaiChuJia1", "WeiTuoMaiChuLiang1", "KuoZhanMaiChuJia1",
                                      "KuoZhanMaiChuLiang1"]);
    }

    function test_five_levels_without_level2_whatever_the_host_asks() {
        var book = createTemporaryObject(bookComponent, stage.contentItem,
                                         { obj: "SH600000", showLevelCount: 10 });
        compare(book._showLevelCount, 5);
        compare(book.rows.map(function(r) { return r.label }),
                ["卖五", "卖四", "卖三", "卖二", "卖一", "买一", "买二", "买三", "买四", "买五"]);
        fixture.setLevel2(true);
        compare(book._showLevelCount, 10);
        compare(book.rows[0].label, "卖十");
        compare(book.rows[9].label, "卖一");
        compare(book.rows[10].label, "买一");
        compare(book.rows[19].label, "买十");
    }

    Component {
        id: hiddenPage
        Item { visible: false; width: 260; height: 600 }
    }

    function rowCount(book) {
        var n = 0;
        while (rowItem(book, n))
            ++n;
        return n;
    }

    // The Level-2 right arrives at login: a shown book gets its ten levels at once, a book on
    // a hidden page keeps its row items until the page is shown.
    function test_level2_rows_built_when_shown() {
        var shown = createTemporaryObject(bookComponent, stage.contentItem,
                                          { obj: "SH600000", showLevelCount: 10 });
        var page = createTemporaryObject(hiddenPage, stage.contentItem);
        var hidden = bookComponent.createObject(page, { obj: "SH600000", showLevelCount: 10 });
        compare(rowCount(hidden), 10);
        var firstRow = rowItem(hidden, 0);
        fixture.setLevel2(true);
        compare(rowCount(shown), 20);
        compare(rowItem(shown, 0).labelText, "卖十");
        compare(rowCount(hidden), 10, "no rows built on a hidden page");
        verify(rowItem(hidden, 0) === firstRow, "the hidden rows stay");
        page.visible = true;
        compare(rowCount(hidden), 20);
        fixture.requests("/stkdata", { obj: "SH600000" }).forEach(function(request) {
            fixture.reply(request, [fixture.snapshot("SH600000", { ZuoShou: 10 })]);
        });
        compare(hidden.implicitHeight, shown.implicitHeight);
        for (var i = 0; i < 20; ++i) {
            compare(rowItem(hidden, i).labelText, rowItem(shown, i).labelText);
            compare(rowItem(hidden, i).priceText, rowItem(shown, i).priceText);
        }
        compare(rowItem(hidden, 19).labelText, "买十");
        compare(rowItem(hidden, 15).priceText, "9.94");
    }

    // The right goes at logout: a book on a hidden page keeps its twenty row items, the ten past
    // the five levels a side show nothing and the console stays clean; shown, it has ten rows.
    function test_level2_right_lost_on_a_hidden_page() {
        fixture.setLevel2(true);
        var page = createTemporaryObject(hiddenPage, stage.contentItem);
        var hidden = bookComponent.createObject(page, { obj: "SH600000", showLevelCount: 10 });
        compare(rowCount(hidden), 20);
        log.start();
        fixture.setLevel2(false);
        var lines = log.stop().filter(function(line) {
            return line.indexOf("BuySellComponent.qml") >= 0;
        });
        compare(lines, [], "console lines of the order book");
        compare(rowCount(hidden), 20, "the hidden rows stay");
        for (var i = 10; i < 20; ++i) {
            compare(rowItem(hidden, i).labelText, "", "row " + i);
            compare(rowItem(hidden, i).priceText, "--", "row " + i);
        }
        page.visible = true;
        compare(rowCount(hidden), 10);
        compare(rowItem(hidden, 0).labelText, "卖五");
        compare(rowItem(hidden, 9).labelText, "买五");
    }

    function test_levels_texts_and_colours() {
        fixture.setLevel2(true);
        var book = createTemporaryObject(bookComponent, stage.contentItem, { obj: "SH600000" });
        fixture.reply(bookRequest(), [fixture.snapshot("SH600000", { ZuoShou: 10 })]);
        // 卖一 at 10.01 above the close, 买一 at 9.99 below it.
        var ask1 = rowItem(book, 9);
        compare(ask1.labelText, "卖一");
        compare(ask1.priceText, "10.01");
        compare(String(ask1.priceColor), "#ee2c2c");
        compare(ask1.volumeText, "20");
        compare(ask1.changeText, "", "no change on the first update");
        var bid1 = rowItem(book, 10);
        compare(bid1.priceText, "9.99");
        compare(String(bid1.priceColor), "#1ca049");
        compare(bid1.volumeText, "10");
        var bid6 = rowItem(book, 15);
        compare(bid6.labelText, "买六");
        compare(bid6.priceText, "9.94", "level 6 from the extended fields");
        compare(bid6.volumeText, "1");
    }

    function test_change_follows_the_price() {
        var book = createTemporaryObject(bookComponent, stage.contentItem, { obj: "SH600000" });
        var request = bookRequest();
        fixture.reply(request, [{ Obj: "SH600000", ZuoShou: 10, ChengJiaoLiangDanWei: 100,
                                  WeiTuoMaiRuJia1: 9.99, WeiTuoMaiRuLiang1: 1000,
                                  WeiTuoMaiRuJia2: 9.98, WeiTuoMaiRuLiang2: 3000,
                                  WeiTuoMaiChuJia1: 10.01, WeiTuoMaiChuLiang1: 500 }]);
        // 9.99 is gone: 9.98 moves up to level 1 and grows by 20 lots; 10.01 is unchanged; a new
        // price comes in at level 2.
        fixture.reply(request, [{ Obj: "SH600000", ZuoShou: 10, ChengJiaoLiangDanWei: 100,
                                  WeiTuoMaiRuJia1: 9.98, WeiTuoMaiRuLiang1: 5000,
                                  WeiTuoMaiRuJia2: 9.97, WeiTuoMaiRuLiang2: 100,
                                  WeiTuoMaiChuJia1: 10.01, WeiTuoMaiChuLiang1: 500 }], 2);
        var bid1 = rowItem(book, 5);
        compare(bid1.changeText, "+20");
        compare(String(bid1.changeColor), "#ee2c2c");
        compare(rowItem(book, 6).changeText, "", "a new price shows nothing");
        compare(rowItem(book, 4).changeText, "", "an unchanged level shows nothing");
        fixture.reply(request, [{ Obj: "SH600000", ZuoShou: 10, ChengJiaoLiangDanWei: 100,
                                  WeiTuoMaiRuJia1: 9.98, WeiTuoMaiRuLiang1: 4000 }], 3);
        compare(rowItem(book, 5).changeText, "-10");
        compare(String(rowItem(book, 5).changeColor), "#1ca049");
        compare(rowItem(book, 4).priceText, "--", "an empty level");
        compare(rowItem(book, 4).volumeText, "--");
    }

    function test_switch_empties_the_book_and_restarts_changes() {
        var book = createTemporaryObject(bookComponent, stage.contentItem, { obj: "SH600000" });
        fixture.reply(bookRequest(), [fixture.snapshot("SH600000")]);
        book.obj = "SZ000001";
        compare(rowItem(book, 5).priceText, "--");
        var request = fixture.last("/stkdata", { obj: "SZ000001" });
        fixture.reply(request, [fixture.snapshot("SZ000001")]);
        compare(rowItem(book, 5).changeText, "", "no change against the old instrument");
    }

    function test_selected_row_and_clear_on_level_change() {
        var book = createTemporaryObject(bookComponent, stage.contentItem, { obj: "SH600000" });
        mouseClick(rowItem(book, 2));
        compare(book.selectedIndex, 2);
        compare(String(rowItem(book, 2).background), "#ecf2ff");
        book.showLevelCount = 4;
        compare(book.selectedIndex, -1);
    }

    function test_error_answer_keeps_the_book() {
        var book = createTemporaryObject(bookComponent, stage.contentItem, { obj: "SH600000" });
        var request = bookRequest();
        fixture.reply(request, [fixture.snapshot("SH600000")]);
        Channel.replyError(request.qid, 3, "x", 2);
        compare(rowItem(book, 5).priceText, "9.99");
    }

    // ---- order queue ----

    function queueAnswer(buyQueue, sellQueue) {
        return [{ Obj: "SH600000", Data: [{ Obj: "SH600000", ShiJian: 1,
            MaiRuDuiLie: [{ Jia: 9.99, BiShu: buyQueue.length, Liang: buyQueue,
                            ZongLiang: buyQueue.reduce(function(a, b) { return a + b }, 0) },
                          { Jia: 9.98, Liang: [], ZongLiang: 1000 }],
            MaiChuDuiLie: [{ Jia: 10.01, BiShu: sellQueue.length, Liang: sellQueue,
                             ZongLiang: sellQueue.reduce(function(a, b) { return a + b }, 0) }]
        }] }];
    }

    function test_queue_request_and_cells() {
        var queue = createTemporaryObject(queueComponent, stage.contentItem, { obj: "SH600000" });
        var request = fixture.last("/quote/queue");
        compare(request.obj, "SH600000");
        compare(request.sub, "1");
        fixture.reply(request, queueAnswer([30, 50, 120000, 600000], [100]));
        var bid = findChild(queue, "bid0");
        verify(bid);
        compare(findChild(bid, "order0").text, "0.30");
        compare(findChild(bid, "order1").text, "1", "half a lot or more as an integer");
        compare(findChild(bid, "order2").text, "1200");
        compare(String(findChild(bid, "order2").color), "#ffdc85");
        compare(findChild(bid, "order3").text, "6000");
        compare(String(findChild(bid, "order3").color), "#eab3ff");
        compare(String(findChild(bid, "order0").color), "#00000000", "transparent");
        compare(findChild(bid, "orders").text, "4笔");
        verify(findChild(findChild(queue, "bid1"), "orders").visible === false,
               "no order count without BiShu");
        compare(findChild(queue, "ask0").record.label, "卖一");
        compare(findChild(queue, "bid1").record.label, "买二");
    }

    function test_queue_change_mark_for_one_second() {
        var queue = createTemporaryObject(queueComponent, stage.contentItem, { obj: "SH600000" });
        var request = fixture.last("/quote/queue");
        fixture.reply(request, queueAnswer([100, 200], [100]));
        var cell = function() { return findChild(findChild(queue, "bid0"), "order0") };
        compare(String(cell().color), "#00000000", "not marked on first showing");
        // The mark's second is the timer's; the test ends it itself, so a slow machine cannot.
        var markTimer = findChild(queue, "markTimer");
        compare(markTimer.interval, 1000, "a second");
        markTimer.interval = 3600000;
        fixture.reply(request, queueAnswer([100, 200, 300], [100]), 2);
        compare(String(cell().color), "#80e8e4", "the changed level is marked");
        compare(String(findChild(findChild(queue, "ask0"), "order0").color), "#00000000",
                "an unchanged level is not");
        verify(markTimer.running, "the change starts the second");
        markTimer.stop();
        fixture.reply(request, queueAnswer([100, 200, 300, 400], [100]), 3);
        verify(markTimer.running, "restarted by the later change");
        compare(String(cell().color), "#80e8e4", "still marked");
        markTimer.triggered();
        compare(String(cell().color), "#00000000", "the mark ends with its second");
    }

    function test_queue_empty_answer_and_switch() {
        var queue = createTemporaryObject(queueComponent, stage.contentItem, { obj: "SH600000" });
        var request = fixture.last("/quote/queue");
        fixture.reply(request, queueAnswer([100], [100]));
        fixture.reply(request, [{ Obj: "SH600000", Data: [] }], 2);
        verify(findChild(queue, "bid0"), "an empty answer leaves the panel");
        queue.obj = "SZ000001";
        compare(queue.queueData, [[], []]);
        compare(fixture.last("/quote/queue").obj, "SZ000001");
    }
}
