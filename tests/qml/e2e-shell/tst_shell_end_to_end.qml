import QtQuick 2.9
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import ZudTest 1.0
import "qrc:/zud/core"
import "qrc:/zud/core/data"
import "qrc:/zud/components" as Components
import "qrc:/zud/themes"
import "../data/EndToEnd.js" as EndToEnd

// The shell as the program runs it, on a real screen against the local gateway and its market:
// the login window creates the main window, demo/demo logs in, the tickers fill from the
// market's pushes, the quick search finds an instrument, the keys and the navigation buttons
// move between the pages, a dropped connection is shown and healed with one index subscription,
// an account switch logs in again without a preload, and the close button asks before the
// logout. Screenshots of each screen go to the build tree; the pixel checks read them back.
TestCase {
    id: testCase
    name: "ShellEndToEnd"
    when: windowShown

    TestScreenGrab { id: screen }

    property var login: null
    property var main: null
    property var nav: null

    readonly property string indexObj: "obj=SH000001%2CSZ399001%2CSZ399006"

    function part(name) {
        return findChild(main.contentItem, name);
    }

    // The lines of the service among `recorded` (by default the gateway's since its mark).
    function lines(service, recorded) {
        return (recorded || gateway.requestLines()).filter(function(line) {
            return line.indexOf(service + "?") === 0;
        });
    }

    function indexSubscriptions(recorded) {
        // The index codes alone: the portfolio page asks for the same codes and more.
        return lines("/stkdata", recorded).filter(function(line) {
            return (line + "&").indexOf(indexObj + "&") >= 0;
        });
    }

    function qidOf(line) {
        return /[?&]qid=(\d+)/.exec(line)[1];
    }

    function tickersLive() {
        var model = part("statusbar").tickerModel;
        for (var i = 0; i < 3; ++i) {
            var row = model.get(i);
            if (!(row.zuiXin > 0) || !(row.zuoShou > 0))
                return false;
        }
        return true;
    }

    function logIn() {
        login.userName = gateway.userName;
        login.password = gateway.password;
        login.login();
        tryCompare(login, "state", login.stateLogined, 30000);
        tryVerify(function() { return main.visible }, 10000);
    }

    function activateMain() {
        main.requestActivate();
        tryVerify(function() { return main.active }, 20000);
    }

    function typeText(text) {
        for (var i = 0; i < text.length; ++i)
            keyClick(text.charAt(i));
    }

    // Saves the screen once `window` (the main window when not given) shows its latest state.
    function shot(name, window) {
        EndToEnd.freshFrame(testCase, window || main);
        var path = screen.saveScreen(name);
        verify(path !== "", "screenshot " + name);
        return path;
    }

    // How many pixels of the item's image within the rectangle have about the colour.
    function countColour(image, x0, y0, width, height, colour) {
        var target = Qt.darker(colour, 1.0);
        var count = 0;
        for (var x = x0; x < x0 + width; ++x) {
            for (var y = y0; y < y0 + height; ++y) {
                var c = image.pixel(x, y);
                if (Math.abs(c.r - target.r) < 0.12 && Math.abs(c.g - target.g) < 0.12
                        && Math.abs(c.b - target.b) < 0.12)
                    ++count;
            }
        }
        return count;
    }

    // The first item below item whose text is text, or null.
    function itemWithText(item, text) {
        if (item.text === text && item.hasOwnProperty("checkable"))
            return item;
        for (var i = 0; i < item.children.length; ++i) {
            var found = itemWithText(item.children[i], text);
            if (found)
                return found;
        }
        return null;
    }

    function sameColour(a, b) {
        return Qt.colorEqual(a, b);
    }

    function initTestCase() {
        gateway.revive();
        var component = Qt.createComponent("qrc:/zud/components/Login.qml");
        compare(component.status, Component.Ready, component.errorString());
        login = component.createObject(null, {});
        // The main window is built in the background once the login window shows.
        tryVerify(function() { return login.window !== null }, 20000);
        main = login.window;
        verify(main !== null);
        nav = main.navigator;
        waitForRendering(login.contentItem);
    }

    function cleanupTestCase() {
        EndToEnd.destroySharedWindows(testCase, [ApplicationContext.commonNewsWindow,
            Components.SingletonStockSelectionWindow.stockSelectionWindow]);
    }

    // The /stkdata lines among `recorded` that ask for exactly the codes in `objs`.
    function linesFor(objs, recorded) {
        var wanted = "obj=" + objs.map(encodeURIComponent).join("%2C") + "&";
        return lines("/stkdata", recorded).filter(function(line) {
            return (line + "&").indexOf(wanted) >= 0;
        });
    }

    function test_1_login_reaches_the_main_window_with_live_tickers() {
        verify(!main.visible, "hidden until logged in");
        var portfolio = [];
        var recorded = EndToEnd.linesWithoutOwnReconnect(testCase, gateway, DataChannel, 1,
                                                         function() {
            if (login.state !== login.stateNoLogin) {
                login.logout();
                tryCompare(login, "state", login.stateNoLogin, 10000);
            }
            gateway.markRequests();
            logIn();
            var table = nav.currentPage.currentTable;
            tryVerify(function() { return table && table.stockTable.model.length > 0; }, 20000,
                      "the portfolio's rows");
            portfolio = table.stockTable.model.map(function(row) { return row.Obj; });
        });
        // One request per change: the portfolio's order and its rows' fields are each
        // subscribed once, and nothing is cancelled.
        var asked = linesFor(portfolio, recorded);
        var order = asked.filter(function(line) { return line.indexOf("&field=") < 0; });
        var fields = asked.filter(function(line) { return line.indexOf("&field=") >= 0; });
        compare(order.length, 1, "one subscription of the portfolio's order: " + order);
        compare(fields.length, 1, "one subscription of its rows' fields: " + fields);
        verify(order[0].indexOf("sub=1") >= 0 && fields[0].indexOf("sub=1") >= 0, asked);
        compare(lines("/cancel", recorded), [], "nothing cancelled at login");
        compare(main.visibility, Window.Maximized);
        compare(nav.currentPage.path, "/zixuanguliebiao");
        tryVerify(tickersLive, 20000, "three tickers from the market's pushes");
        var subscriptions = indexSubscriptions();
        compare(subscriptions.length, 1, "one index subscription");
        verify(subscriptions[0].indexOf("field=ZuiXinJia%2CZhangFu%2CZhangDie%2CZuoShou%2CChengJiaoE")
               >= 0, subscriptions[0]);
        verify(subscriptions[0].indexOf("sub=1") >= 0);
        compare(gateway.subscriptionCount(qidOf(subscriptions[0])), 1);
        activateMain();
        shot("main-window.png");
    }

    function test_2_pixels_of_the_frame_and_tool_bar() {
        var image = grabImage(main.contentItem);
        var w = main.width;
        var h = main.height;
        var frameColour = Light.toolbarColor;
        verify(sameColour(image.pixel(0, h / 2), frameColour), "left border");
        verify(sameColour(image.pixel(w - 1, h / 2), frameColour), "right border");
        verify(sameColour(image.pixel(w / 2, h - 1), frameColour), "bottom border");
        verify(!sameColour(image.pixel(1, h / 2), frameColour), "the border is 1 px wide");
        var toolbar = part("toolbar");
        var balance = toolbar.balanceArea.mapToItem(main.contentItem, 5, 5);
        verify(sameColour(image.pixel(balance.x, balance.y), frameColour), "tool bar colour");
        var checked = findChild(toolbar.navigatorMenu, "navigatorButton0");
        verify(checked.checked);
        var field = checked.mapToItem(main.contentItem, 6, checked.height / 2);
        verify(sameColour(image.pixel(field.x, field.y), Light.toolbarButtonCheckedColor),
               "the checked button's white field");
        var unchecked = findChild(toolbar.navigatorMenu, "navigatorButton1")
                .mapToItem(main.contentItem, 6, 11);
        verify(sameColour(image.pixel(unchecked.x, unchecked.y), frameColour));
    }

    function test_3_rising_and_falling_tickers_in_the_theme_colours() {
        var bar = part("statusbar");
        bar.indexQuery.cancel();
        bar.__answer({ Data: [
            { Obj: "SH000001", ZuiXinJia: 3105.5, ZuoShou: 3100, ZhangDie: 5.5, ZhangFu: 0.18,
              ChengJiaoE: 1.5e11 },
            { Obj: "SZ399001", ZuiXinJia: 9800, ZuoShou: 10000, ZhangDie: -200, ZhangFu: -2,
              ChengJiaoE: 2.5e11 }
        ] });
        waitForRendering(bar);
        var image = grabImage(bar);
        var rising = findChild(findChild(bar, "ticker0"), "price").mapToItem(bar, 0, 0);
        var falling = findChild(findChild(bar, "ticker1"), "price").mapToItem(bar, 0, 0);
        var width = Light.statusbarIndexValueWidth;
        verify(countColour(image, rising.x, 2, width, bar.height - 4, Light.redColor) > 10,
               "up colour in the rising ticker");
        compare(countColour(image, rising.x, 2, width, bar.height - 4, Light.greenColor), 0);
        verify(countColour(image, falling.x, 2, width, bar.height - 4, Light.greenColor) > 10,
               "down colour in the falling ticker");
        compare(countColour(image, falling.x, 2, width, bar.height - 4, Light.redColor), 0);
        shot("statusbar-rising-falling.png");
        bar.indexQuery.query();
        tryVerify(tickersLive, 20000);
    }

    function test_4_typing_a_code_sends_one_search_and_enter_opens_the_detail_page() {
        activateMain();
        gateway.markRequests();
        typeText("600000");
        var sprite = part("kbSprite");
        verify(sprite.visible);
        tryVerify(function() {
            var model = sprite.listModel;
            return model.count > 0 && model.get(0).DaiMa === "SH600000";
        }, 10000, "the market's answer");
        var searches = lines("/kbspirit");
        compare(searches.length, 1, "one request after the pause: " + searches);
        verify(searches[0].indexOf("input=600000") >= 0);
        verify(searches[0].indexOf("type=6") >= 0 && searches[0].indexOf("count=50") >= 0);
        keyClick(Qt.Key_Return);
        verify(!sprite.visible);
        tryVerify(function() { return nav.currentPage.path === "/liebiao/xiangxi" }, 10000);
        compare(nav.currentPage.obj, "SH600000");
        keyClick(Qt.Key_F10);
        tryCompare(nav.currentPage, "chart", "f10", 10000);
        compare(nav.currentPage.obj, "SH600000");
        keyClick(Qt.Key_Escape);
        tryVerify(function() { return nav.currentPage.path === "/zixuanguliebiao" }, 10000);
        keyClick(Qt.Key_Backspace);
        tryVerify(function() { return nav.currentPage.path === "/liebiao/xiangxi" }, 10000);
        compare(nav.currentPage.chart, "f10");
    }

    function test_5_sprite_on_a_list_page() {
        var menu = part("toolbar").navigatorMenu;
        var button = findChild(menu, "navigatorButton1");
        mouseClick(button);
        tryVerify(function() { return nav.currentPage.path === "/hushenliebiao" }, 10000);
        verify(button.checked, "沪深 checked");
        verify(!findChild(menu, "navigatorButton0").checked);
        activateMain();
        keyClick(Qt.Key_6);
        var sprite = part("kbSprite");
        tryVerify(function() {
            var model = sprite.listModel;
            return model.count > 8 && model.get(8).Type === 0;
        }, 10000, "local rows, separator, instruments");
        compare(sprite.listModel.get(0).DaiMa, "60");
        waitForRendering(sprite);
        shot("sprite-list-page.png");
        var image = grabImage(sprite);
        verify(sameColour(image.pixel(0, 100), Light.keyboardSpriteBoderColor), "border");
        verify(sameColour(image.pixel(1, 100), Light.keyboardSpriteBoderColor), "2 px border");
        // Right of the short code "60", in the current row.
        verify(sameColour(image.pixel(50, 3 + 26 + 3 + 13), Light.keyboardSpriteHighlightColor),
               "current row");
        verify(!sameColour(image.pixel(50, 3 + 26 + 3 + 26 + 13),
                           Light.keyboardSpriteHighlightColor), "the next row is not current");
        keyClick(Qt.Key_Escape);
        verify(!sprite.visible);
    }

    function test_6_history_drop_down_and_menus() {
        var toolbar = part("toolbar");
        var back = toolbar.backItem;
        mouseClick(findChild(back, "historyDropdown"));
        tryCompare(back.menu, "__popupVisible", true, 20000);
        verify(back.menu.items.length >= 3);
        shot("history-drop-down.png");
        back.menu.__dismissMenu();
        tryCompare(back.menu, "__popupVisible", false, 20000);

        mouseClick(findChild(toolbar, "myButton"));
        tryCompare(toolbar.myMenu, "__popupVisible", true, 20000);
        shot("menu-my.png");
        toolbar.myMenu.__dismissMenu();
        tryCompare(toolbar.myMenu, "__popupVisible", false, 20000);

        mouseClick(findChild(toolbar, "serviceButton"));
        tryCompare(toolbar.serviceMenu, "__popupVisible", true, 20000);
        shot("menu-service.png");
        toolbar.serviceMenu.__dismissMenu();
        tryCompare(toolbar.serviceMenu, "__popupVisible", false, 20000);
    }

    function test_7_chart_pop_up() {
        var bar = part("statusbar");
        var ticker = findChild(bar, "ticker0");
        // A crossing of the real pointer on the X server can end a synthetic hover, so the
        // pointer comes again from outside until the pop-up shows.
        var shown = false;
        for (var attempt = 0; attempt < 3 && !shown; ++attempt) {
            mouseMove(bar, bar.width - 2, 2);
            mouseMove(ticker, 30, 10);
            // Polls like tryVerify, with room for the hover's timer on a busy machine.
            for (var waited = 0; waited < 10000 && !shown; waited += 50) {
                wait(50);
                shown = bar.popup !== null && bar.popup.visible;
            }
        }
        verify(shown, "the chart pop-up shows on hover");
        shot("chart-pop-up.png");
        mouseMove(bar.popup, 100, 100);
        mouseClick(bar.popup, 100, 100);
        tryVerify(function() { return nav.currentPage.path === "/liebiao/xiangxi" }, 10000);
        compare(nav.currentPage.obj, "SH000001");
        tryCompare(bar, "popup", null, 10000);
    }

    function test_8_dropped_connection_heals_with_one_index_subscription() {
        var bar = part("statusbar");
        verify(bar.isNetworkConnecting);
        var recorded = EndToEnd.linesWithoutOwnReconnect(
                    testCase, gateway, DataChannel, 1, function() {
            gateway.kill();
            tryCompare(bar, "isNetworkConnecting", false, 10000);
            verify(String(findChild(bar, "networkIcon").source).indexOf("NetworkOffline") >= 0);
            shot("offline.png");
            gateway.markRequests();
            gateway.revive();
            tryCompare(bar, "isNetworkConnecting", true, 30000);
            tryVerify(function() { return indexSubscriptions().length > 0 }, 10000);
        });
        var subscriptions = indexSubscriptions(recorded);
        compare(subscriptions.length, 1, "exactly one index subscription after reconnecting");
        compare(gateway.subscriptionCount(qidOf(subscriptions[0])), 1);
        tryVerify(tickersLive, 20000);
    }

    function test_9_account_switch_logs_in_again_without_preload() {
        var toolbar = part("toolbar");
        toolbar.myMenu.items[1].trigger();
        tryVerify(function() { return login.visible }, 20000);
        verify(main.visible, "the main window stays behind");
        login.logout();
        tryCompare(login, "state", login.stateNoLogin, 10000);
        verify(!part("statusbar").isNetworkConnecting);
        gateway.markRequests();
        var model = part("statusbar").tickerModel;
        var before = model.get(0).zuiXin;
        verify(nav.isInitialized);
        logIn();
        verify(!login.visible);
        tryVerify(function() { return indexSubscriptions().length === 1 }, 10000);
        compare(nav.currentPage.path, "/zixuanguliebiao");
        gateway.stepMarket(30);
        gateway.pushMarketNow();
        tryVerify(function() { return model.get(0).zuiXin !== before }, 20000, "live again");
    }

    function test_za_tool_bar_moves_restores_and_maximises_the_window() {
        var toolbar = part("toolbar");
        main.showMaximized();
        tryCompare(main, "visibility", Window.Maximized, 20000);
        var logo = toolbar.logoArea;
        mousePress(logo, 10, 10);
        mouseMove(logo, 40, 30);
        tryCompare(main, "visibility", Window.Windowed, 20000, "a drag restores first");
        mouseRelease(logo, 40, 30);
        var x = main.x;
        var y = main.y;
        mousePress(logo, 10, 10);
        mouseMove(logo, 60, 40);
        mouseRelease(logo, 60, 40);
        tryVerify(function() { return main.x === x + 50 && main.y === y + 30 }, 20000,
                  "moved by the pointer's offset: " + main.x + "," + main.y);
        mouseDoubleClickSequence(logo, 10, 10);
        tryCompare(main, "visibility", Window.Maximized, 20000);
        mouseDoubleClickSequence(logo, 10, 10);
        tryCompare(main, "visibility", Window.Windowed, 20000);
    }

    function test_zz_narrow_window_and_exit() {
        main.showNormal();
        main.width = 460;
        main.height = 500;
        tryVerify(function() { return !part("toolbar").wide }, 20000);
        activateMain();
        shot("narrow-window.png");
        main.showMaximized();
        var box = part("toolbar").controlBox;
        mouseClick(findChild(box, "closeButton"));
        verify(main.visible, "the close button only asks");
        var dialog = findChild(main, "hintdialog");
        tryCompare(dialog, "visible", true, 20000);
        shot("exit-dialog.png", dialog);
        var yes = itemWithText(dialog.contentItem, "是");
        verify(yes !== null);
        verify(itemWithText(dialog.contentItem, "否") !== null);
        mouseClick(yes);
        tryVerify(function() { return !main.visible }, 20000);
        tryVerify(function() {
            return gateway.httpTargets().some(function(t) { return t.indexOf("cmd=logout") >= 0 });
        }, 10000, "logged out");
    }
}
