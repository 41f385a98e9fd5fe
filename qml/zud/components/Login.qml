import QtQuick 2.9
import QtQuick.Window 2.15
import Zud.Data 1.0
import Zud.OwnerOnlySettings 1.0
import "../core"
import "../core/data"
import "../js/Util.js" as Util
import "LoginLogic.js" as Logic
import "login"

// The login window: the first window of the run and the root document. It creates the hidden
// main window, logs the user in, shows the main window's loading and stays for the whole run.
Window {
    id: login

    width: 620
    height: 366
    flags: (window && window.visible ? Qt.Dialog : Qt.Window) | Qt.FramelessWindowHint
           | Qt.WindowSystemMenuHint
    visible: true
    title: "岚湾-星桨版"
    color: "white"
    // Qt applies a window's modality when it is shown: the binding changes it while hidden.
    modality: window && window.visible ? Qt.ApplicationModal : Qt.NonModal
    // Over the working main window it is that window's dialog (flags and transient parent, both
    // applied when it is shown), so that the window manager keeps it above: a click on the main
    // window must not hide the window that holds the whole program's input.
    transientParent: window && window.visible ? window : null

    property var window: null
    readonly property int stateNoLogin: 0
    readonly property int stateLoginning: 1
    readonly property int stateLoading: 2
    readonly property int stateLogined: 3
    property int state: stateNoLogin
    property bool formEnabled: state === stateNoLogin
    property alias userName: userField.text
    property alias password: passwordField.text
    property bool isMd5: false
    property alias saveUser: saveUserBox.checked
    property alias autoLogin: autoLoginBox.checked
    property string loginUserInfosText: "[]"
    property string loginAdvCacheText: "{}"
    property var loginUserInfos: _parsedGroup(loginUserInfosText, true, "loginUserInfos")
    property var loginAdvCache: _parsedGroup(loginAdvCacheText, false, "loginAdvCache")
    property var theme: ThemeManager.currentTheme

    // The percentage the progress bar moves to.
    property real progress: 0
    property string message: ""
    property bool messageIsError: false
    property bool accountListOpen: false

    // Opens an address with the system's URL handler; tests put their own in its place.
    property var openExternally: function(url) { Qt.openUrlExternally(url) }
    // The user centre's base address (with its scheme) and the service telephone, group WEB.
    property string userCenterUrl: Channel.getConfigValue("WEB", "userCenterUrl")
    property string serviceTelephone: Channel.getConfigValue("WEB", "serviceTelephone")

    // Outside-account sign-in: the session identifier last learnt, the waiting probe handler.
    property string sessionId: ""
    property var lastUrlChangedCallback: null
    readonly property var thirdLoginConfig: ({
        source: 11,
        qq: userCenterUrl + "/UserCenter/account/qqLogin",
        wechat: userCenterUrl + "/UserCenter/account/wechatOauth"
    })

    property int _attempt: 0
    // A login succeeded before the main window was built.
    property bool _successWaiting: false
    // The main window's component, then its incubator: kept while the main window is built.
    property var _mainWindowIncubator: null
    // The saved accounts asked for an automatic login that waits for the main window.
    property bool _autoLoginDue: false
    property bool _userCenterWarned: false

    signal loginSuccessed()

    function _parsedGroup(text, wantArray, group) {
        var value = Logic.parseStored(text, wantArray);
        if (value === null) {
            console.warn("Login: the stored group", group, "is not valid JSON; using its default");
            return wantArray ? [] : {};
        }
        return value;
    }

    function setMessage(text, isError) {
        message = text === undefined || text === null ? "" : String(text);
        messageIsError = isError === true;
    }

    function login() {
        if (state !== stateNoLogin)
            return;
        setMessage("", false);
        closeAccountList();
        var problem = Logic.userNameError(userField.text);
        if (problem !== "") {
            setMessage(problem, true);
            userField.forceActiveFocus();
            userField.selectAll();
            return;
        }
        problem = Logic.passwordError(passwordField.text, isMd5);
        if (problem !== "") {
            setMessage(problem, true);
            passwordField.forceActiveFocus();
            passwordField.selectAll();
            return;
        }
        state = stateLoginning;
        load(0, "登录中");
        var attempt = ++_attempt;
        UserService.login(userField.text, passwordField.text, isMd5, function(result) {
            // An answer to an attempt that a newer one replaced is of no interest.
            if (attempt !== _attempt)
                return;
            if (result instanceof Error) {
                error(result.message);
                return;
            }
            if (state !== stateLoginning)
                return;
            state = stateLoading;
            // Before the main window exists nobody listens yet: it hears of the login once made.
            if (window)
                loginSuccessed();
            else
                _successWaiting = true;
        });
    }

    function cancelLogin() {
        _successWaiting = false;
        setMessage("", false);
        state = stateNoLogin;
    }

    function logout() {
        closeAccountList();
        UserService.logout(function() {
            setMessage("登出成功", false);
            state = stateNoLogin;
        });
    }

    function load(percent, text) {
        if (state !== stateLoginning && state !== stateLoading)
            return;
        _moveProgress(percent ? percent : 0);
        setMessage(text ? text : "", false);
        console.info("Login: progress", progress, message);
    }

    function finish() {
        load(100, "登录成功");
        if (saveUser)
            saveUserInfo();
        state = stateLogined;
    }

    function error(text) {
        setMessage(text, true);
        state = stateNoLogin;
    }

    function _moveProgress(percent) {
        progress = percent;
        var target = progressStrip.width * percent / 100;
        if (target === 0) {
            progressAnimation.stop();
            progressBar.width = 0;
            return;
        }
        if (progressAnimation.running) {
            progressAnimation.stop();
            progressBar.width = progressAnimation.to;
        }
        progressAnimation.to = target;
        progressAnimation.start();
    }

    onStateChanged: {
        if (state === stateNoLogin)
            _moveProgress(0);
    }

    // Shown again over the main window (account switch, kick-off, reconnection failure), it comes
    // to the front with the keyboard, in the middle of the main window where the user looks.
    onVisibleChanged: {
        if (visible) {
            if (window && window.visible) {
                x = window.x + Math.round((window.width - width) / 2);
                y = window.y + Math.round((window.height - height) / 2);
            }
            raise();
            requestActivate();
        }
    }

    // Saved accounts.

    function _storeUserInfos(list) {
        var text = JSON.stringify(list);
        if (!accountStore.store(text))
            console.warn("Login: the saved accounts could not be stored");
        loginUserInfosText = text;
    }

    function saveUserInfo() {
        var record = Logic.savedRecord(userField.text, passwordField.text, isMd5, saveUser,
                                       autoLogin, Date.now());
        _storeUserInfos(Logic.withSaved(loginUserInfos, record));
    }

    function loadUserInfo(record) {
        userField.text = record.userName;
        passwordField.text = record.password;
        isMd5 = record.isMd5 === true;
        saveUserBox.checked = record.saveUser === true;
        autoLoginBox.checked = record.autoLogin === true;
        passwordField.cursorPosition = 0;
    }

    function removeUserInfo(record) {
        var list = Logic.withoutUser(loginUserInfos, record.userName);
        _storeUserInfos(list);
        if (record.userName !== userField.text)
            return;
        if (list.length > 0)
            loadUserInfo(list[0]);
        else
            resetUserInfo();
    }

    function resetUserInfo() {
        userField.text = "";
        passwordField.text = "";
        isMd5 = false;
        saveUserBox.checked = true;
        autoLoginBox.checked = false;
        closeAccountList();
    }

    function closeAccountList() {
        accountListOpen = false;
    }

    // Links and outside-account sign-in.

    function _userCenterReady() {
        if (userCenterUrl !== "")
            return true;
        if (!_userCenterWarned) {
            _userCenterWarned = true;
            console.warn("Login: no user-centre address is set (userCenterUrl of group WEB)");
        }
        return false;
    }

    function openUserCenterPage(path, query) {
        if (_userCenterReady())
            openExternally(userCenterUrl + path + "?" + query);
    }

    function openBannerLink() {
        var link = loginAdvCache.advLinkUrl;
        if (link && Logic.isWebLink(link))
            openExternally(String(link));
    }

    function getUserCenterSessionId(callback) {
        if (lastUrlChangedCallback)
            thirdLoginDialog.loadEnded.disconnect(lastUrlChangedCallback);
        // The user centre answers the rejected code by leading to an address that shows the
        // session identifier.
        var handler = function() {
            thirdLoginDialog.loadEnded.disconnect(handler);
            lastUrlChangedCallback = null;
            var learnt = Logic.sessionIdOf(thirdLoginDialog.url);
            if (learnt !== "")
                sessionId = learnt;
            thirdLoginDialog.load("about:blank");
            if (typeof callback === "function")
                callback(sessionId);
        };
        lastUrlChangedCallback = handler;
        thirdLoginDialog.loadEnded.connect(handler);
        thirdLoginDialog.load(userCenterUrl + "/UserCenter/account/wechat/login"
                              + "?eypgby=84&edej=ifyuoqedpxke&nqsgh=wmazdaxgkwt");
    }

    function thirdLogin(type, callback) {
        if (!formEnabled || !_userCenterReady() || !thirdLoginConfig[type])
            return;
        getUserCenterSessionId(function(id) {
            var address = Logic.signInAddress(thirdLoginConfig[type], id, Date.now());
            Util.ajaxGet(address, function(body, request) {
                var page = body instanceof Error ? "" : Logic.signInPageOf(request.status, body);
                if (page !== "") {
                    thirdLoginDialog.load(page);
                    thirdLoginDialog.show();
                }
                if (typeof callback === "function")
                    callback(page !== "");
            }, false, { "X-Requested-Mark": "1" });
        });
    }

    function _takeHandedOverAccount(url) {
        var account = Logic.handedOverAccount(url, Logic.hostOf(userCenterUrl));
        if (!account)
            return;
        userField.text = account.uname;
        passwordField.text = account.u;
        isMd5 = true;
        thirdLoginDialog.close();
        login.login();
    }

    OwnerOnlySettings { id: settingsStore }
    // The saved accounts, from the Secret Service or the owner-only settings file.
    SavedAccounts {
        id: accountStore
        onLoaded: login._accountsLoaded()
    }

    // The saved accounts are known: the form shows the newest, which may log in at once. An
    // answer that comes after the user began typing or logging in only fills the list.
    function _accountsLoaded() {
        loginUserInfosText = accountStore.text;
        if (state !== stateNoLogin || userField.text !== "")
            return;
        if (loginUserInfos.length > 0)
            loadUserInfo(loginUserInfos[0]);
        _autoLoginDue = autoLogin;
        _autoLoginWhenReady();
    }

    // The automatic login needs the saved account in the form and the main window built.
    function _autoLoginWhenReady() {
        if (!_autoLoginDue || !window || state !== stateNoLogin)
            return;
        _autoLoginDue = false;
        login.login();
    }

    // Pressing on the background and moving drags the window; a click takes the focus from the
    // fields, and a click on the banner opens its link.
    MouseArea {
        id: dragArea
        anchors.fill: parent
        property point pressedAt
        property bool dragged: false
        onPressed: {
            pressedAt = Qt.point(mouse.x, mouse.y);
            dragged = false;
        }
        onPositionChanged: {
            var dx = mouse.x - pressedAt.x;
            var dy = mouse.y - pressedAt.y;
            if (dx === 0 && dy === 0)
                return;
            dragged = true;
            login.x += dx;
            login.y += dy;
        }
        onClicked: {
            background.forceActiveFocus();
            closeAccountList();
            if (!dragged && mouse.y < banner.height)
                openBannerLink();
        }
    }

    FocusScope {
        id: background
        anchors.fill: parent
    }

    Image {
        id: banner
        anchors.top: parent.top
        anchors.left: parent.left
        width: parent.width
        height: 180
        source: {
            var path = loginAdvCache.imageCache;
            if (!path)
                return "qrc:/zud/images/login/default.png";
            path = String(path);
            return path.charAt(0) === "/" ? "file://" + path : "file:///" + path;
        }

        Row {
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 1
            spacing: 1

            LoginIconButton {
                id: minimizeButton
                objectName: "minimizeButton"
                name: "minimum"
                onClicked: {
                    closeAccountList();
                    var mainShown = login.window && login.window.visible;
                    if (login.state === login.stateLogined || mainShown)
                        login.hide();
                    else
                        login.showMinimized();
                }
            }
            LoginIconButton {
                id: closeButton
                objectName: "closeButton"
                name: "close"
                onClicked: {
                    closeAccountList();
                    if (login.state === login.stateLogined)
                        login.hide();
                    else
                        login.close();
                }
            }
        }
    }

    Rectangle {
        id: progressStrip
        anchors.top: banner.bottom
        width: parent.width
        height: 2
        color: "white"

        Rectangle {
            id: progressBar
            objectName: "progressBar"
            height: parent.height
            width: 0
            color: "#ff6600"
        }

        NumberAnimation {
            id: progressAnimation
            target: progressBar
            property: "width"
            duration: 200
        }
    }

    Item {
        id: messageLine
        anchors.top: progressStrip.bottom
        width: parent.width
        height: 28

        Text {
            id: messageText
            objectName: "messageText"
            textFormat: Text.PlainText
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.right: telephoneText.left
            anchors.verticalCenter: parent.verticalCenter
            text: login.message
            color: login.messageIsError ? "#ee2c2c" : "#999"
            font.family: login.theme.fontFamily
            font.pixelSize: login.theme.fontSize - 2
            elide: Text.ElideRight
        }
        Text {
            id: telephoneText
            textFormat: Text.PlainText
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            width: 160
            horizontalAlignment: Text.AlignRight
            text: "客服热线：" + login.serviceTelephone
            color: "#999"
            font.family: login.theme.fontFamily
            font.pixelSize: 12
        }
    }

    Item {
        id: formArea
        anchors.top: messageLine.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: separator.left

        Grid {
            id: formGrid
            anchors.top: parent.top
            anchors.topMargin: 6
            columns: 3
            columnSpacing: 14
            rowSpacing: 6
            verticalItemAlignment: Grid.AlignVCenter

            Text {
                textFormat: Text.PlainText
                width: 86
                height: 30
                text: "用户名"
                horizontalAlignment: Text.AlignRight
                verticalAlignment: Text.AlignVCenter
                color: login.theme.textColor
                font.family: login.theme.fontFamily
                font.pixelSize: login.theme.fontSize - 1
            }
            LoginField {
                id: userField
                objectName: "userField"
                placeholder: "邮箱/手机/用户名"
                enabled: login.formEnabled
                rightPadding: 30
                KeyNavigation.tab: passwordField
                onAccepted: login.login()
                onTextChanged: {
                    login.setMessage("", false);
                    login.isMd5 = false;
                }
                onActiveFocusChanged: {
                    if (!activeFocus)
                        login.closeAccountList();
                }

                Image {
                    id: dropArrow
                    objectName: "dropArrow"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 30
                    height: 30
                    fillMode: Image.Pad
                    source: login.accountListOpen ? "qrc:/zud/images/login/arrow-up.png"
                                                  : "qrc:/zud/images/login/arrow-down.png"
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            if (login.accountListOpen) {
                                login.closeAccountList();
                            } else {
                                userField.forceActiveFocus();
                                login.accountListOpen = true;
                            }
                        }
                    }
                }
            }
            Item { width: 80; height: 30 }

            Text {
                textFormat: Text.PlainText
                width: 86
                height: 30
                text: "密　码"
                horizontalAlignment: Text.AlignRight
                verticalAlignment: Text.AlignVCenter
                color: login.theme.textColor
                font.family: login.theme.fontFamily
                font.pixelSize: login.theme.fontSize - 1
            }
            LoginField {
                id: passwordField
                objectName: "passwordField"
                placeholder: "请输入密码"
                echoMode: TextInput.Password
                enabled: login.formEnabled
                KeyNavigation.tab: saveUserBox
                onAccepted: login.login()
                onTextChanged: {
                    login.setMessage("", false);
                    login.isMd5 = false;
                }
            }
            Text {
                id: forgetLink
                objectName: "forgetLink"
                textFormat: Text.PlainText
                width: 80
                height: 30
                text: "找回密码"
                verticalAlignment: Text.AlignVCenter
                color: "#005ab1"
                font.family: login.theme.fontFamily
                font.pixelSize: login.theme.fontSize - 2
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: login.openUserCenterPage("/UserCenter/page/account/forgetPass",
                                                        "q=f")
                }
            }

            Item { width: 86; height: 30 }
            Row {
                height: 30
                spacing: 14
                LoginCheckBox {
                    id: saveUserBox
                    objectName: "saveUserBox"
                    text: "保存帐号密码"
                    checked: true
                    enabled: login.formEnabled
                    KeyNavigation.tab: autoLoginBox
                    onCheckedChanged: {
                        if (!checked)
                            autoLoginBox.checked = false;
                    }
                }
                LoginCheckBox {
                    id: autoLoginBox
                    objectName: "autoLoginBox"
                    text: "自动登录"
                    checked: false
                    enabled: login.formEnabled
                    KeyNavigation.tab: userField
                    onCheckedChanged: {
                        if (checked)
                            saveUserBox.checked = true;
                    }
                }
            }
            Item { width: 80; height: 30 }
        }

        Rectangle {
            id: mainButton
            objectName: "mainButton"
            // The grid's second column.
            x: formGrid.x + 86 + formGrid.columnSpacing
            width: userField.width
            height: 28
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 14
            readonly property bool cancels: login.state === login.stateLoginning
                                            || login.state === login.stateLoading
            readonly property string label: login.state === login.stateLogined
                                            ? "退出登录" : cancels ? "取消登录" : "登　录"
            color: mainButtonArea.pressed ? "#166ddd"
                 : mainButtonArea.containsMouse ? "#3d9ceb"
                 : cancels ? "#778a9d" : "#2e8de7"

            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: mainButton.label
                color: "white"
                font.family: login.theme.fontFamily
                font.pixelSize: login.theme.fontSize
            }
            MouseArea {
                id: mainButtonArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: {
                    if (login.state === login.stateNoLogin)
                        login.login();
                    else if (login.state === login.stateLogined)
                        login.logout();
                    else
                        login.cancelLogin();
                }
            }
        }
    }

    Rectangle {
        id: separator
        anchors.top: messageLine.bottom
        anchors.bottom: parent.bottom
        anchors.right: sidePanel.left
        width: 1
        gradient: Gradient {
            GradientStop { position: 0.0; color: "white" }
            GradientStop { position: 0.1; color: "#dddddd" }
            GradientStop { position: 0.8; color: "#dddddd" }
            GradientStop { position: 0.9; color: "white" }
        }
    }

    Column {
        id: sidePanel
        anchors.top: messageLine.bottom
        anchors.right: parent.right
        anchors.topMargin: 10
        width: 230
        leftPadding: 16
        rightPadding: 16

        Text {
            textFormat: Text.PlainText
            text: "还没有岚湾帐号？"
            color: login.theme.textColor
            font.family: login.theme.fontFamily
            font.pixelSize: login.theme.fontSize - 2
        }
        Item { width: 1; height: 10 }
        Rectangle {
            id: registerButton
            objectName: "registerButton"
            width: 140
            height: 28
            border.width: 1
            border.color: "#ff6600"
            readonly property bool lit: registerArea.pressed || registerArea.containsMouse
            color: lit ? "#ff6600" : "white"
            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: "立即注册!"
                color: registerButton.lit ? "white" : "#ff6600"
                font.family: login.theme.fontFamily
                font.pixelSize: login.theme.fontSize - 1
            }
            MouseArea {
                id: registerArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: login.openUserCenterPage("/UserCenter/page/account/register", "q=r")
            }
        }
        Item { width: 1; height: 10 }
        Text {
            textFormat: Text.PlainText
            text: "其它登录方式："
            color: "#999"
            font.family: login.theme.fontFamily
            font.pixelSize: login.theme.fontSize - 2
        }
        Item { width: 1; height: 6 }
        Row {
            Repeater {
                model: [{ type: "qq", text: "QQ" }, { type: "wechat", text: "微信" }]
                Item {
                    objectName: modelData.type + "Button"
                    width: 60
                    height: 24
                    Row {
                        anchors.centerIn: parent
                        spacing: 4
                        Image {
                            width: 21
                            height: 20
                            source: "qrc:/zud/images/login/" + modelData.type
                                    + (login.formEnabled ? "" : "-disabled") + ".png"
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.text
                            color: login.formEnabled ? login.theme.textColor : "#999"
                            font.family: login.theme.fontFamily
                            font.pixelSize: login.theme.fontSize - 2
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: login.formEnabled
                        onClicked: login.thirdLogin(modelData.type, function() {})
                    }
                }
            }
        }
    }

    // The saved accounts under the user-name field; it never takes the focus from the form.
    Window {
        id: accountList
        objectName: "accountList"
        flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
               | Qt.WindowDoesNotAcceptFocus
        visible: login.accountListOpen && login.visible
        x: login.x + formArea.x + formGrid.x + userField.x
        y: login.y + formArea.y + formGrid.y + userField.y + userField.height
        width: userField.width
        height: Math.max(1, login.loginUserInfos.length * 30 + 2)
        color: "transparent"

        Rectangle {
            anchors.fill: parent
            visible: login.loginUserInfos.length > 0
            color: "white"
            border.width: 1
            border.color: "#4177f3"

            Column {
                id: accountRows
                anchors.fill: parent
                anchors.margins: 1
                Repeater {
                    model: login.loginUserInfos
                    Rectangle {
                        objectName: "accountRow" + index
                        width: accountRows.width
                        height: 30
                        color: rowArea.containsMouse ? "#d2dcf3" : "white"
                        Text {
                            textFormat: Text.PlainText
                            anchors.left: parent.left
                            anchors.leftMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.userName
                            color: login.theme.textColor
                            font.family: login.theme.fontFamily
                            font.pixelSize: login.theme.fontSize - 1
                        }
                        MouseArea {
                            id: rowArea
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: {
                                login.loadUserInfo(modelData);
                                login.closeAccountList();
                            }
                        }
                        Image {
                            objectName: "deleteIcon"
                            anchors.right: parent.right
                            anchors.rightMargin: 5
                            anchors.verticalCenter: parent.verticalCenter
                            width: 18
                            height: 18
                            fillMode: Image.Pad
                            visible: rowArea.containsMouse || deleteArea.containsMouse
                            source: "qrc:/zud/images/login/delete.png"
                            MouseArea {
                                id: deleteArea
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: login.removeUserInfo(modelData)
                            }
                        }
                    }
                }
            }
        }
    }

    // The outside-account sign-in dialog, on a profile of its own that keeps nothing. Its web
    // view is made at the first sign-in.
    Window {
        id: thirdLoginDialog
        objectName: "thirdLoginDialog"
        width: 700
        height: 500
        title: "岚湾星桨版"
        modality: Qt.ApplicationModal
        visible: false
        // The web view's address.
        readonly property string url: signInLoader.item ? String(signInLoader.item.url) : ""
        // The web view finished loading an address, or failed to.
        signal loadEnded()

        function load(address) {
            signInLoader.active = true;
            signInLoader.item.url = address;
        }

        // By address, so that the web view's types and the web engine's module are read at the
        // first sign-in, not before the login window shows.
        Loader {
            id: signInLoader
            anchors.fill: parent
            active: false
            source: "login/SignInView.qml"
            onLoaded: {
                item.urlChanged.connect(function() {
                    login._takeHandedOverAccount(String(item.url));
                });
                item.loadEnded.connect(thirdLoginDialog.loadEnded);
            }
        }

        onVisibleChanged: {
            if (!visible && signInLoader.item)
                load("about:blank");
        }
    }

    Connections {
        target: DataChannel
        function onClose() {
            if (login.state !== login.stateNoLogin)
                login.setMessage("正在尝试重新连接服务器", false);
        }
        function onReconnect() {
            login.setMessage("", false);
        }
        function onReconnectFail() {
            login.error("连接服务器失败");
            login.show();
        }
    }

    Component.onCompleted: {
        loginAdvCacheText = settingsStore.value("loginAdvCache", "loginAdvCache", "{}");
        userField.forceActiveFocus();
        // Bears the start-up cost of the HTTP machinery, so that the login request does not.
        Util.ajaxGet("http://127.0.0.1/");
        _buildMainWindow();
        accountStore.load();
    }

    // The main window is built in steps between the login window's frames, so that the login
    // window draws at once and stays responsive; its pages start building as soon as it exists.
    // The automatic login waits for it.
    function _buildMainWindow() {
        var component = Qt.createComponent("qrc:/zud/Window.qml", Component.Asynchronous);
        _mainWindowIncubator = component;
        var incubate = function() {
            if (component.status === Component.Loading)
                return;
            component.statusChanged.disconnect(incubate);
            if (component.status !== Component.Ready) {
                console.error("Login: the main window could not be created:",
                              component.errorString());
                return;
            }
            var incubator = component.incubateObject(null, { loginWindow: login },
                                                     Qt.Asynchronous);
            _mainWindowIncubator = incubator;
            if (incubator.status === Component.Ready) {
                _takeMainWindow(incubator.object);
                return;
            }
            incubator.onStatusChanged = function(status) {
                if (status === Component.Ready)
                    _takeMainWindow(incubator.object);
                else if (status === Component.Error)
                    console.error("Login: the main window could not be created");
            };
        };
        component.statusChanged.connect(incubate);
        incubate();
    }

    function _takeMainWindow(mainWindow) {
        _mainWindowIncubator = null;
        window = mainWindow;
        window.closing.connect(function() { UserService.logout(); });
        if (typeof window.preloadPages === "function")
            window.preloadPages();
        if (_successWaiting && state === stateLoading)
            loginSuccessed();
        _successWaiting = false;
        _autoLoginWhenReady();
    }

}
