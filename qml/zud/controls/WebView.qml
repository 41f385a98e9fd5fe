import QtQuick 2.0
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
// renderer: when it ends, every view loads its page again.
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
    // When the loads again after a renderer's end were started, within the bound's window.
    property var _loadsAgain: []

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

    onHtmlChanged: {
        if (_complete)
            loadHtml(html);
    }

    Component.onCompleted: {
        _complete = true;
        if (html !== "")
            loadHtml(html);
    }

    onLoadingChanged: {
        loadStatusChanged(loadRequest.status);
        if (loadRequest.status === WebEngineView.LoadStartedStatus) {
            handleLoadStart(loadRequest.url.toString());
        } else if (loadRequest.status === WebEngineView.LoadFailedStatus) {
            console.log("Load failed! Error code: " + loadRequest.errorCode);
        } else if (loadRequest.status === WebEngineView.LoadSucceededStatus) {
            _loadedOnce = true;
        }
    }

    // A view whose renderer has gone shows nothing until it loads again. Loading the current
    // entry again serves pages given as HTML text too (their entry holds the text).
    onRenderProcessTerminated: {
        if (terminationStatus === WebEngineView.NormalTerminationStatus)
            return;
        var step = WebRendererEnd.nextStep(_loadsAgain, Date.now());
        _loadsAgain = step.times;
        console.warn(WebRendererEnd.logLine(terminationStatus, exitCode, url, step));
        if (step.reload)
            loadAgain.start();
    }

    // Not from within the engine's own report of the end.
    Timer {
        id: loadAgain
        interval: 0
        onTriggered: webView.reload()
    }

    // A page that asks for a new window gets this view instead, when the user asked for it.
    onNewViewRequested: {
        if (request.userInitiated)
            webView.url = request.requestedUrl;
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
