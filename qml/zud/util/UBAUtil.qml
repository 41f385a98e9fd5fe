pragma Singleton
import QtQuick 2.0
import Zud.Data 1.0
import Zud.AppLauncher 1.0
import Zud.AnalyticsSender 1.0

// Reports user actions to the web-analytics tracking server, one GET per event; answers are not
// read. The server is the WEB/analyticsHost setting: without it nothing is sent.
QtObject {
    id: uba

    readonly property string title: Qt.platform.os === "osx" ? "岚湾星桨版_Mac" : "岚湾星桨版_Win"
    readonly property string environment: Qt.platform.os === "osx"
                                          ? "Macintosh; Intel Mac OS X 10_10"
                                          : "Windows NT 6.2; WOW64"

    readonly property int ziXuanTag: 27
    readonly property int huSHenTag: 28
    readonly property int xuanGuTag: 29
    readonly property int ziXunTag: 30
    readonly property int jiaoYiTag: 31
    readonly property int fanKuiTag: 32
    readonly property int guanYuTag: 33
    readonly property int ziXuanGuTag: 34
    readonly property int zuiJinLiuLanTag: 35
    readonly property int huShenAGuTag: 36
    readonly property int reMenBanKuaiTag: 37
    readonly property int shangZhengZhiShuTag: 38
    readonly property int shenZhengZhiShuTag: 39
    readonly property int jianPanBaoTag: 40
    readonly property int urlTag: 42
    readonly property int duanXianJingLingTag: 43

    property bool _warnedNoHost: false
    // The settings do not change while the program runs: read once, not at every event.
    readonly property string _host: Channel.getConfigValue("WEB", "analyticsHost") || ""
    property AnalyticsSender _sender: AnalyticsSender {}

    function sendUserBehavior(behaviorTag, action) {
        var name = action === undefined || action === null || action === ""
                ? title : title + "_" + action;
        _send(name, behaviorTag, "");
    }

    function sendUserBehaviorUrl(behaviorUrl) {
        _send(title, urlTag, "/" + behaviorUrl);
    }

    function _siteAddress() {
        return "http://" + AppLauncher.getApplicationWebSite();
    }

    // pageTail follows the product site address in the url item.
    function _send(actionName, tag, pageTail) {
        var host = _host;
        if (!host) {
            if (!_warnedNoHost) {
                _warnedNoHost = true;
                console.warn("UBAUtil: no analytics host is set (WEB/analyticsHost); usage events are not sent");
            }
            return;
        }
        var site = _siteAddress();
        // Values go as they are: the route's own "&" pairs become keys of the query.
        var url = "http://" + host + "/piwik/piwik.php?action_name=" + actionName
                + "&idsite=" + tag + "&rec=1&url=" + site + pageTail
                + "&_idn=0&_refts=0&send_image=0";
        _sender.send(url, [
            ["Accept-Language", "zh-CN,zh;q=0.8,en;q=0.6"],
            ["Accept-Encoding", "gzip,deflate,sdch"],
            ["Referer", site + "/"],
            ["User-Agent", "Mozilla/5.0 (" + environment
             + ") AppleWebKit/537.36 (KHTML, like Gecko) Chrome/50.0.2661.102 Safari/537.36"],
            ["Content-type", "application/x-www-form-urlencoded"],
            ["Connection", "close"]
        ]);
    }
}
