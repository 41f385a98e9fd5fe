import QtQuick 2.9
import QtQuick.Window 2.2
import QtTest 1.1
import ZudTest 1.0
import Zud.Data 1.0
import Zud.OwnerOnlySettings 1.0

// The login window on a real screen: the main button's colour per state, the orange bar's share
// of the strip, the focused field's frame and the error line, checked by pixel; screenshots of
// the window at start, with an error, loading, and with the saved-account list open.
TestCase {
    id: testCase
    name: "LoginPixels"
    when: windowShown

    TestScreenGrab { id: screen }
    OwnerOnlySettings { id: store }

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

    function init() {
        store.setValue("loginUserInfos", "loginUserInfos", "[]");
        create();
    }

    function create() {
        Channel.config = { "WEB/serviceTelephone": "400-000-0000" };
        var component = Qt.createComponent("qrc:/zud/components/Login.qml");
        compare(component.status, Component.Ready, component.errorString());
        login = component.createObject(null, {});
        // The main window is built in the background once the login window shows.
        tryVerify(function() { return login.window !== null }, 20000);
        login.window.navigator = heldNavigatorOf.createObject(login.window);
        login.x = 100;
        login.y = 100;
        login.requestActivate();
        tryVerify(function() { return login.active });
        waitForRendering(login.contentItem);
        // Keeps the pointer off the buttons.
        mouseMove(login.contentItem, 600, 200);
    }

    function cleanup() {
        login.window.destroy();
        login.destroy();
        login = null;
        Channel.config = {};
    }

    function near(pixel, colour) {
        var c = Qt.lighter(colour, 1.0);
        return Math.abs(pixel.r - c.r) < 0.02 && Math.abs(pixel.g - c.g) < 0.02
                && Math.abs(pixel.b - c.b) < 0.02;
    }

    function test_start_screenshot() {
        var image = grabImage(login.contentItem);
        image.save(screen.folder + "/login-start.png");
        verify(near(image.pixel(105, 328), "#2e8de7"), "main button " + image.pixel(105, 328));
        // The user-name field has the focus: its frame is blue, the password's grey.
        verify(near(image.pixel(100, 231), "#4177f3"), "user frame " + image.pixel(100, 231));
        verify(near(image.pixel(100, 267), "#d7d7d7"), "password frame " + image.pixel(100, 267));
    }

    function test_focus_moves_the_blue_frame() {
        findChild(login, "passwordField").forceActiveFocus();
        waitForRendering(login.contentItem);
        var image = grabImage(login.contentItem);
        verify(near(image.pixel(100, 231), "#d7d7d7"), "user frame " + image.pixel(100, 231));
        verify(near(image.pixel(100, 267), "#4177f3"), "password frame " + image.pixel(100, 267));
    }

    function test_main_button_colour_per_state_data() {
        return [
            { tag: "NoLogin", state: 0, colour: "#2e8de7" },
            { tag: "Loginning", state: 1, colour: "#778a9d" },
            { tag: "Loading", state: 2, colour: "#778a9d" },
            { tag: "Logined", state: 3, colour: "#2e8de7" }
        ];
    }

    function test_main_button_colour_per_state(data) {
        login.state = data.state;
        waitForRendering(login.contentItem);
        // Beside the text.
        var pixel = grabImage(login.contentItem).pixel(105, 328);
        verify(near(pixel, data.colour), String(pixel));
    }

    function test_hovered_main_button() {
        mouseMove(login.contentItem, 195, 338);
        waitForRendering(login.contentItem);
        var pixel = grabImage(login.contentItem).pixel(105, 328);
        verify(near(pixel, "#3d9ceb"), String(pixel));
    }

    function test_orange_bar_share_data() {
        return [
            { tag: "30", percent: 30 }, { tag: "50", percent: 50 }, { tag: "90", percent: 90 }
        ];
    }

    function test_orange_bar_share(data) {
        login.state = login.stateLoginning;
        login.load(data.percent, "资源预加载中……");
        tryCompare(findChild(login, "progressBar"), "width", 620 * data.percent / 100);
        waitForRendering(login.contentItem);
        var image = grabImage(login.contentItem);
        var orange = 0;
        for (var x = 0; x < 620; ++x) {
            if (near(image.pixel(x, 181), "#ff6600"))
                ++orange;
        }
        compare(orange, 620 * data.percent / 100);
        if (data.percent === 90)
            image.save(screen.folder + "/login-loading.png");
    }

    function test_error_line_is_red() {
        login.userName = "";
        login.login();
        waitForRendering(login.contentItem);
        var image = grabImage(login.contentItem);
        image.save(screen.folder + "/login-error.png");
        var red = 0;
        for (var x = 10; x < 200; ++x) {
            for (var y = 186; y < 206; ++y) {
                var p = image.pixel(x, y);
                if (p.r > 0.8 && p.g < 0.4 && p.b < 0.4)
                    ++red;
            }
        }
        verify(red > 20, "red pixels " + red);
    }

    function test_drop_down_screenshot() {
        store.setValue("loginUserInfos", "loginUserInfos", JSON.stringify([
            { userName: "demo", password: Qt.md5("demo"), isMd5: true, saveUser: true,
              autoLogin: false, timestamp: 2 },
            { userName: "张三", password: Qt.md5("x"), isMd5: true, saveUser: true,
              autoLogin: false, timestamp: 1 }
        ]));
        cleanup();
        create();
        compare(login.userName, "demo");
        mouseClick(findChild(login, "dropArrow"));
        var list = findChild(login, "accountList");
        verify(list.visible);
        waitForRendering(list.contentItem);
        verify(screen.saveScreen("login-drop-down.png", 0, 0, 900, 600) !== "");
    }
}
