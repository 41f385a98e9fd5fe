import QtQuick 2.9
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import ZudTest 1.0
import "qrc:/zud/core"
import "qrc:/zud/core/data"
import "qrc:/zud/components" as Components
import "../data"
import "../data/EndToEnd.js" as EndToEnd

// The news page, the stock-picking page, the about dialog and the order-entry setup as the
// program runs them, on a real screen against the local gateway: demo/demo logs in, the menus
// open the pages on the gateway's web pages, a tab click enters the history and Back leaves,
// five logo clicks show the gateway host, an added program becomes the default that F12 starts,
// and a program that has gone gives the order-entry hint; the web screens after the first add no
// web-engine helper process. Screenshots go to the build tree.
TestCase {
    id: testCase
    name: "NewsEndToEnd"
    when: windowShown

    TestScreenGrab { id: screen }
    TestPrograms { id: programs }
    TestProcesses { id: processes }

    readonly property string webEngineHelper: "QtWebEngineProcess"
    // The web engine's helpers once the first web page has loaded: the pages after it share them.
    property int helpersOfTheFirstPage: 0

    function webEngineHelpers() {
        return processes.descendantsNamed(webEngineHelper);
    }

    Component { id: testWindowOf; NewsF10Window { } }

    property var login: null
    property var main: null
    property var nav: null

    function part(name) {
        return findChild(main.contentItem, name);
    }

    function activateMain() {
        main.requestActivate();
        tryVerify(function() { return main.active }, 20000);
    }

    function navigatorButton(text) {
        var menu = part("toolbar").navigatorMenu;
        for (var i = 0; i < 5; ++i) {
            var button = findChild(menu, "navigatorButton" + i);
            if (button && button.text === text)
                return button;
        }
        return null;
    }

    function history() {
        var list = [];
        for (var i = 0; i < nav.historyList.count; ++i)
            list.push(nav.historyList.get(i).url);
        return list;
    }

    // The order-entry controls below item (the tool bar's and the main window's own).
    function tradeControls(item, found) {
        found = found || [];
        if (typeof item.settingTrade === "function")
            found.push(item);
        for (var i = 0; i < item.children.length; ++i)
            tradeControls(item.children[i], found);
        return found;
    }

    // Saves the screen once `window` (the main window when not given) shows its latest state.
    function shot(name, window) {
        EndToEnd.freshFrame(testCase, window || main);
        verify(screen.saveScreen(name) !== "", "screenshot " + name);
    }

    function loaded(view, part) {
        return view && view.loadProgress === 100 && String(view.url).indexOf(part) >= 0;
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
        waitForRendering(login.contentItem);
        login.userName = gateway.userName;
        login.password = gateway.password;
        login.login();
        tryCompare(login, "state", login.stateLogined, 30000);
        tryVerify(function() { return main.visible }, 10000);
        activateMain();
    }

    function cleanupTestCase() {
        EndToEnd.destroySharedWindows(testCase, [ApplicationContext.commonNewsWindow,
            Components.SingletonStockSelectionWindow.stockSelectionWindow]);
        TradeSetting.tradeList = "[]";
        TradeSetting.defaultTradeName = "";
    }

    function test_1_news_page_tab_history_and_back() {
        var before = nav.currentPage.path;
        mouseClick(navigatorButton("资讯"));
        tryCompare(nav.currentPage, "path", "/zixun", 10000);
        var page = nav.currentPage;
        compare(page.title, "资讯-电报");
        verify(main.isSelectedWebViewState, "the main window is in web-view state");
        tryVerify(function() { return loaded(page.webEngineView, "http://" + gateway.host
                                             + "/news/dianbao?from=ZVB") }, 15000);
        shot("e2e-news-page.png");
        helpersOfTheFirstPage = webEngineHelpers();
        verify(helpersOfTheFirstPage > 0, "the first web page started the web engine's helpers");
        var count = nav.historyList.count;
        findChild(page, "newsTabBar").clickAt(1);
        compare(nav.historyList.count, count + 1);
        compare(history()[count], "/zixun?type=2");
        compare(page.title, "资讯-快讯");
        tryVerify(function() { return loaded(page.webEngineView, "/news/kuaixun") }, 15000);
        // Back leaves the page's tab instead of stepping back inside the web content.
        nav.pop();
        compare(nav.historyList.count, count);
        compare(nav.currentPage.path, "/zixun");
        compare(nav.currentPage.type, 1);
        nav.pop();
        compare(nav.currentPage.path, before);
    }

    function test_2_stock_picking_carries_the_user_id() {
        mouseClick(navigatorButton("选股"));
        tryCompare(nav.currentPage, "path", "/xuangu", 10000);
        var page = nav.currentPage;
        compare(page.title, "选股-灵检");
        tryVerify(function() {
            return loaded(page.webEngineView, "/platform/search_new?from=ZVB&userid="
                          + UserService.userId + "&system=windows") }, 15000);
        verify(UserService.userId !== "");
        shot("e2e-pick-stock-page.png");
        compare(webEngineHelpers(), helpersOfTheFirstPage,
                "the stock-picking page shares the news page's helpers");
    }

    function test_3_about_shows_the_gateway_after_five_clicks() {
        var toolbar = part("toolbar");
        toolbar.myMenu.items[2].trigger();
        tryVerify(function() { return toolbar.dialog !== null && toolbar.dialog.visible }, 20000);
        var about = toolbar.dialog;
        waitForRendering(about.contentItem);
        compare(findChild(about.contentItem, "userRow").text, "用户ID：" + gateway.userName);
        shot("e2e-about.png", about);
        var logo = findChild(about.contentItem, "logo");
        for (var i = 0; i < 5; ++i)
            mouseClick(logo);
        var text = findChild(about.contentItem, "diagnostics").text;
        verify(text.indexOf("host：" + gateway.host) >= 0, text);
        verify(text.indexOf("机器码：" + Channel.getMachineId()) >= 0, text);
        shot("e2e-about-diagnostics.png", about);
        about.close();
        tryCompare(toolbar, "dialog", null, 20000);
    }

    function test_4_added_program_is_the_default_that_f12_starts() {
        var script = programs.writeScript("order.sh");
        verify(script !== "");
        var toolbar = part("toolbar");
        toolbar.myMenu.items[0].trigger();
        var controls = tradeControls(main.contentItem);
        var opened = function() {
            return controls.filter(function(c) { return c.tradeDialog !== null })[0] || null };
        tryVerify(function() { return opened() !== null }, 20000);
        var control = opened();
        var trade = control.tradeDialog;
        compare(trade.title, "快捷委托设置");
        trade.addNewTrade();
        findChild(trade.addDialog.contentItem, "pathField").text =
                trade.tradeControl.getRealPath("file://" + script);
        findChild(trade.addDialog.contentItem, "nameInput").text = "模拟券商";
        trade.confirmAdd();
        compare(trade.tradeModel.count, 1);
        compare(TradeSetting.defaultTradeName, "模拟券商");
        waitForRendering(trade.contentItem);
        shot("e2e-trade.png", trade);
        trade.close();
        tryCompare(control, "tradeDialog", null, 20000);
        activateMain();
        keyClick(Qt.Key_F12);
        tryVerify(function() { return programs.exists(programs.markerOf(script)) }, 10000,
                  "the program left its marker");
        // A program that has gone gives the order-entry hint.
        verify(programs.remove(script));
        activateMain();
        keyClick(Qt.Key_F12);
        var hinted = function() {
            return controls.filter(function(c) {
                return c._hintDialog().visible && c._hintDialog().hintText !== "" })[0] || null };
        tryVerify(function() { return hinted() !== null }, 20000);
        var hint = hinted()._hintDialog();
        compare(hint.hintText, "默认委托“模拟券商”(" + script
                + ")无法打开，请至我的-委托设置进行快捷委托设置。");
        hint.close();
    }

    function test_5_stock_link_of_a_news_text_opens_the_detail_page() {
        var stock = gateway.firstInstrument(1);
        var window = createTemporaryObject(testWindowOf, null, { obj: stock });
        var news = window.news;
        tryVerify(function() { return news.leftList !== null && news.leftList.rows.length > 0 },
                  15000);
        waitForRendering(window.contentItem);
        mouseClick(news.leftList, 100, 15);
        var win = ApplicationContext.commonNewsWindow;
        tryVerify(function() { return win !== null && win.content.indexOf("ZUD://VIEWSTOCK") >= 0 },
                  10000);
        tryVerify(function() { return win.webView.loadProgress === 100 }, 10000);
        shot("e2e-news-window.png", window);
        compare(webEngineHelpers(), helpersOfTheFirstPage,
                "the news window shares the pages' helpers");
        var clicked = false;
        win.webView.runJavaScript("document.querySelector('a[href^=\"ZUD\"]').click(); true",
                                  function() { clicked = true });
        tryVerify(function() { return clicked }, 20000);
        tryCompare(nav.currentPage, "path", "/liebiao/xiangxi", 10000);
        verify(/^S[HZ]\d{6}$/.test(nav.currentPage.obj), nav.currentPage.obj);
        win.hide();
    }
}
