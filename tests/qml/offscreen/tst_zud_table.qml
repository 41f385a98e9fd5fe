import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import ZudTest 1.0
import "qrc:/zud/core"
import "qrc:/zud/core/data"
import "qrc:/zud/util"
import "qrc:/zud/components/zudTable"
import "../shared/EventLoop.js" as EventLoop

// The quote table over the real grid against the mock channel: what it asks of the gateway
// (list, rows on screen, prefetch, plate members), how replies become rows, plate expansion,
// following the selection, detail URLs, keys, menus and the column sets' texts and colours.
TestCase {
    id: testCase
    // Guarded: null once the object a test destroys is gone.
    property QtObject going: null
    name: "ZUDTableV2"
    when: windowShown

    readonly property string basicFields: "ZhongWenJianCheng,ZuiXinJia,ZhangDie,ZhangFu,ChengJiaoLiang,HuanShou,XianShou,ChengJiaoE,FenZhongZhangFu5,ZuoShou,KaiPanJia,ZuiGaoJia,ZuiDiJia,HangYe,ShiYingLv,ShiJingLv,ShiXiaoLv,WeiTuoMaiRuJia1,WeiTuoMaiChuJia1,NeiPan,WaiPan,ZhenFu,LiangBi,JunJia,WeiBi,WeiCha,ZongShiZhi,LiuTongShiZhi,BaoGaoQi,LeiXing,RongZiRongQuanBiaoJi,LiuTongAGu,XiaoShuWei,ChengJiaoLiangDanWei"
    readonly property string cacheFields: "LeiXing,RongZiRongQuanBiaoJi,LiuTongAGu,XiaoShuWei,ChengJiaoLiangDanWei"

    TestLogCapture { id: logCapture }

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
                                                  && p.field === undefined
                                                  && (p.gql || "").indexOf("指数板块") < 0; });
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
        var withCount = lists()[0].count !== undefined;
        reply(lists()[0], listCodes.map(function(c) { return { Obj: c }; }));
        if (withCount) {
            tryVerify(function() { return lists().length === 2; });
            reply(lists()[1], listCodes.map(function(c) { return { Obj: c }; }));
        }
        return table;
    }

    // Nothing of the table is on its way: its request timer and the grid's are idle (a hidden grid
    // formats nothing until shown) and the event loop ran what was queued, so that a further
    // request would be counted.
    function settle(table) {
        var requestTimer = findChild(table, "requestTimer");
        var grid = table.stockTable;
        var idle = function() {
            return !requestTimer.running
                    && (!grid.visible || (!grid._dirty && !grid.timer.running));
        };
        tryVerify(idle, 10000, "the table's timers are idle");
        EventLoop.settle(testCase);
        tryVerify(idle, 10000, "and stay idle");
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
        settle(table);
        compare(lists().length, 2, "no further list request");
    }

    function test_plate_list_never_sends_count() {
        var table = makeTable({ market: "31" });
        tryVerify(function() { return lists().length === 1; });
        compare(lists()[0].gql, "block=股票/岚湾自定义/板块综合");
        compare(lists()[0].count, undefined);
        reply(lists()[0], codes(3, "B$").map(function(c) { return { Obj: c }; }));
        settle(table);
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
        settle(table);
        compare(lists().length, 0);
        compare(rowRequests().length, 0);
        compare(table.stockTable.model.length, 0);
        var list = codes(2);
        table.requestObj = list.join(",");
        tryVerify(function() { return lists().length === 1; });
        table.requestObj = "";
        compare(table.stockTable.model.length, 0);
        tryVerify(function() { return cancels().indexOf(lists()[0].qid) >= 0; }, 10000,
                  "the list subscription is dropped");
    }

    function test_fast_scrolling_sends_two_row_subscriptions() {
        var list = codes(200);
        var table = listedTable({ market: "61" }, list);
        var grid = table.stockTable;
        tryVerify(function() { return rowRequests().length >= 1; });
        // The 100 ms after a step are the timer's: held here, so the steps cannot outlast them
        // on a slow machine, and ended by the test.
        var requestTimer = findChild(table, "requestTimer");
        compare(requestTimer.interval, 100);
        tryVerify(function() { return !requestTimer.running }, 10000);
        requestTimer.interval = 3600000;
        Channel.reset();
        for (var step = 1; step <= 8; ++step) {
            grid.positionRow(step * 3);
            tryVerify(function () { return !grid._dirty && !grid.timer.running; }, 10000);
        }
        tryVerify(function () { return !grid._dirty && !grid.timer.running; }, 10000);
        compare(rowRequests().length, 1, "the first step at once");
        compare(rowRequests()[0].obj.split(",")[0], list[3]);
        verify(requestTimer.running, "the later steps wait for the timer");
        requestTimer.stop();
        requestTimer.triggered();
        compare(rowRequests().length, 2);
        compare(rowRequests()[1].obj.split(",")[0], list[24]);
        compare(rowRequests()[1].obj.split(",").length, 11, "the rows on screen plus one");
        settle(table);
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
        settle(table);
        var listQid = lists()[1].qid;
        var rowsQid = rowRequests()[rowRequests().length - 1].qid;
        Channel.reset();
        table.visible = false;
        verify(cancels().indexOf(listQid) >= 0);
        verify(cancels().indexOf(rowsQid) >= 0);
        table.market = "63";
        table.stockTable.positionRow(5);
        settle(table);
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
        settle(shown);
        settle(hidden);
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

    // Plates whose full paths are known, so that expanding one asks for its members at once.
    function plates(count) {
        var list = codes(count, "B$");
        list.forEach(function(c) {
            BlockUtil.blockFullNameCache[c] = "股票/岚湾自定义/指数板块/板块综合/板" + c;
        });
        return list;
    }

    function members() {
        return sent().filter(function(p) { return p.url === "/stkdata" && p.mode === "2"
                                                  && (p.gql || "").indexOf("指数板块") >= 0; });
    }

    function test_plate_expansion_keeps_the_clicked_row_and_freezes_the_sort() {
        var list = plates(30);
        var table = listedTable({ market: "31" }, list);
        var grid = table.stockTable;
        var listCount = lists().length;
        grid.selectedIds = [list[0]];
        table.toggleExtend(list[1]);
        compare(grid.selectedIds, [], "expanding clears the selection");
        compare(table.extendedIndex, 1);
        compare(members().length, 1);
        compare(members()[0].gql, "block=" + BlockUtil.blockFullNameCache[list[1]]);
        compare(members()[0].orderBy, "ZhangFu");
        compare(members()[0].desc, "true");
        compare(members()[0].count, undefined);
        var memberCodes = codes(3);
        reply(members()[0], memberCodes.map(function(c) { return { Obj: c }; }));
        compare(grid.model.length, 33);
        compare(grid.model[2].Obj, memberCodes[0]);
        compare(grid.model[2].XuHao, 1);
        compare(grid.model[2]._blockStock, true);
        compare(grid.model[5].Obj, list[2]);
        compare(grid.model[5].XuHao, 3);

        grid.positionRow(5);
        compare(grid.startIndex, 5);
        table.toggleExtend(list[5]);
        compare(grid.model[grid.startIndex + 3].Obj, list[5], "the clicked row stays in place");
        compare(table.extendedIndex, 5);
        compare(members().length, 2);
        verify(cancels().indexOf(members()[0].qid) >= 0, "one plate at a time");

        var rate = grid.orderByColumn;
        grid._headerClicked(rate);
        tryVerify(function() { return members().length === 3; });
        compare(members()[2].orderBy, "ZhangFu");
        compare(members()[2].desc, undefined);
        settle(table);
        compare(lists().length, listCount, "the list keeps its order while a plate is expanded");
        compare(table.stockListOrderByDesc, true);

        table.toggleExtend(list[5]);
        compare(table.extendedIndex, -1);
        compare(grid.orderByColumn, rate);
        compare(rate.desc, true, "collapsing restores the list's sort");
        compare(table.orderByChangedFlag, false);
        settle(table);
        compare(lists().length, listCount);
        compare(grid.model.length, 30);
    }

    function test_expander_cell_expands_and_collapses() {
        var list = plates(5);
        var table = listedTable({ market: "QiTa" }, list);
        var grid = table.stockTable;
        tryVerify(function() { return grid._showRowData.length === 5; });
        mouseClick(grid, 15, 30 + 2 * 30 + 15);
        compare(table.extendedObj, list[2]);
        reply(members()[0], codes(2).map(function(c) { return { Obj: c }; }));
        tryVerify(function() { return grid._showRowData.length === 7; });
        mouseClick(grid, 15, 30 + 3 * 30 + 15);
        compare(table.extendedObj, list[2], "member rows have no button");
        mouseClick(grid, 15, 30 + 2 * 30 + 15);
        compare(table.extendedObj, null);
    }

    function test_plate_without_path_gets_no_members() {
        var list = codes(3, "X$");
        var table = listedTable({ market: "HangYe" }, list);
        table.toggleExtend(list[0]);
        settle(table);
        compare(members().length, 0);
        compare(table.extendedObj, list[0]);
    }

    function test_pushes_wait_while_two_rows_are_selected() {
        var list = codes(6);
        var table = listedTable({ market: "61" }, list);
        var grid = table.stockTable;
        var subscription = lists()[1];
        var listCount = lists().length;
        grid.selectedIds = [list[1], list[2]];
        reply(subscription, list.slice().reverse().map(function(c) { return { Obj: c }; }));
        compare(grid.model[0].Obj, list[0], "the push is not applied");
        grid._headerClicked(grid.orderByColumn);
        tryVerify(function() { return lists().length === listCount + 1; });
        reply(lists()[listCount], list.slice().reverse().map(function(c) { return { Obj: c }; }));
        compare(grid.model[0].Obj, list[5], "a new order is applied");
        compare(grid.selectedIds, [list[1]], "only the first selected row stays selected");
    }

    function test_pushes_wait_while_a_plate_is_expanded() {
        var list = plates(4);
        var table = listedTable({ market: "31" }, list);
        table.toggleExtend(list[0]);
        reply(lists()[0], list.slice().reverse().map(function(c) { return { Obj: c }; }));
        compare(table.stockTable.model[0].Obj, list[0]);
    }

    function test_the_selected_stock_is_followed_to_the_middle() {
        var list = codes(50);
        var table = listedTable({ market: "61" }, list);
        var grid = table.stockTable;
        grid.selectedIds = [list[3]];
        compare(table.focusObj, list[3]);
        var moved = list.slice();
        moved.splice(3, 1);
        moved.splice(40, 0, list[3]);
        reply(lists()[lists().length - 1], moved.map(function(c) { return { Obj: c }; }));
        compare(grid.model[40].Obj, list[3]);
        compare(grid.startIndex, 35);
        compare(grid.selectedIds, [list[3]]);
        grid.selectedIds = [list[3], list[4]];
        compare(table.focusObj, "", "two rows are not followed");
    }

    function test_detail_urls_data() {
        return [
            { tag: "market list", props: { market: "61" }, row: 0,
              url: "/liebiao/xiangxi?obj=%0&type=0&market=61&orderBy=ZhangFu&desc=true" },
            { tag: "fund market", props: { market: "ETFFund", tableHeaderType: 3 }, row: 0,
              url: "/liebiao/xiangxi?obj=%0&type=6&market=ETFFund&orderBy=ZhangFu&desc=true" },
            { tag: "plain indexes", props: { market: "SZINX", tableHeaderType: 5 }, row: 0,
              url: "/liebiao/xiangxi?obj=%0&type=0&market=SZINX&orderBy=ChengJiaoLiang&desc=true" },
            { tag: "common indexes", props: { market: "CYINX", type: 7, tableHeaderType: 4 },
              explicit: true, row: 0,
              url: "/liebiao/xiangxi?obj=%0&type=7&market=CYINX&orderBy=ZuoShou&desc=true" },
            { tag: "portfolio, unsorted", props: { type: 1, sortedAtStart: false }, explicit: true,
              row: 1, url: "/liebiao/xiangxi?obj=%1&type=1&orderBy=JiaoYiDaiMa&desc=false" },
            { tag: "recently viewed", props: { type: 2 }, explicit: true, row: 0,
              url: "/liebiao/xiangxi?obj=%0&type=2&orderBy=ZhangFu&desc=true" },
            { tag: "plate row", props: { market: "31" }, plates: true, row: 0,
              url: "/liebiao/xiangxi?obj=%0&type=4&market=ZongHe&orderBy=ZhangFu&desc=true" },
            { tag: "member row", props: { market: "31" }, plates: true, member: true,
              url: "/liebiao/xiangxi?obj=%m&type=5&market=%0&orderBy=ZhangFu&desc=true" }
        ];
    }

    function test_detail_urls(data) {
        var list = data.plates ? plates(3) : codes(3);
        var props = data.props;
        var table;
        if (data.explicit) {
            props.requestObj = list.join(",");
            table = makeTable(props);
        } else {
            table = listedTable(props, list);
        }
        var obj = list[data.row || 0];
        var url = data.url.replace("%0", list[0]).replace("%1", list[1]);
        if (data.member) {
            var member = codes(1)[0];
            table.toggleExtend(list[0]);
            reply(members()[0], [{ Obj: member }]);
            obj = member;
            url = url.replace("%m", member);
        }
        compare(table.getDetailUrl(obj), url);
        table.stockTable.doubleClicked({}, { Obj: obj });
        compare(pushed, [url], "a double click opens it");
    }

    // Keys go to the focus window: the table's window must be it.
    function activate(table) {
        window.raise();
        window.requestActivate();
        tryCompare(window, "active", true);
        table.stockTable.forceActiveFocus();
    }

    function test_keys_open_the_detail_page() {
        var list = codes(3);
        StockUtil.stockCache[list[0]] = { Obj: list[0], LeiXing: 1 };
        StockUtil.stockCache[list[1]] = { Obj: list[1], LeiXing: 0 };
        var table = listedTable({ market: "61" }, list);
        activate(table);
        keyClick(Qt.Key_F10);
        compare(pushed, [], "nothing selected");
        table.stockTable.selectedIds = [list[0]];
        keyClick(Qt.Key_Return);
        compare(pushed, [table.getDetailUrl(list[0])]);
        keyClick(Qt.Key_F10);
        compare(pushed[1], table.getDetailUrl(list[0]) + "&chart=f10");
        table.stockTable.selectedIds = [list[1]];
        keyClick(Qt.Key_F10);
        compare(pushed.length, 2, "an index has no company data");
        keyClick(Qt.Key_Enter);
        compare(pushed[2], table.getDetailUrl(list[1]));
    }

    // F10 waits for the stock's type; the table may be gone with its page before it comes.
    function test_f10_answered_after_the_table_is_gone() {
        var list = codes(3);
        var table = listedTable({ market: "61" }, list);
        activate(table);
        Channel.reset();
        delete StockUtil.stockCache[list[2]];
        table.stockTable.selectedIds = [list[2]];
        var asked = [];
        // Pressed until the table has it: the window's activation can take the first key.
        tryVerify(function() {
            keyClick(Qt.Key_F10);
            asked = sent().filter(function(p) {
                return p.url === "/stkdata" && (p.obj || "").indexOf(list[2]) >= 0
                        && (p.field || "").indexOf("LeiXing") >= 0;
            });
            return asked.length > 0;
        }, 10000, "the type asked for");
        going = table;
        table.destroy();
        tryVerify(function() { return going === null }, 10000, "the table gone");
        logCapture.start();
        asked.forEach(function(request) { reply(request, [quote(list[2], { LeiXing: 1 })]) });
        EventLoop.settle(testCase);
        compare(logCapture.stop().filter(function(l) { return l.indexOf("TypeError") >= 0 }), []);
        compare(pushed, [], "no detail page for a table that is gone");
    }

    function test_context_menu_entries() {
        var list = codes(2);
        StockUtil.stockCache[list[0]] = { Obj: list[0], LeiXing: 10 };
        StockUtil.stockCache[list[1]] = { Obj: list[1], LeiXing: 0 };
        var table = makeTable({ type: 1, requestObj: "SH000001,SZ399001," + list.join(","),
                                sortedAtStart: false });
        var grid = table.stockTable;
        var portfolio = grid.contextMenuItems[0];
        var f10 = grid.contextMenuItems[1];
        verify(!portfolio.visible(portfolio), "hidden without a selection");
        grid.selectedIds = ["SH000001", "SZ399001"];
        verify(portfolio.visible(portfolio));
        compare(portfolio.text(portfolio), "删除自选股");
        grid.selectedIds = ["SH000001", list[0]];
        compare(portfolio.text(portfolio), "添加自选股", "one code outside the portfolio");
        f10 = grid.contextMenuItems[1];
        compare(f10.text, "F10基本资料");
        compare(f10.obj, "SH000001");
        grid.selectedIds = [list[0]];
        f10 = grid.contextMenuItems[1];
        verify(f10.visible(f10), "a fund has company data");
        f10.triggered(f10);
        compare(pushed, [table.getDetailUrl(list[0]) + "&chart=f10"]);
        grid.selectedIds = [list[1]];
        f10 = grid.contextMenuItems[1];
        verify(!f10.visible(f10), "an index has none");
        portfolio.text(portfolio);
        portfolio.triggered(portfolio);
        compare(grid.selectedIds, [], "choosing the entry clears the selection");
    }

    function test_rows_dragged_are_passed_on() {
        var list = codes(3);
        var table = makeTable({ type: 1, requestObj: list.join(","), sortedAtStart: false });
        table.draggable = true;
        verify(table.stockTable.draggable);
        var spy = createTemporaryObject(spyComponent, testCase, { target: table });
        table.stockTable.stockDragSorted(list[2], list[0], true);
        compare(spy.count, 1);
        compare(spy.signalArguments[0][0], list[2]);
        compare(spy.signalArguments[0][1], list[0]);
        compare(spy.signalArguments[0][2], true);
    }
    Component { id: spyComponent; SignalSpy { signalName: "stockDragSorted" } }

    function test_row_backgrounds() {
        var table = makeTable({ market: "31" });
        var grid = table.stockTable;
        compare(grid.getRowBackground("selected", { _blockStock: true }, 0), "#d0e1f1");
        compare(grid.getRowBackground("hovered", { _blockStock: true }, 0), "#ecf2ff");
        compare(grid.getRowBackground("", { _blockStock: true }, 0), "#e6f0ff");
        compare(grid.getRowBackground("", { Obj: "B$1" }, 0), "transparent");
    }

    function test_market_change_collapses_and_resets() {
        var list = plates(40);
        var table = listedTable({ market: "31" }, list);
        var grid = table.stockTable;
        table.toggleExtend(list[2]);
        grid._headerClicked(grid.columns[4]);
        grid.positionRow(10);
        table.market = "HangYe";
        compare(table.extendedObj, null);
        compare(table.extendedIndex, -1);
        compare(grid.orderByColumn, grid.columns[6]);
        compare(grid.columns[6].desc, true);
        compare(grid.startIndex, 0);
        tryVerify(function() { return lists().length === 2; });
        compare(lists()[1].gql, "block=股票/岚湾自定义/行业板块");
    }

    function columnsOf(table) {
        var result = [];
        for (var i = 0; i < table.stockTable.columns.length; ++i)
            result.push(table.stockTable.columns[i]);
        return result;
    }

    function cell(table, rowIndex, field) {
        var grid = table.stockTable;
        for (var i = 0; i < grid.columns.length; ++i) {
            if (grid.columns[i].field === field)
                return { column: grid.columns[i], text: grid.columns[i].format(grid._showRowData[rowIndex]),
                         updown: grid._showRowData[rowIndex][field + "_updown"] };
        }
        return null;
    }

    function shownTable(properties, rows) {
        var list = rows.map(function(r) { return r.Obj; });
        var table = listedTable(properties, list);
        tryVerify(function() { return rowRequests().length >= 1; });
        reply(rowRequests()[rowRequests().length - 1], rows);
        table.stockTable.timer.interval = 1;
        table.stockTable._markDirty();
        var probe = Object.keys(rows[0])[1];
        tryVerify(function() { return table.stockTable._showRowData.length === rows.length
                                      && table.stockTable._showRowData[0][probe] !== undefined; });
        return table;
    }

    function test_report_period_marks_data() {
        return [
            { tag: "date-time", period: "20240930000000", text: "12.35③" },
            { tag: "with separators", period: "2025-03-31", text: "12.35①" },
            { tag: "slashes and time", period: "2025/12/31 15:00", text: "12.35④" },
            { tag: "year and month only", period: "202506", text: "12.35②" },
            { tag: "five digits: the fifth is the month", period: "20257", text: "12.35③" },
            { tag: "four digits", period: "2025", text: "12.35" },
            { tag: "month 13", period: "20251301", text: "12.35" },
            { tag: "month 0", period: "20250001", text: "12.35" },
            { tag: "no digits", period: "--", text: "12.35" },
            { tag: "number", period: 20240630, text: "12.35②" },
            { tag: "none", period: undefined, text: "12.35" },
            { tag: "no value", period: "20240930000000", text: "--", value: null }
        ];
    }

    function test_report_period_marks(data) {
        var table = makeTable();
        var row = { ShiYingLv: data.value === null ? undefined : 12.345,
                    ShiYingLv_format: data.value === null ? undefined : "12.35",
                    BaoGaoQi: data.period };
        compare(table.formatFinance(row, { field: "ShiYingLv" }), data.text);
    }

    function test_basic_column_texts_and_colours() {
        var list = codes(3);
        var rows = [
            { Obj: list[0], ZhongWenJianCheng: "甲", ZuoShou: 10, ZuiXinJia: 10.5, ZhangDie: 0.5,
              ZhangFu: 5, ChengJiaoLiang: 123456789, ChengJiaoLiangDanWei: 100, XiaoShuWei: 2,
              ZongShiZhi: 300000, NeiPan: -5000, WaiPan: 5000, ShiYingLv: 12.345,
              BaoGaoQi: "20240930000000", ShiXiaoLv: 3, XianShou: 500 },
            { Obj: list[1], ZhongWenJianCheng: "乙", ZuoShou: 10, ZuiXinJia: 9.5, ZhangFu: -5,
              ChengJiaoLiang: 5000, HangYe: "银行" },
            { Obj: list[2], ZhongWenJianCheng: "丙", ZuoShou: 1, ZuiXinJia: 1.234, XiaoShuWei: 3,
              ShiYingLv: 8, BaoGaoQi: "2025-03-31" }
        ];
        var table = shownTable({ market: "61" }, rows);
        compare(cell(table, 0, "Obj").text, list[0].substring(2));
        compare(cell(table, 0, "XuHao").text, "1");
        compare(cell(table, 0, "ChengJiaoLiang").text, "123.46万");
        compare(cell(table, 1, "ChengJiaoLiang").text, "50", "lots of 100 shares by default");
        compare(cell(table, 0, "ZongShiZhi").text, "30.00亿");
        compare(cell(table, 0, "NeiPan").text, "50");
        compare(cell(table, 0, "WaiPan").text, "50");
        compare(cell(table, 0, "ShiYingLv").text, "12.35③");
        compare(cell(table, 0, "ShiXiaoLv").text, "3.00③");
        compare(cell(table, 0, "ShiJingLv").text, "--");
        compare(cell(table, 1, "ShiYingLv").text, "--");
        compare(cell(table, 2, "ShiYingLv").text, "8.00①");
        compare(cell(table, 1, "ZuiXinJia").text, "9.50", "two decimals without XiaoShuWei");
        compare(cell(table, 2, "ZuiXinJia").text, "1.234");
        compare(cell(table, 1, "HangYe").text, "银行");
        compare(cell(table, 0, "ZuiXinJia").updown, 1);
        compare(cell(table, 1, "ZuiXinJia").updown, -1);
        compare(cell(table, 1, "ZhangFu").updown, -1);
        var c = cell(table, 0, "ChengJiaoLiang").column;
        compare(c.textColor, table.theme.volColor);
        compare(cell(table, 0, "NeiPan").column.textColor, table.theme.greenColor);
        compare(cell(table, 0, "WaiPan").column.textColor, table.theme.redColor);
        compare(cell(table, 0, "ShiYingLv").column.textColor, table.theme.dynaComponentDynaColor);
        compare(cell(table, 0, "XuHao").column.textColor, table.theme.normalColor);
        compare(cell(table, 0, "ZuiXinJia").column.highlightPolicy, "updown");
        var titles = columnsOf(table).map(function(col) { return col.title; }).join(",");
        compare(titles, ",序号,代码,名称,最新,涨跌,涨幅%,总手,换手率%,现手,成交额,涨速%,昨收,开盘,最高价,最低价,行业,市盈率,市净率,市销率,委买价,委卖价,内盘,外盘,振幅%,量比,均价,委比%,委差,总市值,流通市值,,,,,,");
        verify(!table.stockTable.columns[0].visible, "no expander outside the plate lists");
    }

    function test_current_volume_follows_the_price() {
        var list = codes(1);
        var table = shownTable({ market: "61" }, [{ Obj: list[0], ZuiXinJia: 10, XianShou: 100 }]);
        var request = rowRequests()[rowRequests().length - 1];
        compare(cell(table, 0, "XianShou").updown, 0);
        var steps = [[10.5, 200, 1], [10.2, 300, -1], [10.2, 400, 0]];
        for (var i = 0; i < steps.length; ++i) {
            reply(request, [{ Obj: list[0], ZuiXinJia: steps[i][0], XianShou: steps[i][1] }]);
            tryVerify(function() { return table.stockTable._showRowData[0].XianShou === steps[i][1]; });
            compare(cell(table, 0, "XianShou").updown, steps[i][2], "step " + i);
        }
    }

    // The painter that draws the default cells of the row at rowIndex on screen.
    function painterOf(grid, rowIndex) {
        var slots = grid.tableBody.children;
        for (var i = 0; i < slots.length; ++i) {
            if (slots[i].rowIndex !== rowIndex || !slots[i].item)
                continue;
            var parts = slots[i].item.children;
            for (var k = 0; k < parts.length; ++k) {
                if (parts[k].textAt !== undefined)
                    return parts[k];
            }
        }
        return null;
    }

    function positionOf(grid, field) {
        for (var i = 0; i < grid._columns.length; ++i) {
            if (grid._columns[i].field === field)
                return i;
        }
        return -1;
    }

    // Pushes keep the model and its rows and move the pushed codes' rows onto the new cache
    // entries, a code listed twice included; a pushed code that is not listed changes nothing.
    function test_pushes_reach_the_rows_in_place() {
        var list = codes(3);
        var table = makeTable({ type: 1, requestObj: [list[0], list[1], list[0]].join(",") });
        var grid = table.stockTable;
        tryVerify(function() { return rowRequests().length >= 1; });
        var request = rowRequests()[rowRequests().length - 1];
        var model = grid.model;
        var price = positionOf(grid, "ZuiXinJia");
        var steps = [
            { pushed: [quote(list[0], { ZuiXinJia: 10.5 }), quote(list[1], { ZuiXinJia: 9 })],
              texts: ["10.50", "9.00", "10.50"] },
            { pushed: [quote(list[0], { ZuiXinJia: 11.256 })], texts: ["11.26", "9.00", "11.26"] },
            { pushed: [quote(list[1], { ZuiXinJia: 8.5, XiaoShuWei: 3 }),
                       quote(list[2], { ZuiXinJia: 1 })],
              texts: ["11.26", "8.500", "11.26"] }
        ];
        for (var s = 0; s < steps.length; ++s) {
            reply(request, steps[s].pushed);
            var shown = function() {
                return [0, 1, 2].map(function(r) {
                    var painter = painterOf(grid, r);
                    return painter ? painter.textAt(price) : "";
                });
            };
            tryVerify(function() { return String(shown()) === String(steps[s].texts); }, 5000,
                      "step " + s + ": " + shown());
        }
        verify(grid.model === model, "the model is not rebuilt for a push");
        compare(model.length, 3);
        compare(Object.getPrototypeOf(model[0]), StockUtil.stockCache[list[0]]);
        compare(Object.getPrototypeOf(model[2]), StockUtil.stockCache[list[0]]);
        compare(Object.getPrototypeOf(model[1]), StockUtil.stockCache[list[1]]);
        compare([model[0].XuHao, model[1].XuHao, model[2].XuHao], [1, 2, 3]);
        compare(Object.keys(model[2]), ["XuHao"]);
    }

    // Every cell the painters draw shows its column's text, the columns with a format of their
    // own (code, report-period marks) included, in every column set.
    function test_painted_cells_are_the_columns_texts_data() {
        return [1, 2, 3, 4, 5].map(function(kind) { return { tag: "set " + kind, kind: kind }; });
    }

    function test_painted_cells_are_the_columns_texts(data) {
        var list = codes(3);
        var rows = [
            { Obj: list[0], ZhongWenJianCheng: "甲", ZuoShou: 10, ZuiXinJia: 10.5, ZhangDie: 0.5,
              ZhangFu: 5, ChengJiaoLiang: 123456789, ChengJiaoLiangDanWei: 100, XiaoShuWei: 2,
              ShiYingLv: 12.345, ShiXiaoLv: 3, BaoGaoQi: "20240930000000", DDXJinRi: -0.25 },
            { Obj: list[1], ZhongWenJianCheng: "乙", ZuoShou: 10, ZuiXinJia: 9.5, ZhangFu: -5,
              HangYe: "银行", ShiYingLv: 8 },
            { Obj: list[2], ZuiXinJia: 1.234, XiaoShuWei: 3, BaoGaoQi: "2025-03-31", ShiYingLv: 1 }
        ];
        var table = shownTable({ market: "61", tableHeaderType: data.kind }, rows);
        var grid = table.stockTable;
        var checked = 0;
        for (var r = 0; r < rows.length; ++r) {
            var painter = painterOf(grid, r);
            verify(painter !== null, "row " + r);
            for (var i = 0; i < grid._columns.length; ++i) {
                var place = grid._paintColumns[i];
                if (!place.painted || !place.laidOut)
                    continue;
                compare(painter.textAt(i), grid._columns[i].format(grid._showRowData[r]),
                        "row " + r + " " + grid._columns[i].field);
                ++checked;
            }
        }
        verify(checked > 3 * 5);
    }

    function test_fund_flow_header() {
        var list = codes(1);
        var table = shownTable({ market: "61", tableHeaderType: 2 },
                               [{ Obj: list[0], ZhongWenJianCheng: "甲", DDXJinRi: 0.1234,
                                  ZhangFu: 1.2345, XiaoShuWei: 2 }]);
        var grid = table.stockTable;
        compare(grid.tableHeaderHeight, 40);
        compare(grid.orderByColumn.field, "DDXJinRi");
        compare(cell(table, 0, "DDXJinRi").text, "0.123");
        compare(cell(table, 0, "ZhangFu").text, "1.23");
        var groups = [];
        columnsOf(table).forEach(function(col) {
            if (col.groupTitle !== "" && groups.indexOf(col.groupTitle) < 0)
                groups.push(col.groupTitle);
        });
        compare(groups, ["当日资金流", "五日资金流", "中线资金流", "DDX飘红天数"]);
        compare(cell(table, 0, "XuHao").column.textColor, table.theme.textColor);
    }

    function test_default_sort_of_each_set_data() {
        return [
            { tag: "basic", header: 1, field: "ZhangFu" },
            { tag: "fund flow", header: 2, field: "DDXJinRi" },
            { tag: "funds", header: 3, field: "ZhangFu" },
            { tag: "common indexes", header: 4, field: "ZuoShou" },
            { tag: "plain indexes", header: 5, field: "ChengJiaoLiang" },
            { tag: "other", header: 9, field: "ZhangFu" }
        ];
    }

    function test_default_sort_of_each_set(data) {
        var table = makeTable({ tableHeaderType: data.header, market: "SHINX" });
        compare(table.stockTable.orderByColumn.field, data.field);
        compare(table.stockTable.orderByColumn.desc, true);
    }
}
