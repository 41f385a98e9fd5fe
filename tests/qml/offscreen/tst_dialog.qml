import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import "qrc:/zud/core"
import "qrc:/zud/themes"
import "qrc:/zud/controls"

// The dialog's buttons and keys: which signal each button sends and when it closes, Enter and
// Return on the focused button, Tab, Escape and the title bar's close button, and the buttons
// made anew at each showing.
TestCase {
    id: testCase
    name: "Dialog"
    when: windowShown

    Component {
        id: dialogOf
        Dialog {
            title: "提示"
            property var log: []
            onDialogConfirm: log.push("confirm:" + visible)
            onDialogCancel: log.push("cancel:" + visible)
            Text { text: "是否退出程序？" }
        }
    }

    function show(properties) {
        var dialog = createTemporaryObject(dialogOf, testCase, properties || {});
        dialog.show();
        dialog.requestActivate();
        tryCompare(dialog, "active", true);
        return dialog;
    }

    function focusedButton(dialog) {
        return dialog.activeFocusItem;
    }

    function test_texts_data() {
        return [
            { tag: "two buttons", props: {}, texts: ["确认", "取消"] },
            { tag: "two simple", props: { isSimple: true }, texts: ["是", "否"] },
            { tag: "one button", props: { confirmType: 1 }, texts: ["确定"] },
            { tag: "one simple", props: { confirmType: 1, isSimple: true }, texts: ["是"] }
        ];
    }

    function test_texts(data) {
        var dialog = show(data.props);
        var first = focusedButton(dialog);
        compare(first.text, data.texts[0], "the confirm button has the focus");
        if (data.texts.length > 1) {
            keyClick(Qt.Key_Tab);
            compare(focusedButton(dialog).text, data.texts[1]);
            keyClick(Qt.Key_Tab);
            compare(focusedButton(dialog).text, data.texts[0]);
        }
        compare([first.width, first.height], [60, 30]);
    }

    function test_keys_data() {
        return [
            { tag: "Enter on confirm closes then confirms", props: {}, tabs: 0, key: Qt.Key_Enter,
              log: ["confirm:false"] },
            { tag: "Return on confirm", props: {}, tabs: 0, key: Qt.Key_Return, log: ["confirm:false"] },
            { tag: "Return on cancel closes then cancels", props: {}, tabs: 1, key: Qt.Key_Return,
              log: ["cancel:false"] },
            { tag: "single button confirms then closes", props: { confirmType: 1 }, tabs: 0,
              key: Qt.Key_Return, log: ["confirm:true"] },
            { tag: "Escape closes without a signal", props: {}, tabs: 0, key: Qt.Key_Escape, log: [] }
        ];
    }

    function test_keys(data) {
        var dialog = show(data.props);
        for (var i = 0; i < data.tabs; ++i)
            keyClick(Qt.Key_Tab);
        keyClick(data.key);
        compare(dialog.log, data.log);
        compare(dialog.visible, false);
    }

    function test_mouse_click_on_cancel() {
        var dialog = show();
        keyClick(Qt.Key_Tab);
        var cancel = focusedButton(dialog);
        mouseClick(cancel);
        compare(dialog.log, ["cancel:false"]);
    }

    function test_title_bar_close_sends_nothing() {
        var dialog = show({ miniTitlebar: true });
        var bar = dialog.contentItem.children[0].children[1];
        compare(bar.height, Light.toolbarMiniHeight);
        mouseClick(bar, bar.width - 5, 5);
        compare(dialog.visible, false);
        compare(dialog.log, []);
    }

    function test_buttons_made_anew_at_each_showing() {
        var dialog = show();
        var first = focusedButton(dialog);
        keyClick(Qt.Key_Tab);
        keyClick(Qt.Key_Escape);
        dialog.show();
        dialog.requestActivate();
        tryCompare(dialog, "active", true);
        var again = focusedButton(dialog);
        verify(again !== first, "new buttons");
        compare(again.text, "确认");
    }

    function test_without_buttons() {
        var dialog = show({ showButton: false });
        compare(dialog.width, 300);
        compare(dialog.height, 200);
        compare(dialog.modality, Qt.ApplicationModal);
        verify(dialog.flags & Qt.FramelessWindowHint);
        keyClick(Qt.Key_Escape);
        compare(dialog.visible, false);
    }
}
