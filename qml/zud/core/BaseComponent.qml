import QtQuick 2.0
import Zud.ContextLink 1.0
import "./"
import "common"
import "../js/ContextMenu.js" as ContextMenu

// The root type of components: the current theme, the configuration tables, the keyboard focus
// on a left press and a right-click menu built from plain item descriptions.
FocusScope {
    id: baseComponent

    // ThemeManager.currentTheme, followed as it changes, unless the component is given another.
    property alias theme: _base.theme
    // ApplicationConfigure unless the component is given other tables.
    property alias appConfig: _base.appConfig
    // Components that must leave the focus where it is set this false.
    property bool focusAvailable: true
    property alias rightClickMouseArea: _rightClickMouseArea
    // A menu to create on a right click; without it contextMenuItems makes the default menu.
    property Component contextMenuComponent: null
    // Descriptions of the default menu's items: text, checkable, checked, visible (plain values
    // or functions) and triggered.
    property var contextMenuItems

    // The menu of the last right click, until it is destroyed.
    property QtObject _contextMenu: null
    // The default menu's type, the themed pop-up menu; loaded on the first right click that needs
    // it, since most components never show a menu.
    property Component _contextMenuComponent: null

    // Looks both up without running script while the component is created.
    BaseLink {
        id: _base
    }

    // Beneath the component's own children. A left press gives the focus and still reaches what
    // lies beneath; a right click without a menu passes on too.
    MouseArea {
        id: _rightClickMouseArea
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: {
            if (mouse.button === Qt.RightButton) {
                mouse.accepted = !!baseComponent.contextMenuComponent
                        || (baseComponent.contextMenuItems !== undefined
                            && baseComponent.contextMenuItems !== null);
                return;
            }
            if (baseComponent.focusAvailable)
                baseComponent.forceActiveFocus(Qt.MouseFocusReason);
            mouse.accepted = false;
        }
        // Creates the menu and pops it up at the mouse; it goes a second after it starts to hide.
        onClicked: {
            var menu = null;
            if (baseComponent.contextMenuComponent) {
                menu = baseComponent.contextMenuComponent.createObject(baseComponent);
            } else if (baseComponent.contextMenuItems !== undefined
                       && baseComponent.contextMenuItems !== null) {
                if (!baseComponent._contextMenuComponent)
                    baseComponent._contextMenuComponent = Qt.createComponent(
                            "../controls/PopMenu.qml", Component.PreferSynchronous, baseComponent);
                menu = baseComponent._contextMenuComponent.createObject(baseComponent,
                                                                        { checkableStyle: true });
                if (menu)
                    ContextMenu.buildItems(menu, baseComponent.contextMenuItems, baseComponent);
            } else {
                return;
            }
            if (!menu) {
                console.warn("BaseComponent: the context menu could not be created");
                return;
            }
            baseComponent._contextMenu = menu;
            menu.aboutToHide.connect(function() { menu.destroy(1000) });
            menu.popup();
        }
    }
}
