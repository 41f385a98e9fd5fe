import QtQuick 2.9
import QtQuick.Window 2.2
import QtTest 1.1
import ZudTest 1.0
import Zud.Data 1.0
import Zud.OwnerOnlySettings 1.0
import "qrc:/zud/core"
import "qrc:/zud/core/data"
import "../shared/EventLoop.js" as EventLoop

// The main window's life with the login window: the post-login sequence over a navigator that
// the test finishes by hand, later logins, cancels during the preload, the kick-off and the exit
// confirmation; last, the real navigator over the stand-in pages.
TestCase {
    id: testCase
    name: "MainWindowLife"
    when: windowShown

    TestHttpServer { id: server }
    TestLogCapture { id: logCapture }
    OwnerOnlySettings { id: store }

    property var login: null
    property var main: null
    property var nav: null

    Component {
        id: fakeNavigatorOf
        QtObject {
            property bool isInitialized: false
            property var pushes: []
            property int initializations: 0
            signal pageInitializeFinished()
            function push(url, parameters) {
                pushes.push(url + "?" + Object.keys(parameters).map(function(k) {
                    return k + "=" + parameters[k];
                }).join("&"));
            }
            function pageInitialize() { ++initializations }
            // What the real navigator does once the fifth preloaded page has loaded.
            function finishPreload() {
                isInitialized = true;
                pageInitializeFinished();
            }
        }
    }

    function initTestCase() {
        Channel.host = "127.0.0.1:" + server.port;
    }

    function init() {
        server.clear();
        server.mode = "answer";
        server.body = JSON.stringify({ Err: 0, Data: { RepDataUserLogin: [{
            Result: 0, Msg: "", UserName: "demo", ZudToken: "user-token-1", UserTid: 1,
            Extra: "{}" }] } });
        Channel.simulateClose();
        Channel.simulateOpen();
        Channel.reset();
        UserService.currentUserInfo = null;
        store.setValue("loginUserInfos", "loginUserInfos", "[]");
        logCapture.start();
    }

    function cleanup() {
        logCapture.stop();
        if (login) {
            if (login.window)
                login.window.destroy();
            login.destroy();
        }
        login = null;
        main = null;
        nav = null;
    }

    function makeLogin(realNavigator) {
        var component = Qt.createComponent("qrc:/zud/components/Login.qml");
        compare(component.status, Component.Ready, component.errorString());
        login = component.createObject(null, {});
        // The main window is built in the background once the login window shows.
        tryVerify(function() { return login.window !== null }, 20000);
        main = login.window;
        verify(main !== null);
        if (!realNavigator) {
            nav = fakeNavigatorOf.createObject(main);
            main.navigator = nav;
        }
        waitForRendering(login.contentItem);
        login.userName = "demo";
        login.password = "demo";
    }

    // The progress reports the login window showed since the last call: "percent text".
    function progressSeen() {
        var lines = logCapture.stop();
        logCapture.start();
        return lines.filter(function(l) { return l.indexOf("Login: progress ") >= 0 })
                .map(function(l) { return l.slice(l.indexOf("Login: progress ") + 16) });
    }

    function kickoffSubscriptions() {
        return Channel.sentTo("/sysmsg/iskickoff");
    }

    function loginAndWait(state) {
        login.login();
        tryCompare(login, "state", state);
    }

    function test_main_window_is_created_hidden_and_wired() {
        makeLogin(true);
        verify(!main.visible);
        compare(main.loginWindow, login);
        compare(main.title, "岚湾-星桨版");
        compare(login.title, "岚湾-星桨版");
        verify(ApplicationContext.mainWindow === main);
        verify(ApplicationContext.pageNavigator === main.navigator);
    }

    // The pages are laid out at the window's size before the login, while the window is hidden:
    // the login's answer leaves neither that work nor a showing of the window to the window
    // manager before its real showing.
    function test_pages_are_laid_out_hidden_before_the_login() {
        makeLogin();
        verify(!main.visible);
        compare(main.contentItem.width, main.width);
        compare(main.contentItem.height, main.height);
        loginAndWait(login.stateLoading);
        verify(!main.visible);
        compare(main.maximizedShowings, 0, "not shown before the preload ends");
        compare(main.contentItem.width, main.width);
    }

    function test_first_login() {
        makeLogin();
        loginAndWait(login.stateLoading);
        compare(Channel.starts, 1);
        compare(nav.pushes, ["/zixuanguliebiao?type=1"]);
        compare(nav.initializations, 1);
        compare(progressSeen(), ["0 登录中", "30 初始化中……", "50 资源预加载中……",
                                 "90 资源预加载中……"]);
        // The window stays hidden, not even shown and hidden again, until it is shown for good.
        compare(main.maximizedShowings, 0);
        verify(!main.visible);
        verify(login.visible);
        compare(kickoffSubscriptions().length, 0);

        nav.finishPreload();
        compare(progressSeen(), ["100 登录成功"]);
        compare(login.state, login.stateLogined);
        verify(main.visible);
        compare(main.visibility, Window.Maximized);
        compare(main.maximizedShowings, 1, "shown maximised once");
        verify(!login.visible);
        compare(kickoffSubscriptions().length, 1);
    }

    // The preload may end before the connection is open: the window shows once it is, so that
    // its first frame is drawn while the first requests are answered, not before they go out.
    function test_first_login_shows_the_window_once_the_channel_is_open() {
        makeLogin();
        Channel.simulateClose();
        loginAndWait(login.stateLoading);
        nav.finishPreload();
        verify(!main.visible, "hidden while the connection is made");
        compare(login.state, login.stateLoading);
        compare(kickoffSubscriptions().length, 0);
        Channel.simulateOpen();
        tryCompare(login, "state", login.stateLogined);
        verify(main.visible);
        verify(!login.visible);
        compare(kickoffSubscriptions().length, 1, "one kick-off watch");
        Channel.simulateClose();
        Channel.simulateOpen();
        EventLoop.settle(testCase);
        compare(progressSeen().filter(function(p) { return p.indexOf("100 ") === 0 }).length, 1,
                "finished once");
    }

    function blockQueries() {
        return Channel.sentTo("/stkdata").filter(function(s) {
            return decodeURIComponent(String(s.params.gql)).indexOf("block=") === 0;
        });
    }

    // The pages were built in the background before the first login: it still asks for the
    // block names, once, and a later login does not again.
    function test_first_login_after_the_pages_were_built() {
        makeLogin();
        nav.isInitialized = true;
        loginAndWait(login.stateLogined);
        compare(progressSeen(), ["0 登录中", "30 初始化中……", "50 资源预加载中……",
                                 "90 资源预加载中……", "100 登录成功"]);
        compare(blockQueries().length, 2, "the block names asked");
        compare(nav.initializations, 0, "nothing left to build");
        login.show();
        login.logout();
        Channel.simulateOpen();
        loginAndWait(login.stateLogined);
        compare(blockQueries().length, 2, "not asked again");
    }

    function test_later_login_skips_the_preload() {
        makeLogin();
        loginAndWait(login.stateLoading);
        nav.finishPreload();
        login.show();
        login.logout();
        compare(login.state, login.stateNoLogin);
        verify(main.visible);
        progressSeen();
        Channel.simulateOpen();

        loginAndWait(login.stateLogined);
        compare(progressSeen(), ["0 登录中", "30 初始化中……", "50 资源预加载中……",
                                 "100 登录成功"]);
        compare(nav.initializations, 1);
        compare(Channel.starts, 2);
        compare(nav.pushes, ["/zixuanguliebiao?type=1", "/zixuanguliebiao?type=1"]);
        verify(main.visible);
        verify(!login.visible);
        compare(kickoffSubscriptions().length, 2);
    }

    function test_cancel_while_loading_keeps_the_main_window_hidden() {
        makeLogin();
        loginAndWait(login.stateLoading);
        login.cancelLogin();
        nav.finishPreload();
        compare(login.state, login.stateNoLogin);
        verify(!main.visible);
        verify(login.visible);
        compare(kickoffSubscriptions().length, 0);
        // The channel stays open and the pages loaded.
        compare(Channel.stops, 0);
        verify(nav.isInitialized);
    }

    function test_login_repeated_during_the_preload_waits_for_it() {
        makeLogin();
        loginAndWait(login.stateLoading);
        login.cancelLogin();
        loginAndWait(login.stateLoading);
        compare(nav.initializations, 1);
        progressSeen();
        nav.finishPreload();
        compare(progressSeen(), ["100 登录成功"]);
        compare(login.state, login.stateLogined);
        verify(main.visible);
        compare(kickoffSubscriptions().length, 1);
    }

    function test_a_page_that_never_loads() {
        makeLogin();
        loginAndWait(login.stateLoading);
        EventLoop.settle(testCase);
        compare(login.state, login.stateLoading);
        compare(login.progress, 90);
        compare(login.message, "资源预加载中……");
        compare(findChild(login, "mainButton").label, "取消登录");
        verify(!main.visible);
    }

    function test_kickoff_shows_the_login_window_over_the_main_window() {
        makeLogin();
        loginAndWait(login.stateLoading);
        nav.finishPreload();
        var qid = kickoffSubscriptions()[0].params.qid;
        Channel.reply(qid, [{ LeiXing: 1, ShuJu: '{"result":1}' }], 2);
        compare(login.state, login.stateNoLogin);
        compare(login.message, "你的帐号已经在别的终端中登录");
        verify(login.messageIsError);
        verify(login.visible);
        compare(login.modality, Qt.ApplicationModal);
        verify(main.visible);
        compare(Channel.stops, 1);

        // Logging in again returns without preloading.
        progressSeen();
        Channel.simulateOpen();
        loginAndWait(login.stateLogined);
        compare(progressSeen(), ["0 登录中", "30 初始化中……", "50 资源预加载中……",
                                 "100 登录成功"]);
        verify(!login.visible);
    }

    function test_a_reconnect_while_logged_in_watches_for_a_kickoff_again() {
        makeLogin();
        loginAndWait(login.stateLoading);
        nav.finishPreload();
        compare(kickoffSubscriptions().length, 1);
        // The connection drops and comes back: the watch is made again, once.
        Channel.simulateClose();
        Channel.simulateOpen();
        compare(kickoffSubscriptions().length, 2);
        var qid = kickoffSubscriptions()[1].params.qid;
        Channel.reply(qid, [{ LeiXing: 1, ShuJu: '{"result":1}' }], 1);
        compare(login.state, login.stateNoLogin);
        compare(login.message, "你的帐号已经在别的终端中登录");
        verify(login.visible);
        // Logged out, a reconnect watches nothing until the next login.
        Channel.simulateClose();
        Channel.simulateOpen();
        compare(kickoffSubscriptions().length, 2);
        loginAndWait(login.stateLogined);
        compare(kickoffSubscriptions().length, 3);
    }

    function test_close_button_asks_first() {
        makeLogin();
        loginAndWait(login.stateLoading);
        nav.finishPreload();
        compare(main.closeQuery(), false);
        var hint = findChild(main, "hintdialog");
        verify(hint.visible);
        compare(hint.title, "提示");
        compare(hint.width, 200);
        compare(hint.height, 120);
        verify(main.visible);
        // "否" closes the dialog only.
        hint.dialogCancel();
        hint.close();
        verify(main.visible);
        compare(Channel.stops, 0);

        main.closeQuery();
        hint.close();
        hint.dialogConfirm();
        verify(!main.visible);
        compare(Channel.stops, 1);
        verify(UserService.currentUserInfo === null);
        tryVerify(function() {
            return server.requests.some(function(r) { return r.indexOf("cmd=logout") >= 0 });
        });
    }

    function test_system_close_logs_out() {
        makeLogin();
        loginAndWait(login.stateLoading);
        nav.finishPreload();
        main.close();
        verify(!main.visible);
        compare(Channel.stops, 1);
        verify(UserService.currentUserInfo === null);
    }

    function test_real_navigator_over_the_stand_in_pages() {
        makeLogin(true);
        // Pages built in the background before the login may finish it at its answer.
        login.login();
        tryCompare(login, "state", login.stateLogined, 10000);
        verify(main.visible);
        verify(main.navigator.isInitialized);
        compare(main.navigator.currentPage.title, "自选股列表");
        compare(progressSeen(), ["0 登录中", "30 初始化中……", "50 资源预加载中……",
                                 "90 资源预加载中……", "100 登录成功"]);
    }
}
