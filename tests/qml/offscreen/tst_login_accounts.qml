import QtQuick 2.9
import QtQuick.Window 2.2
import QtTest 1.1
import ZudTest 1.0
import Zud.Data 1.0
import Zud.OwnerOnlySettings 1.0
import "qrc:/zud/core/data"
import "qrc:/zud/components/LoginLogic.js" as Logic
import "../shared/HttpMarker.js" as HttpMarker

// Saved accounts of the login window: saving, order and cap, digests, loading, removal, auto
// login at start, damaged stored text and the owner-only settings file; and the sign-in helpers.
TestCase {
    id: testCase
    name: "LoginAccounts"
    when: windowShown

    TestHttpServer { id: server }
    TestLogCapture { id: logCapture }
    TestFileInfo { id: files }
    OwnerOnlySettings { id: store }

    property var login: null
    readonly property string md5OfSecret: Qt.md5("secret")

    Component {
        id: heldNavigatorOf
        QtObject {
            property bool isInitialized: false
            signal pageInitializeFinished()
            function push(url, parameters) {}
            function pageInitialize() {}
        }
    }

    function record(name, autoLogin, timestamp) {
        return { userName: name, password: Qt.md5(name + "-pw"), isMd5: true, saveUser: true,
                 autoLogin: autoLogin === true, timestamp: timestamp || 1000 };
    }

    function storeList(list) {
        verify(store.setValue("loginUserInfos", "loginUserInfos", JSON.stringify(list)));
    }

    function stored() {
        return JSON.parse(store.value("loginUserInfos", "loginUserInfos", "[]"));
    }

    function initTestCase() {
        Channel.host = "127.0.0.1:" + server.port;
    }

    function init() {
        server.clear();
        server.mode = "answer";
        server.body = JSON.stringify({ Err: 0, Data: { RepDataUserLogin: [{
            Result: 0, Msg: "", UserName: "u", ZudToken: "user-token-1", UserTid: 1,
            Extra: "{}" }] } });
        Channel.simulateClose();
        Channel.simulateOpen();
        Channel.reset();
        UserService.currentUserInfo = null;
        storeList([]);
    }

    function cleanup() {
        if (login) {
            if (login.window)
                login.window.destroy();
            login.destroy();
        }
        login = null;
    }

    function makeLogin() {
        var component = Qt.createComponent("qrc:/zud/components/Login.qml");
        compare(component.status, Component.Ready, component.errorString());
        login = component.createObject(null, {});
        // The main window is built in the background once the login window shows.
        tryVerify(function() { return login.window !== null }, 20000);
        login.window.navigator = heldNavigatorOf.createObject(login.window);
        waitForRendering(login.contentItem);
        return login;
    }

    // What finishing a login saves, as the main window's finish would after the preload.
    function finishLogin(name, password, saveUser, autoLogin) {
        login.userName = name;
        login.password = password;
        login.saveUser = saveUser;
        login.autoLogin = autoLogin;
        login.state = login.stateLoading;
        login.finish();
    }

    function upassSent() {
        var target = server.requests[server.requests.length - 1];
        return /[?&]upass=([^&]*)/.exec(target)[1];
    }

    function test_saving_puts_the_newest_first_and_keeps_five() {
        storeList([record("a"), record("b"), record("c"), record("d"), record("e")]);
        makeLogin();
        finishLogin("f", "secret", true, false);
        compare(stored().map(function(r) { return r.userName }), ["f", "a", "b", "c", "d"]);
        // Saving an account already in the list moves it to the front with its new states.
        finishLogin("c", "secret", true, true);
        var list = stored();
        compare(list.map(function(r) { return r.userName }), ["c", "f", "a", "b", "d"]);
        verify(list[0].autoLogin);
        compare(login.loginUserInfos.length, 5);
    }

    function test_saved_record_holds_the_digest_in_member_order() {
        makeLogin();
        var before = Date.now();
        finishLogin("张三", "secret", true, false);
        var text = store.value("loginUserInfos", "loginUserInfos", "");
        verify(text.indexOf("secret\"") < 0, "the clear password is never stored");
        var saved = stored()[0];
        compare(Object.keys(saved), ["userName", "password", "isMd5", "saveUser", "autoLogin",
                                     "timestamp"]);
        compare(saved.userName, "张三");
        compare(saved.password, md5OfSecret);
        compare(saved.isMd5, true);
        compare(saved.saveUser, true);
        compare(saved.autoLogin, false);
        verify(saved.timestamp >= before && saved.timestamp <= Date.now());
    }

    function test_unchecked_saving_leaves_the_list_alone() {
        var kept = record("f");
        storeList([kept]);
        makeLogin();
        finishLogin("f", "other", false, false);
        compare(stored(), [kept]);
    }

    function test_loaded_account_logs_in_with_the_same_digest_as_typing() {
        makeLogin();
        login.userName = "u";
        login.password = "secret";
        login.login();
        tryCompare(server.requests, "length", 1);
        compare(upassSent(), md5OfSecret);
        tryCompare(login, "state", login.stateLoading);
        login.finish();
        cleanup();

        makeLogin();
        compare(login.userName, "u");
        compare(login.password, md5OfSecret);
        verify(login.isMd5);
        login.login();
        tryCompare(server.requests, "length", 2);
        compare(upassSent(), md5OfSecret);
    }

    function test_plain_record_is_read_and_digested_at_login() {
        storeList([{ userName: "old", password: "secret", isMd5: false, saveUser: true,
                     autoLogin: false, timestamp: 1 }]);
        makeLogin();
        verify(!login.isMd5);
        compare(login.password, "secret");
        login.login();
        tryCompare(server.requests, "length", 1);
        compare(upassSent(), md5OfSecret);
        tryCompare(login, "state", login.stateLoading);
        login.finish();
        compare(stored()[0].password, md5OfSecret);
        verify(stored()[0].isMd5);
    }

    function test_editing_after_loading_types_the_password_again() {
        storeList([record("u")]);
        makeLogin();
        verify(login.isMd5);
        login.password = "typed";
        verify(!login.isMd5);
        login.login();
        tryCompare(server.requests, "length", 1);
        compare(upassSent(), Qt.md5("typed"));
    }

    function test_load_user_info_sets_the_check_boxes_and_the_cursor() {
        makeLogin();
        login.loadUserInfo({ userName: "x", password: Qt.md5("p"), isMd5: true, saveUser: true,
                             autoLogin: true, timestamp: 1 });
        compare(login.userName, "x");
        verify(login.isMd5);
        verify(login.saveUser);
        verify(login.autoLogin);
        compare(findChild(login, "passwordField").cursorPosition, 0);
    }

    function test_removal_data() {
        return [
            { tag: "the shown account: the newest remaining one is loaded", list: ["a", "b", "c"],
              remove: "a", left: ["b", "c"], form: "b" },
            { tag: "another account: the form stays", list: ["a", "b", "c"], remove: "c",
              left: ["a", "b"], form: "a" },
            { tag: "the only account: the form is reset", list: ["a"], remove: "a", left: [],
              form: "" }
        ];
    }

    function test_removal(data) {
        storeList(data.list.map(function(n) { return record(n) }));
        makeLogin();
        compare(login.userName, data.list[0]);
        login.autoLogin = true;
        login.accountListOpen = true;
        login.removeUserInfo(record(data.remove));
        compare(stored().map(function(r) { return r.userName }), data.left);
        compare(login.userName, data.form);
        if (data.form === "") {
            compare(login.password, "");
            verify(!login.isMd5);
            verify(login.saveUser);
            verify(!login.autoLogin);
            verify(!login.accountListOpen);
        }
    }

    function test_auto_login_at_start_data() {
        return [
            { tag: "newest with auto login logs in", list: [record("a", true), record("b")],
              logs: true },
            { tag: "auto login on an older record does not", list: [record("a"), record("b", true)],
              logs: false },
            { tag: "no saved account", list: [], logs: false }
        ];
    }

    function test_auto_login_at_start(data) {
        storeList(data.list);
        makeLogin();
        if (data.logs) {
            // The local server may answer before a look at the state: loading or logged in.
            tryVerify(function() {
                return login.state === login.stateLoading || login.state === login.stateLogined;
            }, 10000);
            compare(server.requests.length, 1);
        } else {
            HttpMarker.send(testCase, server);
            compare(login.state, login.stateNoLogin);
            compare(HttpMarker.without(server.requests).length, 0);
        }
    }

    function test_damaged_text_reads_as_default_and_stays_until_saved_data() {
        return [
            { tag: "not JSON", text: "{not json" },
            { tag: "JSON of the wrong kind", text: "{\"userName\":\"a\"}" }
        ];
    }

    function test_damaged_text_reads_as_default_and_stays_until_saved(data) {
        verify(store.setValue("loginUserInfos", "loginUserInfos", data.text));
        logCapture.start();
        makeLogin();
        var warnings = logCapture.stop().filter(function(l) {
            return l.indexOf("loginUserInfos") >= 0 && l.indexOf("not valid JSON") >= 0;
        });
        compare(warnings.length, 1);
        compare(login.loginUserInfos, []);
        compare(login.userName, "");
        compare(store.value("loginUserInfos", "loginUserInfos", ""), data.text);
        finishLogin("a", "secret", true, false);
        compare(stored().map(function(r) { return r.userName }), ["a"]);
    }

    function test_settings_file_is_owner_only_after_each_save() {
        var file = store.fileName;
        verify(files.setMode(file, 420 /* 0644 */));
        verify(files.setMode(files.folderOf(file), 493 /* 0755 */));
        makeLogin();
        finishLogin("a", "secret", true, false);
        compare(files.mode(file), 384 /* 0600 */);
        compare(files.mode(files.folderOf(file)), 448 /* 0700 */);
        login.removeUserInfo(record("a"));
        compare(files.mode(file), 384);
    }

    function test_drop_down_list() {
        storeList([record("a"), record("b")]);
        makeLogin();
        var list = findChild(login, "accountList");
        verify(!list.visible);
        mouseClick(findChild(login, "dropArrow"));
        verify(login.accountListOpen);
        verify(list.visible);
        compare(list.height, 2 * 30 + 2);
        compare(list.width, findChild(login, "userField").width);
        verify(findChild(login, "userField").activeFocus);
        waitForRendering(list.contentItem);
        var row = findChild(list.contentItem, "accountRow1");
        verify(row !== null);
        mouseClick(row);
        compare(login.userName, "b");
        verify(!login.accountListOpen);
        login.accountListOpen = true;
        login.login();
        verify(!login.accountListOpen);
        tryCompare(server.requests, "length", 1);
    }

    // The sign-in helpers.

    function test_session_id_of_data() {
        return [
            { tag: "after the path", url: "https://uc.example/UserCenter/x;jsessionid=ABC123?a=1",
              id: "ABC123" },
            { tag: "at the end", url: "https://uc.example/UserCenter/x;jsessionid=Z9", id: "Z9" },
            { tag: "none", url: "https://uc.example/UserCenter/x?a=1", id: "" }
        ];
    }

    function test_session_id_of(data) {
        compare(Logic.sessionIdOf(data.url), data.id);
    }

    function test_sign_in_address() {
        compare(Logic.signInAddress("https://uc.example/UserCenter/account/qqLogin", "S1", 42),
                "https://uc.example/UserCenter/account/qqLogin;jsessionid=S1?&source=11&_=42");
        compare(Logic.signInAddress("https://uc.example/UserCenter/account/wechatOauth", "", 7),
                "https://uc.example/UserCenter/account/wechatOauth?&source=11&_=7");
    }

    function test_sign_in_reply_data() {
        return [
            { tag: "the provider's page", status: 200,
              body: '{"code":"200","data":"https://provider.example/login"}',
              page: "https://provider.example/login" },
            { tag: "another status", status: 500, body: '{"code":"200","data":"x"}', page: "" },
            { tag: "empty body", status: 200, body: "", page: "" },
            { tag: "the body 1", status: 200, body: "1", page: "" },
            { tag: "not JSON", status: 200, body: "<html>", page: "" },
            { tag: "code as a number", status: 200, body: '{"code":200,"data":"x"}', page: "" },
            { tag: "another code", status: 200, body: '{"code":"500","data":"x"}', page: "" }
        ];
    }

    function test_sign_in_reply(data) {
        compare(Logic.signInPageOf(data.status, data.body), data.page);
    }

    function test_handed_over_account_data() {
        return [
            { tag: "both values", url: "https://uc.example/UserCenter/ok?uname=demo&u=abc",
              account: { uname: "demo", u: "abc" } },
            { tag: "values taken as they stand",
              url: "https://uc.example/a?x=1?uname=%E5%BC%A0&u=a%3Db",
              account: { uname: "%E5%BC%A0", u: "a%3Db" } },
            { tag: "uname without u", url: "https://uc.example/UserCenter/ok?uname=demo",
              account: null },
            { tag: "empty u", url: "https://uc.example/UserCenter/ok?uname=demo&u=",
              account: null },
            { tag: "another host that contains the user-centre host",
              url: "https://uc.example.evil.test/p?uname=demo&u=abc", account: null },
            { tag: "the host only in the query",
              url: "https://evil.test/p?next=uc.example&uname=demo&u=abc", account: null }
        ];
    }

    function test_handed_over_account(data) {
        compare(Logic.handedOverAccount(data.url, "uc.example"), data.account);
    }
}
