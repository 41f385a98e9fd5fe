import QtQuick 2.7
import QtQuick.Controls 1.4 as Controls
import QtQuick.Layouts 1.3
import QtQuick.Window 2.2
import Zud.Data 1.0
import "../core"
import "../controls"
import "../util"
import "toolbar"

// The title bar of the frameless main window: moves and maximises the window, and carries the
// back button, the navigation buttons, the logo, the menus "我的" and "客服" and the window
// buttons.
ContextComponent {
    id: toolbar

    property var mainWindow: null
    property alias navigatorMenu: navigatorMenu
    // The About window while it is open.
    property var dialog: null
    // The back, menu and profile areas show only from this width on.
    readonly property int narrowWidth: 480
    readonly property bool wide: width >= narrowWidth
    readonly property alias backItem: backItem
    readonly property alias controlBox: controlBox
    readonly property alias myMenu: myMenu
    readonly property alias serviceMenu: serviceMenu
    readonly property alias logoArea: logoArea
    readonly property alias balanceArea: balanceArea

    height: theme.toolbarHeight
    focusAvailable: false

    function navigatorBack() {
        backItem.back();
    }

    function showMaximized() {
        controlBox.showMaximized();
    }

    // The customer-service telephone number, the setting serviceTelephone of group WEB.
    function telephone() {
        return String(Channel.getConfigValue("WEB", "serviceTelephone"));
    }

    function showAbout() {
        if (dialog)
            return;
        var component = Qt.createComponent("/zud/pages/About.qml");
        if (component.status !== Component.Ready) {
            console.warn("Toolbar: the About window could not be loaded:", component.errorString());
            return;
        }
        var window = component.createObject(mainWindow);
        if (!window)
            return;
        dialog = window;
        window.closing.connect(function() {
            toolbar.dialog = null;
            window.destroy();
        });
        window.show();
    }

    function showLoginWindow() {
        if (mainWindow && mainWindow.loginWindow)
            mainWindow.loginWindow.show();
    }

    Rectangle {
        anchors.fill: parent
        color: toolbar.theme.toolbarColor
    }

    // Moves the window by the pointer's offset; a maximised window is restored first.
    MouseArea {
        id: moveArea
        property point pressPosition: Qt.point(0, 0)
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onPressed: pressPosition = Qt.point(mouse.x, mouse.y)
        onPositionChanged: {
            var window = toolbar.mainWindow;
            if (!window || !pressed)
                return;
            if (window.visibility === Window.Maximized) {
                toolbar.showMaximized();
                return;
            }
            window.x += mouse.x - pressPosition.x;
            window.y += mouse.y - pressPosition.y;
        }
        onDoubleClicked: toolbar.showMaximized()
    }

    TradeControl { id: tradeControl }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            visible: toolbar.wide
            Layout.preferredWidth: toolbar.theme.toolbarBackItemRectWidth
            Layout.fillHeight: true
            BackItem {
                id: backItem
                anchors.fill: parent
            }
        }
        Item {
            id: menuArea
            visible: toolbar.wide
            clip: true
            Layout.preferredWidth: navigatorMenu.width
            Layout.fillHeight: true
            NavigatorMenu {
                id: navigatorMenu
                height: parent.height
            }
        }
        Item {
            id: logoArea
            Layout.fillWidth: true
            Layout.minimumWidth: toolbar.theme.toolbarLogoWidth
            Layout.fillHeight: true
            Image {
                anchors.centerIn: parent
                width: toolbar.theme.toolbarLogoWidth
                height: toolbar.theme.toolbarLogoHeight
                source: toolbar.theme.logoPath
            }
        }
        Rectangle {
            id: balanceArea
            color: toolbar.theme.toolbarColor
            Layout.fillWidth: true
            Layout.minimumWidth: 30
            Layout.maximumWidth: Math.max(120, toolbar.theme.toolbarBackItemRectWidth
                                          + navigatorMenu.width - profileArea.width
                                          - controlBox.width)
            Layout.fillHeight: true
        }
        Item {
            id: profileArea
            visible: toolbar.wide
            width: 2 * toolbar.theme.toolbarMenuButtonWidth
            Layout.preferredWidth: width
            Layout.fillHeight: true
            MenuButton {
                id: serviceButton
                objectName: "serviceButton"
                x: 0
                width: toolbar.theme.toolbarMenuButtonWidth
                height: parent.height
                text: "客服"
                menu: serviceMenu
                minimumPopMenuWidth: 200
                hoverEnabled: true
                backgroundColor: "transparent"
                hoveredColor: toolbar.theme.toolbarButtonHoverColor
                textColor: toolbar.theme.toolbarButtonTextColor
                textHorizontalAlignment: Qt.AlignHCenter
                textLeftMargin: 0
            }
            MenuButton {
                id: myButton
                objectName: "myButton"
                x: toolbar.theme.toolbarMenuButtonWidth
                width: toolbar.theme.toolbarMenuButtonWidth
                height: parent.height
                text: "我的"
                menu: myMenu
                minimumPopMenuWidth: 100
                hoverEnabled: true
                backgroundColor: "transparent"
                hoveredColor: toolbar.theme.toolbarButtonHoverColor
                textColor: toolbar.theme.toolbarButtonTextColor
                textHorizontalAlignment: Qt.AlignHCenter
                textLeftMargin: 0
            }
        }
        WindowControlBox {
            id: controlBox
            controlWindow: toolbar.mainWindow
            Layout.preferredWidth: width
            Layout.fillHeight: true
        }
    }

    PopMenu {
        id: myMenu
        Controls.MenuItem {
            text: "委托设置"
            onTriggered: tradeControl.doTrade(true)
        }
        Controls.MenuItem {
            text: "账号切换"
            onTriggered: toolbar.showLoginWindow()
        }
        Controls.MenuItem {
            text: "关于"
            onTriggered: toolbar.showAbout()
        }
    }

    PopMenu {
        id: serviceMenu
        Controls.MenuItem {
            text: "吐槽建议"
            onTriggered: {
                if (toolbar.context.pageNavigator)
                    toolbar.context.pageNavigator.push(toolbar.appConfig.routePathFeedback);
            }
        }
        Controls.MenuSeparator {}
        Controls.MenuItem {
            text: "客服电话 " + toolbar.telephone()
        }
    }
}
