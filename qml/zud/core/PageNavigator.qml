import QtQuick 2.0
import "./"
import "common"
import "../util"

// The router of the main window's content: one loader per page, kept or destroyed on leaving,
// the navigation history, the back and Escape actions and the keyboard hand-over to web pages.
Item {
    id: navigator

    property var appConfig: ApplicationConfigure
    property var currentPage: null
    property var currentLoader: null
    property ListModel historyList: ListModel {}
    // The tool bar's navigation menu; offers updateCheckedState(path).
    property var navigatorMenu: null
    property bool isInitialized: false

    // The five preloaded pages have loaded.
    signal pageInitializeFinished()

    property int _initialLoadCount: 0

    // Navigates to url with parameters appended as its query, as written, and records it.
    function push(url, parameters) {
        pushWithStates(url + _queryText(parameters), true);
    }

    function _queryText(parameters) {
        if (parameters === undefined || parameters === null || typeof parameters !== "object")
            return "";
        var keys = Object.keys(parameters);
        if (keys.length === 0)
            return "";
        var pairs = keys.map(function(key) {
            var value = parameters[key];
            return key + "=" + (Array.isArray(value) ? value.join(",") : String(value));
        });
        return "?" + pairs.join("&");
    }

    // The path and query of a route: the query ends at a second "?".
    function splitRoute(url) {
        var parts = String(url).split("?");
        return { path: parts[0], query: parts.length > 1 ? parts[1] : "" };
    }

    // The query's parameters in order as [key, value] pairs; the value is the text between the
    // first and a second "=", undefined without "="; pieces with an empty key are skipped.
    function parseQuery(query) {
        var result = [];
        if (query === "")
            return result;
        var pieces = query.split("&");
        for (var i = 0; i < pieces.length; ++i) {
            var parts = pieces[i].split("=");
            if (parts[0] === "")
                continue;
            result.push([parts[0], parts.length > 1 ? parts[1] : undefined]);
        }
        return result;
    }

    function pushWithStates(url, isRecordHistory) {
        if (currentLoader && currentLoader.status === Loader.Loading) {
            console.info("当前路由正在加载中，不支持新的路由跳转");
            return;
        }
        UBAUtil.sendUserBehaviorUrl(url);
        var route = splitRoute(url);
        var file = appConfig.routeMap[route.path];
        if (isRecordHistory) {
            var count = historyList.count;
            if (count === 0 || historyList.get(count - 1).url !== url)
                historyList.append({ url: url, title: "" });
        }
        if (file === undefined) {
            console.error("route error in path:", route.path);
            return;
        }
        if (navigatorMenu)
            navigatorMenu.updateCheckedState(route.path);
        var parameters = parseQuery(route.query);
        var loader = _loaderOf(route.path);
        if (loader === otherLoader)
            otherLoader.source = file;

        var previous = currentLoader;
        if (previous) {
            var previousPage = previous.item;
            if (_isWebPage(previousPage)) {
                previous.focus = false;
                _setWebViewState(false);
            }
            if (loader !== previous)
                previous.visible = false;
            if (previousPage)
                previousPage.afterDeactive();
            if (loader !== previous && previous.isDestroy)
                previous.active = false;
        }
        currentLoader = loader;
        loader.active = true;
        var activate = function() {
            _activate(loader, route, parameters, isRecordHistory);
        };
        if (loader.status === Loader.Ready && loader.item) {
            activate();
        } else {
            var onLoaded = function() {
                loader.loaded.disconnect(onLoaded);
                if (navigator.currentLoader === loader)
                    activate();
            };
            loader.loaded.connect(onLoaded);
        }
    }

    function _activate(loader, route, parameters, isRecordHistory) {
        var page = loader.item;
        page.path = route.path;
        page.params = route.query;
        currentPage = page;
        for (var i = 0; i < parameters.length; ++i) {
            var key = parameters[i][0];
            var value = parameters[i][1];
            if (!(key in page) || typeof page[key] === "function")
                continue;
            var text = value === undefined ? "" : value;
            if (typeof page[key] === "boolean")
                page[key] = text === "true";
            else if (typeof page[key] === "number")
                page[key] = Number(text);
            else
                page[key] = text;
        }
        if (isRecordHistory && historyList.count > 0)
            historyList.setProperty(historyList.count - 1, "title", page.title);
        _processWebView(loader, page);
        page.afterActive();
        loader.visible = true;
    }

    function _processWebView(loader, page) {
        if (_isWebPage(page)) {
            loader.focus = false;
            _setWebViewState(true);
        } else {
            loader.forceActiveFocus();
        }
    }

    function _isWebPage(page) {
        return !!page && page.objectName === "WebEngine";
    }

    function _setWebViewState(selected) {
        var mainWindow = ApplicationContext.mainWindow;
        if (mainWindow)
            mainWindow.isSelectedWebViewState = selected;
    }

    function _loaderOf(path) {
        switch (path) {
        case appConfig.routePathSelfStock: return selfStockPage;
        case appConfig.routePathMarketList: return marketListPage;
        case appConfig.routePathStockDetail: return stockDetailPage;
        case appConfig.routePathSelectStock: return selectStockPage;
        case appConfig.routePathNews: return newsPage;
        case appConfig.routePathFeedback: return feedbackPage;
        case appConfig.routePathTrade: return tradePage;
        default: return otherLoader;
        }
    }

    function pop() {
        var page = currentPage;
        if (_isWebPage(page) && page.webView && page.webView.canGoBack) {
            page.webView.goBack();
            return;
        }
        if (historyList.count <= 1)
            return;
        historyList.remove(historyList.count - 1);
        pushWithStates(historyList.get(historyList.count - 1).url, false);
    }

    function _level(url) {
        return splitRoute(url).path.split("/").length - 1;
    }

    function esc() {
        var count = historyList.count;
        if (count <= 1 || _level(historyList.get(count - 1).url) === 1)
            return;
        for (var i = count - 2; i >= 0; --i) {
            var url = historyList.get(i).url;
            if (_level(url) === 1) {
                pushWithStates(url, true);
                return;
            }
        }
    }

    function kbspritePush(item) {
        switch (item.Type) {
        case 0:
        case 3:
            push(appConfig.routePathStockDetail, item.Params);
            break;
        case 1:
            push(item.DaiMa === "06" || item.DaiMa === "060" ? appConfig.routePathSelfStock
                                                              : appConfig.routePathMarketList,
                 item.Params);
            break;
        case 2:
            if (currentLoader !== stockDetailPage)
                return;
            var parameters = {};
            var keys = Object.keys(item.Params || {});
            for (var i = 0; i < keys.length; ++i)
                parameters[keys[i]] = item.Params[keys[i]];
            parameters.type = 3;
            parameters.obj = currentPage ? currentPage.obj : "";
            push(appConfig.routePathStockDetail, parameters);
            break;
        default:
            break;
        }
    }

    function pageInitialize() {
        // Pages that preloadPages has built already leave nothing to wait for.
        if (preloadedPagesReady()) {
            isInitialized = true;
            pageInitializeFinished();
            return;
        }
        loaderTimer.start();
    }

    // True iff all five preloaded pages have loaded.
    function preloadedPagesReady() {
        return _preloadedLoaders().every(function(loader) {
            return loader.status === Loader.Ready;
        });
    }

    function _preloadedLoaders() {
        return [marketListPage, stockDetailPage, newsPage, selectStockPage, feedbackPage];
    }

    // Starts building the five preloaded pages in the background (each loader incubates its page
    // between frames), so that pageInitialize finds most of the work done. Hidden pages ask the
    // server for nothing, so this may run before any login.
    function preloadPages() {
        var preloaded = _preloadedLoaders();
        for (var i = 0; i < preloaded.length; ++i)
            preloaded[i].active = true;
    }

    function initialLoadCallBack() {
        ++_initialLoadCount;
        if (_initialLoadCount < 5)
            return;
        var preloaded = _preloadedLoaders();
        for (var i = 0; i < preloaded.length; ++i)
            preloaded[i].loaded.disconnect(initialLoadCallBack);
        isInitialized = true;
        pageInitializeFinished();
    }

    Timer {
        id: loaderTimer
        interval: 200
        repeat: false
        onTriggered: {
            navigator._initialLoadCount = 0;
            var preloaded = navigator._preloadedLoaders();
            var ready = [];
            for (var i = 0; i < preloaded.length; ++i) {
                // A page built by preloadPages already reported; it counts at once.
                if (preloaded[i].status === Loader.Ready)
                    ready.push(preloaded[i]);
                else
                    preloaded[i].loaded.connect(navigator.initialLoadCallBack);
            }
            for (var j = 0; j < preloaded.length; ++j)
                preloaded[j].active = true;
            for (var k = 0; k < ready.length; ++k)
                navigator.initialLoadCallBack();
        }
    }

    Loader {
        id: selfStockPage
        property bool isDestroy: false
        anchors.fill: parent
        visible: false
        asynchronous: false
        source: navigator.appConfig.routeMap[navigator.appConfig.routePathSelfStock]
    }
    Loader {
        id: marketListPage
        property bool isDestroy: false
        anchors.fill: parent
        visible: false
        active: false
        asynchronous: true
        source: navigator.appConfig.routeMap[navigator.appConfig.routePathMarketList]
    }
    Loader {
        id: stockDetailPage
        objectName: "stockDetailPage"
        property bool isDestroy: false
        anchors.fill: parent
        visible: false
        active: false
        asynchronous: true
        source: navigator.appConfig.routeMap[navigator.appConfig.routePathStockDetail]
    }
    Loader {
        id: selectStockPage
        property bool isDestroy: false
        anchors.fill: parent
        visible: false
        active: false
        asynchronous: true
        source: navigator.appConfig.routeMap[navigator.appConfig.routePathSelectStock]
    }
    Loader {
        id: newsPage
        property bool isDestroy: false
        anchors.fill: parent
        visible: false
        active: false
        asynchronous: true
        source: navigator.appConfig.routeMap[navigator.appConfig.routePathNews]
    }
    Loader {
        id: feedbackPage
        property bool isDestroy: false
        anchors.fill: parent
        visible: false
        active: false
        asynchronous: true
        source: navigator.appConfig.routeMap[navigator.appConfig.routePathFeedback]
    }
    Loader {
        id: tradePage
        property bool isDestroy: true
        anchors.fill: parent
        visible: false
        active: false
        asynchronous: true
        source: navigator.appConfig.routeMap[navigator.appConfig.routePathTrade]
    }
    Loader {
        id: otherLoader
        property bool isDestroy: true
        anchors.fill: parent
        visible: false
        active: false
        asynchronous: true
    }
}
