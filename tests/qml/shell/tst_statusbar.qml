import QtQuick 2.7
import QtTest 1.1
import Zud.Data 1.0
import ZudTest 1.0
import "qrc:/zud/core"
import "qrc:/zud/themes"
import "qrc:/zud/components"
import "qrc:/zud/core/data"

// The status bar over the mock channel: its one index subscription, the answer-to-cell table,
// the width thresholds, the network states across a reconnection, the search toggle, the clock
// and the chart pop-up's timers, with a stand-in chart.
TestCase {
    id: testCase
    name: "Statusbar"
    when: windowShown
    width: 1400
    height: 400

    TestLogCapture { id: logCapture }

    // The window's content, on the visible root item (the test case itself is hidden).
    Item {
        id: content
        width: testCase.width
        height: testCase.height
    }

    QtObject {
        id: sprite
        property bool visible: false
        property var calls: []
        function show(key) { calls.push("show " + key); visible = true }
        function hide() { calls.push("hide"); visible = false }
    }
    QtObject {
        id: navigator
        property var pushed: []
        function push(url, parameters) { pushed.push({ url: url, parameters: parameters }) }
    }
    QtObject {
        id: loginWindow
        property int shown: 0
        function show() { ++shown }
    }
    QtObject {
        id: mainWindow
        property var loginWindow: loginWindow
    }

    Component {
        id: statusbarOf
        Statusbar {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            keyboardSprite: sprite
            floatContent: content
        }
    }

    property var bar: null
    readonly property var theme: Light

    function initTestCase() {
        content.parent = testCase.parent;
    }

    function init() {
        Channel.simulateClose();
        Channel.reset();
        sprite.calls = [];
        sprite.visible = false;
        navigator.pushed = [];
        loginWindow.shown = 0;
        ApplicationContext.pageNavigator = navigator;
        ApplicationContext.mainWindow = mainWindow;
        // The pointer starts away from the bar, whatever the last test left it over.
        mouseMove(content, 5, 5);
        bar = createTemporaryObject(statusbarOf, content);
        // Rows place their children when they are polished.
        tryCompare(findChild(bar, "ticker2"), "x", 2 * bar.tickerWidth);
        tryVerify(function() { return findChild(bar, "clock").x > 0 });
    }

    function cleanup() {
        ApplicationContext.pageNavigator = null;
        ApplicationContext.mainWindow = null;
    }

    function subscriptions() {
        return Channel.sentTo("/stkdata");
    }

    function openChannel() {
        Channel.simulateOpen();
        compare(subscriptions().length, 1);
        return subscriptions()[0];
    }

    function cell(row, name) {
        return findChild(findChild(bar, "ticker" + row), name);
    }

    function cells(row) {
        return ["price", "change", "percent", "amount"].map(function(name) {
            return cell(row, name).text;
        });
    }

    function colour(row, name) {
        return String(cell(row, name).color);
    }

    function test_one_subscription_sent_on_the_first_open() {
        compare(subscriptions().length, 0, "held until the channel opens");
        var request = openChannel();
        compare(request.params.obj, encodeURIComponent("SH000001,SZ399001,SZ399006"));
        compare(request.params.field,
                encodeURIComponent("ZuiXinJia,ZhangFu,ZhangDie,ZuoShou,ChengJiaoE"));
        compare(request.params.sub, "1");
        verify(!("mode" in request.params));
        verify(!("start" in request.params));
        verify(bar.isNetworkConnecting);
        verify(!bar.__isFirstStarted);
    }

    function test_cells_before_the_first_answer() {
        compare(findChild(findChild(bar, "ticker0"), "name").text, "上证指数:");
        compare(findChild(findChild(bar, "ticker1"), "name").text, "深证成指:");
        compare(findChild(findChild(bar, "ticker2"), "name").text, "创业板指:");
        for (var row = 0; row < 3; ++row) {
            compare(cells(row), ["0.00", "+0.00", "+0.00%", "0.00"]);
            compare(colour(row, "price"), String(theme.normalColor));
            compare(colour(row, "change"), String(theme.normalColor));
            compare(colour(row, "amount"), String(theme.volColor));
        }
    }

    function test_answer_to_cells_data() {
        return [
            { tag: "rising", record: { ZuiXinJia: 3105.5, ZuoShou: 3100, ZhangDie: 5.5,
                                       ZhangFu: 0.18, ChengJiaoE: 1.5e8 },
              texts: ["3105.50↑", "+5.50", "+0.18%", "1.50亿"],
              colours: ["redColor", "redColor", "redColor", "volColor"] },
            { tag: "falling", record: { ZuiXinJia: 3090, ZuoShou: 3100, ZhangDie: -10,
                                        ZhangFu: -0.32, ChengJiaoE: 56789 },
              texts: ["3090.00↓", "-10.00", "-0.32%", "5.68万"],
              colours: ["greenColor", "greenColor", "greenColor", "volColor"] },
            { tag: "unchanged", record: { ZuiXinJia: 3100, ZuoShou: 3100, ZhangDie: 0,
                                          ZhangFu: 0, ChengJiaoE: 9999 },
              texts: ["3100.00", "+0.00", "+0.00%", "9999.00"],
              colours: ["normalColor", "normalColor", "normalColor", "volColor"] },
            { tag: "latest price 0 zeroes the row", record: { ZuiXinJia: 0, ZuoShou: 3100,
                                                               ZhangDie: 5, ZhangFu: 1,
                                                               ChengJiaoE: 100 },
              texts: ["0.00", "+0.00", "+0.00%", "0.00"],
              colours: ["normalColor", "normalColor", "normalColor", "volColor"] },
            { tag: "no latest price", record: { ZuoShou: 3100, ZhangDie: 5, ZhangFu: 1,
                                                ChengJiaoE: 100 },
              texts: ["--", "--", "--", "--"],
              colours: ["normalColor", "normalColor", "normalColor", "normalColor"] },
            { tag: "null latest price", record: { ZuiXinJia: null, ZuoShou: 3100 },
              texts: ["--", "--", "--", "--"],
              colours: ["normalColor", "normalColor", "normalColor", "normalColor"] }
        ];
    }

    function test_answer_to_cells(data) {
        var request = openChannel();
        var record = JSON.parse(JSON.stringify(data.record));
        record.Obj = "SZ399001";
        Channel.reply(request.params.qid, [record]);
        compare(cells(1), data.texts);
        var names = ["price", "change", "percent", "amount"];
        for (var i = 0; i < names.length; ++i)
            compare(colour(1, names[i]), String(theme[data.colours[i]]), names[i]);
        compare(findChild(findChild(bar, "ticker1"), "name").text, "深证成指:");
        compare(cells(0), ["0.00", "+0.00", "+0.00%", "0.00"], "other tickers untouched");
    }

    function test_records_in_any_order_update_their_own_tickers() {
        var request = openChannel();
        Channel.reply(request.params.qid, [
            { Obj: "SZ399006", ZuiXinJia: 2000, ZuoShou: 2010, ZhangDie: -10, ZhangFu: -0.5,
              ChengJiaoE: 1e9 },
            { Obj: "HI999999", ZuiXinJia: 1, ZuoShou: 1 },
            { Obj: "SH000001", ZuiXinJia: 3000, ZuoShou: 2990, ZhangDie: 10, ZhangFu: 0.33,
              ChengJiaoE: 2e11 }
        ]);
        compare(cells(0), ["3000.00↑", "+10.00", "+0.33%", "2000.00亿"]);
        compare(cells(1), ["0.00", "+0.00", "+0.00%", "0.00"]);
        compare(cells(2), ["2000.00↓", "-10.00", "-0.50%", "10.00亿"]);
        // A pushed update of one code leaves the others as they were.
        Channel.reply(request.params.qid, [{ Obj: "SZ399006", ZuiXinJia: 2020, ZuoShou: 2010,
                                             ZhangDie: 10, ZhangFu: 0.5, ChengJiaoE: 1e9 }], 2);
        compare(cells(2), ["2020.00↑", "+10.00", "+0.50%", "10.00亿"]);
        compare(cells(0), ["3000.00↑", "+10.00", "+0.33%", "2000.00亿"]);
    }

    function test_error_answer_keeps_the_values() {
        var request = openChannel();
        Channel.reply(request.params.qid, [{ Obj: "SH000001", ZuiXinJia: 3000, ZuoShou: 2990,
                                             ZhangDie: 10, ZhangFu: 0.33, ChengJiaoE: 2e11 }]);
        ignoreWarning(/Statusbar: the index subscription failed/);
        Channel.replyError(request.params.qid, 3, "busy");
        compare(cells(0), ["3000.00↑", "+10.00", "+0.33%", "2000.00亿"]);
    }

    function test_width_thresholds_data() {
        var t = Light;
        var w2 = t.statusbarIndexNameWidth + t.statusbarIndexValueWidth;
        var w3 = w2 + t.statusbarIndexDiffWidth;
        var w4 = w3 + t.statusbarIndexPersentWidth;
        var w5 = w4 + t.statusbarIndexAmountWidth;
        var right = t.statusbarTimerWidth + 3 * t.statusbarButtonWidth + 2;
        return [
            { tag: "wide: five cells, area capped", width: 3 * w5 + right + 300, ticker: w5,
              area: 3 * w5, shown: true },
            { tag: "exactly five", width: 3 * w5 + right, ticker: w5, area: 3 * w5, shown: true },
            { tag: "one short of five: amount dropped", width: 3 * w5 + right - 1, ticker: w4,
              area: 3 * w5 - 1, shown: true },
            { tag: "per cent dropped", width: 3 * w4 + right - 1, ticker: w3,
              area: 3 * w4 - 1, shown: true },
            { tag: "change dropped", width: 3 * w3 + right - 1, ticker: w2, area: 3 * w3 - 1,
              shown: true },
            { tag: "exactly two cells", width: 3 * w2 + right, ticker: w2, area: 3 * w2,
              shown: true },
            { tag: "too narrow: hidden", width: 3 * w2 + right - 1, ticker: 0, area: 3 * w2 - 1,
              shown: false }
        ];
    }

    function test_width_thresholds(data) {
        bar.anchors.right = undefined;
        bar.width = data.width;
        compare(bar.tickerArea.width, data.area);
        compare(bar.tickerWidth, data.ticker);
        var ticker = findChild(bar, "ticker0");
        compare(ticker.visible, data.shown);
        if (data.shown)
            tryCompare(findChild(bar, "ticker2"), "x", 2 * data.ticker);
    }

    function test_network_states_across_a_reconnection() {
        var icon = findChild(bar, "networkIcon");
        verify(String(icon.source).indexOf("NetworkOffline") >= 0, "offline before the first open");
        var first = openChannel();
        verify(String(icon.source).indexOf("NetworkOffline") >= 0, "offline until data flows");
        Channel.reply(first.params.qid, [{ Obj: "SH000001", ZuiXinJia: 3000, ZuoShou: 2990,
                                           ZhangDie: 10, ZhangFu: 0.33, ChengJiaoE: 2e11 }]);
        verify(String(icon.source).indexOf("NetworkOffline") < 0);
        verify(String(icon.source).indexOf("Network") >= 0);
        Channel.simulateClose();
        verify(!bar.isNetworkConnecting);
        verify(String(icon.source).indexOf("NetworkOffline") >= 0);
        compare(cells(0), ["3000.00↑", "+10.00", "+0.33%", "2000.00亿"], "last values stay");
        Channel.reset();
        Channel.simulateOpen();
        verify(bar.isNetworkConnecting);
        verify(String(icon.source).indexOf("NetworkOffline") >= 0, "offline until data flows");
        compare(subscriptions().length, 1, "exactly one fresh subscription");
        verify(subscriptions()[0].params.qid !== first.params.qid);
        compare(Channel.sentTo("/cancel").length, 0, "nothing to cancel on a closed channel");
        // Answers now reach the bar through the new subscription.
        Channel.reply(subscriptions()[0].params.qid,
                      [{ Obj: "SH000001", ZuiXinJia: 2980, ZuoShou: 2990, ZhangDie: -10,
                         ZhangFu: -0.33, ChengJiaoE: 2e11 }]);
        compare(cells(0)[0], "2980.00↓");
        verify(String(icon.source).indexOf("NetworkOffline") < 0);
    }

    // A gateway that no longer knows the session answers 401: the link is up, but the bar
    // shows it as not healthy until the session is back and data flows again.
    function test_refused_session_is_not_shown_healthy() {
        var icon = findChild(bar, "networkIcon");
        var first = openChannel();
        Channel.reply(first.params.qid, []);
        verify(bar.isLinkHealthy);
        Channel.replyError(first.params.qid, 401, { desc: "yoxtoken is no live login" });
        verify(bar.isNetworkConnecting);
        verify(!bar.isLinkHealthy);
        verify(String(icon.source).indexOf("NetworkOffline") >= 0);
        DataChannel.zudToken = "new-token";
        DataChannel.resumeSession();
        verify(!bar.isLinkHealthy, "not healthy before data flows");
        compare(subscriptions().length, 2, "the held subscription goes out again");
        compare(subscriptions()[1].params.yoxtoken, "new-token");
        Channel.reply(subscriptions()[1].params.qid, []);
        verify(bar.isLinkHealthy);
        DataChannel.zudToken = "";
    }

    function test_error_then_close_subscribes_once_again() {
        openChannel();
        Channel.simulateError(1);
        Channel.simulateClose();
        Channel.reset();
        Channel.simulateOpen();
        compare(subscriptions().length, 1);
    }

    function test_network_hint_and_double_click() {
        var button = findChild(bar, "networkButton");
        var hint = findChild(bar, "networkHint");
        verify(!hint.visible);
        mouseMove(button, 15, 15);
        tryCompare(hint, "visible", true);
        compare(hint.children[0].text, "网络已断开");
        var request = openChannel();
        compare(hint.children[0].text, "网络已断开");
        Channel.reply(request.params.qid, []);
        compare(hint.children[0].text, "网络连接正常");
        compare(hint.x, 0);
        compare(hint.width, hint.children[0].width + 10);
        compare(hint.y, -(hint.children[0].height + 2));
        mouseDoubleClickSequence(button, 15, 15);
        compare(loginWindow.shown, 1);
        mouseMove(content, 10, 10);
        tryCompare(hint, "visible", false);
    }

    function test_search_button_toggles_the_popup() {
        var button = findChild(bar, "searchButton");
        mouseClick(button);
        compare(sprite.calls, ["show "]);
        mouseClick(button);
        compare(sprite.calls, ["show ", "hide"]);
    }

    function test_clock_text() {
        verify(/^\d\d:\d\d:\d\d$/.test(bar.clockText), bar.clockText);
        var first = bar.clockText;
        tryVerify(function() { return bar.clockText !== first }, 10000, "replaced every second");
    }

    function test_popup_shows_after_500_ms_over_a_ticker() {
        var ticker = findChild(bar, "ticker1");
        mouseMove(ticker, 20, 10);
        // Entering starts the ticker's 500 ms; the popup waits for it.
        compare(ticker.showTimer.interval, 500);
        verify(ticker.showTimer.running, "the delay runs");
        compare(bar.popup, null, "not before the delay ends");
        tryVerify(function() { return bar.popup !== null && bar.popup.visible }, 10000);
        compare(bar.popup.obj, "SZ399001");
        var corner = content.mapFromItem(ticker, 0, 0);
        compare(bar.popup.x, corner.x + 4);
        compare(bar.popup.y, corner.y - 200);
        compare([bar.popup.width, bar.popup.height], [300, 200]);
        compare(bar.popup.parent, content);
        compare(bar.popup.z, 100);
        compare(bar.popup.children[0].item.obj, "SZ399001", "the chart shows the index");
    }

    function test_leaving_the_ticker_closes_after_100_ms() {
        var ticker = findChild(bar, "ticker0");
        mouseMove(ticker, 20, 10);
        tryVerify(function() { return bar.popup !== null }, 10000);
        mouseMove(content, 5, 5);
        compare(bar.hideTimer.interval, 100);
        verify(bar.hideTimer.running);
        verify(bar.popup !== null, "kept until the delay ends");
        tryCompare(bar, "popup", null, 10000);
    }

    function test_moving_to_the_next_ticker_reopens_for_its_index() {
        mouseMove(findChild(bar, "ticker0"), 20, 10);
        tryVerify(function() { return bar.popup !== null }, 10000);
        mouseMove(findChild(bar, "ticker1"), 20, 10);
        tryCompare(bar, "popup", null, 10000);
        tryVerify(function() { return bar.popup !== null }, 10000);
        compare(bar.popup.obj, "SZ399001");
    }

    function test_moving_up_into_the_popup_keeps_it_and_leaving_closes() {
        var ticker = findChild(bar, "ticker0");
        mouseMove(ticker, 20, 10);
        tryVerify(function() { return bar.popup !== null }, 10000);
        var popup = bar.popup;
        mouseMove(popup, 50, 190);
        verify(!bar.hideTimer.running, "no close is pending while the pointer is over it");
        verify(bar.popup === popup && popup.visible, "kept while the pointer is over it");
        mouseMove(content, 5, 5);
        tryCompare(bar, "popup", null, 10000);
    }

    function test_click_on_the_popup_opens_the_intraday_chart() {
        mouseMove(findChild(bar, "ticker2"), 20, 10);
        tryVerify(function() { return bar.popup !== null }, 10000);
        mouseMove(bar.popup, 50, 100);
        mouseClick(bar.popup, 50, 100);
        compare(navigator.pushed.length, 1);
        compare(navigator.pushed[0].url, "/liebiao/xiangxi");
        compare(navigator.pushed[0].parameters,
                { market: "", type: 2, obj: "SZ399006", chart: "min" });
        verify(bar.hideTimer.running);
    }
}
