import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Dialogs 1.2
import Zud.Data 1.0
import Zud.AppLauncher 1.0
import "../core"
import "../controls"

// The order-entry setup window: the user's order-entry programs, which one F12 starts, adding,
// removing and starting them. The list lives in the settings group "trade".
Window {
    id: tradeWindow

    property var theme: ThemeManager.currentTheme
    readonly property alias tradeControl: tradeControl
    // The stored list, parsed again whenever the setting changes.
    property var tradeList: _parse(tradeControl.tradeSetting.tradeList)
    readonly property alias tradeModel: tradeModel
    property int currentIndex: -1
    readonly property bool hasRows: tradeModel.count > 0
    readonly property bool currentIsDefault: currentIndex >= 0 && currentIndex < tradeModel.count
                                             && tradeModel.get(currentIndex).IsDefault
    readonly property alias addDialog: addDialog
    readonly property string servicePhone: String(Channel.getConfigValue("WEB", "serviceTelephone")
                                                  || "")

    objectName: "tradeWindow"
    title: "快捷委托设置"
    width: 500
    height: 304
    // A dialog of the main window: the window manager keeps it above its parent, so the window
    // that holds the parent's input can never hide behind it.
    flags: Qt.Dialog | Qt.FramelessWindowHint | Qt.WindowSystemMenuHint
    modality: Qt.WindowModal
    color: theme.backgroundColor

    Component.onCompleted: {
        var parentWindow = transientParent;
        if (parentWindow) {
            x = parentWindow.x + Math.round((parentWindow.width - width) / 2);
            y = parentWindow.y + Math.round((parentWindow.height - height) / 2);
        }
        requestActivate();
    }

    function _parse(text) {
        try {
            var list = JSON.parse(text);
            return Array.isArray(list) ? list : [];
        } catch (e) {
            console.warn("Trade: the order-entry list is no JSON:", e);
            return [];
        }
    }

    function trimStr(str) {
        return String(str === undefined || str === null ? "" : str).replace(/^\s+|\s+$/g, "");
    }

    function _save(list) {
        tradeControl.tradeSetting.tradeList = JSON.stringify(list);
    }

    // Rebuilds the rows and picks the current one: "add" the last row, "del" the row before
    // the removed index, otherwise the default row.
    function refreshTradeList(type, index) {
        var list = tradeList;
        tradeModel.clear();
        if (list.length === 0) {
            currentIndex = -1;
            return;
        }
        var setting = tradeControl.tradeSetting;
        if (setting.defaultTradeName === "")
            setting.defaultTradeName = String(list[0].name);
        var defaultRow = -1;
        for (var i = 0; i < list.length; ++i) {
            var isDefault = String(list[i].name) === setting.defaultTradeName;
            if (isDefault && defaultRow < 0)
                defaultRow = i;
            tradeModel.append({ TradeName: String(list[i].name), TradePath: String(list[i].path),
                                IsDefault: isDefault });
        }
        if (type === "add")
            currentIndex = list.length - 1;
        else if (type === "del")
            currentIndex = Math.min(Math.max(0, index - 1), list.length - 1);
        else
            currentIndex = Math.max(0, defaultRow);
    }

    function setDefault() {
        if (currentIndex < 0 || currentIsDefault)
            return;
        tradeControl.tradeSetting.defaultTradeName = tradeModel.get(currentIndex).TradeName;
        refreshTradeList();
    }

    function deleteTrade() {
        if (currentIndex < 0)
            return;
        var removed = currentIndex;
        var name = tradeModel.get(removed).TradeName;
        var setting = tradeControl.tradeSetting;
        if (setting.defaultTradeName === name)
            setting.defaultTradeName = "";
        _save(tradeList.filter(function(entry) { return String(entry.name) !== name }));
        refreshTradeList("del", removed);
    }

    function openTrade() {
        if (currentIndex < 0)
            return;
        var row = tradeModel.get(currentIndex);
        tradeControl.runTradeApp(row.TradeName, tradeControl.getRealPath(row.TradePath));
    }

    function addNewTrade() {
        errorLine.visible = false;
        pathField.text = "";
        nameInput.text = "";
        addDialog.show();
        browseButton.forceActiveFocus();
    }

    // The first failing check of the add dialog's input, or "".
    function checkInput() {
        var name = trimStr(nameInput.text);
        var path = trimStr(pathField.text);
        if (name === "")
            return "请输入委托名称！";
        for (var i = 0; i < tradeList.length; ++i) {
            if (trimStr(tradeList[i].name) === name)
                return "当前委托名称已存在，请重新指定！";
        }
        if (path === "")
            return "请设置正确的委托程序！";
        return "";
    }

    function confirmAdd() {
        var error = checkInput();
        if (error !== "") {
            errorLine.text = error;
            errorLine.visible = true;
            return;
        }
        var list = tradeList.slice();
        list.push({ name: trimStr(nameInput.text), path: trimStr(pathField.text) });
        _save(list);
        refreshTradeList("add");
        addDialog.close();
    }

    function _move(step) {
        if (tradeModel.count === 0)
            return;
        currentIndex = (currentIndex + step + tradeModel.count) % tradeModel.count;
        listView.positionViewAtIndex(currentIndex, ListView.Contain);
    }

    ListModel { id: tradeModel }

    FocusScope {
        anchors.fill: parent
        focus: true
        Keys.onEscapePressed: tradeWindow.close()
        Keys.onUpPressed: tradeWindow._move(-1)
        Keys.onDownPressed: tradeWindow._move(1)

        TradeControl {
            id: tradeControl
            visible: false
        }

        TitleBar {
            id: titleBar
            anchors.left: parent.left
            anchors.right: parent.right
            height: tradeWindow.theme.toolbarHeight
            mainWindow: tradeWindow
            title: tradeWindow.title
            textLeftMargin: height
            windowButton.showMinButton: false
            windowButton.showMaxButton: false

            Item {
                width: parent.height
                height: parent.height
                Image {
                    anchors.centerIn: parent
                    width: 20
                    height: 18
                    source: tradeWindow.theme.entrustIconPath
                }
            }
        }

        Column {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.top: titleBar.bottom
            anchors.topMargin: 10
            width: tradeWindow.theme.tradeButtonWidth
            spacing: tradeWindow.theme.tradeSpace

            TradeButton {
                objectName: "openButton"
                text: "打开委托"
                enabled: tradeWindow.hasRows
                onClickTriggered: tradeWindow.openTrade()
            }
            TradeButton {
                objectName: "cancelButton"
                text: "取消"
                onClickTriggered: tradeWindow.close()
            }
            Rectangle {
                width: tradeWindow.theme.tradeButtonWidth
                height: 1
                color: tradeWindow.theme.tradeButtonBorderColor
            }
            TradeButton {
                objectName: "defaultButton"
                text: tradeWindow.currentIsDefault ? "已为默认" : "设为默认"
                checked: tradeWindow.currentIsDefault
                enabled: tradeWindow.hasRows
                onClickTriggered: tradeWindow.setDefault()
            }
            TradeButton {
                objectName: "deleteButton"
                text: "删除"
                enabled: tradeWindow.hasRows
                onClickTriggered: tradeWindow.deleteTrade()
            }
            TradeButton {
                objectName: "addButton"
                text: "新增委托"
                onClickTriggered: tradeWindow.addNewTrade()
            }
        }

        Column {
            anchors.right: buttons.right
            anchors.left: buttons.left
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 10
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: "客服电话:"
                font: Qt.font({ family: tradeWindow.theme.fontFamily, pointSize: 6 })
                color: tradeWindow.theme.textColor
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: tradeWindow.servicePhone
                font: Qt.font({ family: tradeWindow.theme.fontFamily, pointSize: 6 })
                color: tradeWindow.theme.textColor
            }
        }

        Item {
            id: listArea
            anchors.left: parent.left
            anchors.top: titleBar.bottom
            anchors.bottom: parent.bottom
            anchors.right: buttons.left
            anchors.rightMargin: 10

            Text {
                id: hint
                objectName: "emptyHint"
                anchors.centerIn: parent
                width: 320
                wrapMode: Text.Wrap
                textFormat: Text.StyledText
                linkColor: tradeWindow.theme.toolbarColor
                color: tradeWindow.theme.textColor
                text: "请通过<a href=\"add\">新增委托</a>将券商官方交易软件(可在券商官网下载)设置为快捷委托，"
                      + "设置后可通过“交易”及快捷键(F12)直接打开默认委托程序。"
                onLinkActivated: tradeWindow.addNewTrade()
            }

            Rectangle {
                id: listFrame
                objectName: "listFrame"
                visible: tradeWindow.hasRows
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.topMargin: 10
                anchors.bottomMargin: 10
                color: tradeWindow.theme.backgroundColor
                border.width: 1
                border.color: tradeWindow.theme.tradeButtonBorderColor

                ListView {
                    id: listView
                    anchors.fill: parent
                    anchors.margins: 1
                    anchors.rightMargin: 9
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: tradeModel
                    currentIndex: tradeWindow.currentIndex
                    delegate: Rectangle {
                        width: listView.width
                        height: tradeWindow.theme.tradeItemHeight
                        color: index === tradeWindow.currentIndex ? tradeWindow.theme.tradeItemColor
                               : rowMouse.containsMouse ? tradeWindow.theme.tradeItemHoverColor
                                                        : "transparent"
                        Text {
                            textFormat: Text.PlainText
                            anchors.left: parent.left
                            anchors.leftMargin: 6
                            anchors.right: defaultMark.left
                            height: parent.height
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                            text: TradeName
                            color: tradeWindow.theme.textColor
                        }
                        Text {
                            id: defaultMark
                            textFormat: Text.PlainText
                            anchors.right: parent.right
                            width: tradeWindow.theme.tradeItemDefaultWidth
                            height: parent.height
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: Text.AlignHCenter
                            text: IsDefault ? "F12（默认）" : ""
                            color: tradeWindow.theme.textColor
                        }
                        MouseArea {
                            id: rowMouse
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: tradeWindow.currentIndex = index
                        }
                    }
                }

                VScrollBar {
                    flicker: listView
                }
            }
        }

        // The window's frame, above everything.
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.width: 1
            border.color: tradeWindow.theme.toolbarColor
        }
    }

    // A button of the column: 84 x 30, rounded, framed.
    component TradeButton: Button {
        width: tradeWindow.theme.tradeButtonWidth
        height: tradeWindow.theme.tradeButtonHeight
        backgroundRadius: tradeWindow.theme.tradeButtonRadius
        borderWidth: 1
        backgroundColor: tradeWindow.theme.tradeButtonColor
        borderColor: tradeWindow.theme.tradeButtonBorderColor
        hoveredColor: tradeWindow.theme.tradeButtonHoverColor
        borderHoverColor: tradeWindow.theme.tradeButtonHoverBorderColor
        checkedColor: tradeWindow.theme.tradeButtonCheckedColor
        borderCheckedColor: tradeWindow.theme.tradeButtonCheckedBorderColor
        disenabledTextColor: tradeWindow.theme.hintTextColor
        textColor: tradeWindow.theme.tradeButtonTextColor
    }

    Dialog {
        id: addDialog
        objectName: "addDialog"
        title: "新增委托"
        miniTitlebar: true
        showButton: false
        width: 400
        height: 210
        contentMargin: 10
        visible: false
        // The focus set while the dialog was still inactive is given again once it is active.
        onActiveChanged: {
            if (active && !activeFocusItem)
                browseButton.forceActiveFocus();
        }

        Column {
            anchors.fill: parent
            spacing: 0

            Text {
                textFormat: Text.PlainText
                width: parent.width
                height: 50
                wrapMode: Text.Wrap
                verticalAlignment: Text.AlignVCenter
                color: tradeWindow.theme.textColor
                text: "将本地程序(或快捷方式)设为快捷委托，即可通过“交易”及快捷键(F12)直接打开默认委托程序。"
            }
            Row {
                height: 30
                Text {
                    textFormat: Text.PlainText
                    width: 70
                    height: 30
                    verticalAlignment: Text.AlignVCenter
                    text: "指定路径："
                    color: tradeWindow.theme.textColor
                }
                Rectangle {
                    width: 250
                    height: 30
                    border.width: 1
                    border.color: tradeWindow.theme.tradeButtonBorderColor
                    Text {
                        id: pathField
                        objectName: "pathField"
                        textFormat: Text.PlainText
                        anchors.fill: parent
                        anchors.leftMargin: 4
                        anchors.rightMargin: 4
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideMiddle
                        color: tradeWindow.theme.textColor
                    }
                }
                DialogButton {
                    id: browseButton
                    objectName: "browseButton"
                    width: 40
                    text: "浏览"
                    KeyNavigation.tab: nameInput
                    onClickTriggered: {
                        errorLine.visible = false;
                        fileDialog.open();
                    }
                }
            }
            Item { width: 1; height: 4 }
            Row {
                height: 30
                Text {
                    textFormat: Text.PlainText
                    width: 70
                    height: 30
                    verticalAlignment: Text.AlignVCenter
                    text: "委托名称："
                    color: tradeWindow.theme.textColor
                }
                Rectangle {
                    width: 180
                    height: 30
                    border.width: 1
                    border.color: tradeWindow.theme.tradeButtonBorderColor
                    TextInput {
                        id: nameInput
                        objectName: "nameInput"
                        anchors.fill: parent
                        anchors.leftMargin: 4
                        anchors.rightMargin: 4
                        verticalAlignment: TextInput.AlignVCenter
                        clip: true
                        maximumLength: 80
                        selectByMouse: true
                        color: tradeWindow.theme.textColor
                        KeyNavigation.tab: confirmButton
                        onTextEdited: errorLine.visible = false
                    }
                }
            }
            Text {
                id: errorLine
                objectName: "errorLine"
                textFormat: Text.PlainText
                width: parent.width
                height: 26
                visible: false
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: "red"
            }
        }

        Item {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 30

            DialogButton {
                id: cancelAddButton
                objectName: "cancelAddButton"
                anchors.right: parent.horizontalCenter
                anchors.rightMargin: 10
                text: "取消"
                KeyNavigation.tab: browseButton
                onClickTriggered: addDialog.close()
            }
            DialogButton {
                id: confirmButton
                objectName: "confirmButton"
                anchors.left: parent.horizontalCenter
                anchors.leftMargin: 10
                text: "确定"
                KeyNavigation.tab: cancelAddButton
                onClickTriggered: tradeWindow.confirmAdd()
            }
        }
    }

    // A button of the add dialog: Enter and Return press it.
    component DialogButton: TradeButton {
        width: 60
        height: 30
        activeFocusOnTab: true
        Keys.onReturnPressed: clickTriggered()
        Keys.onEnterPressed: clickTriggered()
    }

    FileDialog {
        id: fileDialog
        title: "请选择本地已经安装的委托软件"
        nameFilters: [Qt.platform.os === "windows" ? "可执行文件(*.exe)"
                                                   : "可执行文件(*)"]
        folder: "file://" + AppLauncher.getApplicationPath() + "/.."
        selectExisting: true
        selectFolder: false
        selectMultiple: false
        onAccepted: pathField.text = tradeWindow.tradeControl.getRealPath(fileUrl.toString())
    }
}
