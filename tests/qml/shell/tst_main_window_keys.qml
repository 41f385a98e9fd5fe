import QtQuick 2.7
import QtTest 1.1
import "qrc:/zud/core/common"
import "qrc:/zud/js/MainWindowKeys.js" as MainWindowKeys

// The main window's global keys and its Escape action over stand-ins of the popup, the
// navigator, the window, the order-entry control and the tool bar: each key with the modifier
// sets that open the popup or not, the F3, F4 and F10 conditions, and what passes on.
TestCase {
    id: testCase
    name: "MainWindowKeys"

    // Every call the stand-ins received, as "name args".
    property var calls: []

    QtObject {
        id: sprite
        property bool visible: false
        function show(key) { testCase.calls.push("show " + key) }
        function hide() { testCase.calls.push("hide") }
    }
    QtObject {
        id: navigator
        property var currentPage: null
        function push(url, parameters) {
            testCase.calls.push("push " + url + " " + JSON.stringify(parameters));
        }
        function esc() { testCase.calls.push("esc") }
    }
    QtObject {
        id: mainWindow
        function showMinimized() { testCase.calls.push("minimise") }
    }
    QtObject {
        id: tradeControl
        function doTrade(isSetting) { testCase.calls.push("doTrade " + isSetting) }
    }
    QtObject {
        id: toolbar
        function navigatorBack() { testCase.calls.push("back") }
    }

    property var config: ApplicationConfigure

    function parts(appConfig) {
        return { sprite: sprite, navigator: navigator, appConfig: appConfig || config,
                 mainWindow: mainWindow, tradeControl: tradeControl, toolbar: toolbar };
    }

    function press(key, modifiers, text, appConfig) {
        return MainWindowKeys.handleKey({ key: key, modifiers: modifiers || Qt.NoModifier,
                                          text: text === undefined ? "" : text },
                                        parts(appConfig));
    }

    function init() {
        calls = [];
        sprite.visible = false;
        navigator.currentPage = null;
    }

    function test_letters_and_digits_data() {
        return [
            { tag: "A", key: Qt.Key_A, modifiers: Qt.NoModifier, text: "a", opens: "a" },
            { tag: "5", key: Qt.Key_5, modifiers: Qt.NoModifier, text: "5", opens: "5" },
            { tag: "keypad 5", key: Qt.Key_5, modifiers: Qt.KeypadModifier, text: "5", opens: "5" },
            { tag: "Z", key: Qt.Key_Z, modifiers: Qt.NoModifier, text: "z", opens: "z" },
            { tag: "Shift+A", key: Qt.Key_A, modifiers: Qt.ShiftModifier, text: "A", opens: null },
            { tag: "Control+5", key: Qt.Key_5, modifiers: Qt.ControlModifier, text: "5",
              opens: null },
            { tag: "Alt+B", key: Qt.Key_B, modifiers: Qt.AltModifier, text: "b", opens: null },
            { tag: "Control+Shift+A gives a control character", key: Qt.Key_A,
              modifiers: Qt.ControlModifier | Qt.ShiftModifier, text: "\u0001", opens: "A" },
            { tag: "Control+Alt+7", key: Qt.Key_7, modifiers: Qt.ControlModifier | Qt.AltModifier,
              text: "", opens: "7" },
            { tag: "Shift on the keypad is not Shift alone", key: Qt.Key_1,
              modifiers: Qt.ShiftModifier | Qt.KeypadModifier, text: "1", opens: "1" },
            { tag: "Meta", key: Qt.Key_M, modifiers: Qt.MetaModifier, text: "m", opens: "m" }
        ];
    }

    function test_letters_and_digits(data) {
        var accepted = press(data.key, data.modifiers, data.text);
        compare(accepted, data.opens !== null);
        compare(calls, data.opens !== null ? ["show " + data.opens] : []);
    }

    function test_letter_with_the_popup_open_only_is_accepted() {
        sprite.visible = true;
        verify(press(Qt.Key_A, Qt.NoModifier, "a"));
        compare(calls, []);
    }

    function test_other_keys_pass_on_data() {
        return [
            { tag: "F1", key: Qt.Key_F1 },
            { tag: "Space", key: Qt.Key_Space },
            { tag: "Up", key: Qt.Key_Up },
            { tag: "Return", key: Qt.Key_Return },
            { tag: "minus", key: Qt.Key_Minus }
        ];
    }

    function test_other_keys_pass_on(data) {
        verify(!press(data.key));
        compare(calls, []);
    }

    function test_f10_data() {
        return [
            { tag: "portfolio page has no obj", page: { path: "/zixuanguliebiao" }, calls: [] },
            { tag: "empty obj", page: { path: "/liebiao/xiangxi", obj: "" }, calls: [] },
            { tag: "no page yet", page: null, calls: [] },
            { tag: "detail page", page: { path: "/liebiao/xiangxi", obj: "SH600000" },
              calls: ['push /liebiao/xiangxi {"chart":"f10","obj":"SH600000"}'] }
        ];
    }

    function test_f10(data) {
        navigator.currentPage = data.page;
        compare(press(Qt.Key_F10), data.calls.length > 0);
        compare(calls, data.calls);
    }

    function test_function_keys_data() {
        return [
            { tag: "Pause", key: Qt.Key_Pause, calls: ["minimise"] },
            { tag: "F3", key: Qt.Key_F3,
              calls: ['push /liebiao/xiangxi {"obj":"SH000001","chart":"min","type":3}'] },
            { tag: "F4", key: Qt.Key_F4,
              calls: ['push /liebiao/xiangxi {"obj":"SZ399001","chart":"min","type":3}'] },
            { tag: "F6", key: Qt.Key_F6, calls: ['push /zixuanguliebiao {"type":1}'] },
            { tag: "F12", key: Qt.Key_F12, calls: ["doTrade false"] },
            { tag: "Backspace", key: Qt.Key_Backspace, calls: ["back"] }
        ];
    }

    function test_function_keys(data) {
        verify(press(data.key));
        compare(calls, data.calls);
    }

    function test_f3_and_f4_without_their_shortcut_entries() {
        var trimmed = {
            routePathStockDetail: config.routePathStockDetail,
            localKBSprite: { keys: config.localKBSprite.keys.filter(function(entry) {
                return entry.DaiMa !== "03" && entry.DaiMa !== "04";
            }) }
        };
        verify(!press(Qt.Key_F3, Qt.NoModifier, "", trimmed));
        verify(!press(Qt.Key_F4, Qt.NoModifier, "", trimmed));
        compare(calls, []);
    }

    function test_escape_closes_only_an_open_popup() {
        sprite.visible = true;
        verify(press(Qt.Key_Escape));
        compare(calls, ["hide"]);
        calls = [];
        sprite.visible = false;
        verify(press(Qt.Key_Escape));
        compare(calls, ["esc"]);
    }

    function test_press_esc() {
        MainWindowKeys.pressEsc(sprite, navigator);
        sprite.visible = true;
        MainWindowKeys.pressEsc(sprite, navigator);
        compare(calls, ["esc", "hide"]);
    }
}
