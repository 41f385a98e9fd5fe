pragma Singleton
import QtQuick 2.0
import Zud.Data 1.0

// The hosts of the web pages and feeds that the screens show, keys of group WEB of zuzavu.ini.
// An empty host builds no address: the screen asks for nothing and one warning names the key.
QtObject {
    readonly property string mobileNews: "mobileNewsHost"
    readonly property string newsPage: "newsPageHost"
    readonly property string community: "communityHost"
    readonly property string fundamentals: "f10Host"
    readonly property string announcementFiles: "announcementHost"
    readonly property string search: "searchHost"
    readonly property string topicInvesting: "topicInvestHost"
    readonly property string webPage: "webHost"
    readonly property string feedbackAccount: "feedbackAccount"
    readonly property string userCentre: "userCenterUrl"

    // Keys already warned about, so that a missing host is reported once.
    property var _warned: ({})

    // The value of the key, empty when absent.
    function value(key) {
        return String(Channel.getConfigValue("WEB", key) || "");
    }

    // "http://" + the host of the key + rest, or "" (with one warning) when the host is empty.
    function address(key, rest) {
        var host = value(key);
        if (host === "") {
            if (!_warned[key]) {
                _warned[key] = true;
                console.warn("WebHosts: no host is set (WEB/" + key
                             + "); its pages are not loaded");
            }
            return "";
        }
        return "http://" + host + (rest === undefined ? "" : rest);
    }
}
