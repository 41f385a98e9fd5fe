import QtQuick 2.9
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import ZudTest 1.0
import "qrc:/zud/core"
import "qrc:/zud/core/data"
import "qrc:/zud/components" as Components
import "qrc:/zud/util"
import "../data/EndToEnd.js" as EndToEnd

// The detail page in the program's own main window on a real screen against the simulated
// market: demo/demo logs in, the market list opens the page with Enter, the charts, the book and
// the ticks follow the market clock, the alert feed and the trade lists start from the newest
// each time they are shown, Page Down and the wheel step through the left list, F10 and
// Escape (the web engine starts with that first web page, not before), a dropped connection,
// leaving the page, the account without Level-2 and logging out.
// Screenshots detail-*.png go to screenshots/ of this build folder.
TestCase {
    id: testCase
    name: "DetailEndToEnd"
    when: windowShown

    TestScreenGrab { id: screen }
    TestProcesses { id: processes }

    readonly property string webEngineHelper: "QtWebEngineProcess"

    property var login: null
    property var main: null
    property var nav: null

    function shot(name) {
        EndToEnd.freshFrame(testCase, main);
        var path = screen.saveScreen(name);
        verify(path !== "", "screenshot " + name);
    }

    // The rows the page's chart shows: its minute or its candle data.
    function chartRows(page) {
        var canvas = page.chart === "kline" ? page.klineCanvas : page.minCanvas;
        var provider = canvas ? (page.chart === "kline" ? canvas.klineChart : canvas.minChart)
                                .dataProvider : null;
        return provider && provider.chartData ? provider.chartData.length : 0;
    }

    function activateMain() {
        main.requestActivate();
        tryVerify(function() { return main.active; }, 20000);
    }

    function params(line) {
        var items = {};
        var text = line.split("?")[1] || "";
        text.split("&").forEach(function(item) {
            var at = item.indexOf("=");
            items[item.substring(0, at)] = decodeURIComponent(item.substring(at + 1));
        });
        return items;
    }

    // The requests of the path among the lines (by default the gateway's since its mark).
    function sent(path, lines) {
        return (lines || gateway.requestLines()).filter(function(line) {
            return line.indexOf(path + "?") === 0;
        }).map(params);
    }

    // Lost and back: the gateway dies and comes back, and the channel connects again.
    function killAndRevive() {
        gateway.kill();
        tryVerify(function() { return DataChannel.state !== Channel.Connected; }, 20000);
        gateway.revive();
        tryCompare(DataChannel, "state", Channel.Connected, 30000);
    }

    property var detailPage: null
    // The field lists the market list page asks for, recorded while it is shown.
    property var marketListFields: []

    function pixel(item, x, y) {
        var point = item.mapToItem(main.contentItem, x, y);
        return grabImage(main.contentItem).pixel(Math.round(point.x), Math.round(point.y));
    }

    function near(colour, expected) {
        var part = function(at) { return parseInt(expected.substr(at, 2), 16) / 255; };
        return Math.abs(colour.r - part(1)) < 0.03 && Math.abs(colour.g - part(3)) < 0.03
                && Math.abs(colour.b - part(5)) < 0.03;
    }

    function rowFlash(view, index) {
        var found = null;
        var walk = function(item) {
            for (var i = 0; i < item.children.length && !found; ++i) {
                var child = item.children[i];
                if (child.objectName === "flash" && child.parent.parent
                        && child.parent.parent.rowIndex === index)
                    found = child;
                walk(child);
            }
        };
        walk(view);
        return found;
    }

    function headerCell(item, title) {
        for (var i = 0; i < item.children.length; ++i) {
            var child = item.children[i];
            if (child.visible && child.columnIndex !== undefined && child.column
                    && child.column.title === title)
                return child;
            var found = headerCell(child, title);
            if (found)
                return found;
        }
        return null;
    }

    function ascending(rows) {
        for (var i = 1; i < rows.length; ++i) {
            if (rows[i - 1].ZhangFu > rows[i].ZhangFu)
                return false;
        }
        return rows.length > 1;
    }

    function detail() {
        return detailPage;
    }

    function initTestCase() {
        gateway.revive();
        var component = Qt.createComponent("qrc:/zud/components/Login.qml");
        compare(component.status, Component.Ready, component.errorString());
        login = component.createObject(null, {});
        // The main window is built in the background once the login window shows.
        tryVerify(function() { return login.window !== null }, 20000);
        main = login.window;
        nav = main.navigator;
        login.userName = gateway.userName;
        login.password = gateway.password;
        login.login();
        tryCompare(login, "state", login.stateLogined, 30000);
        tryVerify(function() { return main.visible; }, 10000);
    }

    function cleanupTestCase() {
        EndToEnd.destroySharedWindows(testCase, [ApplicationContext.commonNewsWindow,
            Components.SingletonStockSelectionWindow.stockSelectionWindow]);
        main.visible = false;
        login.visible = false;
        DataChannel.closeChannel();
        tryVerify(function() { return DataChannel.state !== Channel.Connected; }, 10000);
    }

    function test_1_enter_opens_the_detail_page_from_the_sorted_list() {
        verify(UserService.isLevel2, "demo holds the Level-2 right");
        activateMain();
        findChild(main.contentItem, "navigatorButton1").clickTriggered();
        tryVerify(function() { return nav.currentPage.path === "/hushenliebiao"; }, 20000);
        var list = nav.currentPage;
        var table = list.currentTableLoader.item;
        tryVerify(function() { return table.stockTable.model.length > 0; }, 20000);
        compare(table.stockTable.orderByColumn.field, "ZhangFu");
        // A click on the header of the sorted column turns it ascending.
        var cell = headerCell(table.stockTable, "涨幅%");
        verify(cell, "涨幅% header shown");
        gateway.markRequests();
        mouseClick(cell, cell.width / 2, cell.height / 2);
        compare(table.stockTable.orderByColumn.field, "ZhangFu");
        compare(table.stockTable.orderByColumn.desc, false);
        tryVerify(function() { return ascending(table.stockTable.model); }, 20000,
                  "the list sorted ascending");
        marketListFields = sent("/stkdata").map(function(p) { return p.field; })
                .filter(function(field) { return !!field; });
        verify(marketListFields.length > 0, "the market list asked for its sort");
        var obj = table.stockTable.model[0].Obj;
        table.stockTable.selectedIds = [obj];
        table.stockTable.forceActiveFocus();
        gateway.markRequests();
        keyClick(Qt.Key_Return);
        tryVerify(function() { return nav.currentPage.path === "/liebiao/xiangxi"; }, 20000);
        detailPage = nav.currentPage;
        var page = detail();
        compare(page.obj, obj);
        compare(page.chart, "min");
        tryVerify(function() { return page.leftSideBar.totalData.length > 10; }, 20000,
                  "the left list holds the market");
        compare(page.leftSideBar.totalData[0].Obj, obj, "in the list's order");
        compare(page.leftSideBar.currTitle, "沪深A股");
        var asked = sent("/stkdata").filter(function(p) { return p.field === "ZhongWenJianCheng" });
        verify(asked.length >= 1);
        compare(asked[0].orderBy, "ZhangFu");
        compare(asked[0].desc, undefined, "ascending: false is not sent");
        compare(page.desc, "false");
        verify(ascending(page.leftSideBar.totalData.slice(0, 10)), "the left list ascending");
        tryVerify(function() { return sent("/quote/queue").length > 0; }, 20000, "queue asked");
        tryVerify(function() { return page.bottomPanel.currentIndex === 0; }, 20000);
        compare(page.bottomPanel.tabs[0].title, "买卖队列");
        var bar = page.rightSideBar;
        var book = findChild(bar, "detailOrderBook");
        tryVerify(function() { return book.rows.length === 20; }, 10000, "10 levels a side");
        compare(findChild(bar, "tickTabBar").tabs[0], "逐笔");
        gateway.stepMarket(120);
        gateway.pushMarketNow();
        activateMain();
        shot("detail-stock-min-level2.png");
    }

    function test_2_f8_weekly_candles_and_pop_up() {
        var page = detail();
        page.forceActiveFocus();
        keyClick(Qt.Key_F8);
        compare(page.chart, "kline");
        compare(page.period, "1min");
        page.showPeriod("week");
        tryVerify(function() { return sent("/quote/kline").length > 0; }, 20000, "candles asked");
        tryVerify(function() { return chartRows(page) > 0; }, 20000, "weeks shown");
        shot("detail-stock-weekly.png");
        page.showPeriod("1day");
        tryVerify(function() { return chartRows(page) > 0; }, 20000, "days shown");
        // The axis lays the days out on its next frame; a Left before it would place the
        // cross-line by the weeks' slot width.
        var axis = page.klineCanvas.klineChart.xAxis;
        tryVerify(function() {
            var rows = axis.chartData || [];
            return rows.length > 0 && axis.pixelPer > 0 && axis.times.length === rows.length
                    && axis.times[rows.length - 1] === rows[rows.length - 1].ShiJian;
        }, 20000, "the axis holds the days");
        activateMain();
        page.klineCanvas.forceActiveFocus();
        tryVerify(function() { return page.klineCanvas.activeFocus; }, 20000, "the K-line screen focused");
        // The cross-line picks a day; Space opens that day's minutes in the pop-up.
        keyClick(Qt.Key_Left);
        tryVerify(function() { return axis.mouseIndex >= 0 && axis.mouseXData > 0; }, 20000,
                  "the cross-line on a day");
        keyClick(Qt.Key_Space);
        tryVerify(function() { return !!page.historyMinParams; }, 10000, "pop-up asked");
        var popUp = findChild(page, "historyMin");
        compare(popUp.width, 600);
        compare(popUp.height, 400);
        tryCompare(popUp, "visible", true, 20000);
        // A click into the pop-up gives it the keys; the K-line screen beneath keeps its day.
        mouseClick(popUp, 300, 200);
        verify(popUp.activeFocus, "the pop-up has the focus");
        var params = page.historyMinParams;
        keyClick(Qt.Key_Left);
        verify(popUp.activeFocus, "and keeps it");
        compare(page.historyMinParams, params, "Left moved no K-line day");
        shot("detail-stock-day-pop-up.png");
    }

    // The left list follows the live market, so a push may reorder it between two steps: the
    // expected neighbour is read from the list as it stands right before each step.
    function neighbour(page, step) {
        var list = page.leftSideBar.totalData;
        for (var i = 0; i < list.length; ++i) {
            if (list[i].Obj === page.obj)
                return list[i + step].Obj;
        }
        return "";
    }

    function test_3_page_down_and_wheel_step_through_the_list() {
        var page = detail();
        var first = page.obj;
        gateway.markRequests();
        page.forceActiveFocus();
        var next = neighbour(page, 1);
        keyClick(Qt.Key_PageDown);
        compare(page.obj, next);
        tryVerify(function() { return sent("/cancel").length > 0; }, 10000, "old requests cancelled");
        tryVerify(function() {
            return sent("/stkdata").some(function(p) { return p.obj === next && p.sub === "1" });
        }, 10000, "new snapshot subscription");
        compare(HistoryUtil.getList()[0].obj, next);
        // A wheel step is taken once per throttle period: wait for the period to end.
        tryVerify(function() { return !page.wheelTimer.running; }, 20000, "wheel period over");
        next = neighbour(page, 1);
        mouseWheel(page.chartArea, 200, 200, 0, -120);
        compare(page.obj, next);
        compare(HistoryUtil.getList()[0].obj, next);
        tryVerify(function() { return !page.wheelTimer.running; }, 20000, "wheel period over");
        next = neighbour(page, -1);
        mouseWheel(page.chartArea, 200, 200, 0, 120);
        compare(page.obj, next);
        var view = page.leftSideBar.listView;
        view.stockTable.positionRow(0);
        shot("detail-left-list.png");
        // Row colours: the selected row, an even and an odd one beside it, read in the middle of
        // each row's upper half, away from the texts.
        var rows = page.leftSideBar.totalData.map(function(row) { return row.Obj; });
        var selected = rows.indexOf(page.obj);
        verify(selected >= 0 && selected < 8, "the selected row in view");
        var even = selected === 0 ? 2 : 0;
        var odd = selected === 3 ? 5 : 3;
        var x = view.width / 2;
        compare(String(pixel(view, x, view.rowHeight * selected + 3)), "#dce5fa", "selected row");
        compare(String(pixel(view, x, view.rowHeight * even + 3)), "#ffffff", "even row");
        compare(String(pixel(view, x, view.rowHeight * odd + 3)), "#f6f7f7", "odd row");
        var flash = rowFlash(view, 2);
        flash.rising = true;
        flash.restart();
        flash.stop();
        EndToEnd.freshFrame(testCase, main);
        compare(view.width, 200);
        compare(flash.width, 200, "the flash covers the whole row");
        compare(String(pixel(flash, 0, 3)), "#ffffff", "gradient from white");
        verify(near(pixel(flash, flash.width - 1, 3), "#ffcece"), "to the rise colour");
        flash.rising = false;
        EndToEnd.freshFrame(testCase, main);
        verify(near(pixel(flash, flash.width - 1, 3), "#b1f7a8"), "or the fall colour");
        flash.opacity = 0;
        var title = findChild(page.mainPanel, "titleText");
        var found = false;
        for (var tx = 0; tx < title.contentWidth && !found; ++tx) {
            for (var ty = 0; ty < title.height && !found; ++ty)
                found = near(pixel(title, tx, ty), "#294683");
        }
        verify(found, "the title drawn in its colour");
        verify(first !== page.obj);
    }

    // The pixels of item's area in the window.
    function area(image, item) {
        var corner = item.mapToItem(main.contentItem, 0, 0);
        var pixels = [];
        for (var y = 1; y < item.height - 1; y += 3) {
            for (var x = 1; x < item.width - 1; x += 3)
                pixels.push(String(image.pixel(Math.round(corner.x + x), Math.round(corner.y + y))));
        }
        return pixels;
    }

    function bottomIn(item, outer) {
        return item.mapToItem(outer, 0, item.height).y;
    }

    // At 1000 x 600 nothing of a page draws over the status bar: its search button looks the
    // same with the page shown and hidden; the tick tabs scroll into reach; the market list
    // keeps its switch and side-bar toggle on screen.
    function test_3b_small_window() {
        var page = detail();
        main.showNormal();
        tryCompare(main, "visibility", Window.Windowed, 20000);
        main.width = 1000;
        main.height = 600;
        tryCompare(main.contentItem, "height", 600, 20000);
        activateMain();
        page.chart = "min";
        tryVerify(function() { return chartRows(page) > 0; }, 20000, "minutes shown");
        EndToEnd.freshFrame(testCase, main);
        var search = findChild(main.contentItem, "statusbar").searchButton;
        var shown = area(grabImage(main.contentItem), search);
        page.visible = false;
        EndToEnd.freshFrame(testCase, main);
        var hidden = area(grabImage(main.contentItem), search);
        page.visible = true;
        compare(shown, hidden, "nothing of the page over the status bar");
        shot("detail-page-small-window.png");

        var scroll = findChild(page.rightSideBar, "detailScroll");
        var tabs = findChild(page.rightSideBar, "tickTabBar");
        verify(scroll.contentHeight > scroll.height, "the side bar scrolls at this height");
        scroll.contentY = scroll.contentHeight - scroll.height;
        tryVerify(function() { return bottomIn(tabs, nav) <= nav.height; }, 20000,
                  "the tick tabs within the page");

        // The daily candles with the nine-turn chart fill the header with its pick buttons: the
        // side-bar toggle stays at the chart's right edge, the buttons are cut before it.
        var chart = page.chart;
        var period = page.period;
        page.showPeriod("1day");
        tryVerify(function() { return !!page.klineCanvas; }, 10000, "candles shown");
        var bar = page.klineCanvas.indicatorTabBar;
        var checked = bar.checkedTabs;
        if (checked.indexOf(page.klineCanvas.tsChart) < 0)
            bar.checkedTabs = checked.concat([page.klineCanvas.tsChart]);
        tryVerify(function() { return !!findChild(page, "pickButton_lvjiu"); }, 10000);
        var toggle = findChild(page, "rightHideButton");
        var buttons = findChild(page, "headerButtons");
        tryVerify(function() {
            return buttons.mapToItem(page.mainPanel, buttons.width, 0).x <= toggle.mapToItem(
                        page.mainPanel, 0, 0).x;
        }, 20000, "the buttons end before the toggle");
        var right = toggle.mapToItem(page.mainPanel, toggle.width, 0).x;
        verify(toggle.visible && right <= page.mainPanel.width,
               "the toggle within the chart: " + right + " of " + page.mainPanel.width);
        shot("detail-nine-turn-small-window.png");
        var shown = page.showRightSideBar;
        mouseClick(toggle, toggle.width / 2, toggle.height / 2);
        compare(page.showRightSideBar, !shown, "the toggle reached");
        page.showRightSideBar = shown;
        bar.checkedTabs = checked;
        if (chart === "kline")
            page.showPeriod(period);
        else
            page.chart = chart;

        main.showMaximized();
        tryCompare(main, "visibility", Window.Maximized, 20000);
    }

    // The pages so far showed no web page: the web engine and its helper processes wait for one.
    function test_3c_no_web_engine_before_a_web_page() {
        var page = detail();
        page.chart = "min";
        tryVerify(function() { return chartRows(page) > 0; }, 20000, "minutes shown");
        EndToEnd.roundTrip(testCase, DataChannel);
        EndToEnd.freshFrame(testCase, main);
        compare(processes.childrenNamed(webEngineHelper), 0, "no web engine helper yet");
    }

    function test_4_f10_and_back() {
        var page = detail();
        page.obj = page.leftSideBar.totalData[0].Obj;
        page.forceActiveFocus();
        keyClick(Qt.Key_F10);
        tryCompare(page, "chart", "f10", 10000);
        tryVerify(function() {
            return page.f10View && !page.f10View.webView.loading
                    && page.f10View.webView.loadProgress === 100;
        }, 20000, "the fundamentals page loaded");
        verify(processes.childrenNamed(webEngineHelper) > 0, "the web page started the helpers");
        shot("detail-stock-f10.png");
        page.forceActiveFocus();
        keyClick(Qt.Key_Return);
        compare(page.chart, "min");
    }

    function test_5_alert_feed() {
        var page = detail();
        // The later tests read the left list: it is shown again however this one ends.
        try {
            page.leftSideBar.topButtonIndex = 0;
            var feed = page.leftSideBar.alertView.feed;
            tryVerify(function() { return sent("/dxspirit").length > 0; }, 10000, "alerts asked");
            gateway.stepMarket(300);
            gateway.pushMarketNow();
            tryVerify(function() { return feed.tickData.length > 0; }, 20000, "alerts arrive");
            shot("detail-alert-feed.png");
            // A double click on an alert opens its instrument's minute chart.
            var shown = page.obj;
            page.obj = "SZ399001";
            page.chart = "kline";
            activateMain();
            mouseDoubleClickSequence(feed, 60, feed.rowHeight / 2);
            tryVerify(function() { return page.obj !== "SZ399001"; }, 20000, "alert opened");
            compare(page.chart, "min");
            page.obj = shown;
            // Shown again, the feed subscribes once, and nothing is cancelled while it shows.
            var lines = EndToEnd.linesWithoutOwnReconnect(
                        testCase, gateway, DataChannel, 0, function() {
                page.leftSideBar.topButtonIndex = 1;
                gateway.markRequests();
                page.leftSideBar.topButtonIndex = 0;
                tryVerify(function() { return sent("/dxspirit").length > 0; }, 10000,
                          "alerts asked again");
            });
            var live = sent("/dxspirit", lines).filter(function(p) { return p.start === "-100"; });
            compare(live.length, 1, "one subscription");
            var cancelled = sent("/cancel", lines).filter(function(p) {
                return p.qid === live[0].qid;
            });
            compare(cancelled.length, 0, "and not cancelled");
        } finally {
            page.leftSideBar.topButtonIndex = 1;
        }
    }

    // The gateway's answer to a one-shot request.
    function answerOf(path, params) {
        var answers = [];
        DataChannel.query(path, params, function(data) { answers.push(data); });
        tryVerify(function() { return answers.length === 1; }, 20000, path + " answered");
        verify(Array.isArray(answers[0]), path + " failed: " + answers[0]);
        return answers[0];
    }

    // The rows of the alert feed in view, "time obj" each, top to bottom.
    function alertRowsInView(feed) {
        var shown = [];
        for (var i = 0; i < feed.showCount; ++i) {
            var item = findChild(feed, "alertRow" + i);
            if (item && item.row)
                shown.push(item.row.time + " " + item.row.obj);
        }
        return shown;
    }

    function verifyAtTheBottom(flick, message) {
        compare(flick.contentY, Math.max(0, flick.contentHeight - flick.height),
                message + ": the view at the bottom");
    }

    // Shows the feed and, once its first answer is in, finds in view the newest alerts the
    // gateway holds (and saves the screen as shotName); then again after a pushed answer.
    function verifyFeedShowsTheNewest(page, message, shotName) {
        var feed = page.leftSideBar.alertView.feed;
        compare(feed.tickData.length, 0, message + ": the hidden feed holds nothing");
        page.leftSideBar.topButtonIndex = 0;
        tryVerify(function() { return feed.tickData.length > 0; }, 20000, message + ": alerts");
        var newest = function() {
            return answerOf("/dxspirit", { notice: feed.tongZhiList, gql: feed.blockSelector,
                                           start: -feed.showCount }).map(function(alert) {
                return alert.ShiJian + " " + alert.Obj;
            });
        };
        verify(feed.tickData.length > feed.showCount, message + ": more alerts than rows");
        verifyAtTheBottom(feed.flickable, message);
        compare(alertRowsInView(feed), newest(), message + ": the newest alerts in view");
        shot(shotName);
        var held = feed.tickData[feed.tickData.length - 1];
        gateway.stepMarket(120);
        gateway.pushMarketNow();
        tryVerify(function() { return feed.tickData[feed.tickData.length - 1] !== held; }, 20000,
                  message + ": newer alerts pushed");
        // Every push of the step has come in once the marker's answer has.
        EndToEnd.roundTrip(testCase, DataChannel);
        verifyAtTheBottom(feed.flickable, message + ", pushed");
        compare(alertRowsInView(feed), newest(), message + ": the newest alerts in view, pushed");
    }

    // The feed shows the market's newest alerts from its first answer on, each time it is
    // shown, while the market's clock runs between showings; in a full-screen and a small
    // window.
    function test_5a_alert_feed_newest_when_shown() {
        var page = detail();
        var sizes = [{ width: 1920, height: 1080 }, { width: 1000, height: 600 }];
        try {
            sizes.forEach(function(size) {
                var tag = size.width + "x" + size.height;
                page.leftSideBar.topButtonIndex = 1;
                main.showNormal();
                tryCompare(main, "visibility", Window.Windowed, 20000);
                main.width = size.width;
                main.height = size.height;
                tryCompare(main.contentItem, "height", size.height, 20000);
                activateMain();
                gateway.stepMarket(300);
                verifyFeedShowsTheNewest(page, tag + ", first showing",
                                         "detail-alert-feed-first-" + tag + ".png");
                page.leftSideBar.topButtonIndex = 1;
                gateway.stepMarket(240);
                verifyFeedShowsTheNewest(page, tag + ", shown again",
                                         "detail-alert-feed-again-" + tag + ".png");
            });
        } finally {
            page.leftSideBar.topButtonIndex = 1;
            main.showMaximized();
            tryCompare(main, "visibility", Window.Maximized, 20000);
        }
    }

    // The trade lists of the side bar, shown again after the clock ran, start from the newest
    // trade at the bottom.
    function test_5b_trade_lists_newest_when_shown_again() {
        var page = detail();
        var tabs = findChild(page.rightSideBar, "tickTabBar");
        // From 逐笔 shown: each step switches the tab.
        var lists = [{ tab: 1, name: "tickList", path: "/quote/tick" },
                     { tab: 0, name: "reportList", path: "/quote/report" }];
        try {
            for (var round = 0; round < 2; ++round) {
                lists.forEach(function(entry) {
                    var list = findChild(page.rightSideBar, entry.name);
                    var message = entry.name + " showing " + (round + 1);
                    gateway.stepMarket(90);
                    gateway.markRequests();
                    tabs.currentIndex = entry.tab;
                    tryVerify(function() {
                        return sent(entry.path).some(function(p) {
                            return p.obj === list.obj && p.sub === "1";
                        });
                    }, 20000, message + ": subscribed");
                    // The first answer comes ahead of the marker's.
                    EndToEnd.roundTrip(testCase, DataChannel);
                    verify(list.visible && list.tickData.length > 0, message + ": trades");
                    var records = answerOf(entry.path, { obj: list.obj, start: -1 })[0].Data;
                    var newest = records[records.length - 1];
                    verifyAtTheBottom(list.flickable, message);
                    var rows = [];
                    for (var i = 0; i < list.showCount; ++i) {
                        var item = findChild(list, "tickRow" + i);
                        if (item && item.row)
                            rows.push(item.row);
                    }
                    verify(rows.length > 0, message + ": rows in view");
                    var last = rows[rows.length - 1];
                    verify(last.last, message + ": the newest held at the bottom");
                    compare(last.time, newest.ShiJian, message + ": the market's newest trade");
                    if (entry.path === "/quote/report")
                        compare(last.id, newest.ShiJian + "_" + newest.ZhubiId, message);
                });
            }
        } finally {
            tabs.currentIndex = 0;
        }
    }

    function test_6_index_plate_fund() {
        var page = detail();
        nav.push("/liebiao/xiangxi", { obj: "SH000001", type: 7, market: "CYINX" });
        tryCompare(page, "obj", "SH000001");
        tryCompare(page.stock, "type", 0, 10000);
        compare(page.bottomPanel.visible, true);
        tryVerify(function() { return chartRows(page) > 0; }, 20000, "minutes shown");
        shot("detail-main-index.png");
        nav.push("/liebiao/xiangxi", { obj: "SH510010", type: 6, market: "ETFFund" });
        tryVerify(function() { return page.stock.isFund; }, 10000);
        compare(page.bottomPanel.visible, false);
        tryVerify(function() { return chartRows(page) > 0; }, 20000, "minutes shown");
        shot("detail-fund.png");
        var plate = Object.keys(BlockUtil.blockFullNameCache).filter(function(code) {
            return code.indexOf("B$") === 0;
        })[0];
        verify(plate, "a plate known after login");
        nav.push("/liebiao/xiangxi", { obj: plate, type: 4, market: "ZongHe" });
        tryCompare(page, "obj", plate, 20000);
        tryVerify(function() { return page.leftSideBar.totalData.length > 0; }, 10000);
        compare(page.bottomPanel.visible, false, "no bottom panel for a plate");
        tryVerify(function() { return chartRows(page) > 0; }, 20000, "minutes shown");
        shot("detail-plate.png");
    }

    // The plate's member list in the side bar asks once after a reconnect, and nothing it asks
    // is cancelled while it shows.
    function test_6b_plate_members_once_after_a_reconnect() {
        var page = detail();
        verify(page.obj.indexOf("B$") === 0, "a plate shown");
        var members = function(lines) {
            return sent("/stkdata", lines).filter(function(p) {
                return String(p.gql).indexOf("block=") === 0 && String(p.field).indexOf(
                            "FenZhongZhangFu5") >= 0;
            });
        };
        tryVerify(function() { return members().length > 0; }, 10000, "members asked");
        var lines = EndToEnd.linesWithoutOwnReconnect(
                    testCase, gateway, DataChannel, 1, function() {
            gateway.markRequests();
            killAndRevive();
            tryVerify(function() { return members().length > 0; }, 20000, "members asked again");
        });
        var asked = members(lines);
        var cancelled = sent("/cancel", lines).map(function(p) { return p.qid; });
        compare(asked.length, 1, "asked once: " + JSON.stringify(asked) + " cancelled "
                + JSON.stringify(cancelled) + " lines " + JSON.stringify(lines));
        verify(cancelled.indexOf(asked[0].qid) < 0, "and not cancelled");
    }

    function test_7_reconnect_and_escape() {
        var page = detail();
        var listed = function() {
            return page.leftSideBar.totalData.map(function(row) { return row.Obj; });
        };
        var rowsIn = function(lines) {
            var codes = listed();
            return sent("/stkdata", lines).filter(function(p) {
                return p.sub === "1" && p.obj && p.obj.indexOf(",") > 0
                        && p.obj.split(",").every(function(code) {
                            return codes.indexOf(code) >= 0;
                        });
            });
        };
        var lines = EndToEnd.linesWithoutOwnReconnect(
                    testCase, gateway, DataChannel, 1, function() {
            gateway.markRequests();
            killAndRevive();
            tryVerify(function() {
                return sent("/stkdata").some(function(p) { return p.obj === page.obj });
            }, 20000, "the shown page asks again");
            tryVerify(function() { return rowsIn().length > 0; }, 20000,
                      "the left list's rows asked again");
        });
        // The left list's visible rows are asked for once: the page's re-show does it, the list
        // does not again on top.
        var seen = {};
        rowsIn(lines).forEach(function(p) {
            var line = JSON.stringify(p);
            var key = JSON.stringify(Object.keys(p).filter(function(k) { return k !== "qid"; })
                                     .sort().map(function(k) { return k + "=" + p[k]; }));
            verify(!seen[key], "sent twice: " + line);
            seen[key] = true;
        });
        // Only the shown page (and the shell's index tickers) asks again: no field list of the
        // hidden market list, and no instrument that is neither shown nor in the left list.
        var known = [page.obj, "SH000001", "SZ399001", "SZ399006"].concat(
                    page.leftSideBar.totalData.map(function(row) { return row.Obj; }));
        var again = lines.filter(function(line) {
            return line.indexOf("/cancel?") !== 0;
        });
        verify(again.length > 0);
        again.forEach(function(line) {
            var p = params(line);
            verify(marketListFields.indexOf(p.field) < 0, "hidden market list asked: " + line);
            (p.obj ? p.obj.split(",") : []).forEach(function(code) {
                verify(known.indexOf(code) >= 0, "not the shown page's: " + line);
            });
        });
        page.forceActiveFocus();
        keyClick(Qt.Key_Escape);
        tryVerify(function() { return nav.currentPage.path === "/hushenliebiao"; }, 10000);
        var table = nav.currentPage.currentTableLoader.item.stockTable;
        compare(table.orderByColumn.field, "ZhangFu");
        compare(table.orderByColumn.desc, false, "the list keeps its ascending sort");
        tryVerify(function() { return ascending(table.model); }, 20000, "and shows it");
        // Nothing of the page stays subscribed: its chart, tick, queue and snapshot requests
        // for the instrument it showed are gone.
        var shown = page.obj;
        var left = function() {
            return Object.keys(DataChannel.internal.requests).map(function(qid) {
                return DataChannel.internal.requests[qid];
            }).filter(function(record) {
                return record && record.params && record.params.sub === 1
                        && String(record.params.obj) === shown
                        && ["/quote/min", "/quote/kline", "/quote/tick", "/quote/report",
                            "/quote/queue"].indexOf(record.serviceUrl) >= 0;
            });
        };
        tryVerify(function() { return left().length === 0; }, 10000,
                  "the detail page's subscriptions cancelled: " + JSON.stringify(left()));

        // At 1000 x 600 the market list keeps its switch and side-bar toggle on screen.
        var list = nav.currentPage;
        main.showNormal();
        tryCompare(main, "visibility", Window.Windowed, 20000);
        main.width = 1000;
        main.height = 600;
        tryCompare(main.contentItem, "width", 1000, 20000);
        ["headerSwitch", "sideBarToggle"].forEach(function(name) {
            var item = findChild(list, name);
            var right = function() { return item.mapToItem(main.contentItem, item.width, 0).x; };
            tryVerify(function() { return item.visible && right() <= 1000; }, 20000,
                      name + " on screen at " + right());
        });
        shot("market-list-small-window.png");
        main.showMaximized();
        tryCompare(main, "visibility", Window.Maximized, 20000);
    }

    // A plate row expanded in place in the plate list asks for its members once after a
    // reconnect, and nothing it asks is cancelled while it shows.
    function test_7a_expanded_plate_members_once_after_a_reconnect() {
        nav.push("/hushenliebiao", { market: "HangYe" });
        tryVerify(function() { return nav.currentPage.path === "/hushenliebiao"; }, 10000);
        var table = nav.currentPage.currentTableLoader.item;
        tryVerify(function() { return table.stockTable.model.length > 0; }, 20000, "plates");
        var plate = table.stockTable.model[0].Obj;
        var members = function(lines) {
            return sent("/stkdata", lines).filter(function(p) {
                return table._memberPath !== "" && p.gql === "block=" + table._memberPath;
            });
        };
        gateway.markRequests();
        table.toggleExtend(plate);
        tryVerify(function() { return members().length > 0; }, 20000, "members asked");
        tryVerify(function() { return table.blockStockList.length > 0; }, 20000, "members shown");
        var lines = EndToEnd.linesWithoutOwnReconnect(
                    testCase, gateway, DataChannel, 1, function() {
            gateway.markRequests();
            killAndRevive();
            tryVerify(function() { return members().length > 0; }, 20000, "members asked again");
        });
        var asked = members(lines);
        var cancelled = sent("/cancel", lines).map(function(p) { return p.qid; });
        compare(asked.length, 1, "asked once: " + JSON.stringify(asked) + " cancelled "
                + JSON.stringify(cancelled));
        verify(cancelled.indexOf(asked[0].qid) < 0, "and not cancelled");
        table.toggleExtend(plate);
    }

    // The daily candles of SH600000 with the nine-turn chart, whose header holds the two
    // stock-pick buttons.
    function showNineTurnChart(page) {
        nav.push("/liebiao/xiangxi", { obj: "SH600000", type: 0, market: "60" });
        tryCompare(nav.currentPage, "path", "/liebiao/xiangxi", 10000);
        page.showPeriod("1day");
        tryVerify(function() { return !!page.klineCanvas; }, 10000, "candles shown");
        var bar = page.klineCanvas.indicatorTabBar;
        if (bar.checkedTabs.indexOf(page.klineCanvas.tsChart) < 0)
            bar.checkedTabs = bar.checkedTabs.concat([page.klineCanvas.tsChart]);
        tryVerify(function() { return !!findChild(page, "pickButton_hongjiu"); }, 10000,
                  "the pick buttons shown");
    }

    function pickRequests() {
        return sent("/selectstock").filter(function(p) { return p.type === "ts"; });
    }

    // Both buttons follow their list again once a new login has opened the channel, whether
    // the user logged out or the connection was lost until the login window came back.
    function test_7b_pick_buttons_ask_again_after_a_new_login_data() {
        return [{ tag: "log out" }, { tag: "lost connection" }];
    }

    function test_7b_pick_buttons_ask_again_after_a_new_login(data) {
        var page = detail();
        showNineTurnChart(page);
        tryVerify(function() { return pickRequests().length > 0; }, 20000, "the buttons ask");
        if (data.tag === "log out") {
            logOut();
        } else {
            gateway.kill();
            tryVerify(function() { return login.visible; }, 120000, "the reconnection fails");
            gateway.revive();
        }
        gateway.markRequests();
        logIn(gateway.userName, gateway.password);
        // The portfolio page the login shows asks once: nothing it sends is cancelled.
        tryCompare(nav.currentPage, "path", "/zixuanguliebiao", 10000);
        tryVerify(function() { return sent("/stkdata").length > 0; }, 20000, "the list asks");
        EndToEnd.roundTrip(testCase, DataChannel);
        var cancelled = sent("/cancel").map(function(p) { return p.qid; });
        var doubled = gateway.requestLines().filter(function(line) {
            return line.indexOf("/cancel?") !== 0 && cancelled.indexOf(params(line).qid) >= 0;
        });
        compare(doubled.length, 0, "sent and cancelled: " + doubled.join("; "));
        gateway.markRequests();
        showNineTurnChart(page);
        tryVerify(function() { return pickRequests().length >= 2; }, 20000,
                  "both buttons ask again: " + JSON.stringify(pickRequests()));
        EndToEnd.roundTrip(testCase, DataChannel);
        compare(pickRequests().length, 2, "once each: " + JSON.stringify(pickRequests().map(
                                                                   function(p) { return p.qid; }))
                + " cancelled " + JSON.stringify(sent("/cancel").map(function(p) {
                    return p.qid; })));
        var held = Object.keys(DataChannel.internal.requests).map(function(qid) {
            return DataChannel.internal.requests[qid];
        }).filter(function(record) { return record && record.serviceUrl === "/selectstock"; });
        compare(held.length, 2, "both subscriptions live");
        held.forEach(function(record) { verify(record.requested, "sent: " + record.qid); });
        var bar = page.klineCanvas.indicatorTabBar;
        bar.checkedTabs = bar.checkedTabs.filter(function(tab) {
            return tab !== page.klineCanvas.tsChart;
        });
        page.chart = "min";
    }

    function logOut() {
        findChild(main.contentItem, "toolbar").myMenu.items[1].trigger();
        tryVerify(function() { return login.visible; }, 20000);
        login.logout();
        tryCompare(login, "state", login.stateNoLogin, 10000);
    }

    function logIn(userName, password) {
        login.userName = userName;
        login.password = password;
        login.login();
        tryCompare(login, "state", login.stateLogined, 30000);
        tryVerify(function() { return !login.visible && main.visible; }, 10000);
    }

    function test_8_without_level2() {
        logOut();
        logIn(gateway.basicUserName, gateway.basicPassword);
        verify(!UserService.isLevel2, "the basic account has no Level-2 right");
        var page = detail();
        nav.push("/liebiao/xiangxi", { obj: "SH600000", type: 0, market: "60" });
        tryCompare(page, "obj", "SH600000");
        tryCompare(page.stock, "type", 1, 10000);
        compare(page.bottomPanel.tabs[0].title, "", "no queue tab");
        tryCompare(page.bottomPanel, "currentIndex", 1, 20000, "opens on 资讯");
        var bar = page.rightSideBar;
        var book = findChild(bar, "detailOrderBook");
        tryVerify(function() { return book.rows.length === 10; }, 10000, "5 levels a side");
        compare(findChild(bar, "tickTabBar").tabs, ["", "分笔", "财务"], "no 逐笔");
        activateMain();
        tryVerify(function() { return chartRows(page) > 0; }, 20000, "minutes shown");
        shot("detail-stock-min-no-level2.png");
    }

    function test_9_log_out_leaves_nothing_subscribed() {
        compare(nav.currentPage, detail());
        var qids = gateway.requestLines().filter(function(line) {
            return params(line).sub === "1";
        }).map(function(line) { return params(line).qid; });
        verify(qids.some(function(qid) { return gateway.subscriptionCount(qid) > 0; }),
               "the shown page is subscribed");
        logOut();
        tryVerify(function() {
            return gateway.httpTargets().some(function(t) { return t.indexOf("cmd=logout") >= 0 });
        }, 10000, "logged out");
        tryVerify(function() { return gateway.openSocketCount() === 0; }, 10000, "channel closed");
        qids.forEach(function(qid) {
            compare(gateway.subscriptionCount(qid), 0, "still subscribed: " + qid);
        });
        var kept = Object.keys(DataChannel.internal.requests).map(function(qid) {
            var record = DataChannel.internal.requests[qid];
            return record.serviceUrl + " " + JSON.stringify(record.params);
        });
        compare(kept.length, 0, "no request kept to resend: " + kept.join("; "));
    }
}
