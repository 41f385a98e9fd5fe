import QtQuick 2.15
import Zud.Data 1.0
import "../core"
import "../core/data"
import "../controls"
import "../util"

// The feedback page of the route /fankui: the feedback account's page of the community site.
// Back steps back inside the web content while it can.
BasePage {
    id: page
    objectName: "WebEngine"

    // Null until the page is first shown: making the view starts the web engine.
    readonly property var webView: webLoader.item

    title: "反馈"

    function pageUrl() {
        var account = WebHosts.value(WebHosts.feedbackAccount);
        if (account === "") {
            console.warn("Feedback: no feedback account is set (WEB/" + WebHosts.feedbackAccount
                         + ")");
            return "";
        }
        return WebHosts.address(WebHosts.community, "/user/otherHome/" + account
                                + "?client=9&dataType=html&token=" + (UserService.zudToken || ""));
    }

    onAfterActive: {
        webLoader.active = true;
        var url = pageUrl();
        if (url !== "")
            webView.url = url;
    }

    Connections {
        target: page.context.mainWindow
        enabled: page.visible
        ignoreUnknownSignals: true
        function onWebViewKeyEventTrigger(key) {
            if (key === Qt.Key_Escape && typeof page.context.mainWindow.pressEsc === "function")
                page.context.mainWindow.pressEsc();
        }
    }

    Loader {
        id: webLoader
        anchors.fill: parent
        active: false
        sourceComponent: WebView {}
    }
}
