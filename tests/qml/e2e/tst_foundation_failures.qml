import QtQuick 2.7
import QtTest 1.1
import Zud.Data 1.0
import ZudTest 1.0
import "qrc:/zud/core/data"
import "qrc:/zud/util"
import "../data/EndToEnd.js" as EndToEnd

// How the foundation's own callers take a server error and a dropped connection, against the
// simulated market: the stock batch calls nobody and forgets nothing it had, the block lists
// are ignored, the portfolio keeps its list and says why in the log, a kick-off error is no
// kick-off.
TestCase {
    id: testCase
    name: "FoundationFailures"

    TestLogCapture { id: logCapture }

    function login() {
        var logins = [];
        UserService.login(gateway.userName, gateway.password, false, function(result) {
            logins.push(result);
        });
        tryVerify(function() { return logins.length === 1 }, 20000, "login answered");
        verify(!(logins[0] instanceof Error), "login failed: " + logins[0]);
        DataChannel.openChannel();
        tryCompare(DataChannel, "state", Channel.Connected, 20000);
    }

    function requestsTo(path) {
        return gateway.requestLines().filter(function(line) {
            return line.split("?")[0] === path;
        });
    }

    function codesOf(entries) {
        return entries.map(function(entry) { return entry.obj });
    }

    // Cuts the connection while the path's request is open.
    function cutWhileOpen(path, countBefore) {
        tryVerify(function() { return requestsTo(path).length > countBefore }, 20000,
                  path + " sent");
        gateway.kill();
        tryVerify(function() { return DataChannel.state !== Channel.Connected }, 20000,
                  "the channel noticed");
        gateway.clearScript(path);
    }

    function reconnect() {
        gateway.revive();
        DataChannel.closeChannel();
        login();
    }

    // Waits until a log line since logCapture.start() holds text.
    function waitForLog(text) {
        var lines = [];
        tryVerify(function() {
            lines = lines.concat(logCapture.stop());
            logCapture.start();
            return lines.some(function(line) { return line.indexOf(text) >= 0 });
        }, 20000, "logged: " + text);
        logCapture.stop();
    }

    function init() {
        gateway.revive();
        login();
        gateway.markRequests();
    }

    function cleanup() {
        ["/stkdata", "/selfstocksync", "/sysmsg/iskickoff"].forEach(function(path) {
            gateway.clearScript(path);
        });
        logCapture.stop();
        DataChannel.closeChannel();
    }

    function test_a_stock_batch_error_calls_nobody_and_caches_nothing_data() {
        return [{ tag: "server error", drop: false }, { tag: "dropped connection", drop: true }];
    }

    function test_a_stock_batch_error_calls_nobody_and_caches_nothing(data) {
        var code = data.drop ? "SH600000" : "SZ000001";
        var called = [];
        if (data.drop)
            gateway.setSilent("/stkdata");
        else
            gateway.setReply("/stkdata", "{\"msg\":\"busy\"}", 500);
        compare(StockUtil.getStock(code, function(row) { called.push(row) }), undefined);
        if (data.drop) {
            cutWhileOpen("/stkdata", 0);
            reconnect();
        }
        else
            tryVerify(function() { return requestsTo("/stkdata").length === 1 }, 20000);
        EndToEnd.roundTrip(testCase, DataChannel);
        compare(called.length, 0, "no callback for a failed batch");
        verify(StockUtil.stockCache[code] === undefined, "the code stays uncached");

        // Asked again, the code joins a new batch that the market answers.
        gateway.clearScript("/stkdata");
        gateway.markRequests();
        StockUtil.getStock(code, function(row) { called.push(row) });
        tryVerify(function() { return called.length === 1 }, 20000, "answered when asked again");
        compare(called[0].Obj, code);
        compare(requestsTo("/stkdata").length, 1);
        verify(StockUtil.stockCache[code] !== undefined);
    }

    // A shown instrument whose lookup was lost with the connection learns what it is once the
    // channel is back, as the detail page needs its type for its tabs.
    function test_a2_stock_lookup_lost_with_the_connection_is_asked_again() {
        var code = "SH600000";
        // Not cached, so that the item asks the gateway; left uncached for the other tests.
        delete StockUtil.stockCache[code];
        gateway.setSilent("/stkdata");
        var holder = createTemporaryQmlObject(
                    "import QtQuick 2.0; Item { property string obj: \"" + code + "\" }", testCase);
        var stock = StockUtil.stock.createObject(holder);
        cutWhileOpen("/stkdata", 0);
        compare(stock.type, -1, "not known while the connection is lost");
        reconnect();
        tryCompare(stock, "type", 1, 20000, "the type once the channel is back");
        compare(stock.name, StockUtil.stockCache[code].ZhongWenJianCheng);
        stock.destroy();
        delete StockUtil.stockCache[code];
    }

    function test_b_block_lists_error_is_ignored_and_names_are_derived() {
        gateway.setReply("/stkdata", "{\"msg\":\"busy\"}", 500);
        BlockUtil.init();
        tryVerify(function() { return requestsTo("/stkdata").length === 2 }, 20000,
                  "both lists asked");
        EndToEnd.roundTrip(testCase, DataChannel);
        gateway.clearScript("/stkdata");

        // The market's first member of the block overview, looked up past the utility.
        var rows = [];
        DataChannel.query("/stkdata", { gql: "block=股票/岚湾自定义/板块综合",
                                        field: "ZhongWenJianCheng" },
                          function(result) { rows = result });
        tryVerify(function() { return Array.isArray(rows) && rows.length > 0 }, 20000);
        var member = rows[0];
        verify(BlockUtil.blockFullNameCache[member.Obj] === undefined,
               "nothing cached from the failed lists");
        var derived = [];
        BlockUtil.getBlockFullName(member.Obj, function(full) { derived.push(full) });
        tryVerify(function() { return derived.length === 1 }, 20000, "derived from the name");
        compare(derived[0], "股票/岚湾自定义/指数板块/板块综合/" + member.ZhongWenJianCheng);
    }

    function test_c_portfolio_upload_failure_keeps_the_list_data() {
        return [{ tag: "server error", drop: false }, { tag: "dropped connection", drop: true }];
    }

    function test_c_portfolio_upload_failure_keeps_the_list(data) {
        tryVerify(function() { return PortfolioUtil.remoteList !== null }, 20000,
                  "first download");
        var before = codesOf(PortfolioUtil.remoteList);
        gateway.markRequests();
        if (data.drop)
            gateway.setSilent("/selfstocksync");
        else
            gateway.setReply("/selfstocksync", "{\"msg\":\"refused\"}", 500);
        logCapture.start();
        PortfolioUtil.add({ obj: "SZ000001" });
        if (data.drop) {
            cutWhileOpen("/selfstocksync", 0);
        } else {
            tryVerify(function() { return requestsTo("/selfstocksync").length === 1 }, 20000);
        }
        waitForLog("更新自选股失败");
        compare(codesOf(PortfolioUtil.localList)[0], "SZ000001", "the local change is kept");
        if (!data.drop) {
            verify(PortfolioUtil.remoteList !== null, "no new download after a refused upload");
            compare(codesOf(PortfolioUtil.remoteList), before);
        }
    }

    function test_d_portfolio_download_error_keeps_the_local_list() {
        tryVerify(function() { return PortfolioUtil.remoteList !== null }, 20000,
                  "first download");
        var local = codesOf(PortfolioUtil.localList);
        gateway.setReply("/selfstocksync", "{\"msg\":\"refused\"}", 500);
        gateway.markRequests();
        logCapture.start();
        PortfolioUtil.requestRemoteList();
        waitForLog("获取自选股失败");
        compare(requestsTo("/selfstocksync").length, 1);
        compare(codesOf(PortfolioUtil.localList), local);
        compare(codesOf(PortfolioUtil.list), local, "the local list stays in use");
    }

    function test_e_kickoff_error_is_no_kickoff() {
        gateway.setReply("/sysmsg/iskickoff", "{\"msg\":\"busy\"}", 500);
        var kicked = 0;
        UserService.subscribeKickoff(function() { ++kicked });
        tryVerify(function() { return requestsTo("/sysmsg/iskickoff").length === 1 }, 20000);
        EndToEnd.roundTrip(testCase, DataChannel);
        compare(kicked, 0);
        verify(UserService.currentUserInfo !== null, "still logged in");
        compare(DataChannel.state, Channel.Connected);
    }
}
