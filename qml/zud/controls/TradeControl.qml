import QtQuick 2.0
import Zud.AppLauncher 1.0
import "./"
import "../core"
import "../util"

// Starts the user's default order-entry program, or opens the order-entry setup window when
// none is set.
ContextComponent {
    id: tradeControl

    property var tradeSetting: TradeSetting
    // The open setup window, or null.
    property var tradeDialog: null

    property Component _tradeComponent: null

    focusAvailable: false

    function showHint(text, width, height) {
        var dialog = _hintDialog();
        dialog.width = width;
        dialog.height = height;
        dialog.hintText = text;
        dialog.show();
    }

    function doTrade(isSetting) {
        if (Qt.platform.os === "osx") {
            showHint("交易功能暂不支持MacOS，敬请期待！", 300, 120);
            return;
        }
        if (isSetting) {
            settingTrade();
            return;
        }
        UBAUtil.sendUserBehavior(UBAUtil.jiaoYiTag);
        var name = tradeSetting.defaultTradeName;
        var path = "";
        var list = [];
        try {
            list = JSON.parse(tradeSetting.tradeList);
        } catch (e) {
            console.warn("TradeControl: the order-entry list is no JSON:", e);
        }
        if (Array.isArray(list)) {
            for (var i = 0; i < list.length; ++i) {
                if (list[i] && list[i].name === name) {
                    path = String(list[i].path);
                    break;
                }
            }
        }
        path = getRealPath(path);
        if (name !== "")
            runTradeApp(name, path);
        else
            settingTrade();
    }

    function runTradeApp(tradeName, fileName) {
        if (!AppLauncher.isFileExits(fileName)) {
            showHint("默认委托“" + tradeName + "”(" + fileName
                     + ")无法打开，请至我的-委托设置进行快捷委托设置。", 400, 150);
            return false;
        }
        if (AppLauncher.isRunning())
            showHint("您的委托程序已经在运行中了。", 300, 120);
        else if (!AppLauncher.lauchDetached(fileName))
            showHint("委托程序启动出现异常！", 300, 120);
        return true;
    }

    function settingTrade() {
        if (tradeDialog)
            return;
        if (!_tradeComponent)
            _tradeComponent = Qt.createComponent("/zud/pages/Trade.qml");
        if (_tradeComponent.status === Component.Ready) {
            _openTradeDialog();
        } else if (_tradeComponent.status === Component.Loading) {
            _tradeComponent.statusChanged.connect(function() {
                if (_tradeComponent.status === Component.Ready)
                    _openTradeDialog();
            });
        } else {
            console.warn("TradeControl: the order-entry setup window could not be loaded:",
                         _tradeComponent.errorString());
        }
    }

    function _openTradeDialog() {
        if (tradeDialog)
            return;
        var window = _tradeComponent.createObject(context.mainWindow);
        if (!window)
            return;
        tradeDialog = window;
        window.closing.connect(function() {
            tradeControl.tradeDialog = null;
            window.destroy();
        });
        window.show();
        window.refreshTradeList();
    }

    // The path of a file URL from the setup window's file dialog, as a local path; the leading
    // "/" of an absolute path stays.
    function getRealPath(path) {
        var text = String(path);
        return text.indexOf("file:///") === 0 ? text.substring(7) : text;
    }

    Loader {
        id: hintLoader
        active: false
        sourceComponent: Dialog {
            property alias hintText: hint.text
            miniTitlebar: true
            title: "提示"
            confirmType: 1
            width: 300
            height: 150

            Text {
                id: hint
                textFormat: Text.PlainText
                anchors.fill: parent
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }
    }

    function _hintDialog() {
        hintLoader.active = true;
        return hintLoader.item;
    }
}
