import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import Zud.FileSetting 1.0
import ZudTest 1.0
import "qrc:/zud/components"
import "qrc:/zud/util"
import "../fixtures"
import "../../shared/HttpMarker.js" as HttpMarker

// The alert panel over a temporary program folder: the settings file is config/dxspirit.txt in
// it. Times are exchange time (TZ=Asia/Shanghai).
TestCase {
    id: test
    name: "DxSpirit"
    when: windowShown

    readonly property int t0: 1772416800
    readonly property string defaults: "HJFS,KSFT,GTTS,JSXD,DBMR,DBMC,FZTB,FDTB,DKZT,DKDT"

    QuoteFixture { id: fixture }
    TestLogCapture { id: log }
    TestHttpServer { id: analytics }
    FileSetting { id: file; source: "./config/dxspirit.txt" }

    Window {
        id: stage
        width: 300
        height: 600
        visible: true
    }

    Component {
        id: panelComponent
        DxSpiritListView { width: 260; height: 22 + 26 * 10 }
    }

    function init() {
        fixture.reset(false);
        fixture.prime({ SH600000: { ZhongWenJianCheng: "浦发银行", LeiXing: 1 },
                        SZ000001: { ZhongWenJianCheng: "平安银行", LeiXing: 1 } });
        file.write("");
    }

    function cleanup() {
        Channel.config = {};
    }

    function table(checkedCodes, count) {
        var names = ["火箭发射", "快速反弹", "高台跳水", "加速下跌", "大笔买入", "大笔卖出", "封涨停板",
                     "封跌停板", "打开涨停", "打开跌停", "有大卖盘", "有大买盘", "拉升指数", "打压指数",
                     "机构买单", "机构卖单", "分单买单", "分单卖单", "买入撤单", "卖出撤单", "买入新单",
                     "卖出新单"];
        var codes = ["HJFS", "KSFT", "GTTS", "JSXD", "DBMR", "DBMC", "FZTB", "FDTB", "DKZT", "DKDT",
                     "YDMCP", "YDMRP", "LSZS", "DYZS", "JGMRGD", "JGMCGD", "FDMRGD", "FDMCGD",
                     "MRCD", "MCCD", "MRXD", "MCXD"];
        var list = [];
        for (var i = 0; i < (count || 22); ++i)
            list.push({ type: codes[i], name: names[i], checked: checkedCodes.indexOf(codes[i]) >= 0,
                        defaultState: i < 10 });
        return list;
    }

    function create() {
        return createTemporaryObject(panelComponent, stage.contentItem);
    }

    function live() {
        return fixture.last("/dxspirit", { start: -100 });
    }

    function alerts(count, from, code) {
        var list = [];
        for (var i = 0; i < count; ++i)
            list.push({ ShiJian: t0 + (from || 0) + i, Obj: i % 2 ? "SH600000" : "SZ000001",
                        TongZhi: code || "HJFS", ShuJu: i });
        return list;
    }

    function test_defaults_without_a_settings_file() {
        var panel = create();
        compare(panel.requestTongZhiList, defaults);
        var request = live();
        compare(request.notice, defaults);
        compare(request.gql, "block=股票/市场分类/全部A股");
        compare(request.sub, "1");
        verify(panel.feed.visible);
    }

    function test_settings_file_accept_and_reject_data() {
        return [
            { tag: "22 entries", text: JSON.stringify(table(["GTTS", "MCXD"])),
              expected: "GTTS,MCXD" },
            { tag: "21 entries", text: JSON.stringify(table(["GTTS"], 21)), expected: defaults },
            { tag: "not json", text: "[{\"type\":", expected: defaults },
            { tag: "an object", text: "{\"length\":22}", expected: defaults },
            { tag: "empty", text: "", expected: defaults }
        ];
    }

    function test_settings_file_accept_and_reject(data) {
        file.write(data.text);
        var panel = create();
        compare(panel.requestTongZhiList, data.expected);
        compare(live().notice, data.expected);
    }

    function test_dialog_buttons_and_confirm() {
        var panel = create();
        panel.openSettings();
        verify(panel.settingDialog.visible);
        compare(panel.settingDialog.title, "短线精灵预警设置");
        panel.setAll(false);
        compare(panel.tongZhiArray.filter(function(e) { return e.checked }).length, 0);
        panel.setAll(true);
        compare(panel.tongZhiArray.filter(function(e) { return e.checked }).length, 22);
        panel.setAll(undefined);
        compare(panel.tongZhiArray.filter(function(e) { return e.checked }).length, 10);
        panel.toggle(0);
        panel.toggle(21);
        var first = live();
        panel.confirm();
        verify(!panel.settingDialog.visible);
        var expected = "KSFT,GTTS,JSXD,DBMR,DBMC,FZTB,FDTB,DKZT,DKDT,MCXD";
        compare(panel.requestTongZhiList, expected);
        compare(live().notice, expected, "re-subscribed with the new choice");
        verify(fixture.cancelled().indexOf(String(first.qid)) >= 0);
        var stored = file.read();
        compare(stored.indexOf(" "), -1, "compact");
        compare(stored.indexOf('[{"type":"HJFS","name":"火箭发射","checked":false,"defaultState":true},'),
                0, "keys in order");
        compare(JSON.parse(stored).length, 22);
        compare(JSON.parse(stored)[21], { type: "MCXD", name: "卖出新单", checked: true,
                                         defaultState: false });
    }

    function test_confirm_writes_even_unchanged_and_cancel_restores() {
        var panel = create();
        panel.openSettings();
        panel.confirm();
        compare(JSON.parse(file.read()).length, 22, "written though nothing changed");
        panel.openSettings();
        panel.setAll(true);
        panel.cancelChoice();
        compare(panel.tongZhiArray.filter(function(e) { return e.checked }).length, 10,
                "the file's state");
        file.write("junk");
        panel.openSettings();
        panel.setAll(false);
        panel.cancelChoice();
        compare(panel.tongZhiArray.filter(function(e) { return e.checked }).length, 10,
                "the built-in table's without a valid file");
    }

    function test_nothing_checked_asks_nothing_and_rechecking_shows() {
        var panel = create();
        panel.setAll(false);
        panel.confirm();
        compare(panel.requestTongZhiList, "");
        var count = fixture.requests("/dxspirit").length;
        var last = live();
        verify(fixture.cancelled().indexOf(String(last.qid)) >= 0, "the feed stops");
        panel.openSettings();
        panel.toggle(2);
        panel.confirm();
        compare(fixture.requests("/dxspirit").length, count + 1);
        compare(live().notice, "GTTS");
    }

    function test_failed_write_is_logged_and_the_choice_holds() {
        var panel = create();
        // A file the program may not write.
        panel.settingFile.source = "../outside/dxspirit.txt";
        panel.toggle(0);
        log.start();
        panel.confirm();
        var lines = log.stop();
        verify(lines.some(function(l) { return l.indexOf("not saved") >= 0 }), "logged");
        compare(panel.requestTongZhiList.split(",")[0], "KSFT", "the choice holds for the run");
    }

    function test_cap_while_following_and_growth_when_scrolled_up() {
        var panel = create();
        var request = live();
        fixture.reply(request, alerts(100));
        compare(panel.feed.tickData.length, 100);
        fixture.reply(request, alerts(5, 200), 2);
        compare(panel.feed.tickData.length, 100, "never more than 100 while following");
        compare(panel.feed.tickData[99].ShiJian, t0 + 204);
        panel.feed.flickable.contentY = 1000;
        verify(!panel.feed.following);
        fixture.reply(request, alerts(5, 300), 3);
        compare(panel.feed.tickData.length, 105, "keeps growing after scrolling up");
    }

    // The rows in view, "time obj" each, top to bottom.
    function rowsInView(feed) {
        var shown = [];
        for (var i = 0; i < feed.showCount; ++i) {
            var item = findChild(feed, "alertRow" + i);
            if (item && item.row)
                shown.push(item.row.time + " " + item.row.obj);
        }
        return shown;
    }

    // Following the newest, the view is at the bottom and its rows are the newest alerts held.
    function verifyNewestInView(feed, message) {
        var flick = feed.flickable;
        compare(flick.contentY, Math.max(0, flick.contentHeight - flick.height),
                message + ": at the bottom");
        var held = feed.tickData;
        var newest = held.slice(Math.max(0, held.length - feed.showCount));
        compare(rowsInView(feed), newest.map(function(alert) {
            return alert.ShiJian + " " + alert.Obj;
        }), message);
    }

    function test_newest_alerts_in_view_data() {
        return [
            { tag: "first answer", height: 22 + 26 * 10, held: 100, hide: false },
            { tag: "fewer alerts than rows", height: 22 + 26 * 10, held: 6, hide: false },
            { tag: "shown again", height: 22 + 26 * 10, held: 100, hide: true },
            // A height that is no multiple of the row height leaves part of a row below.
            { tag: "a low feed shown again", height: 22 + 26 * 4 + 13, held: 100, hide: true }
        ];
    }

    // The first answer after the feed is shown puts the newest alerts in view at once, not only
    // once the next answer comes; so does a pushed one.
    function test_newest_alerts_in_view(data) {
        var panel = create();
        panel.height = data.height;
        var feed = panel.feed;
        tryCompare(feed, "showCount", Math.floor((data.height - 22) / 26));
        fixture.reply(live(), alerts(data.held, 1000));
        if (data.hide) {
            panel.visible = false;
            panel.visible = true;
            fixture.reply(live(), alerts(data.held, 5000));
        }
        verifyNewestInView(feed, "the first answer");
        fixture.reply(live(), alerts(3, 9000), 2);
        verifyNewestInView(feed, "a pushed answer");
    }

    // Scrolled up, the rows stay those at the view's position while pushed alerts grow the list.
    function test_scrolled_up_rows_follow_the_position() {
        var panel = create();
        var feed = panel.feed;
        tryCompare(feed, "showCount", 10);
        var request = live();
        fixture.reply(request, alerts(100, 1000));
        feed.flickable.contentY = 26 * 40;
        verify(!feed.following);
        fixture.reply(request, alerts(30, 5000), 2);
        compare(feed.tickData.length, 130);
        compare(feed.flickable.contentY, 26 * 40, "the view stays");
        compare(rowsInView(feed)[0], feed.tickData[40].ShiJian + " " + feed.tickData[40].Obj,
                "the alert at the view's position on top");
    }

    function test_older_pages_and_their_stop() {
        var panel = create();
        var request = live();
        tryCompare(panel.feed, "showCount", 10);
        fixture.reply(request, alerts(100, 1000));
        panel.feed.flickable.contentY = 26 * 5;
        var older = fixture.last("/dxspirit", { count: 100 });
        verify(older, "older alerts asked near the top");
        compare(older.start, "-200");
        compare(older.notice, defaults);
        compare(older.sub, undefined);
        panel.feed.flickable.contentY = 26 * 4;
        compare(fixture.requests("/dxspirit", { count: 100 }).length, 1, "one at a time");
        var firstShown = panel.feed.tickData[panel.feed.showStartIndex].ShiJian;
        fixture.reply(older, alerts(100, 0));
        compare(panel.feed.tickData.length, 200);
        compare(panel.feed.tickData[0].ShiJian, t0);
        compare(panel.feed.tickData[panel.feed.showStartIndex].ShiJian, firstShown,
                "the same alerts stay in view");
        verify(panel.feed.hasMoreData);
        panel.feed.flickable.contentY = 0;
        var next = fixture.last("/dxspirit", { count: 100 });
        compare(next.start, "-300");
        fixture.reply(next, alerts(30, -500));
        verify(!panel.feed.hasMoreData, "a short page ends the loading");
        compare(panel.feed.tickData.length, 230);
        panel.feed.flickable.contentY = 1;
        panel.feed.flickable.contentY = 0;
        compare(fixture.requests("/dxspirit", { count: 100 }).length, 2);
    }

    function test_hide_show_restarts_and_drops_late_older_pages() {
        var panel = create();
        tryCompare(panel.feed, "showCount", 10);
        fixture.reply(live(), alerts(100, 1000));
        panel.feed.flickable.contentY = 26 * 5;
        var older = fixture.last("/dxspirit", { count: 100 });
        panel.visible = false;
        compare(panel.feed.tickData.length, 0, "hiding empties the feed");
        panel.visible = true;
        var restarted = live();
        fixture.reply(older, alerts(100, 0));
        compare(panel.feed.tickData.length, 0, "an older page after the emptying is dropped");
        fixture.reply(restarted, alerts(100, 2000));
        compare(panel.feed.tickData.length, 100);
        verify(panel.feed.hasMoreData, "showing again resumes older pages");
    }

    // Showing the panel again subscribes once: nothing sent is cancelled at once and sent again.
    function test_showing_again_subscribes_once() {
        var panel = create();
        tryCompare(panel.feed, "showCount", 10);
        fixture.reply(live(), alerts(5, 1000));
        panel.visible = false;
        var lives = fixture.requests("/dxspirit", { start: -100 }).length;
        var cancels = fixture.cancelled().length;
        panel.visible = true;
        compare(fixture.requests("/dxspirit", { start: -100 }).length, lives + 1, "one subscription");
        compare(fixture.cancelled().length, cancels, "none cancelled");
        fixture.reply(live(), alerts(3, 2000));
        compare(panel.feed.tickData.length, 3);
    }

    function test_each_showing_sends_the_alert_feed_usage_event() {
        Channel.config = { "WEB/analyticsHost": "127.0.0.1:" + analytics.port };
        var panel = create();
        HttpMarker.sendUsageEvent(test, UBAUtil, analytics);
        analytics.clear();
        panel.visible = false;
        HttpMarker.sendUsageEvent(test, UBAUtil, analytics);
        compare(HttpMarker.without(analytics.requests).length, 0, "hiding sends nothing");
        analytics.clear();
        for (var shown = 1; shown <= 2; ++shown) {
            panel.visible = true;
            tryCompare(analytics.requests, "length", shown, 5000);
            panel.visible = false;
        }
        HttpMarker.sendUsageEvent(test, UBAUtil, analytics);
        var events = HttpMarker.without(analytics.requests);
        compare(events.length, 2, "one event per showing");
        events.forEach(function(target) {
            verify(target.indexOf("&idsite=43&") > 0, "tagged 43: " + target);
        });
    }

    function test_rows_names_colours_and_double_click() {
        var panel = create();
        fixture.reply(live(), [
            { ShiJian: t0 + 5, Obj: "SH600000", TongZhi: "GTTS", ShuJu: 1 },
            { ShiJian: t0 + 65, Obj: "SZ000001", TongZhi: "JGMRGD", ShuJu: 2 },
            { ShiJian: t0 + 70, Obj: "SZ000001", TongZhi: "ZZZZ", ShuJu: 3 }]);
        tryVerify(function() { return findChild(panel.feed, "alertRow2") !== null });
        var row0 = findChild(panel.feed, "alertRow0");
        tryCompare(row0, "nameText", "浦发银行");
        compare(row0.timeText, "10:00:05");
        compare(row0.alertText, "高台跳水");
        compare(String(row0.textColor), "#1ca049");
        var row1 = findChild(panel.feed, "alertRow1");
        compare(row1.alertText, "机构买单");
        compare(String(row1.textColor), "#dc5fdc");
        var row2 = findChild(panel.feed, "alertRow2");
        compare(row2.alertText, "ZZZZ", "an unknown code shows as its code");
        compare(String(row2.textColor), "#9aa4ad");
        mouseClick(row1);
        compare(String(row1.background), "#ecf2ff");
        mouseDoubleClickSequence(row1);
        compare(fixture.pushes[fixture.pushes.length - 1].url,
                "/liebiao/xiangxi?chart=min&obj=SZ000001");
    }
}
