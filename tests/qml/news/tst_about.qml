import QtQuick 2.7
import QtTest 1.1
import Zud.Data 1.0
import Zud.AppLauncher 1.0
import ZudTest 1.0
import "qrc:/zud/core"
import "qrc:/zud/core/data"
import "qrc:/zud/pages"

// The about dialog: its rows, the guest user, the five logo clicks that show the diagnostics
// panel, the sixth that hides it, and the usage event of each showing.
TestCase {
    id: testCase
    name: "About"
    when: windowShown

    TestHttpServer { id: server }

    Component { id: aboutOf; About {} }

    function init() {
        server.clear();
        Channel.config = { "WEB/analyticsHost": "127.0.0.1:" + server.port,
                           "WEB/webHost": "web.test" };
    }

    function cleanup() {
        Channel.config = {};
        UserService.currentUserInfo = null;
    }

    function child(about, name) { return findChild(about.contentItem, name) }

    // The usage events of a test's showings reach the server before the next test clears it,
    // so that a late one is not counted there.
    function eventsArrived(count) {
        tryVerify(function() { return server.requests.length === count }, 20000,
                  "usage events: " + server.requests.length + " of " + count);
    }

    function rowsShown(about) {
        return ["copyrightRow", "webSiteRow", "userRow"].map(function(n) {
            return child(about, n).visible });
    }

    function test_rows_and_guest() {
        var about = createTemporaryObject(aboutOf, null);
        about.show();
        compare(about.title, "关于岚湾星桨版");
        compare(about.width, 400);
        compare(about.height, 260);
        compare(child(about, "userRow").text, "用户ID：游客");
        compare(child(about, "copyrightRow").text, "版权所有 测试");
        verify(child(about, "webSiteRow").text.indexOf("网址：") === 0);
        verify(child(about, "webSiteRow").text.indexOf("http://www.example.invalid") > 0);
        compare(rowsShown(about), [true, true, true]);
        verify(!child(about, "diagnostics").visible);
        // The usage event of the showing.
        tryVerify(function() { return server.requests.length === 1 }, 20000);
        verify(server.requests[0].indexOf("idsite=33") > 0);
    }

    function test_five_clicks_show_diagnostics_sixth_hides() {
        UserService.currentUserInfo = { UserName: "demo", ZudToken: "t", UserTid: 77 };
        var about = createTemporaryObject(aboutOf, null);
        about.show();
        compare(child(about, "userRow").text, "用户ID：demo");
        var logo = child(about, "logo");
        waitForRendering(about.contentItem);
        for (var i = 0; i < 4; ++i) {
            mouseClick(logo);
            compare(rowsShown(about), [true, true, true]);
        }
        mouseClick(logo);
        compare(rowsShown(about), [false, false, false]);
        verify(child(about, "diagnostics").visible);
        compare(child(about, "diagnostics").text.split("\n"),
                ["用户：demo", "id：77", "host：127.0.0.1:1", "机器码：123456789012",
                 "webhost：web.test"]);
        waitForRendering(about.contentItem);
        mouseClick(logo);
        compare(rowsShown(about), [true, true, true]);
        verify(!child(about, "diagnostics").visible);
        // The count started again at the sixth click: four more show the panel again.
        waitForRendering(about.contentItem);
        for (var j = 0; j < 4; ++j)
            mouseClick(logo);
        verify(child(about, "diagnostics").visible);
        eventsArrived(1);
    }

    function test_new_dialog_starts_with_normal_rows() {
        var first = createTemporaryObject(aboutOf, null);
        first.show();
        for (var i = 0; i < 5; ++i)
            mouseClick(child(first, "logo"));
        first.close();
        var second = createTemporaryObject(aboutOf, null);
        second.show();
        compare(rowsShown(second), [true, true, true]);
        compare(second.logoClicks, 0);
        eventsArrived(2);
    }
}
