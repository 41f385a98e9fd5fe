import QtQuick 2.15
import Zud.Data 1.0
import "../core"
import "../core/data"
import "../controls"
import "../util"

// The stock-picking page of the route /xuangu: two tabs of web pages. A tab click enters the
// navigation history; Back leaves the page rather than stepping back inside its web content.
BasePage {
    id: page
    objectName: "WebEngine"

    // The tab's number, from 1; set by the route.
    property int type: 1
    readonly property int currentIndex: Math.max(0, Math.min(tabNames.length - 1, type - 1))
    readonly property var tabNames: ["灵检", "择股匣"]
    // Never goes back, so that Back in the tool bar leaves the page.
    property QtObject webView: QtObject { readonly property bool canGoBack: false }
    // The web view that shows the tab.
    readonly property var webEngineView: panel.contentItem
    // The client's system as the search site knows it.
    readonly property string system: Qt.platform.os === "osx" ? "mac" : "windows"
    readonly property string pageUrl: visible ? addressOf(type) : ""

    title: "选股-" + tabNames[currentIndex]

    function addressOf(tabType) {
        if (tabType === 1)
            return WebHosts.address(WebHosts.search, "/platform/search_new?from=ZVB&userid="
                                    + UserService.userId + "&system=" + system);
        if (tabType === 2)
            return WebHosts.address(WebHosts.topicInvesting, "/wfn");
        return "";
    }

    function selectTab(index) {
        type = index + 1;
        if (context.pageNavigator)
            context.pageNavigator.push(appConfig.routePathSelectStock, { type: type });
    }

    // The view is handed in while the panel's loader is still making it.
    function _show(view) {
        var target = view || webEngineView;
        if (pageUrl !== "" && target)
            target.url = pageUrl;
    }

    // Set once the page has been shown; the web view lives from then on.
    property bool _webShown: false

    onPageUrlChanged: _show()
    onVisibleChanged: {
        if (visible)
            _webShown = true;
    }
    Component.onCompleted: {
        if (visible)
            _webShown = true;
    }
    onCurrentIndexChanged: {
        if (panel.headerItem)
            panel.headerItem.currentIndex = currentIndex;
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

    Panel {
        id: panel
        anchors.fill: parent
        closeButtonEnable: false
        header: TabBar {
            objectName: "pickStockTabBar"
            tabs: page.tabNames.map(function(name) {
                return { tabTitle: name, tabVisible: true,
                         tabWidth: page.theme.newsNavigationButtonWidth };
            })
            initTabIndex: page.currentIndex
            onClickTab: page.selectTab(index)
        }
        // The web view is made when the page first shows: making it starts the web engine.
        content: page._webShown ? webViewComponent : null
    }

    Component {
        id: webViewComponent
        WebView {
            id: view
            Component.onCompleted: page._show(view)
        }
    }
}
