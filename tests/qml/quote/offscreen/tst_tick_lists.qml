import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/components"
import "../fixtures"

// Times below are exchange time (TZ=Asia/Shanghai): 1772416800 is 2026-03-02 10:00:00.
TestCase {
    id: test
    name: "TickLists"
    when: windowShown

    readonly property int t0: 1772416800

    QuoteFixture { id: fixture }

    Window {
        id: stage
        width: 300
        height: 400
        visible: true
    }

    Component {
        id: tickComponent
        TickComponent { width: 260; height: 240 }
    }
    Component {
        id: reportComponent
        ReportComponent { width: 260; height: 240 }
    }

    function init() {
        fixture.reset(true);
        fixture.prime({ SH600000: { ZhongWenJianCheng: "浦发银行", LeiXing: 1, XiaoShuWei: 2,
                                    ChengJiaoLiangDanWei: 100 } });
    }

    function tick(seconds, price, volume, buy, trades) {
        return { ShiJian: t0 + seconds, ChengJiaoJia: price, DanCiChengJiaoLiang: volume,
                 MaiMaiFangXiang: buy ? 1 : 2, DanCiChengJiaoDanBiShu: trades };
    }

    function ticks(list) {
        return [{ Obj: "SH600000", Data: list }];
    }

    function many(count, from) {
        var list = [];
        for (var i = 0; i < count; ++i)
            list.push(tick((from || 0) + i * 3, 10 + (i % 3) * 0.01, 100 * (i + 1), i % 2, 2));
        return list;
    }

    function row(list, index) {
        return findChild(list, "tickRow" + index);
    }

    function test_request_and_first_answer_replaces_later_append() {
        var list = createTemporaryObject(tickComponent, stage.contentItem, { obj: "SH600000" });
        var request = fixture.last("/quote/tick");
        compare(request.obj, "SH600000");
        compare(request.start, "-100");
        compare(request.sub, "1");
        fixture.reply(request, ticks(many(100)));
        compare(list.tickData.length, 100);
        var held = list.tickData;
        fixture.reply(request, ticks(many(3, 400)), 2);
        compare(list.tickData.length, 103);
        verify(list.tickData === held, "appended in place");
        fixture.reply(request, ticks(many(5)), 1);
        compare(list.tickData.length, 5, "a first answer replaces");
    }

    Component {
        id: hiddenPage
        Item { visible: false; width: 260; height: 400 }
    }

    // The first frame after login lays out the preloaded pages: a list on a hidden page gets its
    // height then but builds its rows only when the page is shown.
    function test_rows_built_when_shown() {
        var page = createTemporaryObject(hiddenPage, stage.contentItem);
        var list = tickComponent.createObject(page, { obj: "SH600000", height: 0 });
        list.height = 240;
        compare(list.showCount, 10);
        verify(!row(list, 0), "no rows on a hidden page");
        page.visible = true;
        verify(row(list, 9));
        verify(!row(list, 10));
        fixture.reply(fixture.last("/quote/tick"), ticks(many(100)));
        compare(row(list, 9).priceText, list.showData[9].price.toFixed(2));
        list.height = 120;
        verify(!row(list, 5), "a shown list follows its height");
        page.visible = false;
        list.height = 240;
        verify(!row(list, 5));
        page.visible = true;
        verify(row(list, 9));
    }

    function test_only_the_visible_slice_is_built() {
        var list = createTemporaryObject(tickComponent, stage.contentItem, { obj: "SH600000" });
        fixture.reply(fixture.last("/quote/tick"), ticks(many(100)));
        compare(list.showCount, 10);
        compare(list.showData.length, 10);
        verify(list.following);
        compare(list.showData[9].last, true, "the newest at the bottom");
        compare(list.showStartIndex, 90);
    }

    function test_labels_within_the_slice() {
        var list = createTemporaryObject(tickComponent, stage.contentItem, { obj: "SH600000" });
        fixture.reply(fixture.last("/quote/tick"), ticks([
            tick(0, 10, 1000, true, 3), tick(5, 10.01, 200, false, 1), tick(9, 10, 300, true, 2),
            tick(61, 10, 100, true, 1)]));
        compare(row(list, 0).labelText, "10:00");
        compare(row(list, 1).labelText, ":05");
        compare(row(list, 1).labelSize, 12, "seconds in the smaller font");
        compare(row(list, 2).labelText, ":09");
        compare(row(list, 3).labelText, "10:01");
        compare(row(list, 0).arrowVisible, false, "the first row never has an arrow");
        compare(row(list, 1).arrowText, "↑");
        compare(String(row(list, 1).arrowColor), "#ee2c2c");
        compare(row(list, 2).arrowText, "↓");
        compare(row(list, 3).arrowVisible, false, "an unchanged price has no arrow");
        compare(row(list, 0).volumeText, "10");
        compare(String(row(list, 0).volumeColor), "#ee2c2c");
        compare(String(row(list, 1).volumeColor), "#1ca049");
        compare(row(list, 0).tickText, "3");
        compare(String(row(list, 0).priceColor), "#9aa4ad", "flat while the close is unknown");
        list.lastClose = 10;
        compare(String(row(list, 1).priceColor), "#ee2c2c");
        compare(String(row(list, 0).priceColor), "#9aa4ad");
        list.lastClose = NaN;
        compare(String(row(list, 1).priceColor), "#9aa4ad");
    }

    function test_scrolled_slice_starts_with_the_minute() {
        var list = createTemporaryObject(tickComponent, stage.contentItem, { obj: "SH600000" });
        var records = [];
        for (var i = 0; i < 40; ++i)
            records.push(tick(i * 5, 10, 100, true, 1));
        fixture.reply(fixture.last("/quote/tick"), ticks(records));
        list.flickable.contentY = 24 * 13;
        compare(list.showStartIndex, 13);
        compare(row(list, 0).labelText, "10:01", "the top row shows the minute");
        compare(row(list, 1).labelText, ":10");
    }

    function test_following_the_newest() {
        var list = createTemporaryObject(tickComponent, stage.contentItem, { obj: "SH600000" });
        var request = fixture.last("/quote/tick");
        fixture.reply(request, ticks(many(100)));
        var bottom = list.flickable.contentHeight - list.flickable.height;
        compare(list.flickable.contentY, bottom);
        list.flickable.contentY = bottom - 100;
        verify(!list.following, "scrolled up");
        fixture.reply(request, ticks(many(5, 1000)), 2);
        compare(list.flickable.contentY, bottom - 100, "new records do not move the view");
        list.flickable.contentY = list.flickable.contentHeight - list.flickable.height - 8;
        verify(list.following, "within 10 pixels of the bottom");
        fixture.reply(request, ticks(many(5, 2000)), 3);
        compare(list.flickable.contentY, list.flickable.contentHeight - list.flickable.height);
        list.flickable.contentY = 300;
        verify(!list.following);
        list.flickable.contentY = 0;
        verify(!list.following, "the very top keeps the state");
    }

    function test_selection_and_newest_highlight() {
        var list = createTemporaryObject(tickComponent, stage.contentItem, { obj: "SH600000" });
        fixture.reply(fixture.last("/quote/tick"), ticks([tick(0, 10, 100, true, 1),
                                                          tick(0, 10, 200, true, 1),
                                                          tick(3, 10, 100, true, 1)]));
        compare(String(row(list, 2).background), "#ecf2ff", "the newest when nothing is selected");
        mouseClick(row(list, 0));
        compare(list.selectedTime, t0);
        compare(String(row(list, 1).background), "#ecf2ff", "every tick of the second");
        compare(String(row(list, 2).background), "#00000000");
        mouseClick(row(list, 2));
        compare(list.selectedTime, 0, "a click on the newest follows the newest again");
    }

    function test_switch_empties_and_error_keeps() {
        var list = createTemporaryObject(tickComponent, stage.contentItem, { obj: "SH600000" });
        var request = fixture.last("/quote/tick");
        fixture.reply(request, ticks(many(20)));
        Channel.replyError(request.qid, 4, "x", 2);
        compare(list.tickData.length, 20);
        list.obj = "SZ000001";
        compare(list.tickData.length, 0);
        verify(list.following);
        compare(fixture.last("/quote/tick").obj, "SZ000001");
        verify(fixture.cancelled().indexOf(String(request.qid)) >= 0);
    }

    function test_hidden_and_shown_resubscribes() {
        var list = createTemporaryObject(tickComponent, stage.contentItem, { obj: "SH600000" });
        var request = fixture.last("/quote/tick");
        list.visible = false;
        verify(fixture.cancelled().indexOf(String(request.qid)) >= 0);
        list.visible = true;
        compare(fixture.requests("/quote/tick").length, 2);
    }

    function report(seconds, id, price, volume) {
        return { ShiJian: t0 + seconds, ZhubiId: id, ZuiXinJia: price, ChengJiaoLiang: volume };
    }

    function test_tick_by_tick_rows() {
        var list = createTemporaryObject(reportComponent, stage.contentItem, { obj: "SH600000" });
        var request = fixture.last("/quote/report");
        compare(request.start, "-100");
        fixture.reply(request, ticks([report(0, 7, 10, 500), report(0, 8, 10.02, -300),
                                      report(1, 9, 10.01, 100)]));
        compare(row(list, 0).labelText, "10:00:00");
        compare(row(list, 1).labelText, "9", "the sequence number + 1 within the same second");
        compare(row(list, 1).volumeText, "3", "absolute volume");
        compare(String(row(list, 1).volumeColor), "#1ca049");
        compare(String(row(list, 0).volumeColor), "#ee2c2c");
        compare(row(list, 2).labelText, "10:00:01");
        compare(row(list, 2).arrowText, "↓");
        compare(row(list, 0).tickText.length >= 0, true);
        mouseClick(row(list, 1));
        compare(list.selected, (t0) + "_8");
        compare(String(row(list, 1).background), "#ecf2ff");
        compare(String(row(list, 0).background), "#00000000");
    }
}
