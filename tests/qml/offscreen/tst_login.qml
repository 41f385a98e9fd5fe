import QtQuick 2.9
import QtQuick.Window 2.2
import QtTest 1.1
import ZudTest 1.0
import Zud.Data 1.0
import Zud.OwnerOnlySettings 1.0
import "qrc:/zud/core/data"
import "../shared/HttpMarker.js" as HttpMarker

// The login window against a loopback account service: validation, states, progress, keys,
// window buttons, channel signals and links. The main window's preload is held by a navigator
// that never finishes, so a successful login stays in Loading.
TestCase {
    id: testCase
    name: "Login"
    when: windowShown

    TestHttpServer { id: server }
    TestLogCapture { id: logCapture }
    OwnerOnlySettings { id: store }

    property var login: null
    property var opened: []

    Component {
        id: heldNavigatorOf
        QtObject {
            property bool isInitialized: false
            property var pushes: []
            property int initializations: 0
            signal pageInitializeFinished()
            function push(url, parameters) { pushes.push({ url: url, parameters: parameters }) }
            function pageInitialize() { ++initializations }
        }
    }

    function loginBody(result, msg) {
        return JSON.stringify({ Err: 0, Data: { RepDataUserLogin: [{
            Result: result, Msg: msg || "", UserName: "demo", ZudToken: "user-token-1",
            UserTid: 1, Extra: "{}" }] } });
    }

    function initTestCase() {
        // The account service reads the address once.
        Channel.host = "127.0.0.1:" + server.port;
    }

    function init() {
        server.clear();
        server.mode = "answer";
        server.status = 200;
        server.body = loginBody(0);
        Channel.simulateClose();
        Channel.simulateOpen();
        Channel.reset();
        Channel.config = {};
        UserService.currentUserInfo = null;
        store.setValue("loginUserInfos", "loginUserInfos", "[]");
        store.setValue("loginAdvCache", "loginAdvCache", "{}");
        opened = [];
    }

    function cleanup() {
        if (login) {
            if (login.window)
                login.window.destroy();
            login.destroy();
            login = null;
        }
        Channel.config = {};
    }

    function makeLogin() {
        var component = Qt.createComponent("qrc:/zud/components/Login.qml");
        compare(component.status, Component.Ready, component.errorString());
        login = component.createObject(null, {
            openExternally: function(url) { opened.push(url) }
        });
        verify(login !== null);
        // The main window is built in the background once the login window shows.
        tryVerify(function() { return login.window !== null }, 20000);
        login.window.navigator = heldNavigatorOf.createObject(login.window);
        waitForRendering(login.contentItem);
        return login;
    }

    function child(name) {
        var found = findChild(login, name);
        verify(found !== null, name);
        return found;
    }

    // Every GET the account service received, as its query items.
    function loginQueries() {
        return server.requests.filter(function(r) { return r.indexOf("cmd=login") >= 0 })
                .map(function(r) {
                    var items = {};
                    r.split("?")[1].split("&").forEach(function(item) {
                        var parts = item.split("=");
                        if (parts[0] !== "")
                            items[parts[0]] = decodeURIComponent(parts[1]);
                    });
                    return items;
                });
    }

    function test_validation_data() {
        var fifty = new Array(51).join("a");
        return [
            { tag: "empty name", user: "", pass: "x", message: "用户名不能为空", field: "userField" },
            { tag: "blank name and empty password: only the name's message", user: "   ",
              pass: "", message: "用户名不能为空", field: "userField" },
            { tag: "51 characters", user: fifty + "a", pass: "x",
              message: "用户名长度不能超过50个字符", field: "userField" },
            { tag: "50 characters between spaces pass on the trimmed text",
              user: "  " + fifty + " ", pass: "x", message: "" },
            { tag: "a character outside the set", user: "ab#c", pass: "x",
              message: "用户名必须由英文,数字,点,减号,汉字,下划线或@组成!", field: "userField" },
            { tag: "a space inside", user: "a b", pass: "x",
              message: "用户名必须由英文,数字,点,减号,汉字,下划线或@组成!", field: "userField" },
            { tag: "a dot first", user: ".abc", pass: "x",
              message: "用户名必须由英文,数字,@ 或者汉字开头!", field: "userField" },
            { tag: "an underscore first", user: "_abc", pass: "x",
              message: "用户名必须由英文,数字,@ 或者汉字开头!", field: "userField" },
            { tag: "Chinese, @ and the allowed marks", user: "@张三.a-b_c&d", pass: "x",
              message: "" },
            { tag: "empty password", user: "demo", pass: "", message: "密码长度必须在1到32个字符之间",
              field: "passwordField" },
            { tag: "33 characters typed", user: "demo", pass: new Array(34).join("p"),
              message: "密码长度必须在1到32个字符之间", field: "passwordField" },
            { tag: "33 characters as a digest", user: "demo", pass: new Array(34).join("p"),
              isMd5: true, message: "" },
            { tag: "32 characters typed", user: "demo", pass: new Array(33).join("p"),
              message: "" },
            { tag: "one Chinese character", user: "demo", pass: "中",
              message: "密码不能有汉字!", field: "passwordField" }
        ];
    }

    function test_validation(data) {
        makeLogin();
        login.requestActivate();
        tryVerify(function() { return login.active });
        login.userName = data.user;
        login.password = data.pass;
        login.isMd5 = data.isMd5 === true;
        login.login();
        if (data.message === "") {
            compare(login.state, login.stateLoginning);
            tryCompare(server.requests, "length", 1);
            // The request carries the name as typed.
            compare(loginQueries()[0].uname, data.user);
            return;
        }
        compare(login.message, data.message);
        verify(login.messageIsError);
        compare(login.state, login.stateNoLogin);
        verify(child(data.field).activeFocus, data.field + " has the focus");
        HttpMarker.send(testCase, server);
        compare(HttpMarker.without(server.requests).length, 0);
    }

    function test_login_outcomes_data() {
        return [
            { tag: "success", mode: "answer", body: loginBody(0), state: 2, successes: 1,
              message: "资源预加载中……", isError: false },
            { tag: "refused account", mode: "answer", body: loginBody(1, "用户名或密码错误"),
              state: 0, successes: 0, message: "用户名或密码错误", isError: true },
            { tag: "server error", mode: "answer",
              body: JSON.stringify({ Err: 1, Data: { desc: "维护中" } }),
              state: 0, successes: 0, message: "维护中", isError: true },
            { tag: "HTTP failure", mode: "drop", body: "", state: 0, successes: 0,
              message: "登录服务器失败", isError: true }
        ];
    }

    function test_login_outcomes(data) {
        makeLogin();
        var successes = 0;
        login.loginSuccessed.connect(function() { ++successes });
        server.mode = data.mode;
        server.body = data.body;
        login.userName = "demo";
        login.password = "demo";
        login.login();
        compare(login.state, login.stateLoginning);
        tryCompare(login, "state", data.state);
        tryCompare(login, "message", data.message);
        compare(login.messageIsError, data.isError);
        compare(successes, data.successes);
    }

    function test_cancel_then_answer_data() {
        return [
            { tag: "success after cancel is ignored", body: loginBody(0), message: "" },
            { tag: "failure after cancel still shows", body: loginBody(1, "用户名或密码错误"),
              message: "用户名或密码错误" }
        ];
    }

    function test_cancel_then_answer(data) {
        makeLogin();
        var successes = 0;
        login.loginSuccessed.connect(function() { ++successes });
        server.body = data.body;
        login.userName = "demo";
        login.password = "demo";
        login.login();
        child("mainButton").children[1].clicked(null);
        compare(login.state, login.stateNoLogin);
        tryCompare(server.requests, "length", 1);
        tryCompare(login, "message", data.message, 10000);
        compare(login.state, login.stateNoLogin);
        compare(successes, 0);
        verify(!login.window.visible);
        compare(login.window.navigator.pushes.length, 0);
    }

    function test_load_only_while_logging_in_data() {
        return [
            { tag: "NoLogin", state: 0, changes: false },
            { tag: "Loginning", state: 1, changes: true },
            { tag: "Loading", state: 2, changes: true },
            { tag: "Logined", state: 3, changes: false }
        ];
    }

    function test_load_only_while_logging_in(data) {
        makeLogin();
        login.state = data.state;
        login.setMessage("before", false);
        login.load(40, "加载");
        compare(login.message, data.changes ? "加载" : "before");
        compare(login.progress, data.changes ? 40 : 0);
        login.load();
        compare(login.message, data.changes ? "" : "before");
        compare(login.progress, 0);
    }

    function test_progress_bar() {
        makeLogin();
        var bar = child("progressBar");
        login.state = login.stateLoginning;
        login.load(30, "a");
        tryCompare(bar, "width", 186);
        login.load(50, "b");
        // A new target first puts the bar where the running animation was going.
        login.load(90, "c");
        compare(bar.width, 310);
        tryCompare(bar, "width", 558);
        login.state = login.stateNoLogin;
        compare(bar.width, 0);
        compare(login.progress, 0);
    }

    function test_main_button_data() {
        return [
            { tag: "NoLogin", state: 0, label: "登　录", colour: "#2e8de7" },
            { tag: "Loginning", state: 1, label: "取消登录", colour: "#778a9d" },
            { tag: "Loading", state: 2, label: "取消登录", colour: "#778a9d" },
            { tag: "Logined", state: 3, label: "退出登录", colour: "#2e8de7" }
        ];
    }

    function test_main_button(data) {
        makeLogin();
        login.state = data.state;
        var button = child("mainButton");
        compare(button.label, data.label);
        verify(Qt.colorEqual(button.color, data.colour), String(button.color));
        compare(login.formEnabled, data.state === 0);
        compare(child("userField").enabled, data.state === 0);
    }

    function test_main_button_actions() {
        makeLogin();
        var area = child("mainButton").children[1];
        login.state = login.stateLoading;
        area.clicked(null);
        compare(login.state, login.stateNoLogin);

        UserService.currentUserInfo = { UserName: "demo", ZudToken: "user-token-1" };
        login.state = login.stateLogined;
        area.clicked(null);
        compare(login.state, login.stateNoLogin);
        compare(login.message, "登出成功");
        verify(!login.messageIsError);
        compare(Channel.stops, 1);
        tryVerify(function() {
            return server.requests.some(function(r) { return r.indexOf("cmd=logout") >= 0 });
        });
    }

    function test_keys() {
        makeLogin();
        login.requestActivate();
        tryVerify(function() { return login.active });
        var user = child("userField");
        var password = child("passwordField");
        verify(user.activeFocus, "the user name has the focus at start");
        keyClick(Qt.Key_D);
        keyClick(Qt.Key_E);
        keyClick(Qt.Key_M);
        keyClick(Qt.Key_O);
        compare(login.userName, "demo");
        keyClick(Qt.Key_Tab);
        verify(password.activeFocus);
        keyClick(Qt.Key_Tab);
        verify(child("saveUserBox").activeFocus);
        keyClick(Qt.Key_Tab);
        verify(child("autoLoginBox").activeFocus);
        keyClick(Qt.Key_Space);
        verify(login.autoLogin);
        keyClick(Qt.Key_Tab);
        verify(user.activeFocus);
        keyClick(Qt.Key_Tab);
        keyClick(Qt.Key_X);
        compare(login.password, "x");
        keyClick(Qt.Key_Return);
        compare(login.state, login.stateLoginning);
        tryCompare(server.requests, "length", 1);
        // Enter in the password field logs in too.
        login.cancelLogin();
        password.forceActiveFocus();
        keyClick(Qt.Key_Enter);
        tryCompare(server.requests, "length", 2);
        HttpMarker.send(testCase, server);
        compare(HttpMarker.without(server.requests).length, 2);
    }

    function test_check_boxes_are_coupled() {
        makeLogin();
        verify(login.saveUser);
        verify(!login.autoLogin);
        login.autoLogin = true;
        verify(login.saveUser);
        login.saveUser = false;
        verify(!login.autoLogin);
        login.autoLogin = true;
        verify(login.saveUser);
        mouseClick(child("saveUserBox"));
        verify(!login.saveUser);
        verify(!login.autoLogin);
    }

    function test_text_change_clears_message_and_digest_data() {
        return [ { tag: "user name", field: "userName" }, { tag: "password", field: "password" } ];
    }

    function test_text_change_clears_message_and_digest(data) {
        makeLogin();
        login.isMd5 = true;
        login.setMessage("用户名不能为空", true);
        login[data.field] = "x";
        verify(!login.isMd5);
        compare(login.message, "");
    }

    function test_window_buttons_data() {
        return [
            { tag: "minimise while logging in", button: "minimizeButton", state: 1, main: false,
              visible: true, minimized: true },
            { tag: "minimise over the visible main window", button: "minimizeButton", state: 0,
              main: true, visible: false, minimized: false },
            { tag: "minimise when logged in", button: "minimizeButton", state: 3, main: false,
              visible: false, minimized: false },
            { tag: "close when logged in", button: "closeButton", state: 3, main: true,
              visible: false, minimized: false },
            { tag: "close while logging in", button: "closeButton", state: 1, main: false,
              visible: false, minimized: false }
        ];
    }

    function test_window_buttons(data) {
        makeLogin();
        if (data.main)
            login.window.show();
        login.state = data.state;
        login.accountListOpen = true;
        child(data.button).clicked();
        verify(!login.accountListOpen);
        compare(login.visible, data.visible);
        compare(login.visibility === Window.Minimized, data.minimized);
    }

    function test_modality_follows_the_main_window() {
        makeLogin();
        compare(login.modality, Qt.NonModal);
        login.hide();
        login.window.show();
        compare(login.modality, Qt.ApplicationModal);
        login.window.hide();
        compare(login.modality, Qt.NonModal);
    }

    function test_channel_signals() {
        makeLogin();
        login.state = login.stateLogined;
        login.hide();
        Channel.simulateClose();
        compare(login.message, "正在尝试重新连接服务器");
        verify(!login.messageIsError);
        Channel.simulateOpen();
        compare(login.message, "");
        Channel.reconnectfail();
        compare(login.message, "连接服务器失败");
        verify(login.messageIsError);
        compare(login.state, login.stateNoLogin);
        verify(login.visible);
        verify(login.formEnabled);
    }

    function test_close_after_a_deliberate_end_keeps_its_message() {
        makeLogin();
        login.error("你的帐号已经在别的终端中登录");
        Channel.simulateClose();
        compare(login.message, "你的帐号已经在别的终端中登录");
        verify(login.messageIsError);
    }

    function test_links_data() {
        return [
            { tag: "password recovery", link: "forgetLink",
              url: "https://uc.example/UserCenter/page/account/forgetPass?q=f" },
            { tag: "registration", link: "registerButton",
              url: "https://uc.example/UserCenter/page/account/register?q=r" }
        ];
    }

    function test_links(data) {
        Channel.config = { "WEB/userCenterUrl": "https://uc.example" };
        makeLogin();
        mouseClick(child(data.link));
        compare(opened, [data.url]);
    }

    function test_links_without_user_centre_warn_once() {
        makeLogin();
        logCapture.start();
        mouseClick(child("forgetLink"));
        mouseClick(child("registerButton"));
        login.thirdLogin("qq", function() {});
        var lines = logCapture.stop().filter(function(l) {
            return l.indexOf("userCenterUrl") >= 0;
        });
        compare(opened, []);
        compare(lines.length, 1);
    }

    function test_telephone_comes_from_the_settings() {
        Channel.config = { "WEB/serviceTelephone": "400-000-0000" };
        makeLogin();
        compare(login.serviceTelephone, "400-000-0000");
    }

    function test_banner_data() {
        return [
            { tag: "built-in picture", cache: {}, source: "qrc:/zud/images/login/default.png",
              opened: [] },
            { tag: "cached picture and web link",
              cache: { imageCache: "/tmp/banner.png", advLinkUrl: "https://ad.example/x" },
              source: "file:///tmp/banner.png", opened: ["https://ad.example/x"] },
            { tag: "a link that is not http(s) is not opened",
              cache: { advLinkUrl: "file:///etc/passwd" },
              source: "qrc:/zud/images/login/default.png", opened: [] }
        ];
    }

    function test_banner(data) {
        store.setValue("loginAdvCache", "loginAdvCache", JSON.stringify(data.cache));
        makeLogin();
        compare(String(login.loginAdvCache.imageCache), String(data.cache.imageCache));
        login.openBannerLink();
        compare(opened, data.opened);
    }

    function test_banner_click_opens_but_drag_does_not() {
        store.setValue("loginAdvCache", "loginAdvCache",
                       JSON.stringify({ advLinkUrl: "https://ad.example/x" }));
        makeLogin();
        var x0 = login.x;
        mouseClick(login.contentItem, 300, 100);
        compare(opened, ["https://ad.example/x"]);
        mousePress(login.contentItem, 300, 100);
        mouseMove(login.contentItem, 340, 120);
        mouseRelease(login.contentItem, 340, 120);
        compare(opened.length, 1);
        compare(login.x, x0 + 40);
    }

    function test_outside_sign_in_only_while_the_form_is_enabled_data() {
        return [
            { tag: "Loginning", state: 1 },
            { tag: "Loading", state: 2 },
            { tag: "Logined", state: 3 }
        ];
    }

    function test_outside_sign_in_only_while_the_form_is_enabled(data) {
        Channel.config = { "WEB/userCenterUrl": "http://127.0.0.1:" + server.port };
        makeLogin();
        login.state = data.state;
        var dialog = child("thirdLoginDialog");
        login.thirdLogin("qq", function() {});
        login.thirdLogin("wechat", function() {});
        compare(dialog.url, "");
        verify(!dialog.visible);
        compare(server.requests.length, 0);
    }
}
