import QtQuick 2.7
import QtTest 1.1
import "qrc:/zud/core"
import "qrc:/zud/components"
import "../shared/EventLoop.js" as EventLoop

// The one news window outlives the news tab that made it: a later tab opens news in it.
TestCase {
    id: testCase
    name: "SharedNewsWindow"
    when: windowShown

    Component { id: newsOf; NewsComponent { } }

    function cleanupTestCase() {
        var win = ApplicationContext.commonNewsWindow;
        ApplicationContext.commonNewsWindow = null;
        if (win)
            win.destroy();
        EventLoop.settle(testCase);
    }

    function test_window_outlives_the_tab_that_made_it() {
        ApplicationContext.commonNewsWindow = null;
        var first = newsOf.createObject(testCase, { obj: "SZ000001" });
        first.showNews("about:blank", 2);
        var win = ApplicationContext.commonNewsWindow;
        verify(win !== null);
        first.destroy();
        EventLoop.settle(testCase);
        var second = createTemporaryObject(newsOf, testCase, { obj: "SZ399006" });
        win.hide();
        second.showNews({ title: "第二条", otime: "20261214093005", source: "", url: "" }, 1);
        compare(ApplicationContext.commonNewsWindow, win);
        compare(win.title, "第二条");
        compare(win.source, "岚湾资讯中心转载");
        verify(win.visible);
        win.hide();
    }
}
