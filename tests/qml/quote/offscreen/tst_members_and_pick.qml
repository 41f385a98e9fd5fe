import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Qt.labs.settings 1.0
import Zud.Data 1.0
import ZudTest 1.0
import "qrc:/zud/components"
import "qrc:/zud/components/stockList/detail_right"
import "qrc:/zud/util"
import "../fixtures"
import "qrc:/zud/js/DetailRoute.js" as DetailRoute

TestCase {
    id: test
    name: "MembersAndPick"
    when: windowShown

    QuoteFixture { id: fixture }
    TestLogCapture { id: log }

    // Test stand-in for the shell's stock selection window.
    QtObject {
        id: selectionWindow
        property bool showing: false
        property string currentSelectStockName: ""
    }

    Window {
        id: stage
        width: 300
        height: 400
        visible: true
    }

    Component {
        id: membersComponent
        BlockIndexStocks { width: 260; height: 330 }
    }
    Component {
        id: pickComponent
        SelectStockButton {
            name: "hongjiu"
            params: ({ type: "ts", start: -1 })
            adapt: function(data) {
                return data.filter(function(r) { return r.today }).map(function(r) {
                    return r.DaiMa }).sort();
            }
        }
    }

    // The red and the green nine-turn buttons: equal params, each keeps today's picks of its kind.
    Component {
        id: nineTurnComponent
        SelectStockButton {
            params: ({ type: "ts", start: -1 })
            property int kind: 1
            adapt: function(data) {
                return data.filter(function(r) { return r.kind === kind }).map(function(r) {
                    return r.DaiMa }).sort();
            }
        }
    }

    function init() {
        fixture.reset(false);
        fixture.prime({ SH000001: { ZhongWenJianCheng: "上证指数", LeiXing: 0 },
                        SH000300: { ZhongWenJianCheng: "沪深300", LeiXing: 0 },
                        "B$993001": { ZhongWenJianCheng: "银行", LeiXing: 0 },
                        SH600000: { ZhongWenJianCheng: "浦发银行", LeiXing: 1 } });
        selectionWindow.showing = false;
        selectionWindow.currentSelectStockName = "";
    }

    function page() {
        return fixture.last("/stkdata", { mode: 3 });
    }

    function rows(count, from) {
        var list = [];
        for (var i = 0; i < count; ++i)
            list.push({ Obj: "SH60" + (1000 + (from || 0) + i), ZhongWenJianCheng: "股" + i,
                        ZhangFu: 1, ZuiXinJia: 10, ZuoShou: 9, XiaoShuWei: 2 });
        return list;
    }

    function test_main_index_fastest_risers() {
        var members = createTemporaryObject(membersComponent, stage.contentItem,
                                            { obj: "SH000001", type: 1 });
        tryVerify(function() { return page() !== undefined });
        var request = page();
        compare(request.gql, "block=股票/市场分类/上证AB股");
        compare(request.orderby, "FenZhongZhangFu5");
        compare(request.desc, "true");
        compare(request.field, "ZhongWenJianCheng,ZhangFu,ZuiXinJia,FenZhongZhangFu5,ZuoShou,XiaoShuWei");
        compare(request.sub, "1");
        compare(request.start, undefined, "left out at 0");
        compare(Number(request.count), members.table.showRowCount + 10);
        verify(findChild(members, "memberTitle").visible);
        compare(members.table.columns[3].visible, true);
        compare(members.table.columns[2].visible, false);
    }

    function test_plate_all_members_paged_with_slots() {
        var members = createTemporaryObject(membersComponent, stage.contentItem,
                                            { obj: "B$993001", type: 0 });
        tryVerify(function() { return page() !== undefined });
        var request = page();
        compare(request.gql, "block=股票/岚湾自定义/指数板块/板块综合/银行");
        compare(request.orderby, "ZhangFu");
        Channel.message({ Qid: String(request.qid), Err: 0, Counter: 1, ObjCount: 300,
                          Data: rows(request.count) });
        compare(members.stockList.length, 300, "one slot per member");
        compare(members.stockList[0].Obj, "SH601000");
        compare(members.stockList[100].Obj, undefined);
        members.table.positionRow(150);
        tryVerify(function() { return page().start === "150" });
        var scrolled = page();
        verify(fixture.cancelled().indexOf(String(request.qid)) >= 0);
        Channel.message({ Qid: String(scrolled.qid), Err: 0, Counter: 1, ObjCount: 300,
                          Data: rows(5, 150) });
        compare(members.stockList.length, 300);
        compare(members.stockList[150].Obj, "SH601150");
        compare(members.stockList[0].Obj, undefined, "only the requested page carries data");
    }

    function test_object_count_out_of_bounds_is_logged() {
        var members = createTemporaryObject(membersComponent, stage.contentItem,
                                            { obj: "B$993001", type: 0 });
        tryVerify(function() { return page() !== undefined });
        log.start();
        Channel.message({ Qid: String(page().qid), Err: 0, Counter: 1, ObjCount: 999999,
                          Data: rows(4) });
        compare(members.stockList.length, 4);
        Channel.message({ Qid: String(page().qid), Err: 0, Counter: 2, ObjCount: 2,
                          Data: rows(4) });
        compare(members.stockList.length, 4);
        verify(log.stop().filter(function(l) { return l.indexOf("ObjCount") >= 0 }).length >= 2);
    }

    function test_other_index_uses_the_left_list() {
        var members = createTemporaryObject(membersComponent, stage.contentItem,
                                            { obj: "SH000300", market: "CYINX", type: 0 });
        tryVerify(function() { return page() !== undefined });
        verify(!findChild(members, "memberTitle").visible, "no title for another index");
        compare(page().obj, "SH000001,SZ399001,SZ399005,SZ399006,SH000300,SZ399106,SH000016,SH000905,SZ399004,IXDJIA,IXNDX,IXSPX,HIHSI,IXN225");
        compare(page().gql, undefined);
        members.market = "61";
        tryVerify(function() { return page().gql === "block=市场/沪深市场/上证A股" });
        compare(page().obj, undefined);
    }

    function test_nothing_asked_without_a_selector() {
        // Earlier suites of this run may have left viewed codes behind.
        HistoryUtil.saveList([]);
        var members = createTemporaryObject(membersComponent, stage.contentItem,
                                            { obj: "SH000300", type: 0 });
        fixture.settle(test);
        compare(fixture.requests("/stkdata").filter(function(p) {
            return p.field !== fixture.staticFields }).length, 0);
        members.marketType = 2;
        fixture.settle(test);
        compare(fixture.requests("/stkdata", { mode: 3 }).length, 0, "no recently viewed codes");
        members.market = "SHINX";
        tryVerify(function() { return page() !== undefined });
        compare(page().gql, "block=市场/沪深市场/上证指数");
    }

    function test_enter_and_double_click_push_the_detail_route() {
        // In the test's own window, which takes the key clicks.
        var members = createTemporaryObject(membersComponent, test.parent,
                                            { obj: "B$993001", type: 0 });
        tryVerify(function() { return page() !== undefined });
        Channel.message({ Qid: String(page().qid), Err: 0, Counter: 1, ObjCount: 3,
                          Data: rows(3) });
        members.openDetail("SH601001");
        compare(fixture.pushes[0].url,
                "/liebiao/xiangxi?obj=SH601001&orderBy=ZhangFu&desc=true&type=1");
        members.table.selectedIds = ["SH601002"];
        tryVerify(function() { return members.table.currentRowData !== undefined });
        members.table.forceActiveFocus();
        keyClick(Qt.Key_Return);
        compare(fixture.pushes.length, 2);
        compare(fixture.pushes[1].url,
                "/liebiao/xiangxi?obj=SH601002&orderBy=ZhangFu&desc=true&type=1");
    }

    function test_error_keeps_rows() {
        var members = createTemporaryObject(membersComponent, stage.contentItem,
                                            { obj: "B$993001", type: 0 });
        tryVerify(function() { return page() !== undefined });
        Channel.message({ Qid: String(page().qid), Err: 0, Counter: 1, ObjCount: 3,
                          Data: rows(3) });
        Channel.replyError(page().qid, 3, "x", 2);
        compare(members.stockList.length, 3);
    }

    // ---- stock-pick button ----

    function picks(codes) {
        return codes.map(function(c) { return { DaiMa: c, today: true, ShuJu: [] } });
    }

    function createPick() {
        return createTemporaryObject(pickComponent, stage.contentItem,
                                     { selectionWindow: selectionWindow });
    }

    function test_red_dot_states_and_persistence() {
        var button = createPick();
        var request = fixture.last("/selectstock");
        compare(request.type, "ts");
        compare(request.start, "-1");
        compare(request.sub, "1");
        compare(button.settingsGroup, 'selectstock_{"type":"ts","start":-1}');
        fixture.reply(request, picks(["SZ000002", "SH600000"]));
        verify(button.hasChanged, "a new result turns the dot on");
        verify(button.hasRedDot);
        fixture.reply(request, picks(["SH600000", "SZ000002"]), 2);
        verify(button.hasChanged, "stays on across pushes");
        button.clickTriggered(button.currentItem);
        verify(!button.hasChanged, "a click clears it");
        fixture.reply(request, picks(["SZ000002", "SH600000"]), 3);
        verify(!button.hasChanged, "the same result leaves it off");
        fixture.reply(request, [], 4);
        verify(!button.hasChanged, "an empty answer changes nothing");
        fixture.reply(request, picks(["SZ000003"]), 5);
        verify(button.hasChanged);
        button.destroy();
        fixture.settle(test);
        var again = createPick();
        verify(again.hasChanged, "kept across a restart");
        compare(again.store.stocks, "SZ000003");
    }

    function test_buttons_with_equal_params_keep_their_own_result_across_a_restart() {
        var answer = [{ DaiMa: "SH600001", kind: 1 }, { DaiMa: "SZ000001", kind: -1 }];
        var create = function(name, kind) {
            return createTemporaryObject(nineTurnComponent, stage.contentItem,
                                         { name: name, kind: kind,
                                           selectionWindow: selectionWindow });
        };
        var red = create("hongjiu", 1);
        var green = create("lvjiu", -1);
        compare(red.settingsGroup, green.settingsGroup);
        // Nothing left from earlier tests.
        [red, green].forEach(function(b) { b.store.stocks = ""; b.store.hasChanged = false });
        var requests = fixture.requests("/selectstock");
        compare(requests.length, 2);
        fixture.reply(requests[0], answer);
        fixture.reply(requests[1], answer);
        verify(red.hasChanged && green.hasChanged);
        red.clickTriggered(red.currentItem);
        verify(!red.hasChanged);
        red.destroy();
        green.destroy();
        fixture.settle(test);

        // The same picks after a restart: the seen list stays off, the unseen one stays on.
        red = create("hongjiu", 1);
        green = create("lvjiu", -1);
        compare(red.store.stocks, "SH600001");
        compare(green.store.stocks, "SZ000001");
        requests = fixture.requests("/selectstock");
        fixture.reply(requests[requests.length - 2], answer);
        fixture.reply(requests[requests.length - 1], answer);
        verify(!red.hasChanged, "the red nine's seen picks");
        verify(green.hasChanged, "the green nine's picks were never looked at");
    }

    function test_no_codes_or_window_showing_clear_the_dot() {
        var button = createPick();
        var request = fixture.last("/selectstock");
        fixture.reply(request, picks(["SZ000010"]));
        verify(button.hasChanged);
        fixture.reply(request, [{ DaiMa: "SZ000010", today: false }], 2);
        verify(!button.hasChanged, "no codes today");
        selectionWindow.currentSelectStockName = "hongjiu";
        selectionWindow.showing = true;
        fixture.reply(request, picks(["SZ000011"]), 3);
        verify(!button.hasChanged, "the user looks at the list");
        compare(button.store.stocks, "SZ000011");
        Channel.replyError(request.qid, 3, "x", 4);
        compare(button.store.stocks, "SZ000011");
    }

    // ---- detail route ----

    function test_detail_urls_data() {
        return [
            { tag: "stock", params: { obj: "SH600000", chart: "min" },
              url: "/liebiao/xiangxi?obj=SH600000&chart=min" },
            { tag: "plate", params: { obj: "B$993001" }, url: "/liebiao/xiangxi?obj=B$993001" },
            { tag: "foreign index", params: { obj: "IXDJIA", type: 3 },
              url: "/liebiao/xiangxi?obj=IXDJIA&type=3" },
            { tag: "query injection", params: { obj: "SH600000&chart=f10" }, url: "" },
            { tag: "lower-case prefix", params: { obj: "sh600000" }, url: "" },
            { tag: "no code", params: { obj: "SH" }, url: "" },
            { tag: "not text", params: { obj: 600000 }, url: "" },
            { tag: "missing", params: {}, url: "" }
        ];
    }

    function test_detail_urls(data) {
        log.start();
        compare(DetailRoute.detailUrl(data.params), data.url);
        var lines = log.stop();
        compare(lines.some(function(l) { return l.indexOf("DetailRoute: refused") >= 0 }),
                data.url === "");
        compare(DetailRoute.pushDetail(fixture.navigator, data.params), data.url !== "");
    }
}
