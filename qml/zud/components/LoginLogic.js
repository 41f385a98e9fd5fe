.pragma library

// The login window's rules as plain functions: input validation, the saved-account list and the
// outside-account sign-in addresses.

var maxSavedAccounts = 5;

// The message of the first rule the user name breaks, or "" when it is valid.
function userNameError(text) {
    var name = String(text).trim();
    if (name.length === 0)
        return "用户名不能为空";
    if (name.length > 50)
        return "用户名长度不能超过50个字符";
    if (!/^[A-Za-z0-9\u4e00-\u9fa5.\-_&@]+$/.test(name))
        return "用户名必须由英文,数字,点,减号,汉字,下划线或@组成!";
    if (!/^[A-Za-z0-9\u4e00-\u9fa5@]/.test(name))
        return "用户名必须由英文,数字,@ 或者汉字开头!";
    return "";
}

// The message of the first rule the password breaks, or "" when it is valid. A digest may be
// longer than a typed password.
function passwordError(text, isMd5) {
    var password = String(text);
    if (password.length < 1 || (password.length > 32 && !isMd5))
        return "密码长度必须在1到32个字符之间";
    if (/[\u4e00-\u9fa5]/.test(password))
        return "密码不能有汉字!";
    return "";
}

// The parsed JSON text of a settings group, or null when the text is not JSON of the expected
// kind (an array when wantArray, else an object).
function parseStored(text, wantArray) {
    var value;
    try {
        value = JSON.parse(String(text));
    } catch (e) {
        return null;
    }
    if (value === null || typeof value !== "object" || Array.isArray(value) !== wantArray)
        return null;
    return value;
}

function _indexOfUser(list, userName) {
    for (var i = 0; i < list.length; ++i) {
        if (list[i] && list[i].userName === userName)
            return i;
    }
    return -1;
}

// The list with the record of userName removed (the first one, exact comparison).
function withoutUser(list, userName) {
    var result = list.slice();
    var index = _indexOfUser(result, userName);
    if (index >= 0)
        result.splice(index, 1);
    return result;
}

// The record that saving the form gives; password is a digest already when isMd5.
function savedRecord(userName, password, isMd5, saveUser, autoLogin, now) {
    return {
        userName: userName,
        password: isMd5 ? password : Qt.md5(password),
        isMd5: true,
        saveUser: saveUser,
        autoLogin: autoLogin,
        timestamp: now
    };
}

// The list after saving record: newest first, one record per user name, at most five.
function withSaved(list, record) {
    var rest = withoutUser(list, record.userName);
    return [record].concat(rest).slice(0, maxSavedAccounts);
}

// The session identifier an address shows: the text after "jsessionid=" up to the next '?' or
// the end; "" when it shows none.
function sessionIdOf(url) {
    var text = String(url);
    var marker = "jsessionid=";
    var at = text.indexOf(marker);
    if (at < 0)
        return "";
    var rest = text.substring(at + marker.length);
    var end = rest.indexOf("?");
    return end < 0 ? rest : rest.substring(0, end);
}

// The address that asks the user centre for the provider's sign-in page.
function signInAddress(base, sessionId, now) {
    var address = String(base);
    if (sessionId)
        address += ";jsessionid=" + sessionId;
    return address + "?&source=11&_=" + now;
}

// The provider's sign-in page a sign-in reply leads to, or "" for any other outcome.
function signInPageOf(status, body) {
    if (status !== 200 || !body)
        return "";
    var answer;
    try {
        answer = JSON.parse(body);
    } catch (e) {
        return "";
    }
    if (answer === null || typeof answer !== "object" || answer.code !== "200")
        return "";
    return typeof answer.data === "string" ? answer.data : "";
}

// The host of an http(s) address, in lower case; "" for anything else.
function hostOf(url) {
    var match = /^https?:\/\/([^\/?#:;]*)/i.exec(String(url));
    if (!match)
        return "";
    var host = match[1];
    var at = host.lastIndexOf("@");
    return (at >= 0 ? host.substring(at + 1) : host).toLowerCase();
}

// The account a user-centre address hands over, {uname, u}, taken as they stand in its last
// query; null when the address is not on the user-centre host or lacks either value.
function handedOverAccount(url, userCenterHost) {
    if (!userCenterHost || hostOf(url) !== String(userCenterHost).toLowerCase())
        return null;
    var text = String(url);
    var query = text.substring(text.lastIndexOf("?") + 1);
    var items = query.split("&");
    var values = {};
    for (var i = 0; i < items.length; ++i) {
        var parts = items[i].split("=");
        if (parts.length > 1)
            values[parts[0]] = parts[1];
    }
    if (!values.uname || !values.u)
        return null;
    return { uname: values.uname, u: values.u };
}

// True for the http(s) addresses the login window may hand to the system's URL handler.
function isWebLink(url) {
    return /^https?:\/\/[^\/?#]+/i.test(String(url));
}
