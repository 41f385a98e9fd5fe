import QtQuick 2.0
import QtQuick.Window 2.2
import Zud.Data 1.0
import Zud.MainWindow 1.0
import "core"
import "core/common"
import "core/data"
import "controls"
import "util"
import "components"
import "js/MainWindowKeys.js" as MainWindowKeys

// The working window: created hidden by the login window, shown after the first login once the
// preloaded pages have loaded, and kept until the application ends.
MainWindow {
    id: mainWindow

    title: "岚湾-星桨版"

    // The login window that created this window; set at creation and never changed.
    property var loginWindow: null
    // The navigator the post-login sequence drives.
    property var navigator: pageNavigator
    // The preload of the first login runs once per run; a login repeated during it waits for it.
    property bool _preloadStarted: false
    property bool _blocksAsked: false

    readonly property string kickoffMessage: "你的帐号已经在别的终端中登录"
    // The kick-off watch ends with the connection: a reconnect while logged in makes it again.
    property bool _kickoffWatched: false
    // The first preload has ended before the connection was open: shown when it opens.
    property bool _finishOnOpen: false

    // The post-login sequence; every step is reported to the login window.
    function postLoad() {
        _finishOnOpen = false;
        // First: the connection is made while the portfolio page is pushed.
        DataChannel.openChannel();
        _layOutHidden();
        loginWindow.load(30, "初始化中……");
        navigator.push(ApplicationConfigure.routePathSelfStock, { type: 1 });
        loginWindow.load(50, "资源预加载中……");
        // A later login; the pages may also have been built in the background before the first
        // one, which still asks for the block names.
        if (navigator.isInitialized && _blocksAsked) {
            loadFinish();
            return;
        }
        if (!_blocksAsked) {
            _blocksAsked = true;
            BlockUtil.init();
        }
        loginWindow.load(90, "资源预加载中……");
        if (navigator.isInitialized) {
            loadFinish();
            return;
        }
        if (_preloadStarted)
            return;
        _preloadStarted = true;
        navigator.pageInitializeFinished.connect(_finishWhenOpen);
        navigator.pageInitialize();
    }

    // Pages built before the login end the preload at once: the window's first frame then waits
    // for the connection and for the shown page's requests made on its turns, so that it is
    // drawn while they are answered, not before they go out.
    function _finishWhenOpen() {
        if (DataChannel.state === Channel.Connected)
            loadFinish();
        else
            _finishOnOpen = true;
    }

    // Starts building the preloaded pages in the background, long before the first login needs
    // them; the login window calls it once this window exists.
    function preloadPages() {
        _layOutHidden();
        if (typeof navigator.preloadPages === "function")
            navigator.preloadPages();
    }

    // Lays the pages out while the window is hidden at the size it will show at, so that they
    // are built and laid out before the login, not after its answer. A hidden window's content
    // has no size until the window is first mapped; showing and hiding it at once would give it
    // one, but under a window manager it makes the manager map and withdraw the window, and the
    // maximised size comes only once the window stays mapped. Under a window manager that
    // maximises it that size is known at once; the window keeps its own size for a restore.
    function _layOutHidden() {
        // Once laid out, the login's answer does not ask the display again.
        if (visible || (contentItem.width > 0 && contentItem.height > 0))
            return;
        var maximized = maximizedSize();
        contentItem.width = maximized.width > 0 ? maximized.width : width;
        contentItem.height = maximized.height > 0 ? maximized.height : height;
    }

    function loadFinish() {
        if (loginWindow.state === loginWindow.stateNoLogin)
            return;
        loginWindow.finish();
        // Shown before the login window goes, so the screen never shows an empty desktop.
        if (!visible)
            showMaximized();
        loginWindow.hide();
        console.info("MainWindow: shown");
        _watchKickoff();
    }

    function _watchKickoff() {
        _kickoffWatched = true;
        UserService.subscribeKickoff(function() {
            loginWindow.error(kickoffMessage);
            loginWindow.show();
        });
    }

    // Escape of the whole terminal: closes the quick-search popup, else goes back to the last
    // first-level page.
    function pressEsc() {
        MainWindowKeys.pressEsc(kbSprite, pageNavigator);
    }

    // The close button asks first; the window closes once the user confirms.
    function closeQuery() {
        hintdialog.show();
        return false;
    }

    ContextComponent {
        id: applicationContent
        anchors.fill: parent
        focus: true
        focusAvailable: false
        appConfig: ApplicationConfigure

        // The keys the focused page leaves unaccepted.
        Keys.onPressed: {
            event.accepted = MainWindowKeys.handleKey(event, {
                sprite: kbSprite,
                navigator: pageNavigator,
                appConfig: ApplicationConfigure,
                mainWindow: mainWindow,
                tradeControl: tradeControl,
                toolbar: toolbar
            });
        }

        RectangleWithBorder {
            objectName: "frame"
            anchors.fill: parent
            leftBorder: 1
            rightBorder: 1
            bottomBorder: 1
            border.color: applicationContent.theme.toolbarColor
            color: applicationContent.theme.backgroundColor

            Toolbar {
                id: toolbar
                objectName: "toolbar"
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                height: applicationContent.theme.toolbarHeight
                mainWindow: mainWindow
            }

            PageNavigator {
                id: pageNavigator
                anchors.top: toolbar.bottom
                anchors.bottom: statusbar.top
                anchors.left: parent.left
                anchors.right: parent.right
                // A page taller or wider than the space left draws nothing over the bars.
                clip: true
            }

            Statusbar {
                id: statusbar
                objectName: "statusbar"
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                height: applicationContent.theme.statusbarHeight
                keyboardSprite: kbSprite
                floatContent: applicationContent

                SeparatorLine {
                    anchors.top: parent.top
                    orientation: Qt.Horizontal
                    length: parent.width
                }
            }

            // Moves itself to the window's root item, where this placement holds.
            KeyboardSprite {
                id: kbSprite
                objectName: "kbSprite"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 31
                isAnimation: false
                showMask: true
                appContent: applicationContent
                toggleItem: statusbar.searchButton
                z: 101
                opacity: 1
                radius: 1
            }
        }

        TradeControl {
            id: tradeControl
        }

        Component.onCompleted: {
            pageNavigator.navigatorMenu = toolbar.navigatorMenu;
            ApplicationContext.pageNavigator = pageNavigator;
            ThemeManager.changeTheme(GlobalSetting.theme);
            ApplicationContext.mainWindow = mainWindow;
        }
    }

    Connections {
        target: DataChannel
        function onClose() { mainWindow._kickoffWatched = false; }
        function onError() { mainWindow._kickoffWatched = false; }
        function onOpen() {
            if (mainWindow._finishOnOpen) {
                mainWindow._finishOnOpen = false;
                DataChannel.setTimeout(mainWindow.loadFinish, 1);
            }
        }
        function onReconnect() {
            if (!mainWindow._kickoffWatched && loginWindow.state === loginWindow.stateLogined)
                mainWindow._watchKickoff();
        }
    }

    // The gateway forgot the session and a login again did not bring it back: the user logs in
    // again in the login window, which still holds the account, as after a kick-off.
    Connections {
        target: UserService
        function onSessionEnded(message) {
            loginWindow.error(message);
            loginWindow.show();
        }
    }

    Dialog {
        id: hintdialog
        objectName: "hintdialog"
        title: "提示"
        miniTitlebar: true
        width: 200
        height: 120
        isSimple: true
        visible: false

        Text {
            textFormat: Text.PlainText
            anchors.fill: parent
            text: "是否退出程序？"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }

        onDialogConfirm: mainWindow.close()
    }

    Component.onCompleted: loginWindow.loginSuccessed.connect(postLoad)
}
