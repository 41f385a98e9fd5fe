import QtQuick 2.7
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core/data"
import "qrc:/zud/util"
import "../data/EndToEnd.js" as EndToEnd

// The stock, block and portfolio utilities against the simulated market, logged in as demo:
// what they ask the gateway, line by line, and what they hold once it has answered.
TestCase {
    id: testCase
    name: "FoundationMarket"

    readonly property string staticFields: "ZhongWenJianCheng,LeiXing,RongZiRongQuanBiaoJi,"
                                           + "ChengJiaoLiangDanWei,LiuTongAGu,XiaoShuWei,ZuoShou"

    // The query items of a request line, decoded; the path under "".
    function queryItems(line) {
        var mark = line.indexOf("?");
        var items = { "": mark < 0 ? line : line.substring(0, mark) };
        var pairs = mark < 0 ? [] : line.substring(mark + 1).split("&");
        for (var i = 0; i < pairs.length; ++i) {
            var eq = pairs[i].indexOf("=");
            if (eq > 0)
                items[pairs[i].substring(0, eq)] = decodeURIComponent(pairs[i].substring(eq + 1));
        }
        return items;
    }

    // The decoded request lines since the mark whose path is path, oldest first.
    function requestsTo(path) {
        return gateway.requestLines().map(queryItems).filter(function(items) {
            return items[""] === path;
        });
    }

    // Asks the market directly, past the utilities, and waits for the answer.
    function ask(path, params) {
        var answers = [];
        DataChannel.query(path, params, function(result) { answers.push(result) });
        tryVerify(function() { return answers.length === 1 }, 20000, "answer to " + path);
        verify(!(answers[0] instanceof Error), path + " failed: " + answers[0]);
        return answers[0];
    }

    // The names of a request's own parameters, without those the channel adds to every request.
    function paramNames(items) {
        var channel = ["", "qid", "yoxtoken", "compresser", "output"];
        return Object.keys(items).filter(function(key) {
            return channel.indexOf(key) < 0;
        }).sort();
    }

    function codesOf(entries) {
        return entries.map(function(entry) { return entry.obj });
    }

    function marketPortfolio() {
        var first = ask("/selfstocksync", { type: 106, username: gateway.userName })[0];
        compare(first.CaoZuoJieGuo, 0);
        return (first.ZiXuanGuLieBiao || []).map(function(entry) { return entry.Obj });
    }

    function initTestCase() {
        gateway.revive();
        var logins = [];
        UserService.login(gateway.userName, gateway.password, false, function(result) {
            logins.push(result);
        });
        tryVerify(function() { return logins.length === 1 }, 20000, "login answered");
        verify(!(logins[0] instanceof Error), "login failed: " + logins[0]);
        DataChannel.openChannel();
        tryCompare(DataChannel, "state", Channel.Connected, 20000);
    }

    function cleanupTestCase() {
        DataChannel.closeChannel();
    }

    function test_a_block_init_and_a_batch_of_lookups() {
        gateway.markRequests();
        BlockUtil.init();
        var names = {};
        var asked = ["SH600000", "SZ399001", "", "CYINX", "SH000001", "SH600000", "B$", "SZ399006"];
        asked.forEach(function(code) {
            compare(StockUtil.getStockName(code, function(name) { names[code] = name }), undefined);
        });
        tryVerify(function() { return Object.keys(names).length === 4 }, 20000, "names answered");
        tryVerify(function() { return requestsTo("/stkdata").length === 3 }, 20000);
        EndToEnd.roundTrip(testCase, DataChannel);

        var lines = requestsTo("/stkdata");
        compare(lines.length, 3, "two block lists and one batch");
        compare(paramNames(lines[0]), ["field", "gql"]);
        compare(lines[0].gql, "block=股票/岚湾自定义/板块综合");
        compare(lines[0].field, "ZhongWenJianCheng");
        compare(paramNames(lines[1]), ["field", "gql"]);
        compare(lines[1].gql, "block=股票/岚湾自定义/其它概念");
        compare(lines[1].field, "ZhongWenJianCheng");
        compare(paramNames(lines[2]), ["field", "obj"]);
        compare(lines[2].obj, "SH600000,SZ399001,SH000001,SZ399006",
                "each code once, in call order");
        compare(lines[2].field, staticFields);

        // The rows the utility cached are the market's own.
        var rows = ask("/stkdata", { obj: ["SH600000", "SZ399001", "SH000001", "SZ399006"],
                                     field: staticFields });
        compare(rows.length, 4);
        rows.forEach(function(row) {
            compare(names[row.Obj], row.ZhongWenJianCheng, row.Obj);
            var cached = StockUtil.stockCache[row.Obj];
            staticFields.split(",").forEach(function(field) {
                compare(cached[field], row[field], row.Obj + " " + field);
            });
        });
        compare(names["SH000001"], "上证指数");
        compare(names["SZ399001"], "深证成指");
        compare(StockUtil.stockCache["SH600000"].LeiXing, 1);

        // Cached codes are answered at once, without asking again.
        gateway.markRequests();
        compare(StockUtil.getStockName("SH600000"), names["SH600000"]);
        EndToEnd.roundTrip(testCase, DataChannel);
        compare(requestsTo("/stkdata").length, 0);

        // Every member of both lists has its full path, and the market knows that path.
        var lists = [["股票/岚湾自定义/板块综合", "股票/岚湾自定义/指数板块/板块综合/"],
                     ["股票/岚湾自定义/其它概念", "股票/岚湾自定义/指数板块/其它概念/"]];
        lists.forEach(function(list) {
            var members = ask("/stkdata", { gql: "block=" + list[0], field: "ZhongWenJianCheng" });
            verify(members.length > 0, list[0]);
            members.forEach(function(member) {
                compare(BlockUtil.getBlockFullName(member.Obj), list[1] + member.ZhongWenJianCheng);
            });
            var path = BlockUtil.getBlockFullName(members[0].Obj);
            var inner = ask("/stkdata", { gql: "block=" + path, field: "ZhongWenJianCheng" });
            verify(inner.length > 0, "members of " + members[0].Obj);
        });
    }

    function test_b_portfolio_upload_then_download_replaces_the_list() {
        gateway.markRequests();
        tryVerify(function() { return PortfolioUtil.remoteList !== null }, 20000, "first download");
        var downloads = requestsTo("/selfstocksync");
        compare(downloads.length, 1);
        compare(paramNames(downloads[0]), ["type", "username"]);
        compare(downloads[0].type, "106");
        compare(downloads[0].username, gateway.userName);

        // Both changes of one turn make one upload; the market keeps the list as uploaded, the
        // code it does not list included.
        gateway.markRequests();
        PortfolioUtil.saveList([{ obj: "SH600000" }, { obj: "SZ399001" }, { obj: "SH999999" }]);
        PortfolioUtil.add({ obj: "SZ399006" });
        compare(codesOf(PortfolioUtil.localList), ["SZ399006", "SH600000", "SZ399001", "SH999999"]);
        tryVerify(function() { return requestsTo("/selfstocksync").length === 2 }, 20000,
                  "upload then download");
        tryVerify(function() { return PortfolioUtil.remoteList !== null }, 20000,
                  "download answered");
        EndToEnd.roundTrip(testCase, DataChannel);
        var sync = requestsTo("/selfstocksync");
        compare(sync.length, 2);
        compare(paramNames(sync[0]), ["action", "objs", "objsdesc", "type", "username"]);
        compare(sync[0].type, "105");
        compare(sync[0].action, "2");
        compare(sync[0].username, gateway.userName);
        compare(sync[0].objsdesc, "1");
        compare(sync[0].objs, "SZ399006,SH600000,SZ399001,SH999999");
        compare(paramNames(sync[1]), ["type", "username"]);
        compare(sync[1].type, "106");
        compare(sync[1].username, gateway.userName);

        var stored = ["SZ399006", "SH600000", "SZ399001", "SH999999"];
        compare(marketPortfolio(), stored);
        compare(codesOf(PortfolioUtil.remoteList), stored);
        compare(codesOf(PortfolioUtil.localList), stored);
        compare(codesOf(PortfolioUtil.getList()), stored);
        compare(PortfolioUtil.portfolio.value("list"), JSON.stringify(
                    stored.map(function(code) { return { obj: code } })));
        verify(PortfolioUtil.inPortfolios("SH999999"));

        // A list changed on the market, then downloaded, replaces the local one.
        var changed = ask("/selfstocksync", { type: 105, action: 2, username: gateway.userName,
                                              objsdesc: 1, objs: ["SH000001", "SH600000"] });
        compare(changed[0].CaoZuoJieGuo, 0);
        gateway.markRequests();
        PortfolioUtil.requestRemoteList();
        tryVerify(function() { return PortfolioUtil.remoteList !== null }, 20000,
                  "download answered");
        sync = requestsTo("/selfstocksync");
        compare(sync.length, 1);
        compare(sync[0].type, "106");
        compare(codesOf(PortfolioUtil.localList), ["SH000001", "SH600000"]);
        compare(codesOf(PortfolioUtil.list), ["SH000001", "SH600000"]);
        compare(PortfolioUtil.portfolio.value("list"),
                JSON.stringify([{ obj: "SH000001" }, { obj: "SH600000" }]));
        verify(!PortfolioUtil.inPortfolios("SZ399006"));
    }
}
