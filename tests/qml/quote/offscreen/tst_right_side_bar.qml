import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core/data"
import "qrc:/zud/components"
import "../fixtures"
import "../../data/RequestForms.js" as RequestForms

TestCase {
    id: test
    name: "RightSideBar"
    when: windowShown

    QuoteFixture { id: fixture }

    Window {
        id: stage
        width: 300
        height: 900
        visible: true
    }

    Component {
        id: barComponent
        RightSideBar { width: 260; height: 880 }
    }

    function init() {
        fixture.reset(false);
        fixture.prime({
            SH600000: { ZhongWenJianCheng: "浦发银行", LeiXing: 1, RongZiRongQuanBiaoJi: 1,
                        XiaoShuWei: 2, ZuoShou: 9.5 },
            SZ000001: { ZhongWenJianCheng: "平安银行", LeiXing: 1, XiaoShuWei: 2 },
            SH510050: { ZhongWenJianCheng: "50ETF", LeiXing: 10, XiaoShuWei: 3 },
            SH000001: { ZhongWenJianCheng: "上证指数", LeiXing: 0 },
            SH000300: { ZhongWenJianCheng: "沪深300", LeiXing: 0 },
            "B$993001": { ZhongWenJianCheng: "银行", LeiXing: 0 }
        });
    }

    function create(props) {
        var bar = createTemporaryObject(barComponent, stage.contentItem, props || {});
        verify(bar, "created");
        return bar;
    }

    function find(bar, name) {
        return findChild(bar, name);
    }

    function quoteRequests() {
        return fixture.requests("/stkdata").filter(function(p) {
            return p.field === RequestForms.SIDEBAR_QUOTE_FIELDS.join(",");
        });
    }

    // The side bar's snapshot subscription, once it has gone out.
    function quoteRequest() {
        tryVerify(function() { return quoteRequests().length > 0 }, 10000, "subscription sent");
        return quoteRequests()[0];
    }

    function test_one_subscription_of_the_72_fields_in_order() {
        var bar = create({ obj: "SH600000", sideBarType: 2 });
        quoteRequest();
        fixture.settle(test);
        var quotes = quoteRequests();
        compare(quotes.length, 1, "one snapshot subscription for header, book and grid");
        compare(quotes[0].obj, "SH600000");
        compare(quotes[0].sub, "1");
        compare(quotes[0].field.split(",").length, 72);
        var others = fixture.requests("/stkdata").filter(function(p) {
            return p.field !== fixture.staticFields && p.field !== quotes[0].field;
        });
        compare(others.length, 0, "panels on the shared subscription ask nothing of their own");
    }

    function test_header_shows_the_snapshot_and_clears_on_switch() {
        var bar = create({ obj: "SH600000", sideBarType: 2 });
        fixture.reply(quoteRequest(), [fixture.snapshot("SH600000")]);
        compare(find(bar, "price").text, "10.00↑");
        compare(String(find(bar, "price").color), "#ee2c2c");
        compare(find(bar, "change").text, "+0.50");
        compare(find(bar, "ratio").text, "+5.26%");
        compare(find(bar, "name").text, "浦发银行");
        compare(find(bar, "code").text, "600000");
        verify(find(bar, "financingMark").visible, "margin-trading mark");

        var first = quoteRequests()[0];
        bar.obj = "SZ000001";
        compare(find(bar, "price").text, "--", "never the old quote");
        compare(find(bar, "ratio").text, "--");
        compare(find(bar, "change").text, "+0.00", "a missing change is a signed zero");
        compare(String(find(bar, "change").color), "#9aa4ad");
        verify(fixture.cancelled().indexOf(String(first.qid)) >= 0, "old subscription cancelled");
        compare(quoteRequests().length, 2);
        compare(quoteRequests()[1].obj, "SZ000001");
        // A late answer of the old subscription is not shown.
        fixture.reply(first, [fixture.snapshot("SH600000")], 2);
        compare(find(bar, "price").text, "--");
    }

    function test_down_price_and_decimals() {
        var bar = create({ obj: "SH510050", sideBarType: 1 });
        fixture.reply(quoteRequest(), [{ Obj: "SH510050", ZuiXinJia: 2.5, ZuoShou: 2.6,
                                             ZhangDie: -0.1, ZhangFu: -3.85, XiaoShuWei: 3 }]);
        compare(find(bar, "price").text, "2.500↓");
        compare(String(find(bar, "price").color), "#1ca049");
        compare(find(bar, "change").text, "-0.100");
        compare(find(bar, "ratio").text, "-3.85%");
        compare(String(find(bar, "ratio").color), "#1ca049");
    }

    function test_error_answer_keeps_the_last_snapshot() {
        var bar = create({ obj: "SH600000", sideBarType: 2 });
        var request = quoteRequest();
        fixture.reply(request, [fixture.snapshot("SH600000")]);
        Channel.replyError(request.qid, 5, "busy");
        compare(find(bar, "price").text, "10.00↑");
    }

    function test_detail_body_without_level2() {
        var bar = create({ obj: "SH600000", sideBarType: 2 });
        fixture.reply(quoteRequest(), [fixture.snapshot("SH600000")]);
        var book = find(bar, "detailOrderBook");
        verify(book.visible);
        compare(book.rows.length, 10, "5 levels a side");
        verify(!find(bar, "expander").visible, "no expander");
        compare(bar.dynaExpanded, true);
        var grid = find(bar, "detailGrid");
        compare(grid.cells.length, 26, "the full stock grid");
        mouseClick(grid, 10, 10);
        compare(bar.dynaExpanded, true, "clicking the grid does nothing");
        var tabs = find(bar, "tickTabBar");
        compare(tabs.tabs, ["", "分笔", "财务"]);
        compare(tabs.currentIndex, 1, "starts on 分笔");
    }

    function test_detail_body_with_level2_toggles() {
        fixture.setLevel2(true);
        var bar = create({ obj: "SH600000", sideBarType: 2 });
        fixture.reply(quoteRequest(), [fixture.snapshot("SH600000")]);
        compare(bar.dynaExpanded, false);
        var book = find(bar, "detailOrderBook");
        compare(book.rows.length, 20, "10 levels a side");
        compare(find(bar, "detailGrid").cells.length, 6, "the short grid");
        var expander = find(bar, "expander");
        verify(expander.visible);
        mouseClick(expander);
        compare(bar.dynaExpanded, true);
        compare(book.rows.length, 10);
        compare(find(bar, "detailGrid").cells.length, 26);
        mouseClick(find(bar, "detailGrid"), 10, 10);
        compare(bar.dynaExpanded, false, "the grid toggles back");
        compare(book.rows.length, 20);
        var tabs = find(bar, "tickTabBar");
        compare(tabs.tabs, ["逐笔", "分笔", "财务"]);
        compare(tabs.currentIndex, 0, "starts on 逐笔");
    }

    function test_detail_body_of_an_index() {
        var bar = create({ obj: "SH000001", sideBarType: 2 });
        tryVerify(function() { return !find(bar, "detailOrderBook").visible }, 10000,
                  "no order book");
        verify(!find(bar, "tickTabsBox").active, "no tick tabs");
        verify(find(bar, "detailMembers").active, "member list");
        compare(find(bar, "detailGrid").cells.length, 15);
        var members = find(bar, "detailMembers").item;
        compare(members.type, 1, "fastest risers of a main index");
    }

    function test_list_body_by_kind() {
        var bar = create({ obj: "SH600000", sideBarType: 1 });
        tryVerify(function() { return find(bar, "listOrderBook").visible }, 10000);
        compare(find(bar, "listOrderBook").rows.length, 10);
        verify(!find(bar, "listTopGrid").visible);
        verify(find(bar, "listFieldGrid").visible);
        verify(!find(bar, "listMembers").active);
        compare(find(bar, "miniChartStandIn").obj, "SH600000");

        bar.obj = "SH000300";
        tryVerify(function() { return !find(bar, "listOrderBook").visible }, 10000);
        verify(find(bar, "listTopGrid").visible, "index fields in the top box");
        verify(!find(bar, "listFieldGrid").visible);
        verify(!find(bar, "listMembers").active, "an index that is no plate has no member list");
        compare(find(bar, "miniChartStandIn").obj, "SH000300");

        bar.obj = "B$993001";
        tryVerify(function() { return find(bar, "listMembers").active }, 10000,
                  "a plate with its path shows its members");
        compare(find(bar, "listMembers").item.type, 0);
    }

    // Without an instrument nothing of the previous one stays: name, code, quote, mini chart.
    function test_empty_instrument_clears_the_bar_data() {
        return [{ tag: "list side bar", sideBarType: 1 }, { tag: "detail side bar", sideBarType: 2 }];
    }
    function test_empty_instrument_clears_the_bar(data) {
        var bar = create({ obj: "SH600000", sideBarType: data.sideBarType });
        fixture.reply(quoteRequest(), [fixture.snapshot("SH600000")]);
        compare(find(bar, "name").text, "浦发银行");
        bar.obj = "";
        tryCompare(find(bar, "name"), "text", "--");
        compare(find(bar, "code").text, "");
        compare(find(bar, "price").text, "--");
        var mini = find(bar, "miniChartStandIn");
        if (mini)
            verify(!mini.visible, "no mini chart");
    }

    function test_kind_not_yet_known() {
        var bar = create({ obj: "SZ300999", sideBarType: 2 });
        tryVerify(function() { return fixture.last("/stkdata", { field: fixture.staticFields }) },
                  10000, "the static batch asked");
        compare(bar.type, -1);
        verify(find(bar, "detailOrderBook").visible);
        compare(find(bar, "detailGrid").cells.length, 0);
        compare(find(bar, "detailGrid").height, 0);
        verify(find(bar, "tickTabsBox").active);
        // The static batch answers; the body switches.
        var batch = fixture.last("/stkdata", { field: fixture.staticFields });
        fixture.reply(batch, [{ Obj: "SZ300999", LeiXing: 0, ZhongWenJianCheng: "某指数" }]);
        compare(bar.type, 0);
        verify(!find(bar, "detailOrderBook").visible);
        verify(find(bar, "detailMembers").active);
    }

    function test_hidden_bar_pauses_its_subscription() {
        var bar = create({ obj: "SH600000", sideBarType: 2 });
        var first = quoteRequest();
        bar.visible = false;
        verify(fixture.cancelled().indexOf(String(first.qid)) >= 0);
        var count = quoteRequests().length;
        bar.visible = true;
        compare(quoteRequests().length, count + 1, "re-sent when shown");
    }
}
