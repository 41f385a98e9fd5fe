import QtQuick 2.15
import QtWebEngine 1.10
import "../core"
import "../controls"
import "../util"

// The fundamentals view of the detail page: the fundamentals site's page of the stock or fund,
// loaded each time the view is shown. Escape inside the page, and the page's own close request,
// leave the detail page as Escape elsewhere does.
ContextComponent {
    id: f10

    property string obj: ""
    // LeiXing of obj: 1 a stock; 2, 10 and 11 funds; -1 until it has arrived.
    property int stockType: -1
    readonly property alias webView: webView
    // The page's address for the code and its type while shown; empty otherwise.
    readonly property string pageUrl: {
        if (!visible || obj === "")
            return "";
        var type = stockType;
        if (type === 1)
            return WebHosts.address(WebHosts.fundamentals,
                                    "/stockDefault.html?IsClient=1&stockCode=" + obj);
        if (type === 2 || type === 10 || type === 11)
            return WebHosts.address(WebHosts.fundamentals,
                                    "/fundDefault.html?IsClient=1&stockCode=" + obj);
        return "";
    }

    // Hides the close button and makes Escape ask the client to close.
    readonly property string _closeScript: "(function(){"
        + "var b=document.getElementsByClassName('close_btn');"
        + "if(b.length>0)b[0].style.display='none';"
        + "document.onkeydown=function(e){e=e||window.event;"
        + "if(e.keyCode===27)window.location.href='zud://close';};})();"

    function _downloadScript(fileHost) {
        // window.external may refuse a plain assignment: each way is checked before the next.
        return "(function(){var host=" + JSON.stringify(fileHost) + ";"
                + "function download(url){window.location.href=String(url).split('#ZUD2DATA#0#')"
                + ".join(host);}"
                + "try{window.external={download:download};}catch(e){}"
                + "if(!window.external||window.external.download!==download){try{"
                + "Object.defineProperty(window,'external',{value:{download:download},"
                + "configurable:true,writable:true});}catch(e){}}"
                + "if(!window.external||window.external.download!==download){try{"
                + "window.external.download=download;}catch(e){}}"
                + "return !!window.external&&window.external.download===download;})();";
    }

    function _injectScripts(url) {
        var text = String(url);
        var host = WebHosts.address(WebHosts.fundamentals, "/");
        if (host !== "" && text.indexOf(host) >= 0)
            webView.runJavaScript(_closeScript);
        if (text.indexOf("B14.html") >= 0) {
            var fileHost = WebHosts.address(WebHosts.announcementFiles, "");
            if (fileHost !== "")
                webView.runJavaScript(_downloadScript(fileHost));
        }
    }

    function _pressEsc() {
        if (context.mainWindow && typeof context.mainWindow.pressEsc === "function")
            context.mainWindow.pressEsc();
    }

    function _lookUpType() {
        stockType = -1;
        var asked = obj;
        if (asked === "")
            return;
        // The view may be gone with its window before the answer.
        var type = StockUtil.getStockType(asked, function(answered) {
            if (f10 && f10.obj === asked)
                f10.stockType = Number(answered);
        });
        if (type !== undefined)
            stockType = Number(type);
    }

    // The items around this one, nearest first.
    readonly property var _around: {
        var items = [];
        for (var at = parent; at; at = at.parent)
            items.push(at);
        return items;
    }

    // The web engine gives a key that the page leaves back to the view's parent, this item, and
    // to none around it. Once the view has the keyboard (from a click, or from the engine as a
    // renderer comes back after an end) the detail page's keys would end here: they go on to the
    // items around, as the window hands on a key that an item leaves, and end here.
    Keys.forwardTo: _around
    Keys.onPressed: event.accepted = true
    Keys.onReleased: event.accepted = true

    onObjChanged: _lookUpType()
    Component.onCompleted: _lookUpType()
    onPageUrlChanged: webView.url = pageUrl !== "" ? pageUrl : "about:blank"

    Connections {
        target: f10.context.mainWindow
        enabled: f10.visible
        ignoreUnknownSignals: true
        function onWebViewKeyEventTrigger(key) {
            if (key === Qt.Key_Escape)
                f10._pressEsc();
        }
    }

    WebView {
        id: webView
        anchors.fill: parent
        activeFocusOnPress: false
        focus: f10.focus
        url: "about:blank"
        onLoadingChanged: {
            if (loadRequest.status === WebEngineView.LoadSucceededStatus)
                f10._injectScripts(loadRequest.url);
        }
        onWindowCloseRequested: f10._pressEsc()
    }
}
