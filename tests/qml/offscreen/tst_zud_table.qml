import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core"
import "qrc:/zud/core/data"
import "qrc:/zud/util"
import "qrc:/zud/components/zudTable"

// The quote table over the real grid against the mock channel: what it asks of the gateway
// (list, rows on screen, prefetch, plate members), how replies become rows, plate expansion,
// following the selection, detail URLs, keys, menus and the column sets' texts and colours.
TestCase {
    id: testCase
    name: "ZUDTableV2"
    when: windowShown

    readonly property string basicFields: "ZhongWenJianCheng,ZuiXinJia,ZhangDie,ZhangFu,ChengJiaoLiang,HuanShou,XianShou,ChengJiaoE,FenZhongZhangFu5,ZuoShou,KaiPanJia,ZuiGaoJia,ZuiDiJia,HangYe,ShiYingLv,ShiJingLv,ShiXiaoLv,WeiTuoMaiRuJia1,WeiTuoMaiChuJia1,NeiPan,WaiPan,ZhenFu,LiangBi,JunJia,WeiBi,WeiCha,ZongShiZhi,LiuTongShiZhi,BaoGaoQi,LeiXing,RongZiRongQuanBiaoJi,LiuTongAGu,XiaoShuWei,ChengJiaoLiangDanWei"
    readonly property string cacheFields: "LeiXing,RongZiRongQuanBiaoJi,LiuTongAGu,XiaoShuWei,ChengJiaoLiangDanWei"

    // What the navigator was asked to show.
    property var pushed: []
    QtObject {
        id: navigatorStandIn
        function push(url, parameters) { testCase.pushed.push(url); }
    }

    Window {
        id: window
        width: 1000
        height: 30 + 30 * 10 + 12
        visible: true
    }

    Component {
        id: tableComponent
        ZUDTableV2 {
            width: window.width
            height: window.height
            showRightSideBar: false
        }
    }

    function initTestCase() {
        ApplicationContext.pageNavigator = navigatorStandIn;
    }

    function init() {
        Channel.simulateClose();
        Channel.simulateOpen();
        Channel.reset();
        pushed = [];
    }

    function decoded(params) {
        var result = {};
        Object.keys(params).forEach(function(key) { result[key] = decodeURIComponent(params[key]) });
        return result;
    }

    // Every /stkdata request since the last reset, decoded, with the cancels in between.
    function sent() {
        return Channel.sent.map(function(s) {
            var p = decoded(s.params);
            p.url = s.url;
            return p;
        });
    }
    function lists() {
        return sent().filter(function(p) { return p.url === "/stkdata" && p.mode === "2"
                                                  && p.field === undefined; });
    }
    function rowRequests() {
        return sent().filter(function(p) { return p.url === "/stkdata" && p.field !== undefined
                                                  && p.sub === "1"; });
    }
    function prefetches() {
        return sent().filter(function(p) { return p.url === "/stkdata" && p.field !== undefined
                                                  && p.sub === undefined; });
    }
    function cancels() {
        return sent().filter(function(p) { return p.url === "/cancel"; }).map(function(p) {
            return p.qid;
        });
    }

    function reply(request, rows) {
        Channel.reply(request.qid, { Id: 21, RepDataStkData: rows });
    }

    // Codes new per test: the cache lives as long as the file.
    property int serial: 0
    function codes(count, prefix) {
        var result = [];
        for (var i = 0; i < count; ++i)
            result.push((prefix || "SH") + (600000 + (++serial)));
        return result;
    }

    function quote(obj, fields) {
        var row = { Obj: obj, ZhongWenJianCheng: "名" + obj.substring(5), XiaoShuWei: 2,
                    ZuoShou: 10, ZuiXinJia: 10.5, ZhangFu: 5, LeiXing: 1,
                    ChengJiaoLiangDanWei: 100 };
        Object.keys(fields || {}).forEach(function(key) { row[key] = fields[key] });
        return row;
    }

    function makeTable(properties) {
        var table = createTemporaryObject(tableComponent, window.contentItem, properties || {});
        verify(table);
        return table;
    }

    // A market table whose list has answered with the given codes (the second, whole request).
    function listedTable(properties, listCodes) {
        var table = makeTable(properties);
        tryVerify(function() { return lists().length === 1; });
        reply(lists()[0], listCodes.map(function(c) { return { Obj: c }; }));
        tryVerify(function() { return lists().length === 2; });
        reply(lists()[1], listCodes.map(function(c) { return { Obj: c }; }));
        return table;
    }

    function test_visible_row_fields_of_each_set_data() {
        return [
            { tag: "basic, market", header: 1, market: "61", fields: basicFields },
            { tag: "basic, plate list", header: 1, market: "31",
              fields: basicFields.replace("ZuiDiJia,HangYe,", "ZuiDiJia,") },
            { tag: "fund flow", header: 2, market: "61",
              fields: "ZhongWenJianCheng,ZuiXinJia,ZhangFu,DDXJinRi,DDYJinRi,DDZJinRi,DDX5Ri,DDY5Ri,DDX60Ri,DDY60Ri,DDXPiaoHongTianShu10,DDXLianXuPiaoHongTianShu,MaiRuTeDaDanBiLi,MaiChuTeDaDanBiLi,MaiRuDaDanBiLi,MaiChuDaDanBiLi," + cacheFields + ",ZuoShou" },
            { tag: "funds", header: 3, market: "ETFFund",
              fields: "ZhongWenJianCheng,ZuiXinJia,ZhangDie,ZhangFu,ChengJiaoLiang,ChengJiaoE,FenZhongZhangFu5,LiangBi,XianShou,WeiTuoMaiRuLiang1,WeiTuoMaiRuJia1,WeiTuoMaiChuJia1,WeiTuoMaiChuLiang1,ZuoShou,KaiPanJia,ZuiGaoJia,ZuiDiJia,ZhenFu,JunJia,WeiBi,WeiCha,WaiPan,NeiPan," + cacheFields },
            { tag: "common indexes", header: 4, market: "CYINX",
              fields: "ZhongWenJianCheng,ZuiXinJia,ZhangDie,ZhangFu,ZuoShou,KaiPanJia,ZuiGaoJia,ZuiDiJia,DangZhouZhangFu,DangYueZhangFu,DangNianZhangFu," + cacheFields },
            { tag: "plain indexes", header: 5, market: "SHINX",
              fields: "ZhongWenJianCheng,ZuiXinJia,ZhangDie,ZhangFu,ChengJiaoLiang,XianShou,ChengJiaoE,FenZhongZhangFu5,ZuoShou,KaiPanJia,ZuiGaoJia,ZuiDiJia,NeiPan,WaiPan,ZhenFu,LiangBi," + cacheFields }
        ];
    }

    function test_visible_row_fields_of_each_set(data) {
        var list = codes(3);
        var properties = { tableHeaderType: data.header, market: data.market };
        if (data.market === "CYINX")
            properties.requestObj = list.join(",");
        var table = makeTable(properties);
        if (data.market !== "CYINX") {
            tryVerify(function() { return lists().length >= 1; });
            reply(lists()[0], list.map(function(c) { return { Obj: c }; }));
        }
        tryVerify(function() { return rowRequests().length === 1; });
        var request = rowRequests()[0];
        compare(request.field, data.fields);
        compare(request.obj, list.join(","));
        compare(request.field.split(",").length, data.fields.split(",").length);
    }

    function test_first_list_request_asks_one_screen_then_the_whole_list() {
        var list = codes(30);
        var table = makeTable({ market: "61" });
        tryVerify(function() { return lists().length === 1; });
        var first = lists()[0];
        compare(first.gql, "block=市场/沪深市场/上证A股");
        compare(first.orderBy, "ZhangFu");
        compare(first.desc, "true");
        compare(first.sub, "1");
        compare(first.count, String(table.stockTable.showRowCount));
        compare(first.count, "10");
        reply(first, list.slice(0, 10).map(function(c) { return { Obj: c }; }));
        compare(table.stockTable.model.length, 10, "the first screen is shown at once");
        tryVerify(function() { return lists().length === 2; });
        var second = lists()[1];
        compare(second.count, undefined);
        compare(second.gql, first.gql);
        compare(second.orderBy, "ZhangFu");
        verify(cancels().indexOf(first.qid) >= 0, "the first request is cancelled");
        reply(second, list.map(function(c) { return { Obj: c }; }));
        compare(table.stockTable.model.length, 30);
        wait(50);
        compare(lists().length, 2, "no further list request");
    }

    function test_plate_list_never_sends_count() {
        var table = makeTable({ market: "31" });
        tryVerify(function() { return lists().length === 1; });
        compare(lists()[0].gql, "block=股票/岚湾自定义/板块综合");
        compare(lists()[0].count, undefined);
        reply(lists()[0], codes(3, "B$").map(function(c) { return { Obj: c }; }));
        wait(30);
        compare(lists().length, 1);
    }

    function test_sort_cycle_requests() {
        var list = codes(5);
        var table = listedTable({ market: "61" }, list);
        var grid = table.stockTable;
        var rate = grid.orderByColumn;
        compare(rate.field, "ZhangFu");
        var before = lists().length;
        grid._headerClicked(rate);
        tryVerify(function() { return lists().length === before + 1; });
        var ascending = lists()[before];
        compare(ascending.orderBy, "ZhangFu");
        compare(ascending.desc, undefined, "ascending sends no desc");
        verify(ascending.count !== undefined, "a new order asks for one screen first");
        grid._headerClicked(rate);
        tryVerify(function() { return lists().length === before + 2; });
        var unsorted = lists()[before + 1];
        compare(unsorted.orderBy, "JiaoYiDaiMa");
        compare(unsorted.desc, undefined);
        compare(grid.orderByColumn, null);
    }

    function test_unsorted_explicit_list_carries_no_order() {
        var list = codes(4);
        var table = makeTable({ type: 1, requestObj: list.join(","), sortedAtStart: false });
        compare(table.stockTable.model.length, 4, "an explicit list shows before any reply");
        compare(table.stockTable.model[2].Obj, list[2]);
        compare(table.stockTable.model[2].XuHao, 3);
        tryVerify(function() { return lists().length === 1; });
        compare(lists()[0].obj, list.join(","));
        compare(lists()[0].orderBy, undefined);
        compare(lists()[0].gql, undefined);
    }

    function test_empty_explicit_list_asks_nothing() {
        var table = makeTable({ type: 1, requestObj: "", sortedAtStart: false });
        wait(150);
        compare(lists().length, 0);
        compare(rowRequests().length, 0);
        compare(table.stockTable.model.length, 0);
        var list = codes(2);
        table.requestObj = list.join(",");
        tryVerify(function() { return lists().length === 1; });
        table.requestObj = "";
        compare(table.stockTable.model.length, 0);
        tryVerify(function() { return cancels().indexOf(lists()[0].qid) >= 0; }, 1000,
                  "the list subscription is dropped");
    }

    function test_fast_scrolling_sends_two_row_subscriptions() {
        var list = codes(200);
        var table = listedTable({ market: "61" }, list);
        var grid = table.stockTable;
        tryVerify(function() { return rowRequests().length >= 1; });
        wait(150);
        Channel.reset();
        for (var step = 1; step <= 8; ++step) {
            grid.positionRow(step * 3);
            wait(20);
        }
        compare(rowRequests().length, 1, "the first step at once");
        compare(rowRequests()[0].obj.split(",")[0], list[3]);
        tryVerify(function() { return rowRequests().length === 2; });
        compare(rowRequests()[1].obj.split(",")[0], list[24]);
        compare(rowRequests()[1].obj.split(",").length, 11, "the rows on screen plus one");
        wait(150);
        compare(rowRequests().length, 2);
    }

    function test_prefetch_asks_the_uncached_pages_around() {
        var list = codes(60);
        var table = listedTable({ market: "61" }, list);
        var grid = table.stockTable;
        grid.positionRow(20);
        tryVerify(function() { return rowRequests().length >= 1
                                      && rowRequests()[rowRequests().length - 1].obj
                                         .indexOf(list[20]) === 0; });
        var rows = rowRequests()[rowRequests().length - 1];
        reply(rows, rows.obj.split(",").map(function(c) { return quote(c); }));
        compare(prefetches().length, 1);
        var asked = prefetches()[0].obj.split(",");
        compare(asked, list.slice(10, 20).concat(list.slice(30, 40)), "the page above and the page below");
        compare(prefetches()[0].field, basicFields);
        reply(rows, rows.obj.split(",").map(function(c) { return quote(c); }));
        compare(prefetches().length, 1, "codes on their way are not asked again");
        reply(prefetches()[0], asked.map(function(c) { return quote(c, { ZuiXinJia: 11 }); }));
        verify(Object.prototype.hasOwnProperty.call(StockUtil.stockCache, list[12]));
        compare(grid.model[12].ZuiXinJia, 11, "rows are rebuilt over the cache");
        reply(rows, rows.obj.split(",").map(function(c) { return quote(c); }));
        compare(prefetches().length, 1, "nothing left to prefetch");
    }

    function test_hidden_table_is_silent_and_resumes() {
        var list = codes(20);
        var table = listedTable({ market: "61" }, list);
        tryVerify(function() { return rowRequests().length >= 1; });
        wait(150);
        var listQid = lists()[1].qid;
        var rowsQid = rowRequests()[rowRequests().length - 1].qid;
        Channel.reset();
        table.visible = false;
        verify(cancels().indexOf(listQid) >= 0);
        verify(cancels().indexOf(rowsQid) >= 0);
        table.market = "63";
        table.stockTable.positionRow(5);
        wait(150);
        compare(lists().length, 0);
        compare(rowRequests().length, 0);
        table.visible = true;
        tryVerify(function() { return lists().length === 1 && rowRequests().length === 1; });
        compare(lists()[0].gql, "block=市场/沪深市场/深证A股");
    }

    function test_reconnect_resubscribes_shown_tables_only() {
        var list = codes(10);
        var shown = listedTable({ market: "61" }, list);
        var hidden = makeTable({ market: "63", visible: false });
        tryVerify(function() { return rowRequests().length >= 1; });
        wait(150);
        Channel.simulateClose();
        Channel.simulateOpen();
        Channel.reset();
        DataChannel.reconnect();
        compare(lists().length, 1);
        compare(lists()[0].gql, "block=市场/沪深市场/上证A股");
        compare(rowRequests().length, 1);
        compare(rowRequests()[0].obj, list.join(","));
    }

    function test_replies_fill_the_cache_and_rows_whole() {
        var list = codes(3);
        var table = listedTable({ market: "61" }, list);
        tryVerify(function() { return rowRequests().length >= 1; });
        var rows = rowRequests()[rowRequests().length - 1];
        reply(rows, [quote(list[0], { HangYe: "银行", ZhangFu: 1.5 })]);
        compare(StockUtil.stockCache[list[0]].HangYe, "银行");
        reply(rows, [quote(list[0], { ZhangFu: 2 })]);
        compare(StockUtil.stockCache[list[0]].HangYe, undefined, "rows are replaced, not merged");
        var row = table.stockTable.model[0];
        compare(row.ZhangFu, 2);
        verify(row.hasOwnProperty("XuHao"));
        compare(Object.keys(row), ["XuHao"], "an own enumerable XuHao over the cached row");
        compare(Object.getPrototypeOf(row), StockUtil.stockCache[list[0]]);
    }
}
