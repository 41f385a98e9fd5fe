pragma Singleton
import QtQuick 2.0
import Zud.Data 1.0
import Zud.AppLauncher 1.0
import "./"
import "../../js/Util.js" as Util

// The account service: logs the user in and out over HTTP on the gateway host, hands the user
// token to the data channel and watches for a login of the same account elsewhere.
QtObject {
    id: userService

    property var currentUserInfo: null
    property var userName: currentUserInfo ? currentUserInfo.UserName : null
    property var zudToken: currentUserInfo ? currentUserInfo.ZudToken : null
    property var extra: currentUserInfo ? currentUserInfo.Extra : null
    property string userId: currentUserInfo && currentUserInfo.UserTid !== undefined
                            && currentUserInfo.UserTid !== null
                            ? String(currentUserInfo.UserTid) : ""
    property bool isLevel2: hasLevel2(extra)
    property string zuzavuAddress: "http://" + Channel.getHost()
    // A login that gets no answer within this time fails like an HTTP failure.
    property int loginTimeout: 15000

    readonly property string serviceUrl: "/usr/crm"
    readonly property string loginFailure: "登录服务器失败"
    readonly property string serverFailure: "服务器异常"

    function getUrl(url, params) {
        return url + "?" + Util.param(params);
    }

    // Both low bits of PZ9 (a number or a decimal text) grant the Level-2 right.
    function hasLevel2(rights) {
        if (!rights || typeof rights !== "object")
            return false;
        var pz9 = rights.PZ9;
        var value = NaN;
        if (typeof pz9 === "number")
            value = pz9;
        else if (typeof pz9 === "string" && /^\s*[-+]?\d+(\.\d*)?\s*$/.test(pz9))
            value = parseFloat(pz9);
        if (!isFinite(value))
            return false;
        return (Math.trunc(value) & 3) === 3;
    }

    function parseJsonObject(text) {
        if (text !== null && typeof text === "object")
            return text;
        try {
            var parsed = JSON.parse(text);
            return parsed !== null && typeof parsed === "object" ? parsed : null;
        } catch (e) {
            return null;
        }
    }

    function isZero(value) {
        return value === 0 || value === "0";
    }

    // The outcome of a login answer body: the login row, or an Error to show to the user.
    function loginResult(body) {
        var answer = parseJsonObject(body);
        if (!answer)
            return new Error(serverFailure);
        if (!isZero(answer.Err)) {
            var desc = answer.Data && answer.Data.desc;
            return new Error(desc ? String(desc) : serverFailure);
        }
        var rows = answer.Data && answer.Data.RepDataUserLogin;
        var row = Array.isArray(rows) ? rows[0] : undefined;
        if (!row || typeof row !== "object")
            return new Error(serverFailure);
        if (!isZero(row.Result))
            return new Error(row.Msg === undefined || row.Msg === null ? "" : String(row.Msg));
        row.Extra = parseJsonObject(row.Extra) || {};
        return row;
    }

    function login(name, password, isMd5, callback) {
        var params = {
            cmd: "login",
            uname: name,
            upass: isMd5 ? password : Qt.md5(password),
            computerid: String(Channel.getMachineId()),
            genyoxtoken: "true",
            token: Channel.getToken(),
            productid: AppLauncher.getProductId(),
            productversion: AppLauncher.getApplicationVersion()
        };
        // The query holds the account name, the password digest and the tokens: never logged.
        console.debug("login url", zuzavuAddress + serviceUrl);

        var finished = false;
        var finish = function(result) {
            if (finished)
                return;
            finished = true;
            if (!(result instanceof Error)) {
                currentUserInfo = result;
                DataChannel.zudToken = result.ZudToken;
            }
            if (typeof callback === "function")
                callback(result);
        };
        var request = Util.ajaxGet(zuzavuAddress + getUrl(serviceUrl, params), function(body) {
            timer.stop();
            timer.destroy();
            finish(body instanceof Error ? new Error(loginFailure) : loginResult(body));
        });
        var timer = DataChannel.setTimeout(function() {
            request.cancel = true;
            request.abort();
            finish(new Error(loginFailure));
        }, loginTimeout);
    }

    function logout(callback) {
        if (!currentUserInfo)
            return;
        var params = { cmd: "logout", yoxtoken: zudToken, token: Channel.getToken() };
        console.debug("logout url", zuzavuAddress + serviceUrl);
        Util.ajaxGet(zuzavuAddress + getUrl(serviceUrl, params));
        DataChannel.closeChannel();
        currentUserInfo = null;
        if (typeof callback === "function")
            callback();
    }

    // True when a kick-off answer says the account has logged in on another terminal.
    function isKickoff(messages) {
        if (!Array.isArray(messages) || messages.length === 0 || !messages[0])
            return false;
        var content = parseJsonObject(messages[0].ShuJu);
        return content !== null && content.result === 1;
    }

    function subscribeKickoff(callback) {
        DataChannel.subscribe("/sysmsg/iskickoff", undefined, function(result) {
            if (result instanceof Error || !isKickoff(result))
                return;
            DataChannel.closeChannel();
            currentUserInfo = null;
            if (typeof callback === "function")
                callback();
        });
    }
}
