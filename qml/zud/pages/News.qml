import QtQuick 2.15
import Zud.Data 1.0
import "../core"
import "../core/data"
import "../controls"
import "../util"

// The news page of the route /zixun: four tabs of web pages. A tab click enters the navigation
// history; Back leaves the page rather than stepping back inside its web content.
BasePage {
    id: page
    objectName: "WebEngine"

    // The tab's number, from 1; set by the route.
    property int type: 1
    readonly property int currentIndex: Math.max(0, Math.min(tabNames.length - 1, type - 1))
    readonly property var tabNames: ["电报", "快讯", "公告精选", "社区"]
    // Never goes back, so that Back in the tool bar leaves the page.
    property QtObject webView: QtObject { readonly property bool canGoBack: false }
    // The web view that shows the tab.
    readonly property var webEngineView: panel.contentItem
    readonly property string pageUrl: visible ? addressOf(type) : ""

    title: "资讯-" + tabNames[currentIndex]

    function addressOf(tabType) {
        switch (tabType) {
        case 1:
            return WebHosts.address(WebHosts.newsPage, "/news/dianbao?from=ZVB");
        case 2:
            return WebHosts.address(WebHosts.newsPage, "/news/kuaixun?from=ZVB");
        case 3:
            return WebHosts.address(WebHosts.newsPage, "/news/ggjb?from=ZVB");
        case 4:
            return WebHosts.address(WebHosts.community, "/top?client=9&dataType=html&token="
                                    + (UserService.zudToken || ""));
        default:
            return "";
        }
    }

    function selectTab(index) {
        type = index + 1;
        if (context.pageNavigator)
            context.pageNavigator.push(appConfig.routePathNews, { type: type });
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
            objectName: "newsTabBar"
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
