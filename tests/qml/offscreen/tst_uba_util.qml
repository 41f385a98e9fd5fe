import QtQuick 2.7
import QtTest 1.1
import Zud.Data 1.0
import Zud.AppLauncher 1.0
import ZudTest 1.0
import "qrc:/zud/util"
import "../shared/HttpMarker.js" as HttpMarker

// Usage events against a loopback tracking server: the query items in order, the six headers in
// order, a route's own parameters as separate keys, nothing with an empty host and no effect of
// an unreachable one.
TestCase {
    id: testCase
    name: "UBAUtil"

    TestHttpServer { id: server }
    TestLogCapture { id: logCapture }

    readonly property string site: "http://" + AppLauncher.getApplicationWebSite()

    function init() {
        server.clear();
        Channel.config = { "WEB/analyticsHost": "127.0.0.1:" + server.port };
    }

    function cleanup() {
        Channel.config = {};
    }

    function received() {
        tryCompare(server.requests, "length", 1, 5000);
        return { target: server.requests[0], headers: server.headers[0] };
    }

    function encoded(text) {
        // What the HTTP layer makes of a value: UTF-8 escapes for what a URL cannot carry.
        return text.replace(/[^\x21-\x7e]/g, function(c) { return encodeURIComponent(c) });
    }

    function test_titles_and_tags() {
        compare(UBAUtil.title, "岚湾星桨版_Win");
        compare(UBAUtil.environment, "Windows NT 6.2; WOW64");
        var tags = [UBAUtil.ziXuanTag, UBAUtil.huSHenTag, UBAUtil.xuanGuTag, UBAUtil.ziXunTag,
                    UBAUtil.jiaoYiTag, UBAUtil.fanKuiTag, UBAUtil.guanYuTag, UBAUtil.ziXuanGuTag,
                    UBAUtil.zuiJinLiuLanTag, UBAUtil.huShenAGuTag, UBAUtil.reMenBanKuaiTag,
                    UBAUtil.shangZhengZhiShuTag, UBAUtil.shenZhengZhiShuTag, UBAUtil.jianPanBaoTag,
                    UBAUtil.urlTag, UBAUtil.duanXianJingLingTag];
        compare(tags, [27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 42, 43]);
    }

    function test_event_query_data() {
        return [
            { tag: "with an action", action: "600000", name: "岚湾星桨版_Win_600000" },
            { tag: "without an action", action: undefined, name: "岚湾星桨版_Win" },
            { tag: "empty action", action: "", name: "岚湾星桨版_Win" },
            { tag: "missing stock", action: "不存在的股票", name: "岚湾星桨版_Win_不存在的股票" }
        ];
    }

    function test_event_query(data) {
        UBAUtil.sendUserBehavior(UBAUtil.jianPanBaoTag, data.action);
        var request = received();
        compare(request.target, encoded("/piwik/piwik.php?action_name=" + data.name
                                        + "&idsite=40&rec=1&url=" + site
                                        + "&_idn=0&_refts=0&send_image=0"));
    }

    function test_headers_in_order() {
        UBAUtil.sendUserBehavior(UBAUtil.ziXuanTag);
        var headers = received().headers.filter(function(line) {
            return line.indexOf("Host:") !== 0;
        });
        compare(headers, [
            "Accept-Language: zh-CN,zh;q=0.8,en;q=0.6",
            "Accept-Encoding: gzip,deflate,sdch",
            "Referer: " + site + "/",
            "User-Agent: Mozilla/5.0 (Windows NT 6.2; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/50.0.2661.102 Safari/537.36",
            "Content-type: application/x-www-form-urlencoded",
            "Connection: close"
        ]);
    }

    function test_route_parameters_become_keys() {
        UBAUtil.sendUserBehaviorUrl("/liebiao/xiangxi?obj=SH600000&chart=kline");
        var target = received().target;
        compare(target, encoded("/piwik/piwik.php?action_name=岚湾星桨版_Win&idsite=42&rec=1&url="
                                + site + "//liebiao/xiangxi?obj=SH600000&chart=kline"
                                + "&_idn=0&_refts=0&send_image=0"));
        var keys = target.split("?").slice(1).join("?").split("&").map(function(pair) {
            return pair.split("=")[0];
        });
        compare(keys, ["action_name", "idsite", "rec", "url", "chart", "_idn", "_refts",
                       "send_image"]);
    }

    function test_nothing_without_a_host() {
        Channel.config = {};
        logCapture.start();
        UBAUtil.sendUserBehavior(UBAUtil.ziXuanTag);
        UBAUtil.sendUserBehaviorUrl("/zixun");
        Channel.config = { "WEB/analyticsHost": "127.0.0.1:" + server.port };
        HttpMarker.sendUsageEvent(testCase, UBAUtil, server);
        compare(HttpMarker.without(server.requests).length, 0);
        var lines = logCapture.stop().filter(function(line) {
            return line.indexOf("analytics host") >= 0;
        });
        verify(lines.length <= 1, "at most one warning: " + lines);
    }

    function test_unreachable_host_changes_nothing() {
        Channel.config = { "WEB/analyticsHost": "127.0.0.1:1" };
        logCapture.start();
        UBAUtil.sendUserBehavior(UBAUtil.jiaoYiTag);
        // The refused event went out ahead of the marker to the test server.
        Channel.config = { "WEB/analyticsHost": "127.0.0.1:" + server.port };
        HttpMarker.sendUsageEvent(testCase, UBAUtil, server);
        compare(logCapture.stop(), []);
        server.clear();
        UBAUtil.sendUserBehavior(UBAUtil.jiaoYiTag);
        verify(received().target.indexOf("idsite=31") > 0, "later events still go");
    }
}
