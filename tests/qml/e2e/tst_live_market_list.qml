import QtQuick 2.7
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core/data"
import "../data"
import "../data/EndToEnd.js" as EndToEnd

// A live list of the market's A shares in the grid, sorted by 涨幅: the list order and the rows
// on screen come from two subscriptions, and the market's moves reach the cells.
TestCase {
    id: testCase
    name: "LiveMarketList"
    visible: true
    width: 640
    height: 400
    when: windowShown

    Component { id: pageComponent; LiveMarketList {} }

    function login() {
        var logins = [];
        UserService.login(gateway.userName, gateway.password, false, function (result) {
            logins.push(result);
        });
        tryVerify(function () { return logins.length === 1; }, 20000, "login answered");
        DataChannel.openChannel();
        tryCompare(DataChannel, "state", Channel.Connected, 20000);
    }

    function test_live_list_sorted_by_rate() {
        gateway.revive();
        login();
        gateway.markRequests();
        var page = createTemporaryObject(pageComponent, this);
        page.subscribeOrder(true);
        var grid = page.grid;
        tryVerify(function () {
            return grid._showRowData.length > 5 && grid._showRowData[0].ZhangFu !== undefined;
        }, 20000, "quotes of the rows on screen");
        var lines = gateway.requestLines();
        var first = lines.filter(function (l) { return l.indexOf("orderBy=ZhangFu") >= 0; });
        verify(first.length >= 2, "the list order asked with and then without count");
        verify(first[0].indexOf("count=") >= 0 && first[0].indexOf("desc=true") >= 0, first[0]);
        verify(first[first.length - 1].indexOf("count=") < 0, first[first.length - 1]);
        for (var i = 1; i < grid.showRowCount; ++i)
            verify(grid._showRowData[i - 1].ZhangFu >= grid._showRowData[i].ZhangFu,
                   "descending by 涨幅 at " + i);
        compare(grid.model.length, page.order.length);
        verify(page.order.length > grid._showRowCount, "the whole market, not only the page");

        // After a quiet moment a scroll asks at once; a second one right after waits 100 ms. The
        // page's clock stands still but where the test moves it.
        var now = Date.now();
        page.clock = function () { return now; };
        tryVerify(function () { return !page.rowTimer.running; }, 10000, "no burst pending");
        now += page.rowTimer.interval;
        grid.positionRow(10);
        compare(page.shownCodes.split(",")[0], page.order[10], "asked at once when quiet");
        grid.positionRow(12);
        compare(page.shownCodes.split(",")[0], page.order[10], "a burst waits");
        tryVerify(function () { return page.shownCodes.split(",")[0] === page.order[12]; }, 10000,
                  "asked after the burst");
        grid.positionRow(10);
        tryVerify(function () {
            return grid._showRowData.length > 0 && grid._showRowData[0].Obj === page.order[10]
                    && grid._showRowData[0].ZhangFu !== undefined;
        }, 20000, "scrolled rows get their quotes");

        EndToEnd.stepUntilFlash(testCase, gateway, DataChannel, grid, "a market move flashes cells");
        page.stop();
        DataChannel.closeChannel();
    }
}
