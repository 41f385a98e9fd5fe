import QtQuick 2.0
import "./"
import "common"
import "../controls"

// The root type of components: the current theme, the configuration tables, the keyboard focus
// on a left press and a right-click menu built from plain item descriptions.
FocusScope {
    id: baseComponent

    property var theme: ThemeManager.currentTheme
    property QtObject appConfig: ApplicationConfigure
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

    property Component _contextMenuComponent: PopMenu {
        checkableStyle: true
        Component.onCompleted: baseComponent._buildContextMenu(this)
    }

    // The properties of a menu item from its description. A function is called with the
    // description as this and first argument, the key and the component, and its result is
    // taken as it is; a plain value is taken unless it is false, 0, empty or absent, so only a
    // function can make an item uncheckable or hidden.
    function _resolveContextMenuItem(description) {
        var resolved = { text: "", checkable: true, checked: false, visible: true };
        var keys = ["text", "checkable", "checked", "visible"];
        for (var i = 0; i < keys.length; ++i) {
            var value = description[keys[i]];
            if (typeof value === "function")
                resolved[keys[i]] = value.call(description, description, keys[i], baseComponent);
            else if (value)
                resolved[keys[i]] = value;
        }
        return resolved;
    }

    // Adds one item per description, in order; later changes of the descriptions do not reach
    // the menu.
    function _buildContextMenu(menu) {
        var descriptions = contextMenuItems;
        if (!descriptions || typeof descriptions.length !== "number")
            return;
        for (var i = 0; i < descriptions.length; ++i) {
            var description = descriptions[i];
            if (!description || typeof description !== "object")
                continue;
            var resolved = _resolveContextMenuItem(description);
            var item = menu.addItem(resolved.text === undefined || resolved.text === null
                                    ? "" : String(resolved.text));
            item.checkable = !!resolved.checkable;
            item.checked = !!resolved.checked;
            item.visible = !!resolved.visible;
            item.triggered.connect(_triggerFunction(description));
        }
    }

    function _triggerFunction(description) {
        return function() {
            if (typeof description.triggered === "function")
                description.triggered.call(description, description);
        };
    }

    function _menuComponent() {
        if (contextMenuComponent)
            return contextMenuComponent;
        if (contextMenuItems !== undefined && contextMenuItems !== null)
            return _contextMenuComponent;
        return null;
    }

    function _popupContextMenu() {
        var component = _menuComponent();
        if (!component)
            return;
        var menu = component.createObject(baseComponent);
        if (!menu) {
            console.warn("BaseComponent: the context menu could not be created:",
                         component.errorString());
            return;
        }
        _contextMenu = menu;
        menu.aboutToHide.connect(function() { menu.destroy(1000) });
        menu.popup();
    }

    // Beneath the component's own children: a left press gives the focus and still reaches
    // what lies beneath.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onPressed: {
            if (baseComponent.focusAvailable)
                baseComponent.forceActiveFocus(Qt.MouseFocusReason);
            mouse.accepted = false;
        }
    }

    // Without a menu the right click passes on to the mouse areas beneath.
    MouseArea {
        id: _rightClickMouseArea
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onPressed: mouse.accepted = baseComponent._menuComponent() !== null
        onClicked: baseComponent._popupContextMenu()
    }
}
