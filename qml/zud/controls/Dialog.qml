import QtQuick 2.0
import QtQuick.Window 2.2
import "./"
import "../core"

// A frameless modal window with a title bar, a content area and one or two buttons. The buttons
// are made anew at each showing, so the confirm button has the focus again.
Window {
    id: dialog

    default property alias customItem: contentArea.data
    // The title bar shows the window's own title, so the system sees the dialog's name too.
    property bool miniTitlebar: false
    property bool showButton: true
    // 2: confirm and cancel; any other value: one confirm button.
    property int confirmType: 2
    property bool isSimple: false
    property int contentMargin: 10
    property var theme: ThemeManager.currentTheme

    signal dialogConfirm()
    signal dialogCancel()

    width: 300
    height: 200
    title: ""
    flags: Qt.FramelessWindowHint | Qt.WindowSystemMenuHint | Qt.Dialog
    modality: Qt.ApplicationModal
    color: theme.backgroundColor

    Component.onCompleted: requestActivate()

    onVisibleChanged: {
        if (visible && showButton) {
            buttonBar.active = false;
            buttonBar.active = true;
        }
    }

    function _confirm() {
        if (confirmType === 2) {
            close();
            dialogConfirm();
        } else {
            dialogConfirm();
            close();
        }
    }

    function _cancel() {
        close();
        dialogCancel();
    }

    Item {
        anchors.fill: parent
        focus: true
        Keys.onEscapePressed: dialog.close()

        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.width: 1
            border.color: dialog.theme.toolbarColor
        }

        TitleBar {
            id: titleBar
            anchors.left: parent.left
            anchors.right: parent.right
            mainWindow: dialog
            title: dialog.title
            miniTitlebar: dialog.miniTitlebar
            windowButton.showMinButton: false
            windowButton.showMaxButton: false
            windowButton.width: dialog.theme.toolbarControlButtonWidth
        }

        Item {
            id: contentArea
            anchors.top: titleBar.bottom
            anchors.bottom: dialog.showButton ? buttonBar.top : parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: dialog.contentMargin
        }

        Loader {
            id: buttonBar
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 1
            anchors.left: parent.left
            anchors.right: parent.right
            height: 40
            visible: dialog.showButton
            active: dialog.showButton
            sourceComponent: dialog.confirmType === 2 ? twoButtons : oneButton
        }
    }

    // A button of the bar: Enter and Return click it as Space does.
    Component {
        id: dialogButtonOf
        Button {
            id: dialogButton
            property bool isCancel: false
            width: 60
            height: 30
            activeFocusOnTab: true
            borderWidth: 1
            borderColor: backgroundColor
            borderHoverColor: backgroundColor
            // The border colour of a focused button; dialog buttons are never checked.
            checkedColor: "black"
            backgroundColor: Qt.lighter(dialog.theme.toolbarColor, 1.2)
            textColor: dialog.theme.backgroundColor
            hoveredTextColor: isCancel ? Qt.lighter(dialog.theme.backgroundColor, 0.8)
                                       : Qt.lighter(dialog.theme.backgroundColor, 1.2)
            Keys.onReturnPressed: _click()
            Keys.onEnterPressed: _click()
        }
    }

    Component {
        id: oneButton
        Item {
            Loader {
                id: confirm
                anchors.centerIn: parent
                sourceComponent: dialogButtonOf
                focus: true
                onLoaded: {
                    item.text = dialog.isSimple ? "是" : "确定";
                    item.clickTriggered.connect(dialog._confirm);
                    item.forceActiveFocus();
                }
            }
        }
    }

    Component {
        id: twoButtons
        Item {
            Loader {
                id: confirm
                anchors.right: parent.horizontalCenter
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: dialogButtonOf
                onLoaded: {
                    item.text = dialog.isSimple ? "是" : "确认";
                    item.clickTriggered.connect(dialog._confirm);
                    parent.linkButtons();
                }
            }
            Loader {
                id: cancel
                anchors.left: parent.horizontalCenter
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: dialogButtonOf
                onLoaded: {
                    item.text = dialog.isSimple ? "否" : "取消";
                    item.isCancel = true;
                    item.clickTriggered.connect(dialog._cancel);
                    parent.linkButtons();
                }
            }
            // Tab moves between the two buttons. Inside a window that is built in the
            // background the buttons may come after this row: the last one to come links them.
            function linkButtons() {
                if (!confirm.item || !cancel.item)
                    return;
                confirm.item.KeyNavigation.tab = cancel.item;
                cancel.item.KeyNavigation.tab = confirm.item;
                confirm.item.forceActiveFocus();
            }
            Component.onCompleted: linkButtons()
        }
    }
}
