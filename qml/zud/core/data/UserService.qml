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

    // The account of the current login (the name and the password digest), kept in memory for
    // one login again when the gateway no longer knows the session; never logged.
    property var _account: null
    // A login again was made for the current loss; cleared once data flows again.
    property bool _loggedInAgain: false
    // Counts the users forgotten: an answer to a login again that outlived its user is dropped.
    property int _forgotten: 0
    // The gateway refused the session and it is not back yet.
    property bool _lost: false
    // The kick-off watch is answered for the current user token: a refusal needs a fresh check
    // of its own; otherwise the watch's own answer, pending or to come, tells.
    property bool _watchLive: false
    // Called when the account is found logged in on another terminal.
    property var _kickoffCallback: null

    // The gateway refused the session and a login again did not bring it back: the channel is
    // stopped and the user forgotten, as after a kick-off.
    signal sessionEnded(string message)

    readonly property string sessionEndedMessage: "登录已失效，请重新登录"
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

    // A login again passes the session it belongs to (`forgotten`): its answer is not taken once
    // the user has logged out or was kicked off meanwhile.
    function login(name, password, isMd5, callback, forgotten) {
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
            if (!(result instanceof Error) && (forgotten === undefined || forgotten === _forgotten)) {
                currentUserInfo = result;
                DataChannel.zudToken = result.ZudToken;
                _account = { name: name, digest: params.upass };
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
        forgetUser();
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

    // The watch passes a hold of the requests: a refused session is told from a kick-off by
    // its answer, so that a login again never logs out the terminal that took the account over.
    function subscribeKickoff(callback) {
        _kickoffCallback = callback;
        _watchLive = false;
        DataChannel.subscribe("/sysmsg/iskickoff", undefined, function(result) {
            _kickoffAnswer(result, callback);
        }, undefined, true);
    }

    function _kickoffAnswer(result, callback) {
        if (result instanceof Error) {
            _watchLive = false;
            // Refused, and no kick-off notice: the gateway does not know the session.
            if (result.sessionRefused === true && _lost)
                recoverSession();
            return;
        }
        if (isKickoff(result)) {
            DataChannel.closeChannel();
            forgetUser();
            if (typeof callback === "function")
                callback();
            return;
        }
        _watchLive = true;
        if (_lost)
            recoverSession();
    }

    // A refusal while the watch is live, or after a login again, asks once more whether it was
    // a kick-off; otherwise the watch's answer, pending or to come, tells.
    function _onSessionLost() {
        _lost = true;
        if (!_watchLive && !_loggedInAgain)
            return;
        _watchLive = false;
        var callback = _kickoffCallback;
        DataChannel.query("/sysmsg/iskickoff", undefined, function(result) {
            _kickoffAnswer(result, callback);
        }, undefined, true);
    }

    function forgetUser() {
        currentUserInfo = null;
        _account = null;
        _loggedInAgain = false;
        _lost = false;
        _watchLive = false;
        ++_forgotten;
    }

    // The gateway refused the session and it was no kick-off (the gateway restarted, or ended
    // the login on its side): log in again once with the same account, as the login does; the
    // held requests then go out with the new user token. A second refusal before data flows
    // again, or a failed login, ends the session.
    function recoverSession() {
        if (!currentUserInfo || !_account || !_lost)
            return;
        if (_loggedInAgain) {
            console.warn("UserService: the gateway refused the session again after a login again");
            endSession();
            return;
        }
        _loggedInAgain = true;
        console.info("UserService: the gateway refused the session; logging in again");
        var account = _account;
        var forgotten = _forgotten;
        login(account.name, account.digest, true, function(result) {
            // Logged out, kicked off or ended meanwhile.
            if (forgotten !== _forgotten)
                return;
            if (result instanceof Error) {
                console.warn("UserService: the login again failed:", result.message);
                endSession();
                return;
            }
            console.info("UserService: logged in again; sending the held requests");
            DataChannel.resumeSession();
        }, forgotten);
    }

    function endSession() {
        DataChannel.closeChannel();
        forgetUser();
        sessionEnded(sessionEndedMessage);
    }

    property Connections _sessionEvents: Connections {
        target: DataChannel
        function onSessionLost() { userService._onSessionLost() }
        function onSessionRestored() {
            userService._lost = false;
            userService._loggedInAgain = false;
        }
    }
}
