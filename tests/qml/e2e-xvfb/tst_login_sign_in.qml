import QtQuick 2.9
import QtQuick.Window 2.2
import QtTest 1.1

// The login window's outside-account sign-in against the gateway's stand-in user centre, with
// the real web engine: the session probe, the marked sign-in request, the dialog on the provider's
// page, and the blank page once the dialog is hidden.
TestCase {
    name: "LoginSignIn"
    when: windowShown

    property var login: null

    Component {
        id: heldNavigatorOf
        QtObject {
            property bool isInitialized: false
            signal pageInitializeFinished()
            function push(url, parameters) {}
            function pageInitialize() {}
        }
    }

    function cleanup() {
        if (login) {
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
    }

    function targets(prefix) {
        return gateway.httpTargets().filter(function(t) { return t.indexOf(prefix) === 0 });
    }

    function test_sign_in_opens_the_provider_page_and_blanks_on_hide() {
        gateway.revive();
        makeLogin();
        var outcomes = [];
        login.thirdLogin("wechat", function(shown) { outcomes.push(shown) });
        tryCompare(outcomes, "length", 1, 30000);
        compare(outcomes[0], true);
        compare(login.sessionId, "5D1E0C7A9B");
        var dialog = findChild(login, "thirdLoginDialog");
        verify(dialog.visible);
        compare(dialog.title, "岚湾星桨版");
        compare(dialog.width, 700);
        compare(dialog.height, 500);
        // The web engine may fetch an address more than once.
        var probes = targets("/UserCenter/account/wechat/login?eypgby=84&edej=ifyuoqedpxke"
                             + "&nqsgh=wmazdaxgkwt").length;
        verify(probes >= 1);
        var signIn = targets("/UserCenter/account/wechatOauth;jsessionid=5D1E0C7A9B?&source=11&_=");
        compare(signIn.length, 1);
        tryVerify(function() {
            return dialog.url.indexOf("/UserCenter/page/signin?type=wechat") > 0;
        }, 20000);
        dialog.close();
        tryCompare(dialog, "url", "about:blank", 10000);
        // A second attempt starts with a fresh probe.
        var qqBefore = targets("/UserCenter/account/qqLogin;").length;
        login.thirdLogin("qq", function(shown) { outcomes.push(shown) });
        tryCompare(outcomes, "length", 2, 30000);
        verify(targets("/UserCenter/account/wechat/login?").length > probes);
        compare(targets("/UserCenter/account/qqLogin;jsessionid=5D1E0C7A9B?&source=11&_=").length,
                qqBefore + 1);
        dialog.close();
    }

    function test_handed_over_account_logs_in() {
        gateway.revive();
        makeLogin();
        login.thirdLogin("qq", function() {});
        var dialog = findChild(login, "thirdLoginDialog");
        tryVerify(function() { return dialog.visible }, 30000);
        // The sign-in page leads on to the address with the account after two seconds.
        tryCompare(login, "state", login.stateLoading, 30000);
        verify(!dialog.visible);
        verify(login.isMd5);
        compare(login.userName, gateway.userName);
    }
}
