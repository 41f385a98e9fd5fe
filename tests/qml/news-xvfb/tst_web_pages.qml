import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import ZudTest 1.0
import "qrc:/zud/core"
import "qrc:/zud/core/data"
import "qrc:/zud/pages"
import "../shared/EventLoop.js" as EventLoop

// The web-page screens of the routes: the news page's and the stock-picking page's tabs,
// addresses, titles and route pushes; the feedback and profile pages; missing hosts.
TestCase {
    id: testCase
    name: "WebPages"
    when: windowShown

    Window {
        id: window
        width: 900
        height: 600
        visible: true
    }

    TestLogCapture { id: logCapture }

    // Stands in for the page navigator: records the routes pushed.
    QtObject {
        id: navigator
        property var pushes: []
        function push(url, parameters) { pushes.push([url, parameters]) }
    }

    Component { id: newsOf; News { } }
    Component { id: pickStockOf; PickStock { } }
    Component { id: feedbackOf; Feedback { } }
    Component { id: profileOf; Profile { } }
    Component { id: messagesOf; Messages { } }

    function init() {
        navigator.pushes = [];
        Channel.config = {
            "WEB/newsPageHost": "127.0.0.1:8088",
            "WEB/communityHost": "community.test",
            "WEB/searchHost": "search.test",
            "WEB/topicInvestHost": "topic.test",
            "WEB/feedbackAccount": "10001",
            "WEB/userCenterUrl": "https://user.test/center"
        };
        UserService.currentUserInfo = { UserName: "demo", ZudToken: "tok-123", UserTid: 77 };
        ApplicationContext.pageNavigator = navigator;
    }

    function cleanup() {
        Channel.config = {};
        UserService.currentUserInfo = null;
        ApplicationContext.pageNavigator = null;
    }

    function page(component, props) {
        return createTemporaryObject(component, window.contentItem, props || {});
    }

    function url(p) { return String(p.webEngineView.url) }

    function test_news_tabs_data() {
        return [
            { tag: "电报", type: 1, title: "资讯-电报", url: "http://127.0.0.1:8088/news/dianbao?from=ZVB" },
            { tag: "快讯", type: 2, title: "资讯-快讯", url: "http://127.0.0.1:8088/news/kuaixun?from=ZVB" },
            { tag: "公告精选", type: 3, title: "资讯-公告精选", url: "http://127.0.0.1:8088/news/ggjb?from=ZVB" },
            { tag: "社区", type: 4, title: "资讯-社区",
              url: "http://community.test/top?client=9&dataType=html&token=tok-123" }
        ];
    }
    function test_news_tabs(data) {
        var news = page(newsOf, { type: data.type });
        compare(news.objectName, "WebEngine");
        compare(news.webView.canGoBack, false);
        compare(news.title, data.title);
        tryVerify(function() { return news.webEngineView !== null });
        tryVerify(function() { return url(news) === data.url });
        compare(findChild(news, "newsTabBar").currentIndex, data.type - 1);
    }

    function test_news_tab_click_pushes_the_route() {
        var news = page(newsOf);
        var bar = findChild(news, "newsTabBar");
        tryVerify(function() { return bar !== null && bar.width > 0 });
        compare(bar.tabs.map(function(t) { return t.tabTitle }), ["电报", "快讯", "公告精选", "社区"]);
        bar.clickAt(1);
        compare(news.type, 2);
        compare(news.title, "资讯-快讯");
        compare(navigator.pushes, [["/zixun", { type: 2 }]]);
        tryVerify(function() { return url(news).indexOf("/news/kuaixun") > 0 });
        // A type through the route selects its tab.
        news.type = 3;
        compare(bar.currentIndex, 2);
    }

    function test_news_without_host_sends_nothing() {
        Channel.config = {};
        logCapture.start();
        var news = page(newsOf, { type: 1 });
        EventLoop.settle(testCase);
        var lines = logCapture.stop();
        verify(url(news).indexOf("http://") !== 0, url(news));
        verify(lines.join("\n").indexOf("http:///") < 0);
    }

    function test_pick_stock_tabs_data() {
        return [
            { tag: "灵检", type: 1, title: "选股-灵检",
              url: "http://search.test/platform/search_new?from=ZVB&userid=77&system=windows" },
            { tag: "择股匣", type: 2, title: "选股-择股匣", url: "http://topic.test/wfn" }
        ];
    }
    function test_pick_stock_tabs(data) {
        var pick = page(pickStockOf, { type: data.type });
        compare(pick.objectName, "WebEngine");
        compare(pick.title, data.title);
        compare(pick.webView.canGoBack, false);
        tryVerify(function() { return pick.webEngineView !== null && url(pick) === data.url });
    }

    function test_pick_stock_tab_click_pushes_the_route() {
        var pick = page(pickStockOf);
        var bar = findChild(pick, "pickStockTabBar");
        tryVerify(function() { return bar !== null });
        bar.clickAt(1);
        compare(navigator.pushes, [["/xuangu", { type: 2 }]]);
        compare(pick.title, "选股-择股匣");
    }

    function test_feedback_and_profile_load_on_activation() {
        var feedback = page(feedbackOf);
        compare(feedback.title, "反馈");
        compare(feedback.objectName, "WebEngine");
        feedback.afterActive();
        compare(String(feedback.webView.url),
                "http://community.test/user/otherHome/10001?client=9&dataType=html&token=tok-123");
        var profile = page(profileOf);
        compare(profile.title, "个人中心");
        profile.afterActive();
        compare(String(profile.webView.url), "https://user.test/center");
    }

    function test_tokens_never_reach_the_log() {
        Channel.config["WEB/communityHost"] = "";
        logCapture.start();
        var news = page(newsOf, { type: 4 });
        var feedback = page(feedbackOf);
        feedback.afterActive();
        Channel.config = { "WEB/communityHost": "community.test", "WEB/feedbackAccount": "10001" };
        news.type = 1;
        news.type = 4;
        feedback.afterActive();
        tryVerify(function() { return String(feedback.webView.url).indexOf("tok-123") > 0 }, 10000);
        EventLoop.settle(testCase);
        var lines = logCapture.stop();
        verify(String(feedback.webView.url).indexOf("tok-123") > 0);
        compare(lines.filter(function(l) { return l.indexOf("tok-123") >= 0 }), []);
    }

    function test_messages_lines() {
        var messages = page(messagesOf);
        compare(messages.title, "消息中心");
        compare(messages.lines.length, 10);
        compare(messages.lines[0], "当前版本号：1.3.0.0");
        compare(messages.lines[1], "1、你有一条新的消息未读!");
        compare(messages.lines[9], "9、你有一条新的消息未读!");
        compare(messages.objectName, "");
    }
}
