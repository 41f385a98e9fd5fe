import QtQuick 2.0
import QtQuick.Window 2.2
import QtWebEngine 1.10
import Zud.AppLauncher 1.0
import "./"
import "../core"
import "../core/common"
import "../components" as Components
import "../util"
import "../js/WebCommand.js" as WebCommand
import "../js/WebRendererEnd.js" as WebRendererEnd

// The web view of every web page of the client. Pages drive the client through "zud://" command
// URLs, which are acted on when their load starts; PDF links go to the viewer page beside the
// program, and stock links of mobile news pages open the stock detail page. The pages share one
// renderer: when it ends, the views load their pages again one at a time (WebRendererEnd.js), and
// a view left as it is says so over its area until it is shown again.
WebEngineView {
    id: webView

    property string html: ""
    property bool showIndicator: false
    property var context: ApplicationContext
    property var appConfig: ApplicationConfigure
    property string pdfViewer: Qt.platform.os === "osx"
                               ? "/../Resources/PDFViewer/web/viewer.html?file="
                               : "/PDFViewer/web/viewer.html?file="
    property Component newsWindowComponent: null
    // Opens a link of a shellexe command; tests put their own in its place.
    property var openExternally: function(url) { Qt.openUrlExternally(url) }

    signal loadStatusChanged(int loadStatus)

    profile: ApplicationConfigure.sharedWebProfile()
    focus: false
    activeFocusOnPress: true
    settings.autoLoadImages: true
    settings.javascriptEnabled: true
    settings.errorPageEnabled: true
    settings.pluginsEnabled: true
    settings.fullScreenSupportEnabled: true
    settings.localContentCanAccessFileUrls: true
    settings.localContentCanAccessRemoteUrls: true

    property bool _complete: false
    property bool _loadedOnce: false
    // This view's record among the views that share the renderer.
    property var _rendererEnd: null
    // What the notice over the view says while its page is left as it is; empty otherwise.
    property string _leftNotice: ""
    // The item outside this view that had the keyboard last.
    property Item _focusBefore: null
    // True while the view's text waits for the end of a load under way.
    property bool _textWaits: false

    function isHttp(url) {
        return WebCommand.isHttp(url);
    }

    function isPdf(url) {
        return /\.pdf$/.test(String(url));
    }

    // The shared news window is made by its owner, in a context that outlives this view.
    function showWebWindow(url) {
        Components.SingletonNewsWindow.show(url, 2, undefined, newsWindowComponent);
    }

    // Acts on the URL (text) of a load that starts.
    function handleLoadStart(url) {
        var command = WebCommand.commandOf(url, "file://" + AppLauncher.getApplicationPath()
                                           + pdfViewer);
        if (!command)
            return;
        switch (command.action) {
        case "stock":
            if (context.pageNavigator)
                context.pageNavigator.push(appConfig.routePathStockDetail, command.parameters);
            break;
        case "portfolio":
            PortfolioUtil.add({ obj: command.obj });
            break;
        case "newsWindow":
            showWebWindow(command.link);
            break;
        case "openUrl":
            openExternally(command.url);
            break;
        case "trade":
            tradeControl.doTrade(false);
            break;
        case "close":
            if (context.mainWindow)
                context.mainWindow.pressEsc();
            break;
        case "load":
            webView.stop();
            webView.url = command.url;
            break;
        default:
            break;
        }
    }

    // Shows text (HTML) as the view's page, even when it is the text the view has.
    function loadText(text) {
        if (html !== text)
            html = text;
        else if (_complete)
            _giveText();
    }

    onHtmlChanged: {
        if (_complete)
            _giveText();
    }

    function _giveText() {
        if (WebRendererEnd.textGiven(WebRendererEnd.shared, _rendererEnd, Date.now()))
            _leftNotice = "";
        _loadText();
    }

    // The engine ends the renderer when a page given as text starts loading while the page of
    // another load is being committed (as an error page is, as soon as its load fails): a load
    // under way is stopped, and the text waits for its end where the stop leaves it running.
    // Otherwise the text loads at once, before anything the program gives the view after it: an
    // address set while a load is being stopped is asked for only after that load's end.
    function _loadText() {
        if (loading)
            stop();
        if (loading) {
            _textWaits = true;
            return;
        }
        _textWaits = false;
        WebRendererEnd.textLoadStarted(_rendererEnd);
        loadHtml(html);
    }

    function _loadWaitingText() {
        if (_complete && _textWaits)
            _loadText();
    }

    // Every address the program sets comes through here, before the engine asks for its
    // navigation; the engine's own changes never do, nor a write of the address the view has.
    // What the view was given last is this address: a text still waiting is dropped.
    Behavior on url {
        id: addressGiven
        SequentialAnimation {
            ScriptAction { script: webView._addressGiven(addressGiven.targetValue) }
            PropertyAction {}
        }
    }

    function _addressGiven(address) {
        _textWaits = false;
        if (_complete && WebRendererEnd.addressGiven(WebRendererEnd.shared, _rendererEnd,
                                                     String(address), Date.now()))
            _leftNotice = "";
    }

    Component.onCompleted: {
        _complete = true;
        _rendererEnd = WebRendererEnd.addView(WebRendererEnd.shared, {
            shown: visible,
            start: function() { webView._loadAgainInTurn() }
        });
        if (url.toString() !== "")
            WebRendererEnd.addressChanged(WebRendererEnd.shared, _rendererEnd, url.toString(),
                                          Date.now());
        if (html !== "")
            _giveText();
    }

    Component.onDestruction: {
        _complete = false;
        WebRendererEnd.removeView(WebRendererEnd.shared, _rendererEnd, Date.now());
    }

    // Also heard while the view is torn down, after its destruction or once its own properties
    // are gone (then _complete reads undefined).
    onVisibleChanged: {
        if (!_complete)
            return;
        if (_rendererEnd)
            WebRendererEnd.setShown(WebRendererEnd.shared, _rendererEnd, visible, Date.now());
        _giveFocusBack();
    }

    onNavigationRequested: {
        if (request.isMainFrame && WebRendererEnd.navigationAsked(
                    WebRendererEnd.shared, _rendererEnd, request.navigationType,
                    request.url.toString(), Date.now()))
            _leftNotice = "";
    }

    onUrlChanged: {
        if (_complete && WebRendererEnd.addressChanged(WebRendererEnd.shared, _rendererEnd,
                                                       url.toString(), Date.now()))
            _leftNotice = "";
    }

    onLoadingChanged: {
        loadStatusChanged(loadRequest.status);
        var now = Date.now();
        if (loadRequest.status === WebEngineView.LoadStartedStatus) {
            if (WebRendererEnd.pageLoadStarted(WebRendererEnd.shared, _rendererEnd,
                                               loadRequest.url.toString(), now))
                _leftNotice = "";
            if (WebRendererEnd.loadStarted(WebRendererEnd.shared, _rendererEnd, now))
                _leftNotice = "";
            handleLoadStart(loadRequest.url.toString());
            return;
        }
        if (loadRequest.status === WebEngineView.LoadFailedStatus)
            console.log("Load failed! Error code: " + loadRequest.errorCode);
        else if (loadRequest.status === WebEngineView.LoadSucceededStatus)
            _loadedOnce = true;
        WebRendererEnd.pageLoadEnded(_rendererEnd, loadRequest.url.toString(), loading);
        _waitForTurn(WebRendererEnd.loadEnded(WebRendererEnd.shared, _rendererEnd, now));
        // Not from within the engine's own report of the load.
        if (_textWaits)
            Qt.callLater(_loadWaitingText);
    }

    // A view whose renderer has gone shows nothing until it loads again in its turn; a view in
    // which a form is under way waits until the user shows it again.
    onRenderProcessTerminated: {
        if (terminationStatus === WebEngineView.NormalTerminationStatus)
            return;
        var step = WebRendererEnd.rendererEnded(WebRendererEnd.shared, _rendererEnd, Date.now());
        console.warn(WebRendererEnd.logLine(terminationStatus, exitCode, url, step));
        turnTimer.stop();
        if (!step.reload)
            _leftNotice = step.form ? "页面异常退出，为免重复提交，已停止加载"
                                    : "页面多次异常退出，已停止加载";
        // Every view hears of the end before the first of them loads again, and none loads
        // from within the engine's own report of it.
        if (step.first)
            Qt.callLater(WebRendererEnd.endReportedByAll);
    }

    // The web engine gives the keyboard to a view whose renderer comes back after an end, shown
    // or not, and a view that is hidden keeps the keyboard it had: a hidden view hands it back
    // at once, before any key is delivered, or keys meant for what is shown would go to a page
    // nobody sees, whose renderer may drop them.
    onActiveFocusChanged: {
        if (_complete)
            _giveFocusBack();
    }

    // To the item that had the keyboard before, or else to the nearest shown item around the
    // view. The hidden items on the way let go of their focus first: a scope given the keyboard
    // passes it on to the child that has the focus in it.
    function _giveFocusBack() {
        if (!activeFocus || visible)
            return;
        var before = _focusBefore;
        var shown = webView;
        while (shown && !shown.visible) {
            if (shown.focus && (shown !== webView || (shown.parent && shown.parent.visible)))
                shown.focus = false;
            shown = shown.parent;
        }
        if (before && before.visible && !_holds(before))
            before.forceActiveFocus();
        else if (shown)
            shown.forceActiveFocus();
    }

    function _holds(item) {
        for (var at = item; at; at = at.parent) {
            if (at === webView)
                return true;
        }
        return false;
    }

    Connections {
        target: webView.Window.window
        ignoreUnknownSignals: true
        function onActiveFocusItemChanged() {
            if (!webView || !webView._complete)
                return;
            var item = webView.Window.window.activeFocusItem;
            if (item && item.visible && !webView._holds(item))
                webView._focusBefore = item;
        }
    }

    // What the view was given last, its text or an address (a GET), whatever address it shows:
    // none while a text's page has not committed, or the page before, which the engine turns
    // the address back to. The engine's reload would send a form again.
    function _loadAgainInTurn() {
        _leftNotice = "";
        _waitForTurn(WebRendererEnd.turnLoadMs);
        var again = WebRendererEnd.loadAgain(_rendererEnd, url.toString());
        if (again.text)
            _loadText();
        else
            webView.url = again.address;
    }

    function _waitForTurn(ms) {
        if (ms < 0)
            return;
        turnTimer.interval = ms;
        turnTimer.restart();
    }

    // Ends this view's turn when its time is up, so that the next view loads.
    Timer {
        id: turnTimer
        onTriggered: webView._waitForTurn(WebRendererEnd.tick(WebRendererEnd.shared,
                                                              webView._rendererEnd, Date.now()))
    }

    PageLeftNotice {
        anchors.fill: parent
        z: 1
        visible: webView._leftNotice !== ""
        text: webView._leftNotice
    }

    // A page that asks for a new window gets this view instead, when the user asked for it: the
    // page opens here as it was asked for, a form's with its method and data.
    onNewViewRequested: {
        if (request.userInitiated)
            request.openIn(webView);
    }

    onFeaturePermissionRequested: grantFeaturePermission(securityOrigin, feature, false)

    onCertificateError: error.rejectCertificate()

    Connections {
        target: webView.profile
        ignoreUnknownSignals: true
        function onDownloadRequested(download) {
            console.log("onDownloadRequested", download.url, download.path);
            download.accept();
        }
        function onDownloadFinished(download) {
            console.log("onDownloadFinished", download.url, download.path, download.state);
        }
        // Any view's; the record keeps those of this view's page.
        function onBodyRequestSent(url, page, sender) {
            if (webView._complete)
                WebRendererEnd.bodySent(webView._rendererEnd, sender, url.toString(),
                                        page.toString(), webView.url.toString());
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: webView.showIndicator && !webView._loadedOnce
        visible: running
    }

    TradeControl {
        id: tradeControl
        visible: false
    }
}
