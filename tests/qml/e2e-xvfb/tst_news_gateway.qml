import QtQuick 2.7
import QtTest 1.1
import Zud.Data 1.0
import Zud.AppLauncher 1.0
import "qrc:/zud/core"
import "qrc:/zud/core/data"
import "qrc:/zud/util"
import "../data"

// The news lists, the news window and the fundamentals view against the local gateway, whose
// simulated market serves the mobile news feed and the web pages: news of a stock and of an
// index, an item in the news window, its stock link, a morning report's PDF and cloud news.
TestCase {
    id: testCase
    name: "NewsGateway"
    when: windowShown

    // Stands in for the page navigator: records the routes pushed.
    QtObject {
        id: navigator
        property var pushes: []
        function push(url, parameters) { pushes.push([url, parameters]) }
    }

    Component { id: windowOf; NewsF10Window { } }

    property var stock: ""

    function initTestCase() {
        gateway.revive();
        var logins = [];
        UserService.login(gateway.userName, gateway.password, false, function(r) { logins.push(r) });
        tryVerify(function() { return logins.length === 1 }, 20000, "login answered");
        DataChannel.openChannel();
        tryCompare(DataChannel, "state", Channel.Connected, 20000);
        stock = gateway.firstInstrument(1);
        verify(stock !== "");
        ApplicationContext.pageNavigator = navigator;
    }

    function cleanupTestCase() {
        ApplicationContext.pageNavigator = null;
        var win = ApplicationContext.commonNewsWindow;
        ApplicationContext.commonNewsWindow = null;
        if (win)
            win.destroy();
        // Runs the deferred deletion before the channel closes.
        wait(0);
        DataChannel.closeChannel();
    }

    function targets(part) {
        return gateway.httpTargets().filter(function(t) { return t.indexOf(part) >= 0 });
    }

    function test_stock_news_open_in_the_news_window_and_link_the_stock() {
        var folder = stock.substring(0, 2) + "/" + stock.substring(6) + "/" + stock.substring(2) + "/";
        var before = [targets(folder + "gsxw/").length, targets(folder + "gsgg/").length,
                      targets(folder + "yjbg/").length];
        var window = createTemporaryObject(windowOf, null, { obj: stock });
        var news = window.news;
        // The type comes from the market; then both lists load, page by page.
        tryVerify(function() { return news.leftList !== null }, 10000);
        tryVerify(function() { return news.leftList.rows.length === 30 }, 15000);
        tryVerify(function() { return news.rightList.rows.length === 40 }, 15000);
        compare(targets(folder + "gsxw/").length - before[0], 3);
        compare(targets(folder + "gsgg/").length - before[1], 2);
        compare(targets(folder + "yjbg/").length - before[2], 2);
        var labels = news.rightList.rows.map(function(r) { return r.type });
        verify(labels.indexOf("4") >= 0 && labels.indexOf("2") >= 0);
        waitForRendering(window.contentItem);
        mouseClick(news.leftList, 100, 15);
        var win = ApplicationContext.commonNewsWindow;
        verify(win !== null);
        tryVerify(function() { return win.content.indexOf("ZUD://VIEWSTOCK?PAGE=分时走势&LABEL=") >= 0 },
                  10000);
        compare(win.title, news.leftList.rows[0].title);
        // The window may still show the previous test's page, fully loaded: wait for this text.
        var shown = false;
        tryVerify(function() {
            win.webView.runJavaScript("document.querySelector('a[href^=\"ZUD\"]') !== null",
                                      function(found) { shown = found === true });
            return shown;
        }, 10000, "the news text with its stock link shown");
        // The stock link of the text opens the detail page of that stock.
        var clicked = false;
        win.webView.runJavaScript("document.querySelector('a[href^=\"ZUD\"]').click(); true",
                                  function() { clicked = true });
        tryVerify(function() { return clicked }, 20000);
        tryVerify(function() { return navigator.pushes.length === 1 }, 10000);
        compare(navigator.pushes[0][0], "/liebiao/xiangxi");
        compare(navigator.pushes[0][1].chart, "min");
        compare(navigator.pushes[0][1].type, 3);
        verify(/^S[HZ]\d{6}$/.test(navigator.pushes[0][1].obj));
        win.hide();
    }

    function test_index_morning_report_opens_the_viewer() {
        var window = createTemporaryObject(windowOf, null, { obj: "SH000001" });
        var news = window.news;
        tryVerify(function() { return news.rightList !== null }, 10000);
        tryVerify(function() { return news.rightList.rows.length === 30 }, 15000);
        tryVerify(function() { return news.leftList.rows.length === 30 }, 15000);
        compare(news.rightList.rows[0].type, "2");
        waitForRendering(window.contentItem);
        mouseClick(news.rightList, 100, 15);
        var win = ApplicationContext.commonNewsWindow;
        tryVerify(function() { return win !== null && win.visible }, 10000);
        var viewer = "file://" + AppLauncher.getApplicationPath() + "/PDFViewer/web/viewer.html?file=http://"
                + gateway.host + "/reports/SH000001_";
        tryVerify(function() { return String(win.webView.url).indexOf(viewer) === 0 }, 10000,
                  String(win.webView.url));
        win.hide();
    }

    function test_cloud_news_body_decoded_from_gb18030() {
        gateway.setNewsText("/news/1.zlib", "云端资讯正文：沪指收涨。");
        var window = createTemporaryObject(windowOf, null, { obj: stock });
        window.news.showNews({ Title: "云端资讯", Source: "岚湾", Date: "20260302093000",
                               Context: "http://" + gateway.host + "/news/1.zlib" }, 0);
        var win = ApplicationContext.commonNewsWindow;
        tryVerify(function() { return win.content === "云端资讯正文：沪指收涨。" }, 10000, win.content);
        compare(win.date, "2026-03-02 09:30:00");
        compare(win.source, "岚湾");
        win.hide();
    }

    function test_f10_page_from_the_gateway() {
        var window = createTemporaryObject(windowOf, null, { obj: stock, chart: "f10" });
        var view = window.f10.webView;
        tryVerify(function() { return String(view.url).indexOf("/stockDefault.html?IsClient=1&stockCode="
                                                               + stock) > 0 }, 10000);
        tryVerify(function() { return view.loadProgress === 100 }, 10000);
        var display = null;
        tryVerify(function() {
            view.runJavaScript("getComputedStyle(document.getElementsByClassName('close_btn')[0]).display",
                               function(v) { display = v });
            return display === "none";
        }, 10000);
    }
}
