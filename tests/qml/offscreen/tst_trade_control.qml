import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import Zud.AppLauncher 1.0
import ZudTest 1.0
import "qrc:/zud/core"
import "qrc:/zud/controls"

// Order entry: the default program started detached, the hints for a missing file, a running
// program and a failed start, one setup window at a time, the usage event and the real path.
TestCase {
    id: testCase
    name: "TradeControl"
    when: windowShown

    TestHttpServer { id: server }
    TestLogCapture { id: logCapture }

    Component { id: controlOf; TradeControl {} }

    property var control: null

    function init() {
        AppLauncher.reset();
        server.clear();
        Channel.config = { "WEB/analyticsHost": "127.0.0.1:" + server.port };
        TradeSetting.defaultTradeName = "";
        TradeSetting.tradeList = "[]";
        control = createTemporaryObject(controlOf, testCase);
    }

    function cleanup() {
        Channel.config = {};
        if (control && control.tradeDialog)
            control.tradeDialog.close();
    }

    function hint() {
        var dialog = control._hintDialog();
        return dialog.visible ? dialog.hintText + " " + dialog.width + "x" + dialog.height : "";
    }

    function test_real_path_data() {
        return [
            { tag: "file url", path: "file:///opt/b/x", real: "/opt/b/x" },
            { tag: "plain path", path: "/opt/b/x", real: "/opt/b/x" },
            { tag: "two slashes only", path: "file://host/x", real: "file://host/x" }
        ];
    }

    function test_real_path(data) {
        compare(control.getRealPath(data.path), data.real);
    }

    function test_default_program_starts_detached() {
        TradeSetting.tradeList = JSON.stringify([{ name: "甲", path: "file:///opt/a/a.sh" },
                                                 { name: "乙", path: "file:///opt/b/b.sh" }]);
        TradeSetting.defaultTradeName = "乙";
        AppLauncher.existingFiles = ["/opt/b/b.sh"];
        control.doTrade(false);
        compare(AppLauncher.started, ["/opt/b/b.sh"]);
        compare(hint(), "");
        tryCompare(server.requests, "length", 1, 5000);
        verify(server.requests[0].indexOf("idsite=31") > 0, "order-entry event");
    }

    function test_hints_data() {
        return [
            { tag: "missing file", files: [], running: false, starts: true, result: false,
              hint: "默认委托“乙”(/opt/b/b.sh)无法打开，请至我的-委托设置进行快捷委托设置。 400x150" },
            { tag: "already running", files: ["/opt/b/b.sh"], running: true, starts: true, result: true,
              hint: "您的委托程序已经在运行中了。 300x120" },
            { tag: "failed start", files: ["/opt/b/b.sh"], running: false, starts: false, result: true,
              hint: "委托程序启动出现异常！ 300x120" }
        ];
    }

    function test_hints(data) {
        AppLauncher.existingFiles = data.files;
        AppLauncher.running = data.running;
        AppLauncher.startSucceeds = data.starts;
        compare(control.runTradeApp("乙", "/opt/b/b.sh"), data.result);
        compare(hint(), data.hint);
        control._hintDialog().close();
    }

    function test_setup_window_once() {
        logCapture.start();
        control.doTrade(false);
        tryVerify(function() { return control.tradeDialog !== null }, 5000);
        var first = control.tradeDialog;
        control.doTrade(false);
        control.doTrade(true);
        compare(control.tradeDialog, first);
        var lines = logCapture.stop().filter(function(line) { return line.indexOf("stub page Trade") >= 0 });
        compare(lines.map(function(line) { return line.slice(line.indexOf("Trade") + 6) }),
                ["created", "shown", "refreshTradeList"]);
        tryCompare(server.requests, "length", 2, 5000);
        first.close();
        compare(control.tradeDialog, null);
        control.doTrade(true);
        verify(control.tradeDialog !== null && control.tradeDialog !== first, "a new one after closing");
    }

    function test_unknown_default_name_hints_with_an_empty_path() {
        TradeSetting.defaultTradeName = "丙";
        TradeSetting.tradeList = "not json";
        control.doTrade(false);
        compare(hint(), "默认委托“丙”()无法打开，请至我的-委托设置进行快捷委托设置。 400x150");
        compare(AppLauncher.started, []);
    }
}
