import QtQuick 2.7
import QtTest 1.1
import Zud.FileSetting 1.0
import Zud.FrameLessWindow 1.0
import Zud.MainWindow 1.0
import Zud.Data 1.0
import Zud.ZUDWebEngineProfile 1.0
import Zud.AppLauncher 1.0

// The six native modules as the program registers them.
TestCase {
    name: "NativeModules"

    FileSetting { id: file }
    SignalSpy { id: errors; target: file; signalName: "error" }
    FrameLessWindow { id: frameless }
    MainWindow { id: mainWindow }
    ZUDWebEngineProfile { id: profile; offTheRecord: true }

    function init() {
        errors.clear();
        file.source = "";
    }

    function test_channel_is_one_stopped_singleton() {
        compare(Channel.getState(), 0);
        compare(Channel.getState(), Channel.Ready);
        compare(Channel.Connected, 2);
        compare(Channel.DisConnected, 3);
        verify(Channel.getToken().length > 0);
    }

    function test_launcher_identity() {
        compare(AppLauncher.getProductId(), "322");
        compare(AppLauncher.getApplicationVersion(), "1.3.0.0");
        compare(AppLauncher.getApplicationName(), "岚湾星桨版");
        verify(AppLauncher.getApplicationCopyright().indexOf("©") === 0);
        verify(AppLauncher.getApplicationWebSite().length > 0);
        verify(AppLauncher.getApplicationPath().length > 0);
    }

    function test_launcher_starts_a_program_whose_path_has_spaces() {
        var marker = programFolder + "/trade app/marker";
        verify(AppLauncher.isFileExits(traderProgram));
        verify(!AppLauncher.isFileExits(marker));
        verify(AppLauncher.lauchDetached(traderProgram));
        verify(!AppLauncher.isRunning());
        tryVerify(function() { return AppLauncher.isFileExits(marker) }, 5000);
        verify(!AppLauncher.lauchDetached(programFolder + "/no such program"));
    }

    function test_file_text_and_binary() {
        file.source = "./config/dxspirit.txt";
        verify(file.write("a\nb\nc"));
        compare(file.read(), "abc");
        compare(file.getPath(), programFolder + "/./config/dxspirit.txt");
        file.source = "config/state.bin";
        verify(file.write("第一行\n第二行", FileSetting.TYPE_BINARY));
        compare(file.read(FileSetting.TYPE_BINARY), "第一行\n第二行");
        compare(errors.count, 0);
    }

    function test_file_errors_data() {
        return [
            { tag: "read without source", source: "", call: "read", message: "source is empty" },
            { tag: "write without source", source: "", call: "write", message: "source is empty" },
            { tag: "read of a missing file", source: "config/missing.txt", call: "read", message: "Unable to open the file" },
            { tag: "read above the folder", source: "../zuzavu.ini", call: "read", message: "source is outside the program folder" },
            { tag: "write above the folder", source: "cache/../../x.txt", call: "write", message: "source is outside the program folder" },
            { tag: "absolute path", source: "/tmp/x.txt", call: "write", message: "source is outside the program folder" }
        ];
    }

    function test_file_errors(data) {
        file.source = data.source;
        if (data.call === "read")
            compare(file.read(), "");
        else
            compare(file.write("x"), false);
        compare(errors.count, 1);
        compare(errors.signalArguments[0][0], data.message);
    }

    function test_windows_and_profile_are_creatable() {
        compare(frameless.canResize, true);
        compare(frameless.isSelectedWebViewState, false);
        compare(frameless.isShowMaximized, false);
        compare(frameless.minimumWidth, 200);
        compare(frameless.minimumHeight, 300);
        compare(frameless.flags, Qt.Window | Qt.FramelessWindowHint | Qt.WindowSystemMenuHint
                | Qt.WindowMinimizeButtonHint | Qt.WindowMaximizeButtonHint);
        compare(mainWindow.visible, false);
        compare(mainWindow.canResize, true);
        verify(profile.offTheRecord);
    }

    function test_block_model_context_property() {
        blockModel.updateBlockDataSlots(0, JSON.stringify([{ Obj: "B$1", ZuiXinJia: 12.3 }, { Obj: "B$2" }]));
        var rows = blockModel.getShowRowData(0, 10, -1);
        compare(rows.length, 2);
        compare(rows[0].Head, "+");
        compare(rows[0].XuHao, 1);
        compare(rows[0].ZuiXinJia, "12.30");
        compare(blockModel.getRowData(0, -1).ZuiXinJia, 12.3);
        compare(blockModel.getExpandPosition("B$2"), 1);
    }
}
