import QtQuick 2.7
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core/data"
import "qrc:/zud/util"
import "qrc:/zud/pages"
import "../fixtures"

// The detail page over the channel mock, with stand-ins for the chart screens, the company-data
// view and the news lists: keys, the period cycle, the wheel, panel memory, tabs by kind and
// right, the period button and the header's chart-dependent buttons.
TestCase {
    id: test
    name: "DetailPage"
    when: windowShown

    QuoteFixture { id: fixture }

    Component {
        id: pageComponent
        Detail { anchors.fill: undefined; width: 1400; height: 900 }
    }

    function init() {
        fixture.reset(false);
        fixture.prime({
            SH600000: { ZhongWenJianCheng: "浦发银行", LeiXing: 1, XiaoShuWei: 2 },
            SH600010: { ZhongWenJianCheng: "包钢股份", LeiXing: 1, XiaoShuWei: 2 },
            SH600011: { ZhongWenJianCheng: "华能国际", LeiXing: 1, XiaoShuWei: 2 },
            SH600012: { ZhongWenJianCheng: "皖通高速", LeiXing: 1, XiaoShuWei: 2 },
            SH000001: { ZhongWenJianCheng: "上证指数", LeiXing: 0 },
            SH000300: { ZhongWenJianCheng: "沪深300", LeiXing: 0 },
            SH510050: { ZhongWenJianCheng: "50ETF", LeiXing: 10, XiaoShuWei: 3 },
            "B$993001": { ZhongWenJianCheng: "银行", LeiXing: 0 }
        });
        HistoryUtil.saveList([]);
    }

    function create(props) {
        // In the test's own window, which takes the key clicks.
        var page = createTemporaryObject(pageComponent, test.parent, props || {});
        verify(page, "created");
        page.forceActiveFocus();
        fixture.settle(test);
        return page;
    }

    // A page on a market list of four stocks, answered.
    function listPage(props) {
        var settings = { type: 0, market: "61", obj: "SH600010" };
        for (var key in props)
            settings[key] = props[key];
        var page = create(settings);
        var list = Channel.sentTo("/stkdata").filter(function(s) {
            return String(s.params.field) === "ZhongWenJianCheng" && s.params.mode === "2";
        }).pop();
        verify(list, "list asked");
        Channel.reply(list.params.qid, [{ Obj: "SH600010" }, { Obj: "SH600011" },
                                        { Obj: "SH600012" }, { Obj: "SH600000" }]);
        fixture.settle(test);
        return page;
    }

    function header(page, name) {
        return findChild(page.mainPanel, name);
    }

    function tabTitles(page) {
        var titles = [];
        for (var i = 0; i < page.bottomPanel.tabs.length; ++i)
            titles.push(page.bottomPanel.tabs[i].title);
        return titles;
    }

    function test_f8_cycle_and_enter() {
        var page = create({ obj: "SH600000" });
        compare(page.chart, "min");
        keyClick(Qt.Key_F8);
        compare(page.chart, "kline");
        compare(page.period, "1min");
        var expected = ["5min", "15min", "30min", "60min", "1day", "week", "month", "season",
                        "halfyear", "year"];
        for (var i = 0; i < expected.length; ++i) {
            keyClick(Qt.Key_F8);
            compare(page.period, expected[i]);
            compare(page.chart, "kline");
        }
        keyClick(Qt.Key_F8);
        compare(page.chart, "min", "after year the minute chart");
        page.chart = "f10";
        keyClick(Qt.Key_F8);
        compare(page.chart, "min", "F8 leaves the F10 view");
        page.period = "1day";
        keyClick(Qt.Key_Return);
        compare(page.chart, "kline");
        compare(page.period, "1day");
        keyClick(Qt.Key_F5);
        compare(page.chart, "min");
        page.chart = "f10";
        keyClick(Qt.Key_Enter);
        compare(page.chart, "min", "Enter leaves the F10 view for the minute chart");
    }

    function test_page_keys_step_the_left_list() {
        var page = listPage();
        keyClick(Qt.Key_PageDown);
        compare(page.obj, "SH600011");
        compare(page.minCanvas.obj, "SH600011", "the chart follows");
        keyClick(Qt.Key_PageDown);
        keyClick(Qt.Key_PageDown);
        keyClick(Qt.Key_PageDown);
        compare(page.obj, "SH600000", "stays at the last");
        keyClick(Qt.Key_PageUp);
        compare(page.obj, "SH600012");
        var history = HistoryUtil.getList().map(function(e) { return e.obj });
        compare(history.slice(0, 4), ["SH600012", "SH600000", "SH600011", "SH600010"],
                "every new instrument recorded");
    }

    function test_f10_key_pushes_and_is_not_consumed() {
        var page = create({ obj: "SH600000" });
        keyClick(Qt.Key_F10);
        compare(fixture.pushes.length, 1);
        compare(fixture.pushes[0].url, "/liebiao/xiangxi");
        compare(fixture.pushes[0].params.chart, "f10");
        compare(fixture.pushes[0].params.obj, "SH600000");
    }

    function test_wheel_throttled_to_one_step() {
        var page = listPage();
        var area = page.chartArea;
        mouseWheel(area, 200, 200, 0, -120);
        mouseWheel(area, 200, 200, 0, -120);
        mouseWheel(area, 200, 200, 0, -120);
        compare(page.obj, "SH600011", "one step per burst");
        // The throttle is its timer's: ended here rather than waited out.
        compare(page.wheelTimer.interval, 500);
        verify(page.wheelTimer.running, "the burst holds the wheel");
        page.wheelTimer.stop();
        mouseWheel(area, 200, 200, 0, 3);
        compare(page.obj, "SH600011", "a small delta does nothing");
        verify(page.wheelTimer.running, "a small delta holds the wheel too");
        page.wheelTimer.stop();
        mouseWheel(area, 200, 200, 0, 120);
        compare(page.obj, "SH600010", "up goes back");
    }

    function test_double_click_switches_charts() {
        var page = create({ obj: "SH600000" });
        mouseDoubleClickSequence(page.chartArea, 200, 200);
        compare(page.chart, "kline");
        mouseDoubleClickSequence(page.chartArea, 200, 200);
        compare(page.chart, "min");
    }

    function test_panel_memory_per_view() {
        var page = create({ obj: "SH600000" });
        verify(page.bottomPanel.showContent, "charts start expanded");
        verify(page.rightSideBar.visible);
        page.chart = "f10";
        verify(!page.bottomPanel.showContent, "F10 starts collapsed");
        verify(!page.rightSideBar.visible, "F10 starts without the right bar");
        page.bottomPanel.onClickMiniButton();
        compare(page.showF10BottomPanel, true);
        compare(page.showBottomPanel, true);
        page.toggleRightSideBar();
        verify(page.rightSideBar.visible);
        page.chart = "min";
        verify(page.bottomPanel.showContent);
        page.bottomPanel.onClickMiniButton();
        compare(page.showBottomPanel, false);
        page.toggleRightSideBar();
        verify(!page.rightSideBar.visible, "hidden on the charts");
        page.chart = "f10";
        verify(page.bottomPanel.showContent, "F10 kept its expanded panel");
        verify(page.rightSideBar.visible, "and its right bar");
        page.visible = false;
        page.visible = true;
        verify(page.bottomPanel.showContent, "hide and show keep the F10 state");
        page.chart = "kline";
        verify(!page.bottomPanel.showContent);
    }

    function test_tabs_by_kind_and_right_data() {
        return [
            { tag: "stock without Level-2", obj: "SH600000", level2: false, shown: true,
              titles: ["", "资讯", "关联报价"], current: 1 },
            { tag: "stock with Level-2", obj: "SH600000", level2: true, shown: true,
              titles: ["买卖队列", "资讯", "关联报价"], current: 0 },
            { tag: "main index", obj: "SH000001", level2: true, shown: true,
              titles: ["", "资讯", ""], current: 1 },
            { tag: "other index", obj: "SH000300", level2: true, shown: false },
            { tag: "plate", obj: "B$993001", level2: false, shown: false },
            { tag: "fund", obj: "SH510050", level2: false, shown: false }
        ];
    }

    function test_tabs_by_kind_and_right(data) {
        fixture.setLevel2(data.level2);
        var page = create({ obj: data.obj });
        compare(page.bottomPanel.visible, data.shown);
        if (!data.shown)
            return;
        compare(tabTitles(page), data.titles);
        compare(page.bottomPanel.currentIndex, data.current);
    }

    function test_queue_created_at_once() {
        fixture.setLevel2(true);
        create({ obj: "SH600000" });
        verify(fixture.requests("/quote/queue", { obj: "SH600000" }).length > 0,
               "queue subscribed before its tab is shown");
    }

    function test_period_button_states() {
        var page = create({ obj: "SH600000" });
        var button = header(page, "periodButton");
        compare(button.text, "15分钟");
        verify(!button.checked);
        button.clickTriggered(button.currentItem);
        compare(page.chart, "kline");
        compare(page.period, "15min");
        verify(button.checked);
        var weekly = page.periodMenuItems.filter(function(e) { return e.period === "week" })[0];
        button._choose(weekly);
        compare(page.period, "week");
        compare(button.text, "周K");
        compare(page.periodMenuItems.filter(function(e) { return e.checked })
                .map(function(e) { return e.text }), ["周K"]);
        header(page, "dayButton").clickTriggered(null);
        compare(page.period, "1day");
        verify(header(page, "dayButton").checked);
        compare(button.text, "周K", "日K leaves the current item");
        verify(!button.checked);
        header(page, "minButton").clickTriggered(null);
        compare(button.text, "周K");
        keyClick(Qt.Key_F8);
        compare(button.text, "1分钟", "the menu follows the period");
        compare(page.periodMenuItems.length, 10);
    }

    function test_header_follows_the_visible_chart() {
        var page = create({ obj: "SH600000" });
        compare(page.customButtons.map(function(b) { return b.name }), ["yitu", "ertu"]);
        verify(header(page, "showButton").visible);
        page.showPeriod("1day");
        compare(page.customButtons.map(function(b) { return b.name }), ["hongjiu", "lvjiu"]);
        // The buttons call the chart's own functions and keep its params as given.
        var green = header(page, "pickButton_lvjiu");
        verify(green, "the green nine's button");
        compare(green.adapt([]), ["SZ000001"]);
        compare(green.settingsGroup, 'selectstock_{"type":"ts","start":-1}');
        green.clickTriggered(green.currentItem);
        compare(page.visibleChart.picked, "lvjiu");
        page.chart = "f10";
        compare(page.customButtons.length, 0);
        verify(!header(page, "showButton").visible, "no display menu in the F10 view");
        compare(header(page, "titleText").text, "浦发银行 600000");
        compare(String(header(page, "titleText").color), "#294683");
        verify(header(page, "f10Button").visible);
        var items = page.chartArea.contextMenuItems;
        compare(items.length, 2, "portfolio and F10 only in the F10 view");
        page.chart = "min";
        compare(page.chartArea.contextMenuItems.length, 4);
        compare(page.chartArea.contextMenuItems[2].text, "十字线");
    }

    // The display menu runs the visible screen's own items and shows their states, whoever
    // changed them last.
    function test_display_menu_runs_the_screens_items() {
        var page = create({ obj: "SH600000" });
        compare(page.chart, "min");
        var menu = findChild(header(page, "showButton"), "showMenu");
        verify(menu, "the display menu");
        function shown() {
            var texts = [];
            for (var i = 0; i < menu.items.length; ++i)
                texts.push(menu.items[i].text + (menu.items[i].checked ? " ✓" : ""));
            return texts;
        }
        var screen = page.visibleChart;
        compare(shown(), ["十字线", "集合竞价"]);
        menu.items[1].trigger();
        compare(screen.auction, true, "the auction minutes shown");
        compare(shown(), ["十字线", "集合竞价 ✓"]);
        menu.items[0].trigger();
        compare(screen.crossLine, true);
        screen.auction = false;
        compare(shown(), ["十字线 ✓", "集合竞价"]);
        menu.items[1].trigger();
        compare(screen.auction, true, "on again after a change of the screen's own");
        page.showPeriod("1day");
        compare(shown(), ["十字线", "除权"]);
        menu.items[0].trigger();
        compare(page.visibleChart.crossLine, true);
        compare(shown(), ["十字线 ✓", "除权"]);
    }

    // Every shown text that holds the name, the header's and the left list's rows among them.
    function markupTexts(item, name, found) {
        for (var i = 0; i < item.children.length; ++i) {
            var child = item.children[i];
            if (child.textFormat !== undefined && typeof child.text === "string"
                    && child.text.indexOf(name) >= 0)
                found.push(child);
            markupTexts(child, name, found);
        }
        return found;
    }

    // A name from the gateway is shown as it is written, never read as markup.
    function test_gateway_names_are_plain_text() {
        var name = "<b>X</b><font color='red'>Y</font>";
        fixture.prime({ SH600010: { ZhongWenJianCheng: name, LeiXing: 1, XiaoShuWei: 2 } });
        var page = listPage();
        tryVerify(function() { return markupTexts(page, name, []).length >= 2; }, 3000,
                  "the name in the header and the left list");
        markupTexts(page, name, []).forEach(function(text) {
            compare(text.textFormat, Text.PlainText, text + " " + text.objectName);
        });
    }

    // The header's buttons take the height of their row, so the mouse reaches them.
    function test_header_buttons_take_mouse_clicks() {
        var page = create({ obj: "SH600000" });
        mouseClick(header(page, "dayButton"));
        compare(page.chart, "kline");
        compare(page.period, "1day");
        mouseClick(header(page, "f10Button"));
        compare(page.chart, "f10");
        mouseClick(header(page, "minButton"));
        compare(page.chart, "min");
    }

    function test_f10_push_for_an_index_shows_the_minute_chart() {
        var page = create({ obj: "SH000001", chart: "f10" });
        page.afterActive();
        compare(page.chart, "min");
        verify(!header(page, "f10Button").visible);
    }

    function test_left_list_to_an_index_leaves_f10() {
        var page = create({ obj: "SH600000" });
        page.chart = "f10";
        compare(page.f10View.obj, "SH600000");
        page.obj = "SH000001";
        tryCompare(page, "chart", "min");
        verify(!header(page, "f10Button").visible);
    }

    function test_view_state_kept_across_pushes() {
        var page = create({ obj: "SH600000" });
        page.showPeriod("week");
        page.obj = "SH600010";
        page.afterActive();
        compare(page.chart, "kline");
        compare(page.period, "week");
        compare(page.klineCanvas.obj, "SH600010");
        compare(page.title, "${stock[SH600010].name}");
    }

    function test_history_min_pop_up_bound_to_the_candles() {
        var page = create({ obj: "SH600000" });
        page.showPeriod("1day");
        var params = { obj: "SH600000", date: "20261201", lastClose: 9.5, close: function() {} };
        page.klineCanvas.historyMinParams = params;
        var popUp = findChild(page, "historyMin");
        compare(popUp.historyMinParams, params);
        compare(popUp.width, 600);
        compare(popUp.height, 400);
        compare(popUp.x + popUp.width, page.width);
        compare(popUp.y + popUp.height, page.height);
    }

    function test_reconnect_resends_the_quotes() {
        var page = create({ obj: "SH600000" });
        var before = Channel.sentTo("/stkdata").length;
        Channel.simulateClose();
        Channel.simulateOpen();
        tryVerify(function() { return Channel.sentTo("/stkdata").length > before }, 10000,
                  "requests sent again");
    }
}
