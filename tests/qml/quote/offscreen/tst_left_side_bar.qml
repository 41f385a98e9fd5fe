import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core/data"
import "qrc:/zud/util"
import "qrc:/zud/components"
import "../fixtures"

// The detail page's left column over the channel mock: the source of each kind of list, its
// request and title, the menus, stepping through the list and the drawn rows.
TestCase {
    id: test
    name: "LeftSideBar"
    when: windowShown

    readonly property string listFields: "ZhongWenJianCheng,ZuiXinJia,ZhangDie,ZhangFu,XiaoShuWei"

    QuoteFixture { id: fixture }

    Window {
        id: stage
        width: 240
        height: 600
        visible: true
    }

    Component {
        id: barComponent
        // 30 for the button row, 540 for ten rows of 54.
        LeftSideBar { width: 200; height: 570 }
    }

    function init() {
        fixture.reset(false);
        fixture.prime({
            SH600000: { ZhongWenJianCheng: "浦发银行", LeiXing: 1 },
            SZ000001: { ZhongWenJianCheng: "平安银行", LeiXing: 1 },
            SH000001: { ZhongWenJianCheng: "上证指数", LeiXing: 0 },
            "B$993001": { ZhongWenJianCheng: "银行", LeiXing: 0 }
        });
        PortfolioUtil._store([{ obj: "SH600000" }, { obj: "SZ000001" }]);
        HistoryUtil.saveList([{ obj: "SZ000001" }, { obj: "SH000001" }]);
    }

    function create(props) {
        var bar = createTemporaryObject(barComponent, stage.contentItem, props || {});
        verify(bar, "created");
        fixture.settle(test);
        return bar;
    }

    function listRequests() {
        return fixture.requests("/stkdata", { mode: 2, field: "ZhongWenJianCheng" });
    }

    function quoteRequests() {
        return fixture.requests("/stkdata", { field: listFields });
    }

    function rows(count, prefix) {
        var list = [];
        for (var i = 0; i < count; ++i)
            list.push({ Obj: (prefix || "SH6000") + String(10 + i), ZhongWenJianCheng: "股" + i });
        return list;
    }

    // A market list with count members, answered.
    function marketBar(count, props) {
        var settings = { type: 0, market: "61", orderBy: "ZhangFu", desc: "true" };
        for (var key in props)
            settings[key] = props[key];
        var bar = create(settings);
        var asked = listRequests();
        verify(asked.length > 0, "list asked");
        Channel.reply(Channel.sentTo("/stkdata").filter(function(s) {
            return decodeURIComponent(String(s.params.gql || "")).indexOf("block=") === 0
                    && String(s.params.field) === "ZhongWenJianCheng";
        }).pop().params.qid, rows(count));
        fixture.settle(test);
        return bar;
    }

    // Waits until listRequests() has count entries, then until anything queued has run, so that a
    // further request would be counted too.
    function waitForListRequests(count) {
        tryVerify(function() { return listRequests().length >= count }, 10000, "list asked");
        fixture.settle(test);
    }

    function rowItem(bar, index) {
        var found = [];
        var walk = function(item) {
            for (var i = 0; i < item.children.length; ++i) {
                var child = item.children[i];
                if (child.objectName === "rowBackground" && child.parent.visible !== false
                        && child.parent.parent && child.parent.parent.rowIndex === index
                        && child.parent.parent.visible)
                    found.push(child.parent);
                walk(child);
            }
        };
        walk(bar.listView);
        return found[0];
    }

    function label(row, name) {
        for (var i = 0; i < row.children.length; ++i) {
            if (row.children[i].objectName === name)
                return row.children[i];
        }
        return null;
    }

    function test_source_request_and_title_by_type_data() {
        return [
            { tag: "0 market", type: 0, market: "61", gql: "block=市场/沪深市场/上证A股",
              title: "上证A股", family: "market" },
            { tag: "0 SH read as 61", type: 0, market: "SH", gql: "block=市场/沪深市场/上证A股",
              title: "上证A股", family: "market" },
            { tag: "0 index list", type: 0, market: "SHINX", gql: "block=市场/沪深市场/上证指数",
              title: "上证指数", family: "market" },
            { tag: "1 portfolio", type: 1, market: "", title: "自选股", family: "zixuan",
              codes: ["SH600000", "SZ000001"] },
            { tag: "2 history", type: 2, market: "", title: "最近浏览", family: "zixuan",
              codes: ["SZ000001", "SH000001"] },
            { tag: "3 sprite", type: 3, market: "", title: "自选股", family: "zixuan",
              codes: ["SH600000", "SZ000001"] },
            { tag: "4 plate group", type: 4, market: "HangYe", gql: "block=股票/岚湾自定义/行业板块",
              title: "岚湾板块指数", family: "market" },
            { tag: "5 plate", type: 5, market: "B$993001",
              gql: "block=股票/岚湾自定义/指数板块/板块综合/银行", title: "银行", family: "market" },
            { tag: "6 fund market", type: 6, market: "ETFFund", gql: "block=市场/基金/ETF基金无申购赎回",
              title: "ETF基金", family: "market" },
            { tag: "7 common indexes", type: 7, market: "CYINX", title: "常用指数", family: "cyindex",
              codes: ["SH000001", "SZ399001", "SZ399005", "SZ399006", "SH000300", "SZ399106",
                      "SH000016", "SH000905", "SZ399004", "IXDJIA", "IXNDX", "IXSPX", "HIHSI",
                      "IXN225"] }
        ];
    }

    function test_source_request_and_title_by_type(data) {
        var bar = create({ type: data.type, market: data.market, orderBy: "ZhangFu", desc: "" });
        compare(bar.currTitle, data.title);
        var asked = listRequests();
        if (data.family === "market") {
            compare(asked.length, 1, "one list request");
            compare(asked[0].gql, data.gql);
            compare(asked[0].orderBy, "ZhangFu");
            compare(asked[0].desc, "true", "an empty desc sorts descending");
            compare(asked[0].sub, undefined, "a one-shot");
        } else {
            compare(asked.length, 0, "no list request");
            compare(bar.totalData.map(function(r) { return r.Obj }), data.codes);
        }
        verify(fixture.requests("/stkdata").every(function(p) {
            return p.market !== "B$";
        }), "never the all-plates fallback");
    }

    function test_ascending_sends_no_desc_and_reply_becomes_the_model() {
        var bar = create({ type: 0, market: "63", orderBy: "ZuiXinJia", desc: "false" });
        var asked = listRequests();
        compare(asked.length, 1);
        compare(asked[0].desc, undefined);
        compare(asked[0].orderBy, "ZuiXinJia");
        Channel.reply(Channel.sentTo("/stkdata").pop().params.qid, rows(3, "SZ0000"));
        compare(bar.totalData.length, 3);
        compare(bar.totalData[0].Obj, "SZ000010");
    }

    function test_plate_path_unknown_waits_then_asks() {
        var bar = create({ type: 5, market: "B$993999" });
        compare(listRequests().length, 0, "nothing asked without a path");
        var nameAsk = fixture.requests("/stkdata", { obj: "B$993999" });
        verify(nameAsk.length > 0, "the plate's name asked");
        Channel.reply(Channel.sentTo("/stkdata").filter(function(s) {
            return decodeURIComponent(String(s.params.obj)).indexOf("B$993999") >= 0;
        }).pop().params.qid, [{ Obj: "B$993999", ZhongWenJianCheng: "保险", LeiXing: 0 }]);
        waitForListRequests(1);
        var asked = listRequests();
        compare(asked.length, 1);
        compare(asked[0].gql, "block=股票/岚湾自定义/指数板块/板块综合/保险");
    }

    function test_family_change_replaces_source_within_family_follows() {
        var bar = create({ type: 1 });
        var portfolioSource = bar.dataProvider;
        bar.type = 2;
        compare(bar.dataProvider, portfolioSource, "same source within the family");
        compare(bar.totalData.map(function(r) { return r.Obj }), ["SZ000001", "SH000001"]);
        HistoryUtil.add({ obj: "SH600000" });
        compare(bar.totalData[0].Obj, "SZ000001", "history copy does not reorder");
        bar.type = 1;
        PortfolioUtil._store(PortfolioUtil.localList.concat([{ obj: "SH000001" }]));
        compare(bar.totalData.length, 3, "portfolio followed live");
        bar.type = 7;
        verify(bar.dataProvider !== portfolioSource, "new source for another family");
        compare(bar.totalData.length, 14);
        bar.market = "61";
        bar.type = 0;
        waitForListRequests(1);
        compare(listRequests().length, 1);
        bar.orderBy = "ZuiXinJia";
        waitForListRequests(2);
        compare(listRequests().length, 2, "market source asks again on a new sort");
        bar.type = 6;
        waitForListRequests(3);
        compare(listRequests().length, 3, "and on a new kind");
    }

    function test_market_menu_order_and_choice() {
        var bar = create({ type: 0, market: "61", obj: "SH600010" });
        var entries = bar.marketMenuEntries;
        compare(entries.map(function(e) { return e.title || e.text }),
                ["沪深市场", "岚湾板块指数", "沪深指数", "常用指数", "基金"]);
        compare(entries[0].items.map(function(e) { return e.market }),
                ["60", "61", "63", "67", "69", "st"]);
        compare(entries[4].items.map(function(e) { return e.text }),
                ["ETF基金", "封闭基金", "LOF基金", "分级基金A", "分级基金B", "T+0基金"]);
        bar.topButtonIndex = 0;
        bar.chooseMarket(entries[1].items[1]);
        compare(bar.market, "HangYe");
        compare(bar.type, 4);
        compare(bar.topButtonIndex, 1);
        compare(bar.obj, "SH600010", "the shown instrument stays");
        bar.chooseMarket(entries[3]);
        compare(bar.type, 7);
        compare(bar.totalData.length, 14);
        compare(bar.portfolioMenuEntries.map(function(e) { return e.text }), ["自选股", "最新浏览"]);
    }

    function test_list_page_route_data() {
        return [
            { tag: "market", type: 0, market: "61", url: "/hushenliebiao", key: "61" },
            { tag: "block overview", type: 4, market: "ZongHe", url: "/hushenliebiao", key: "31" },
            { tag: "plate group", type: 4, market: "HangYe", url: "/hushenliebiao", key: "HangYe" },
            { tag: "plate", type: 5, market: "B$993001", url: "/hushenliebiao", key: "31" },
            { tag: "other concept", type: 5, market: "B$994001", url: "/hushenliebiao", key: "QiTa" },
            { tag: "portfolio", type: 1, market: "", url: "/zixuanguliebiao" },
            { tag: "history", type: 2, market: "", url: "/zixuanguliebiao" }
        ];
    }

    function test_list_page_route(data) {
        var bar = create({ type: data.type, market: data.market });
        bar.openListPage();
        compare(fixture.pushes.length, 1);
        compare(fixture.pushes[0].url, data.url);
        if (data.key) {
            compare(fixture.pushes[0].params.market, data.key);
            compare(fixture.pushes[0].params.isSprite, "false");
        } else {
            compare(Object.keys(fixture.pushes[0].params).length, 0);
        }
    }

    function test_next_and_prev_at_the_ends_and_without_selection() {
        var bar = marketBar(4);
        var view = bar.listView;
        compare(view.pageSize, 10);
        compare(view.selectObj, "");
        view.nextOne();
        compare(bar.obj, "SH600010", "nothing selected: the first");
        view.obj = "";
        view.stockTable.selectedIds = [];
        view.prevOne();
        compare(bar.obj, "SH600010", "prev without selection: the first too");
        view.prevOne();
        compare(bar.obj, "SH600010", "nothing before the first");
        view.nextOne();
        view.nextOne();
        view.nextOne();
        compare(bar.obj, "SH600013");
        view.nextOne();
        compare(bar.obj, "SH600013", "nothing after the last");
        view.prevOne();
        compare(bar.obj, "SH600012");
    }

    function test_selected_off_screen_is_centred_and_steps_from_there() {
        var bar = marketBar(60, { obj: "SH600040" });
        var view = bar.listView;
        tryCompare(view, "selectIndex", 30);
        tryCompare(view.stockTable, "startIndex", 25, 10000, "30 minus half of 10");
        view.stockTable.positionRow(0);
        view.nextOne();
        compare(bar.obj, "SH600041", "the successor of an off-screen selection");
        bar.obj = "SH600069";
        tryCompare(view.stockTable, "startIndex", 50, 10000, "clamped at the end");
        bar.obj = "SH600011";
        compare(view.stockTable.startIndex, 50, "on screen stays");
        bar.obj = "SH600010";
        compare(view.stockTable.startIndex, 50);
    }

    function test_visible_rows_subscription_and_row_drawing() {
        var bar = marketBar(20, { obj: "SH600011" });
        var last;
        tryVerify(function() {
            var quotes = quoteRequests();
            last = quotes[quotes.length - 1];
            return last !== undefined && last.obj.split(",").length === 10;
        }, 10000, "the rows on screen are asked for");
        compare(last.obj.split(",").length, 10, "the rows on screen");
        compare(last.sub, "1");
        var sent = Channel.sentTo("/stkdata").filter(function(s) {
            return decodeURIComponent(String(s.params.field)) === listFields;
        }).pop();
        Channel.reply(sent.params.qid, [
            { Obj: "SH600010", ZhongWenJianCheng: "甲", ZuiXinJia: 10.5, ZhangDie: 0.5, ZhangFu: 5,
              XiaoShuWei: 3 },
            { Obj: "SH600011", ZhongWenJianCheng: "乙", ZuiXinJia: 0, ZhangDie: 0, ZhangFu: 0 },
            { Obj: "SH600012", ZhongWenJianCheng: "丙", ZuiXinJia: 8, ZhangDie: -0.2 }
        ]);
        tryVerify(function() {
            var row = rowItem(bar, 0);
            return row !== undefined && label(row, "price").text === "10.500";
        }, 10000, "the answer drawn");
        compare(bar.listView.cache.SH600010.ZuiXinJia, 10.5);
        var first = rowItem(bar, 0);
        verify(first, "row 0 drawn");
        compare(label(first, "name").text, "甲");
        compare(label(first, "code").text, "600010");
        compare(label(first, "price").text, "10.500");
        compare(label(first, "ratio").text, "5.00%");
        compare(String(label(first, "price").color), "#ee2c2c");
        compare(String(label(first, "rowBackground").color), "#ffffff", "even row");
        var second = rowItem(bar, 1);
        compare(label(second, "price").text, "--", "a price of 0");
        compare(label(second, "ratio").text, "0.00%");
        compare(String(label(second, "ratio").color), "#9aa4ad");
        compare(String(label(second, "rowBackground").color), "#dce5fa", "selected");
        var third = rowItem(bar, 2);
        compare(label(third, "ratio").text, "--", "no change known");
        compare(String(label(third, "price").color), "#1ca049");
        compare(String(label(rowItem(bar, 5), "rowBackground").color), "#f6f7f7", "odd row");

        // The same instrument moves: a rise flashes; a row scrolled to another code does not.
        // The flash's full opacity lasts only the start of its fade: it is noted when it is set.
        var flash = label(rowItem(bar, 0), "flash");
        var shown = 0;
        var noteOpacity = function() { shown = Math.max(shown, flash.opacity) };
        flash.opacityChanged.connect(noteOpacity);
        Channel.reply(sent.params.qid, [{ Obj: "SH600010", ZhongWenJianCheng: "甲", ZuiXinJia: 10.6,
                                   ZhangDie: 0.6, ZhangFu: 6 }], 2);
        tryVerify(function() { return shown === 1 }, 10000, "flash shown");
        flash.opacityChanged.disconnect(noteOpacity);
        compare(flash.rising, true);
        tryVerify(function() { return flash.opacity === 0 }, 10000, "faded out");
        bar.listView.stockTable.positionRow(1);
        tryVerify(function() {
            var row = rowItem(bar, 0);
            return row !== undefined && label(row, "code").text === "600011";
        }, 10000, "the first row shows the next instrument");
        verify(label(rowItem(bar, 0), "flash").opacity === 0, "a new instrument starts clean");
    }

    function test_click_navigates_and_right_click_keeps_selection() {
        var bar = marketBar(5, { obj: "SH600012" });
        mouseClick(bar.listView, 50, 54 * 0 + 10);
        compare(fixture.pushes.length, 1);
        compare(fixture.pushes[0].url, "/liebiao/xiangxi");
        compare(fixture.pushes[0].params.obj, "SH600010");
        compare(bar.obj, "SH600010");
        mousePress(bar.listView, 50, 54 * 3 + 10, Qt.RightButton);
        mouseRelease(bar.listView, 50, 54 * 3 + 10, Qt.RightButton);
        compare(bar.obj, "SH600010", "right click leaves the selection");
        compare(bar.listView._menuObj, "SH600013", "menu for the clicked row");
        keyClick(Qt.Key_Escape);
    }

    function test_alert_feed_switch() {
        var bar = create({ type: 1, obj: "SZ000001" });
        verify(bar.listView.visible);
        verify(!bar.alertView.visible);
        bar.topButtonIndex = 0;
        verify(!bar.listView.visible);
        verify(bar.alertView.visible);
        compare(bar.alertView.currentObjRight, "SZ000001");
    }
}
