import QtQuick 2.0
import QtQuick.Layouts 1.3
import Zud.FileSetting 1.0
import "../core"
import "../core/data"
import "../controls"
import "../util"
import "../js/QuotePanels.js" as QuotePanels

// The short-line alert panel: a button bar, the feed and the settings dialog in which the user
// chooses the alert types, kept in config/dxspirit.txt below the program folder.
ContextComponent {
    id: root

    property int topButtonIndex: 0
    property var tongZhiArray: QuotePanels.defaultAlertTable()
    property string requestTongZhiList: QuotePanels.checkedAlertCodes(tongZhiArray)
    property string currentObjRight: ""
    readonly property alias feed: feed
    readonly property alias settingDialog: dialog
    readonly property alias settingFile: settingFile
    // The last clicked dialog button, shown checked until the dialog hides or a box is clicked.
    property int checkedButton: -1

    // Takes the settings file's table when the file is accepted; keeps the current one otherwise.
    function readSettings() {
        var table = QuotePanels.parseAlertTable(settingFile.read());
        tongZhiArray = table !== null ? table : QuotePanels.defaultAlertTable();
    }

    function setAll(checked) {
        tongZhiArray = tongZhiArray.map(function(entry) {
            var stored = entry && typeof entry === "object" ? entry : {};
            return { type: stored.type, name: stored.name,
                     checked: checked === undefined ? stored.defaultState === true : checked,
                     defaultState: stored.defaultState };
        });
    }

    function toggle(index) {
        var copy = tongZhiArray.slice();
        var entry = copy[index] && typeof copy[index] === "object" ? copy[index] : {};
        copy[index] = { type: entry.type, name: entry.name, checked: !entry.checked,
                        defaultState: entry.defaultState };
        tongZhiArray = copy;
        checkedButton = -1;
    }

    function confirm() {
        if (!settingFile.write(QuotePanels.alertTableText(tongZhiArray)))
            console.warn("DxSpiritListView: the alert choice was not saved; it holds for this run");
        var wasEmpty = requestTongZhiList === "";
        requestTongZhiList = QuotePanels.checkedAlertCodes(tongZhiArray);
        if (wasEmpty && requestTongZhiList !== "" && visible)
            feed.show();
        dialog.hide();
    }

    function cancelChoice() {
        readSettings();
        dialog.hide();
    }

    function openSettings() {
        if (dialog.visible)
            return;
        readSettings();
        dialog.setX(200);
        dialog.setY(theme.toolbarHeight + 30);
        dialog.show();
    }

    onVisibleChanged: {
        if (visible)
            UBAUtil.sendUserBehavior(UBAUtil.duanXianJingLingTag);
        if (requestTongZhiList === "")
            return;
        if (visible)
            feed.show();
        else
            feed.hide();
    }

    Component.onCompleted: {
        readSettings();
        requestTongZhiList = QuotePanels.checkedAlertCodes(tongZhiArray);
        if (visible)
            feed.show();
    }

    FileSetting {
        id: settingFile
        source: "./config/dxspirit.txt"
        onError: console.log("DxSpiritListView onError", msg)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "buttonBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 22
            color: theme.dxspiritButtonBarBackgroundColor
            Row {
                height: parent.height
                Button {
                    id: allButton
                    objectName: "allButton"
                    height: parent.height
                    width: 50
                    text: "全部"
                    checkable: true
                    checked: root.topButtonIndex === 0
                    textColor: theme.dxspiritButtonBarTextColor
                    checkedTextColor: theme.dxspiritButtonBarCheckedTextColor
                    onClickTriggered: {
                        root.topButtonIndex = 0;
                        allButton.checked = Qt.binding(function() {
                            return root.topButtonIndex === 0;
                        });
                        feed.reRequest();
                    }
                }
                Rectangle {
                    width: 1
                    height: parent.height
                    color: theme.dxspiritButtonBarBorderColor
                }
            }
            Item {
                anchors.right: parent.right
                width: 32
                height: parent.height
                ImageButton {
                    objectName: "settingsButton"
                    anchors.centerIn: parent
                    width: 14
                    height: 14
                    imageSize: Qt.size(14, 14)
                    imageRes: theme.iconDxSpiritSet
                    onClickTriggered: root.openSettings()
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: theme.dxspiritButtonBarBorderColor
            }
        }

        DxSpiritComponent {
            id: feed
            objectName: "feed"
            Layout.fillWidth: true
            Layout.fillHeight: true
            tongZhiList: root.requestTongZhiList
        }
    }

    Dialog {
        id: dialog
        objectName: "settingDialog"
        title: "短线精灵预警设置"
        width: 262
        height: 292
        modality: Qt.NonModal
        showButton: false
        miniTitlebar: true
        contentMargin: 0
        onVisibleChanged: {
            if (!visible)
                root.checkedButton = -1;
        }

        Item {
            anchors.fill: parent

            Rectangle {
                id: typeList
                objectName: "typeList"
                width: 150
                height: parent.height
                color: theme.dxspiritDialogListBackgroundColor
                border.width: 1
                border.color: theme.borderColor
                readonly property int rows: Math.max(0, Math.floor((height - 10) / 20))
                readonly property int first: Math.max(0, Math.ceil(
                        listFlick.contentY / listFlick.contentHeight * root.tongZhiArray.length))

                Flickable {
                    id: listFlick
                    anchors.fill: parent
                    boundsBehavior: Flickable.StopAtBounds
                    contentHeight: 20 * 23 + 10
                }
                Column {
                    x: 10
                    y: 10
                    spacing: 10
                    Repeater {
                        model: typeList.rows
                        delegate: Row {
                            id: typeRow
                            objectName: "typeRow" + index
                            readonly property int entryIndex: typeList.first + index
                            readonly property var entry: root.tongZhiArray[entryIndex] || null
                            visible: !!entry
                            height: 10
                            spacing: 4
                            Rectangle {
                                objectName: "checkBox"
                                width: 12
                                height: 12
                                anchors.verticalCenter: parent.verticalCenter
                                border.width: 1
                                border.color: theme.dxspiritDialogListCheckBoxCheckedColor
                                color: typeRow.entry && typeRow.entry.checked
                                       ? theme.dxspiritDialogListCheckBoxCheckedColor : "white"
                                Text {
                                    textFormat: Text.PlainText
                                    anchors.centerIn: parent
                                    visible: typeRow.entry && typeRow.entry.checked === true
                                    text: "√"
                                    color: "white"
                                    font.pixelSize: 10
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: root.toggle(typeRow.entryIndex)
                                }
                            }
                            Text {
                                width: 80
                                height: 12
                                textFormat: Text.PlainText
                                text: typeRow.entry ? String(typeRow.entry.name) : ""
                                color: "#222222"
                                font.pixelSize: 14
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: root.toggle(typeRow.entryIndex)
                                }
                            }
                        }
                    }
                }
                VScrollBar {
                    flicker: listFlick
                    width: 8
                    color: theme.dxspiritDialogListScrollBarColor
                    sliderColor: theme.dxspiritDialogListSliderColor
                }
            }

            Column {
                id: dialogButtons
                anchors.left: typeList.right
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 10
                spacing: 10
                Repeater {
                    model: [
                        { text: "全部选择", padding: 12 },
                        { text: "全部取消", padding: 12 },
                        { text: "恢复默认", padding: 12 },
                        { text: "确认", padding: 26 },
                        { text: "取消", padding: 26 }
                    ]
                    delegate: Button {
                        objectName: "dialogButton" + index
                        width: dialogButtons.width
                        height: 22
                        text: modelData.text
                        paddingLeft: modelData.padding
                        paddingRight: modelData.padding
                        checkable: true
                        checked: root.checkedButton === index
                        backgroundColor: theme.dxspiritDialogButtonColor
                        textColor: theme.dxspiritDialogButtonTextColor
                        checkedColor: "#ffffff"
                        checkedTextColor: "#294683"
                        hoveredColor: "#ffffff"
                        hoveredTextColor: "#294683"
                        onClickTriggered: {
                            root.checkedButton = index;
                            checked = Qt.binding(function() { return root.checkedButton === index });
                            switch (index) {
                            case 0: root.setAll(true); break;
                            case 1: root.setAll(false); break;
                            case 2: root.setAll(undefined); break;
                            case 3: root.confirm(); break;
                            default: root.cancelChoice(); break;
                            }
                        }
                    }
                }
            }
        }
    }
}
