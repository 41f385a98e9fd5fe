import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.AppLauncher 1.0
import "qrc:/zud/core"
import "qrc:/zud/pages"

// The order-entry setup window: rows and the current row after adding and deleting, the
// default program, starting one, the add dialog's checks in order and its input limits.
TestCase {
    id: testCase
    name: "Trade"
    when: windowShown

    Component { id: tradeOf; Trade {} }

    property var win: null

    function init() {
        AppLauncher.reset();
        TradeSetting.defaultTradeName = "";
        TradeSetting.tradeList = "[]";
        win = createTemporaryObject(tradeOf, null);
        win.show();
        win.refreshTradeList();
    }

    function cleanup() {
        if (win && win.addDialog.visible)
            win.addDialog.close();
    }

    function child(name) {
        return findChild(win.contentItem, name) || findChild(win.addDialog.contentItem, name);
    }

    function names() {
        var list = [];
        for (var i = 0; i < win.tradeModel.count; ++i)
            list.push(win.tradeModel.get(i).TradeName + (win.tradeModel.get(i).IsDefault ? "*" : ""));
        return list;
    }

    function add(name, path) {
        win.addNewTrade();
        child("nameInput").text = name;
        child("pathField").text = path;
        win.confirmAdd();
    }

    function store(list, defaultName) {
        TradeSetting.tradeList = JSON.stringify(list.map(function(n) {
            return { name: n, path: "/opt/" + n } }));
        TradeSetting.defaultTradeName = defaultName;
        win.refreshTradeList();
    }

    function test_window() {
        compare(win.title, "快捷委托设置");
        compare(win.width, 500);
        compare(win.height, 304);
        compare(win.modality, Qt.WindowModal);
    }

    function test_empty_list_disables_buttons_and_shows_the_hint() {
        compare(win.currentIndex, -1);
        verify(!child("listFrame").visible);
        verify(child("emptyHint").visible);
        verify(!child("openButton").enabled);
        verify(!child("deleteButton").enabled);
        verify(!child("defaultButton").enabled);
        verify(child("addButton").enabled);
    }

    function test_first_program_becomes_default_second_is_current() {
        add("甲", "/opt/a");
        compare(names(), ["甲*"]);
        compare(TradeSetting.defaultTradeName, "甲");
        compare(child("defaultButton").text, "已为默认");
        verify(child("listFrame").visible);
        add("乙", "/opt/b");
        compare(names(), ["甲*", "乙"]);
        compare(win.currentIndex, 1);
        compare(child("defaultButton").text, "设为默认");
        compare(JSON.parse(TradeSetting.tradeList), [{ name: "甲", path: "/opt/a" },
                                                      { name: "乙", path: "/opt/b" }]);
        verify(!win.addDialog.visible);
    }

    function test_set_default() {
        store(["甲", "乙"], "甲");
        win.currentIndex = 1;
        mouseClick(child("defaultButton"));
        compare(TradeSetting.defaultTradeName, "乙");
        compare(names(), ["甲", "乙*"]);
        compare(win.currentIndex, 1);
        compare(child("defaultButton").text, "已为默认");
    }

    function test_delete_picks_the_current_row_data() {
        return [
            { tag: "first row", list: ["甲", "乙", "丙"], def: "乙", remove: 0,
              rows: ["乙*", "丙"], current: 0, stored: "乙" },
            { tag: "third row", list: ["甲", "乙", "丙"], def: "乙", remove: 2,
              rows: ["甲", "乙*"], current: 1, stored: "乙" },
            { tag: "the default of two", list: ["甲", "乙"], def: "乙", remove: 1,
              rows: ["甲*"], current: 0, stored: "甲" },
            { tag: "the last one", list: ["甲"], def: "甲", remove: 0, rows: [], current: -1,
              stored: "" }
        ];
    }
    function test_delete_picks_the_current_row(data) {
        store(data.list, data.def);
        win.currentIndex = data.remove;
        mouseClick(child("deleteButton"));
        compare(names(), data.rows);
        compare(win.currentIndex, data.current);
        compare(TradeSetting.defaultTradeName, data.stored);
        if (data.rows.length === 0) {
            compare(TradeSetting.tradeList, "[]");
            verify(child("emptyHint").visible);
            verify(!child("listFrame").visible);
        }
    }

    function test_stored_default_naming_no_entry() {
        store(["甲", "乙"], "丁");
        compare(names(), ["甲", "乙"]);
        compare(win.currentIndex, 0);
        compare(child("defaultButton").text, "设为默认");
    }

    // The arrow keys' steps (key events reach only the test's own window).
    function test_arrow_steps_wrap() {
        store(["甲", "乙", "丙"], "甲");
        compare(win.currentIndex, 0);
        win._move(-1);
        compare(win.currentIndex, 2);
        win._move(1);
        compare(win.currentIndex, 0);
        win._move(1);
        compare(win.currentIndex, 1);
    }

    function test_open_starts_the_current_program() {
        store(["甲", "乙"], "甲");
        AppLauncher.existingFiles = ["/opt/乙"];
        win.currentIndex = 1;
        mouseClick(child("openButton"));
        compare(AppLauncher.started, ["/opt/乙"]);
    }

    function test_check_input_data() {
        return [
            { tag: "empty name first", name: "  ", path: "", error: "请输入委托名称！" },
            { tag: "name present before path", name: " 甲 ", path: "", error: "当前委托名称已存在，请重新指定！" },
            { tag: "empty path", name: "乙", path: "  ", error: "请设置正确的委托程序！" },
            { tag: "good", name: "乙", path: "/opt/b/order", error: "" }
        ];
    }
    function test_check_input(data) {
        store(["甲"], "甲");
        win.addNewTrade();
        child("nameInput").text = data.name;
        child("pathField").text = data.path;
        compare(win.checkInput(), data.error);
        win.confirmAdd();
        compare(child("errorLine").visible, data.error !== "");
        compare(win.addDialog.visible, data.error !== "");
        if (data.error !== "") {
            compare(child("errorLine").text, data.error);
            compare(names(), ["甲*"]);
        } else {
            compare(names(), ["甲*", "乙"]);
        }
    }

    function test_add_dialog_resets_and_limits_the_name() {
        win.addNewTrade();
        child("nameInput").text = "x";
        child("pathField").text = "/opt/x";
        win.confirmAdd();
        win.addNewTrade();
        compare(child("nameInput").text, "");
        compare(child("pathField").text, "");
        verify(!child("errorLine").visible);
        compare(child("nameInput").maximumLength, 80);
    }

    function test_real_path_of_a_chosen_file() {
        compare(win.tradeControl.getRealPath("file:///opt/b/order"), "/opt/b/order");
    }

    function test_cancel_closes() {
        var closed = false;
        win.closing.connect(function() { closed = true });
        mouseClick(child("cancelButton"));
        verify(closed);
    }
}
