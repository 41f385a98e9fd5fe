import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import QtWebEngine 1.10
import ZudTest 1.0
import Zud.AppLauncher 1.0
import "qrc:/zud/core"
import "qrc:/zud/controls"

// A real web view on a local page whose links lead to command URLs, a PDF and a mobile stock
// link: pushes on a stand-in navigator, the viewer address, one shared news window. The order
// entry with a real script program: the missing-file hint and a detached start.
TestCase {
    id: testCase
    name: "WebView"
    when: windowShown

    Window {
        id: window
        width: 600
        height: 400
        visible: true
    }

    // Stands in for the page navigator and the shell's news window.
    QtObject {
        id: mainWindow
        property int escapes: 0
        function pressEsc() { ++escapes }
    }
    QtObject {
        id: navigator
        property var pushes: []
        function push(url, parameters) { pushes.push(url + " " + JSON.stringify(parameters)) }
    }
    Component {
        id: newsWindowOf
        Window {
            property var loads: []
            property int clears: 0
            function load(url, type) { loads.push(type + " " + url) }
            function clearWebView() { ++clears }
        }
    }
    Component {
        id: viewOf
        WebView {
            anchors.fill: parent
            newsWindowComponent: newsWindowOf
        }
    }
    Component { id: tradeOf; TradeControl {} }

    readonly property string page: "<html><body>"
        + "<a id='stock' href='zud://viewstock?PAGE=分时走势&LABEL=sh600000'>s</a>"
        + "<a id='kline' href='ZUD://VIEWSTOCK?PAGE=K线走势&PERIOD=week'>k</a>"
        + "<a id='pdf' href='https://files.example.invalid/Report.PDF'>p</a>"
        + "<a id='mobile' href='http://127.0.0.1:1/n@min=sz000001'>m</a>"
        + "<a id='link' href='zud://filemgr?LINK=http://127.0.0.1:1/a.html'>f</a>"
        + "<a id='shell' href=\"zud://shellexe?'iexplore.exe' 'https://www.example.invalid/x'\">e</a>"
        + "<a id='close' href='zud://close'>c</a>"
        + "<a id='broken' href='http://127.0.0.1:1/nothing.html'>b</a>"
        + "</body></html>"

    property var view: null

    TestLogCapture { id: logCapture }

    function init() {
        navigator.pushes = [];
        mainWindow.escapes = 0;
        ApplicationContext.pageNavigator = navigator;
        ApplicationContext.mainWindow = mainWindow;
        view = createTemporaryObject(viewOf, window.contentItem, { html: page });
        tryVerify(function() { return !view.loading && view.loadProgress === 100 }, 20000);
    }

    function cleanup() {
        ApplicationContext.pageNavigator = null;
        ApplicationContext.mainWindow = null;
    }

    function click(id) {
        view.runJavaScript("document.getElementById('" + id + "').click()");
    }

    function test_stock_links_push_the_detail_page() {
        click("stock");
        tryCompare(navigator.pushes, "length", 1, 10000);
        compare(navigator.pushes[0], "/liebiao/xiangxi {\"type\":3,\"chart\":\"min\",\"obj\":\"SH600000\"}");
        click("kline");
        tryCompare(navigator.pushes, "length", 2, 10000);
        compare(navigator.pushes[1], "/liebiao/xiangxi {\"type\":3,\"chart\":\"kline\",\"period\":\"week\"}");
        click("mobile");
        tryCompare(navigator.pushes, "length", 3, 10000);
        compare(navigator.pushes[2], "/liebiao/xiangxi {\"type\":3,\"chart\":\"min\",\"obj\":\"SZ000001\"}");
    }

    function test_pdf_goes_to_the_viewer() {
        click("pdf");
        tryVerify(function() { return String(view.url).indexOf("viewer.html") >= 0 }, 10000);
        compare(String(view.url), "file://" + AppLauncher.getApplicationPath()
                + "/PDFViewer/web/viewer.html?file=https://files.example.invalid/Report.PDF");
    }

    function test_one_shared_news_window() {
        ApplicationContext.commonNewsWindow = null;
        click("link");
        tryVerify(function() { return ApplicationContext.commonNewsWindow !== null }, 10000);
        var news = ApplicationContext.commonNewsWindow;
        tryVerify(function() { return news.visible }, 5000);
        compare(news.loads, ["2 http://127.0.0.1:1/a.html"]);
        news.showMinimized();
        click("link");
        tryCompare(news.loads, "length", 2, 10000);
        compare(ApplicationContext.commonNewsWindow, news);
        compare(news.visibility !== Window.Minimized, true);
        news.close();
        compare(news.clears, 1);
        compare(ApplicationContext.commonNewsWindow, news, "kept for the next link");
        news.destroy();
        ApplicationContext.commonNewsWindow = null;
    }

    function test_shell_and_close_commands() {
        var opened = [];
        view.openExternally = function(url) { opened.push(url) };
        click("shell");
        tryCompare(opened, "length", 1, 10000);
        compare(opened, ["https://www.example.invalid/x"]);
        click("close");
        tryCompare(mainWindow, "escapes", 1, 10000);
        compare(navigator.pushes, []);
    }

    function test_load_status_and_failures() {
        var statuses = [];
        view.loadStatusChanged.connect(function(status) { statuses.push(status) });
        logCapture.start();
        click("broken");
        tryVerify(function() { return statuses.indexOf(WebEngineView.LoadFailedStatus) >= 0 }, 20000);
        var lines = logCapture.stop();
        compare(statuses[0], WebEngineView.LoadStartedStatus);
        verify(lines.some(function(line) { return line.indexOf("Load failed! Error code: ") >= 0 }),
               lines.join("|"));
    }

    function test_busy_indicator_until_the_first_success() {
        var busy = createTemporaryObject(viewOf, window.contentItem,
                                         { showIndicator: true, html: "<p>x</p>" });
        tryVerify(function() { return busy._loadedOnce }, 20000);
        busy.html = "<p>y</p>";
        verify(busy._loadedOnce, "stays stopped");
    }

    function test_close_request_reaches_the_users() {
        var requests = 0;
        view.windowCloseRequested.connect(function() { ++requests });
        view.runJavaScript("window.close()");
        tryVerify(function() { return requests === 1 }, 10000);
        verify(view.visible, "the view stays");
    }

    function test_permission_requests_are_denied() {
        view.runJavaScript("navigator.geolocation.getCurrentPosition("
                           + "function() { document.title = 'granted' },"
                           + "function() { document.title = 'denied' })");
        tryCompare(view, "title", "denied", 20000);
    }

    function test_order_entry_with_a_script_program() {
        var control = createTemporaryObject(tradeOf, testCase);
        verify(!control.runTradeApp("缺", programFolder + "/missing.sh"));
        var hint = control._hintDialog();
        verify(hint.visible);
        compare(hint.hintText, "默认委托“缺”(" + programFolder
                + "/missing.sh)无法打开，请至我的-委托设置进行快捷委托设置。");
        hint.close();
        TradeSetting.tradeList = JSON.stringify([{ name: "我的", path: "file://" + traderProgram }]);
        TradeSetting.defaultTradeName = "我的";
        control.doTrade(false);
        verify(!hint.visible, "no hint for a started program");
        var marker = programFolder + "/trade app/marker";
        tryVerify(function() { return AppLauncher.isFileExits(marker) }, 10000);
        TradeSetting.defaultTradeName = "";
        TradeSetting.tradeList = "[]";
    }
}
