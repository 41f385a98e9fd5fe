import QtQuick 2.15
import Zud.Data 1.0
import "../core"
import "../core/data"
import "../controls"
import "../util"

// The profile page of the route /wode: the user-centre site.
BasePage {
    id: page
    objectName: "WebEngine"

    readonly property alias webView: webView

    title: "个人中心"

    // The user-centre site, an address of the settings; empty when none is set.
    function pageUrl() {
        var site = WebHosts.value(WebHosts.userCentre);
        if (site === "")
            console.warn("Profile: no user-centre site is set (WEB/" + WebHosts.userCentre + ")");
        return site;
    }

    onAfterActive: {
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

    WebView {
        id: webView
        anchors.fill: parent
    }
}
