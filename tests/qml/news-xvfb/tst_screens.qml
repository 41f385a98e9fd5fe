import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import Zud.AppLauncher 1.0
import ZudTest 1.0
import "qrc:/zud/core"
import "qrc:/zud/core/data"
import "qrc:/zud/util"
import "qrc:/zud/components"
import "qrc:/zud/pages"

// The shell's news and web-page windows on a real screen against loopback HTTP, saved as PNGs
// in the build tree's screenshot folder, with pixel checks of the marked rows and the frame.
TestCase {
    id: testCase
    name: "Screens"
    when: windowShown

    TestHttpServer { id: server }
    TestScreenGrab { id: grab }

    Window {
        id: frame
        x: 40
        y: 40
        width: 900
        height: 420
        visible: true
        color: "white"
    }

    Component { id: newsComponentOf; NewsComponent { anchors.fill: parent } }
    Component { id: newsPageOf; News { anchors.fill: parent } }
    Component { id: pickStockOf; PickStock { anchors.fill: parent } }
    Component { id: aboutOf; About { } }
    Component { id: tradeOf; Trade { } }

    function host() { return "127.0.0.1:" + server.port }

    function html(title, text) {
        return { status: 200, type: "text/html; charset=utf-8",
                 body: "<html><head><meta charset='utf-8'></head><body style='font-family:sans-serif'>"
                       + "<h3>" + title + "</h3><p>" + text + "</p></body></html>" };
    }

    function newsItems(kind, count, prefix) {
        var titles = ["平安银行发布年度业绩快报", "董事会决议公告", "关于召开临时股东大会的通知",
                      "券商研报：维持买入评级", "一季度经营数据点评", "关于回购股份的进展公告"];
        var list = [];
        for (var i = 0; i < count; ++i) {
            var day = 14 - i;
            list.push({ id: prefix + i, type: kind, title: titles[i % titles.length],
                        otime: "202612" + (day < 10 ? "0" : "") + day + "0930" + (10 + i),
                        source: "", url: "http://" + host() + "/n/" + prefix + i + ".json" });
        }
        return JSON.stringify([{ data: list, header: { nextPage: null } }]);
    }

    function initTestCase() {
        var routes = {};
        var folder = "/wap/data/ipad/stock/SZ/01/000001/";
        routes[folder + "gsxw/1.json"] = { status: 200, body: newsItems("3", 8, "x") };
        routes[folder + "gsgg/1.json"] = { status: 200, body: newsItems("4", 4, "g") };
        routes[folder + "yjbg/1.json"] = { status: 200, body: newsItems("2", 4, "y") };
        routes["/n/x1.json"] = { status: 200, body: JSON.stringify([{ content:
            "<p>平安银行今日发布年度业绩快报，营业收入同比增长。</p><p>相关个股：<a href=\"@min=SZ000002\">万科A</a></p>" }]) };
        routes["/news/dianbao?from=ZVB"] = html("电报", "模拟的电报页面。");
        routes["/platform/search_new?from=ZVB&userid=77&system=windows"] = html("灵检", "模拟的选股页面。");
        routes["/stzb/index.html?type=2&yunHost=127.0.0.1:1&yunToken=fake-app:1700000000:0123abcd"] =
                html("红九选股", "模拟的指标选股页面。");
        server.routes = routes;
        Channel.config = { "WEB/mobileNewsHost": host(), "WEB/newsPageHost": host(),
                           "WEB/searchHost": host(), "WEB/webHost": host(),
                           "WEB/serviceTelephone": "400-000-0000" };
        StockUtil.stockCache["SZ000001"] = { Obj: "SZ000001", LeiXing: 1 };
        UserService.currentUserInfo = { UserName: "demo", ZudToken: "t", UserTid: 77 };
    }

    function cleanupTestCase() {
        Channel.config = {};
        UserService.currentUserInfo = null;
        var win = ApplicationContext.commonNewsWindow;
        ApplicationContext.commonNewsWindow = null;
        if (win)
            win.destroy();
        var picker = SingletonStockSelectionWindow.stockSelectionWindow;
        SingletonStockSelectionWindow.stockSelectionWindow = null;
        if (picker)
            picker.destroy();
        wait(0);
    }

    function save(name, win) {
        var path = grab.saveScreen(name, win.x, win.y, win.width, win.height);
        verify(path !== "", name);
        return path;
    }

    // The screen shows colour at (x, y) once the X server has the frame: waited for, however long
    // a loaded machine takes to draw it, then compared for the message.
    function comparePixel(x, y, colour, message) {
        tryVerify(function() { return grab.pixelColor(x, y) === colour }, 60000, message);
        compare(grab.pixelColor(x, y), colour, message);
    }

    function test_news_lists_and_window() {
        var news = createTemporaryObject(newsComponentOf, frame.contentItem, { obj: "SZ000001" });
        tryVerify(function() { return news.leftList && news.leftList.rows.length === 8 }, 5000);
        tryVerify(function() { return news.rightList.rows.length === 8 }, 5000);
        waitForRendering(frame.contentItem);
        // Click the second row of the left list: it opens in the news window and is marked.
        mouseClick(news.leftList, 100, 45);
        waitForRendering(frame.contentItem);
        comparePixel(frame.x + 300, frame.y + 32, "#ecf2ff");
        comparePixel(frame.x + 300, frame.y + 62, "#ffffff");
        var win = ApplicationContext.commonNewsWindow;
        verify(win !== null);
        tryVerify(function() { return win.webView.html !== "" }, 5000);
        tryVerify(function() { return win.webView.loadProgress === 100 }, 10000);
        waitForRendering(win.contentItem);
        save("news-window.png", win);
        // The lists without the news window over them.
        win.hide();
        tryVerify(function() { return !win.visible });
        waitForRendering(frame.contentItem);
        save("news-lists.png", frame);
    }

    function test_news_and_pick_stock_pages() {
        var news = createTemporaryObject(newsPageOf, frame.contentItem, { type: 1 });
        tryVerify(function() { return news.webEngineView && news.webEngineView.loadProgress === 100
                                      && String(news.webEngineView.url).indexOf("dianbao") > 0 }, 10000);
        waitForRendering(frame.contentItem);
        save("news-page.png", frame);
        news.destroy();
        var pick = createTemporaryObject(pickStockOf, frame.contentItem, { type: 1 });
        tryVerify(function() { return pick.webEngineView && pick.webEngineView.loadProgress === 100
                                      && String(pick.webEngineView.url).indexOf("search_new") > 0 }, 10000);
        waitForRendering(frame.contentItem);
        save("pick-stock-page.png", frame);
    }

    function test_about_both_states() {
        var about = createTemporaryObject(aboutOf, null);
        about.x = 100;
        about.y = 100;
        about.show();
        waitForRendering(about.contentItem);
        save("about.png", about);
        var logo = findChild(about.contentItem, "logo");
        for (var i = 0; i < 5; ++i)
            mouseClick(logo);
        waitForRendering(about.contentItem);
        save("about-diagnostics.png", about);
        about.close();
    }

    function test_stock_selection_window() {
        SingletonStockSelectionWindow.openWindow("hongjiu");
        tryVerify(function() { return SingletonStockSelectionWindow.showing });
        var win = SingletonStockSelectionWindow.stockSelectionWindow;
        tryVerify(function() { return win.webView.loadProgress === 100
                                      && String(win.webView.url).indexOf("stzb") > 0 }, 10000);
        waitForRendering(win.contentItem);
        save("stock-selection-window.png", win);
        win.hide();
    }

    function test_trade_window() {
        TradeSetting.defaultTradeName = "";
        TradeSetting.tradeList = "[]";
        var trade = createTemporaryObject(tradeOf, null);
        trade.x = 200;
        trade.y = 150;
        trade.show();
        trade.refreshTradeList();
        waitForRendering(trade.contentItem);
        save("trade-empty.png", trade);
        TradeSetting.tradeList = JSON.stringify([{ name: "华泰证券委托", path: "/opt/ht/order" },
                                                 { name: "国信证券金太阳", path: "/opt/gx/order" }]);
        trade.refreshTradeList();
        trade.currentIndex = 1;
        waitForRendering(trade.contentItem);
        var list = findChild(trade.contentItem, "listFrame");
        var row = list.mapToItem(trade.contentItem, 20, 1 + 30 + 15);
        comparePixel(trade.x + row.x, trade.y + row.y, "#dde9f8");
        save("trade-two.png", trade);
        // The one-pixel frame in the tool bar colour.
        comparePixel(trade.x, trade.y + 150, "#294683");
        comparePixel(trade.x + trade.width - 1, trade.y + 150, "#294683");
        comparePixel(trade.x + 150, trade.y + trade.height - 1, "#294683");
        // The add dialog's first failing check.
        trade.addNewTrade();
        var dialog = trade.addDialog;
        dialog.x = 250;
        dialog.y = 200;
        trade.confirmAdd();
        waitForRendering(dialog.contentItem);
        save("trade-add-error.png", dialog);
        dialog.close();
        trade.close();
        TradeSetting.tradeList = "[]";
        TradeSetting.defaultTradeName = "";
    }
}
