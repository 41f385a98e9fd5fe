import QtQuick 2.7
import QtTest 1.1
import Zud.Data 1.0
import ZudTest 1.0
import "qrc:/zud/util"
import "../shared/EventLoop.js" as EventLoop

// The stock and block utilities against a mock channel that records every request: batching
// per turn of the event loop, the exact parameters, codes never asked, stale and failed answers,
// the stock and block-name items, the preset and derived block paths and init().
TestCase {
    id: testCase
    // Guarded: null once the object a test destroys is gone.
    property QtObject going: null
    name: "StockUtil"

    readonly property string staticFields: "ZhongWenJianCheng,LeiXing,RongZiRongQuanBiaoJi,ChengJiaoLiangDanWei,LiuTongAGu,XiaoShuWei,ZuoShou"

    TestLogCapture { id: logCapture }

    // Guarded: null once the batch it holds is destroyed.
    property QtObject heldBatch: null

    // Codes are new per test: the cache lives as long as the test file.
    property int serial: 0
    function code(prefix) {
        ++serial;
        return (prefix || "SH") + (600000 + serial);
    }

    Component {
        id: holderOf
        Item {
            property string obj: ""
            property string blockCode: ""
        }
    }

    function init() {
        Channel.simulateClose();
        Channel.simulateOpen();
        Channel.reset();
    }

    function requests() {
        return Channel.sentTo("/stkdata");
    }

    // The parameters of a request as the gateway reads them.
    function decoded(params) {
        var result = {};
        Object.keys(params).forEach(function(key) { result[key] = decodeURIComponent(params[key]) });
        return result;
    }

    function answer(request, rows) {
        Channel.reply(request.params.qid, { Id: 21, RepDataStkData: rows });
    }

    function row(obj, fields) {
        var result = { Obj: obj };
        Object.keys(fields || {}).forEach(function(key) { result[key] = fields[key] });
        return result;
    }

    // Waits for the batch timer of this turn (and what it queued).
    function nextTurn() {
        EventLoop.settle(testCase);
    }

    function test_lookups_of_one_turn_make_one_request_in_call_order() {
        var codes = [];
        for (var i = 0; i < 20; ++i)
            codes.push(code(i % 2 ? "SZ" : "SH"));
        for (var j = 0; j < codes.length; ++j)
            compare(StockUtil.getStock(codes[j], function() {}), undefined);
        StockUtil.getStock(codes[3]);
        StockUtil.getStockName(codes[0]);
        compare(requests().length, 0, "nothing is sent within the turn");
        nextTurn();
        compare(requests().length, 1);
        var params = decoded(requests()[0].params);
        compare(params.obj.split(","), codes, "each code once, in call order");
        compare(params.field, staticFields);
        compare(Object.keys(params).sort(), ["field", "obj", "qid", "yoxtoken"]);
        StockUtil.getStock(code());
        nextTurn();
        compare(requests().length, 2, "the next turn starts a new batch");
    }

    function test_never_asked_data() {
        return [{ tag: "empty", obj: "" }, { tag: "common indexes", obj: "CYINX" },
                { tag: "all blocks", obj: "B$" }, { tag: "undefined", obj: undefined },
                { tag: "null", obj: null }];
    }

    function test_never_asked(data) {
        var calls = 0;
        compare(StockUtil.getStock(data.obj, function() { ++calls }), undefined);
        compare(StockUtil.getStockName(data.obj, function() { ++calls }), undefined);
        compare(StockUtil.getStockType(data.obj, function() { ++calls }), undefined);
        nextTurn();
        compare(requests().length, 0);
        compare(calls, 0);
    }

    function test_answer_fills_the_cache_and_calls_back_each_code() {
        var a = code(), b = code(), missing = code();
        var got = {};
        StockUtil.getStock(a, function(r) { got.a = r });
        StockUtil.getStockName(b, function(name) { got.bName = name });
        StockUtil.getStockType(b, function(type) { got.bType = type });
        StockUtil.getStock(missing, function(r) { got.missing = r; got.missingCalled = true });
        StockUtil.getStockName(missing, function(name) { got.missingName = true });
        nextTurn();
        answer(requests()[0], [row(a, { ZhongWenJianCheng: "甲", LeiXing: 1 }),
                               row(b, { ZhongWenJianCheng: "乙", LeiXing: 10 })]);
        compare(got.a.ZhongWenJianCheng, "甲");
        compare(got.bName, "乙");
        compare(got.bType, 10);
        compare(got.missingCalled, true, "a code without a row is called back with nothing");
        compare(got.missing, undefined);
        compare(got.missingName, undefined, "the name callback needs the field");
        compare(StockUtil.stockCache[a].LeiXing, 1);
        compare(StockUtil.getStockName(b), "乙", "cached now");
    }

    function test_cached_code_answers_at_once_and_asks_nothing() {
        var a = code();
        StockUtil.stockCache[a] = row(a, { ZhongWenJianCheng: "浦发银行", LeiXing: 1 });
        var calls = [];
        compare(StockUtil.getStock(a, function(r) { calls.push(r.Obj) }).Obj, a);
        compare(StockUtil.getStockName(a, function(n) { calls.push(n) }), "浦发银行");
        compare(StockUtil.getStockType(a, function(t) { calls.push(t) }), 1);
        compare(calls, [a, "浦发银行", 1], "called back before returning");
        nextTurn();
        compare(requests().length, 0);
    }

    function test_a_quote_row_without_a_name_gives_no_name() {
        var a = code();
        StockUtil.stockCache[a] = row(a, { ZuiXinJia: 10.5 });
        var named = false;
        compare(StockUtil.getStockName(a, function() { named = true }), undefined);
        compare(named, false);
        compare(StockUtil.getStock(a).ZuiXinJia, 10.5, "a present row counts as cached");
    }

    function test_answer_keeps_the_fields_of_a_row_stored_meanwhile() {
        var a = code();
        StockUtil.getStock(a);
        nextTurn();
        StockUtil.stockCache[a] = row(a, { ZuiXinJia: 10.5, ZuoShou: 10.0 });
        answer(requests()[0], [row(a, { ZhongWenJianCheng: "甲", ZuoShou: 9.9 })]);
        compare(StockUtil.stockCache[a].ZuiXinJia, 10.5);
        compare(StockUtil.stockCache[a].ZuoShou, 10.0);
        compare(StockUtil.stockCache[a].ZhongWenJianCheng, "甲");
    }

    function test_failed_batch_calls_nothing_and_a_later_lookup_asks_again() {
        var a = code();
        var calls = 0;
        StockUtil.getStock(a, function() { ++calls });
        nextTurn();
        Channel.replyError(requests()[0].params.qid, 1, { desc: "busy" });
        nextTurn();
        compare(calls, 0);
        compare(requests().length, 1, "not retried");
        StockUtil.getStock(a, function() { ++calls });
        nextTurn();
        compare(requests().length, 2);
        answer(requests()[1], [row(a, { ZhongWenJianCheng: "甲" })]);
        compare(calls, 1);
    }

    function test_closed_connection_fails_the_batch() {
        var a = code();
        var calls = 0;
        StockUtil.getStock(a, function() { ++calls });
        nextTurn();
        heldBatch = null;
        Channel.simulateClose();
        Channel.simulateOpen();
        nextTurn();
        compare(calls, 0);
        compare(requests().length, 1, "not retried on reconnect");
        StockUtil.getStock(a, function() { ++calls });
        nextTurn();
        compare(requests().length, 2);
    }

    function test_batch_is_dropped_a_second_after_its_answer() {
        var a = code();
        StockUtil.getStock(a);
        heldBatch = StockUtil.request;
        verify(heldBatch !== null);
        nextTurn();
        compare(StockUtil.request, null, "sent: the next miss starts a new batch");
        answer(requests()[0], [row(a)]);
        // Its end is a deferred destruction; what can be seen at once is that it is deferred.
        verify(heldBatch !== null, "kept after its answer");
        tryCompare(testCase, "heldBatch", null, 10000);
    }

    function test_held_request_is_sent_when_the_channel_opens() {
        Channel.simulateClose();
        Channel.reset();
        var a = code();
        var got;
        StockUtil.getStockName(a, function(name) { got = name });
        nextTurn();
        compare(requests().length, 0);
        Channel.simulateOpen();
        compare(requests().length, 1);
        answer(requests()[0], [row(a, { ZhongWenJianCheng: "甲" })]);
        compare(got, "甲");
    }

    function test_stock_item_defaults_and_values() {
        var holder = createTemporaryObject(holderOf, testCase);
        var stock = StockUtil.stock.createObject(holder);
        compare(stock.obj, "");
        compare(stock.name, "--");
        compare(stock.type, -1);
        compare(stock.financing, false);
        compare(stock.volumeUnit, 100);
        compare(stock.precision, 2);
        compare(stock.share, 0);
        compare(stock.lastClose, 0);
        compare(stock.isFund, false);
        var a = code();
        holder.obj = a;
        compare(stock.obj, a);
        compare(stock.code, a.substring(2));
        compare(stock.prefix, "SH");
        nextTurn();
        answer(requests()[0], [row(a, { ZhongWenJianCheng: "甲基金", LeiXing: 11, RongZiRongQuanBiaoJi: 1,
                                        ChengJiaoLiangDanWei: 10, LiuTongAGu: 12.5, XiaoShuWei: 3,
                                        ZuoShou: 1.234 })]);
        compare(stock.name, "甲基金");
        compare(stock.type, 11);
        compare(stock.financing, true);
        compare(stock.volumeUnit, 10);
        compare(stock.precision, 3);
        compare(stock.share, 125000);
        compare(stock.lastClose, 1.234);
        compare(stock.isFund, true);
    }

    // The item goes with its holder, which may be gone before the answer.
    function test_stock_item_answered_after_its_holder_is_gone() {
        var a = code();
        var holder = holderOf.createObject(testCase, { obj: a });
        StockUtil.stock.createObject(holder);
        nextTurn();
        going = holder;
        holder.destroy();
        tryVerify(function() { return going === null }, 10000, "the holder gone");
        logCapture.start();
        answer(requests()[0], [row(a, { ZhongWenJianCheng: "甲", LeiXing: 1 })]);
        nextTurn();
        compare(logCapture.stop().filter(function(l) { return l.indexOf("StockUtil") >= 0 }), []);
    }

    function test_stock_item_fallbacks_of_a_bare_row() {
        var holder = createTemporaryObject(holderOf, testCase);
        var stock = StockUtil.stock.createObject(holder);
        var a = code();
        holder.obj = a;
        nextTurn();
        answer(requests()[0], [row(a, { ZhongWenJianCheng: "", ChengJiaoLiangDanWei: 0, XiaoShuWei: 0 })]);
        compare(stock.name, "--");
        compare(stock.type, 1, "a row without a type counts as a stock");
        compare(stock.financing, false);
        compare(stock.volumeUnit, 1);
        compare(stock.precision, 2);
        compare(stock.share, 0);
        compare(stock.lastClose, 0);
    }

    function test_is_fund_data() {
        var rows = [];
        [0, 1, 2, 10, 11, 12, 16, 17, 20, 24, 25].forEach(function(type) {
            rows.push({ tag: "type " + type, type: type,
                        fund: [2, 10, 11, 17, 18, 19, 20, 21, 22, 23, 24].indexOf(type) >= 0 });
        });
        return rows;
    }

    function test_is_fund(data) {
        var holder = createTemporaryObject(holderOf, testCase);
        var a = code();
        StockUtil.stockCache[a] = row(a, { LeiXing: data.type });
        holder.obj = a;
        var stock = StockUtil.stock.createObject(holder);
        compare(stock.type, data.type, "a cached row applies at once");
        compare(stock.isFund, data.fund);
    }

    function test_stock_item_ends_with_the_last_code_whatever_the_order_of_answers_data() {
        return [{ tag: "first answer first", firstFirst: true },
                { tag: "last answer first", firstFirst: false }];
    }

    function test_stock_item_ends_with_the_last_code_whatever_the_order_of_answers(data) {
        var holder = createTemporaryObject(holderOf, testCase);
        var stock = StockUtil.stock.createObject(holder);
        var a = code(), b = code();
        holder.obj = a;
        nextTurn();
        holder.obj = b;
        nextTurn();
        var answers = [function() { answer(requests()[0], [row(a, { ZhongWenJianCheng: "甲", LeiXing: 0 })]) },
                       function() { answer(requests()[1], [row(b, { ZhongWenJianCheng: "乙", LeiXing: 1 })]) }];
        if (!data.firstFirst)
            answers.reverse();
        answers[0]();
        answers[1]();
        compare(stock.name, "乙");
        compare(stock.type, 1);
    }

    function test_stock_item_keeps_its_values_without_a_row_or_a_code() {
        var holder = createTemporaryObject(holderOf, testCase);
        var stock = StockUtil.stock.createObject(holder);
        var a = code(), b = code();
        StockUtil.stockCache[a] = row(a, { ZhongWenJianCheng: "甲", LeiXing: 1, XiaoShuWei: 3 });
        holder.obj = a;
        compare(stock.name, "甲");
        holder.obj = b;
        compare(stock.name, "甲", "kept until the answer");
        nextTurn();
        answer(requests()[0], []);
        compare(stock.name, "甲", "an answer without the row changes nothing");
        compare(stock.precision, 3);
        holder.obj = "";
        compare(stock.name, "甲");
    }

    function test_stock_item_follows_another_property() {
        var holder = createTemporaryObject(holderOf, testCase);
        var a = code();
        StockUtil.stockCache[a] = row(a, { ZhongWenJianCheng: "甲" });
        var stock = StockUtil.stock.createObject(holder, { objProperty: "blockCode" });
        holder.blockCode = a;
        compare(stock.obj, a);
        compare(stock.name, "甲");
    }

    // Blocks.

    function test_preset_full_names() {
        var expected = {
            "SH000001": "股票/市场分类/上证AB股", "SZ399001": "股票/市场分类/深证AB股",
            "SZ399006": "股票/市场分类/创业板", "60": "市场/沪深市场/沪深A股",
            "61": "市场/沪深市场/上证A股", "63": "市场/沪深市场/深证A股", "67": "市场/沪深市场/创业板",
            "69": "市场/沪深市场/中小板块", "st": "市场/沪深市场/沪深ST", "SH": "市场/沪深市场/上证A股",
            "SZ": "市场/沪深市场/深证A股", "SHINX": "市场/沪深市场/上证指数",
            "SZINX": "市场/沪深市场/深证指数", "ZongHe": "股票/岚湾自定义/板块综合",
            "HangYe": "股票/岚湾自定义/行业板块", "ReMen": "股票/岚湾自定义/热门概念",
            "QiTa": "股票/岚湾自定义/其它概念", "ETFFund": "市场/基金/ETF基金无申购赎回",
            "ClosedFund": "市场/基金/封闭基金", "LofFund": "市场/基金/LOF基金",
            "GradingFundA": "市场/基金/分级A", "GradingFundB": "市场/基金/分级B",
            "T0Fund": "市场/基金/T+0基金"
        };
        var keys = Object.keys(expected);
        compare(keys.length, 23);
        for (var i = 0; i < keys.length; ++i) {
            var got;
            compare(BlockUtil.getBlockFullName(keys[i], function(name) { got = name }), expected[keys[i]], keys[i]);
            compare(got, expected[keys[i]], keys[i] + " is called back at once");
        }
        nextTurn();
        compare(requests().length, 0);
    }

    function test_derived_full_names_data() {
        return [
            { tag: "other concepts", obj: "B$994123", name: "新概念",
              full: "股票/岚湾自定义/指数板块/其它概念/新概念" },
            { tag: "any other block", obj: "B$993001", name: "综合板块",
              full: "股票/岚湾自定义/指数板块/板块综合/综合板块" },
            { tag: "a share", obj: "SH688001", name: "甲股", full: undefined }
        ];
    }

    function test_derived_full_names(data) {
        var calls = [];
        compare(BlockUtil.getBlockFullName(data.obj, function(full) { calls.push(full) }), undefined);
        nextTurn();
        compare(decoded(requests()[0].params).obj, data.obj, "the short name is asked for");
        answer(requests()[0], [row(data.obj, { ZhongWenJianCheng: data.name })]);
        compare(calls, data.full === undefined ? [] : [data.full]);
        compare(BlockUtil.blockFullNameCache[data.obj], data.full, "stored");
        compare(BlockUtil.getBlockName(data.obj), data.name);
    }

    function test_init_queries_the_two_lists_in_order_and_caches_their_members() {
        BlockUtil.init();
        var sent = requests();
        compare(sent.length, 2);
        var first = decoded(sent[0].params), second = decoded(sent[1].params);
        compare(first.gql, "block=股票/岚湾自定义/板块综合");
        compare(first.field, "ZhongWenJianCheng");
        compare(Object.keys(first).sort(), ["field", "gql", "qid", "yoxtoken"]);
        compare(second.gql, "block=股票/岚湾自定义/其它概念");
        compare(second.field, "ZhongWenJianCheng");
        Channel.replyError(sent[0].params.qid, 1, { desc: "failed" });
        answer(sent[1], [row("B$994555", { ZhongWenJianCheng: "量子" }), row("", { ZhongWenJianCheng: "x" }),
                         { ZhongWenJianCheng: "no code" }]);
        compare(BlockUtil.blockFullNameCache["B$994555"], "股票/岚湾自定义/指数板块/其它概念/量子");
        BlockUtil.init();
        sent = requests();
        answer(sent[2], [row("B$993777", { ZhongWenJianCheng: "军工" })]);
        compare(BlockUtil.blockFullNameCache["B$993777"], "股票/岚湾自定义/指数板块/板块综合/军工");
        var got;
        compare(BlockUtil.getBlockFullName("B$993777", function(full) { got = full }),
                "股票/岚湾自定义/指数板块/板块综合/军工");
        compare(got, "股票/岚湾自定义/指数板块/板块综合/军工");
    }

    function test_block_name_item() {
        var holder = createTemporaryObject(holderOf, testCase);
        var block = BlockUtil.blockName.createObject(holder);
        compare(block.name, "");
        compare(block.fullName, "");
        holder.obj = "B$993100";
        nextTurn();
        answer(requests()[0], [row("B$993100", { ZhongWenJianCheng: "银行" })]);
        compare(block.name, "银行");
        compare(block.fullName, "股票/岚湾自定义/指数板块/板块综合/银行");
        holder.obj = "SZ399001";
        compare(block.name, "", "cleared on every change");
        compare(block.fullName, "");
        nextTurn();
        answer(requests()[1], [row("SZ399001", { ZhongWenJianCheng: "深证成指" })]);
        compare(block.name, "深证成指");
        compare(block.fullName, "股票/市场分类/深证AB股");
    }

    function test_block_name_item_drops_stale_answers() {
        var holder = createTemporaryObject(holderOf, testCase);
        var block = BlockUtil.blockName.createObject(holder);
        holder.obj = "B$993200";
        nextTurn();
        holder.obj = "B$993201";
        nextTurn();
        answer(requests()[1], [row("B$993201", { ZhongWenJianCheng: "新" })]);
        answer(requests()[0], [row("B$993200", { ZhongWenJianCheng: "旧" })]);
        compare(block.name, "新");
        compare(block.fullName, "股票/岚湾自定义/指数板块/板块综合/新");
    }
}
