import QtQuick 2.0
import QtQuick.Window 2.2
import Zud.Data 1.0
import Zud.FrameLessWindow 1.0
import "../core"
import "../controls"
import "../js/NewsFeed.js" as NewsFeed
import "../js/Util.js" as Util

// The one news window of the program: a mobile news item as a page built here, a cloud news
// item, or a link (a PDF or a web page) in its web view. Escape hides it; closing empties it.
FrameLessWindow {
    id: newsWindow

    property var theme: ThemeManager.currentTheme
    property string source: ""
    property string date: ""
    property string content: ""
    readonly property string newsHtml: NewsFeed.newsHtml(title, date, source, content)
    readonly property alias webView: webView

    // The content request in flight; answers of an older one are dropped.
    property var _xhr: null
    // True while a cloud news body is awaited from the channel.
    property bool _awaitingNews: false

    readonly property var _newsCentreObjs: NewsFeed.newsCentreObjs

    title: "岚湾"
    width: 860
    height: 540
    visible: true
    isSelectedWebViewState: true
    flags: Qt.platform.os === "osx"
           ? Qt.Tool | Qt.FramelessWindowHint | Qt.WindowSystemMenuHint
             | Qt.WindowMinimizeButtonHint | Qt.WindowMaximizeButtonHint
           : Qt.Window | Qt.FramelessWindowHint | Qt.WindowSystemMenuHint
             | Qt.WindowMinimizeButtonHint | Qt.WindowMaximizeButtonHint

    function clearWebView() {
        if (_xhr)
            _xhr.cancel = true;
        _xhr = null;
        _awaitingNews = false;
        webView.loadText("");
        title = "";
    }

    function _showPage() {
        webView.html = newsHtml;
    }

    // Shows news: newsType 0 a cloud news item, 1 a mobile news item, 2 an address; obj is the
    // code of the list the item came from, or nothing.
    function load(news, newsType, obj) {
        clearWebView();
        if (newsType === 1)
            _loadMobileNews(news || {}, obj);
        else if (newsType === 2)
            webView.url = String(news);
        else if (newsType === 0)
            _loadCloudNews(news || {});
    }

    function _loadMobileNews(news, obj) {
        title = news.title ? String(news.title) : "";
        date = NewsFeed.formatTime(news.otime, "YYYY-MM-DD HH:mm:ss");
        source = news.source ? String(news.source) : "";
        if (source === "" && _newsCentreObjs.indexOf(String(obj)) >= 0)
            source = "岚湾资讯中心转载";
        content = "";
        var url = news.url ? String(news.url) : "";
        if (!NewsFeed.isHttp(url)) {
            content = "访问的内容暂时不存在!";
            _showPage();
            return;
        }
        var request = Util.ajaxGet(url, function(answer) {
            if (newsWindow._xhr !== request)
                return;
            newsWindow._xhr = null;
            if (answer instanceof Error) {
                newsWindow.content = "访问的内容暂时不存在!";
                newsWindow._showPage();
                return;
            }
            var items;
            try {
                items = JSON.parse(answer);
            } catch (e) {
                newsWindow.content = "访问的内容暂时不存在!";
                newsWindow._showPage();
                return;
            }
            if (!Array.isArray(items) || items.length === 0)
                return;
            var text = items[0] && items[0].content !== undefined && items[0].content !== null
                    ? String(items[0].content) : "";
            newsWindow.content = NewsFeed.rewriteStockLinks(text);
            newsWindow._showPage();
        });
        _xhr = request;
    }

    function _loadCloudNews(news) {
        title = news.Title ? String(news.Title) : "";
        var context = news.Context ? String(news.Context) : "";
        if (/zlib$/.test(context.toLowerCase())) {
            source = news.Source ? String(news.Source) : "";
            date = NewsFeed.formatTime(news.Date, "YYYY-MM-DD HH:mm:ss");
            content = "";
            _awaitingNews = true;
            Channel.sendNews(context);
        } else {
            webView.url = context;
        }
    }

    Component.onCompleted: {
        x = (Screen.width - width) / 2;
        y = (Screen.height - height) / 2;
        webView.html = "";
    }

    onWebViewKeyEventTrigger: {
        if (key === Qt.Key_Escape)
            newsWindow.hide();
    }

    Connections {
        target: Channel
        function onMessageNews(data) {
            if (!newsWindow._awaitingNews)
                return;
            newsWindow._awaitingNews = false;
            newsWindow.content = String(data);
            newsWindow._showPage();
        }
    }

    Rectangle {
        anchors.fill: parent
        color: newsWindow.theme.backgroundColor

        TitleBar {
            id: titleBar
            anchors.left: parent.left
            anchors.right: parent.right
            height: 34
            mainWindow: newsWindow
            title: newsWindow.title
        }

        WebView {
            id: webView
            anchors.top: titleBar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }
    }
}
