import QtQuick 2.0
import "./"
import "../core"

// Framed text button of panel headers with a drop-down list of items, a current item and an
// optional red dot.
BaseComponent {
    id: panelButton

    property color panelButtonColor: theme.panelButtonColor
    property color panelButtonTextColor: theme.panelButtonTextColor
    property color panelButtonBorderColor: theme.panelButtonBorderColor
    property color panelButtonHoveredColor: theme.panelButtonHoveredColor
    property color panelButtonHoveredTextColor: theme.panelButtonHoveredTextColor
    property color panelButtonHoveredBorderColor: theme.panelButtonHoveredBorderColor
    property color panelButtonCheckedColor: theme.panelButtonCheckedColor
    property color panelButtonCheckedTextColor: theme.panelButtonCheckedTextColor
    property color panelButtonCheckedBorderColor: theme.panelButtonCheckedBorderColor
    property real panelButtonBorderWidth: theme.panelButtonBorderWidth
    property real panelButtonBorderRadius: theme.panelButtonBorderRadius
    property real panelButtonLeftPadding: theme.panelButtonLeftPadding
    property real panelButtonRightPadding: theme.panelButtonRightPadding
    property real panelButtonTopMargin: theme.panelButtonTopMargin
    property real panelButtonBottomMargin: theme.panelButtonBottomMargin
    property real panelButtonMenuMinWidth: theme.panelButtonMenuMinWidth
    property bool hasRedDot: false
    property color redDotColor: theme.redDotColor
    property real redDotSize: theme.redDotSize
    // Entries {text, checked, triggered}: triggered(entry) replaces the default choice.
    property var menuItems: []
    property var currentItem: menuItems && menuItems.length > 0 ? menuItems[0] : null
    property string text: currentItem ? currentItem.text : ""
    property alias checked: innerButton.checked
    // A click on the text opens the menu before clickTriggered.
    property bool clickOpenMenu: false
    property alias button: innerButton
    property var menu: null

    signal clickTriggered(var data)

    implicitWidth: innerButton.width
    width: implicitWidth
    focusAvailable: false

    function showPopMenu() {
        if (!menu)
            return;
        menu.__minimumWidth = Math.max(panelButtonMenuMinWidth, width);
        menu.__visualItem = panelButton;
        menu.__popup(Qt.rect(0, height, 0, 0), -1);
    }

    function _choose(entry) {
        if (typeof entry.triggered === "function") {
            entry.triggered(entry);
            return;
        }
        currentItem = entry;
        clickTriggered(entry);
    }

    function _buildMenu() {
        if (menu) {
            menu.destroy();
            menu = null;
        }
        if (!menuItems || menuItems.length === 0)
            return;
        var created = popMenuOf.createObject(panelButton);
        for (var i = 0; i < menuItems.length; ++i) {
            var entry = menuItems[i];
            var item = created.addItem(entry.text);
            item.checkable = true;
            item.checked = entry.checked === true;
            item.triggered.connect(_choose.bind(null, entry));
        }
        menu = created;
    }

    onMenuItemsChanged: _buildMenu()
    Component.onCompleted: _buildMenu()

    Component {
        id: popMenuOf
        PopMenu { checkableStyle: true }
    }

    Button {
        id: innerButton
        y: panelButton.panelButtonTopMargin
        height: panelButton.height - panelButton.panelButtonTopMargin
                - panelButton.panelButtonBottomMargin
        width: panelButton.panelButtonLeftPadding + measure.implicitWidth
               + panelButton.panelButtonRightPadding
               + (panelButton.menu ? mark.width + panelButton.panelButtonRightPadding : 0)
        text: panelButton.text
        paddingLeft: panelButton.panelButtonLeftPadding
        paddingRight: width - paddingLeft - measure.implicitWidth
        backgroundColor: panelButton.panelButtonColor
        hoveredColor: panelButton.panelButtonHoveredColor
        checkedColor: panelButton.panelButtonCheckedColor
        textColor: panelButton.panelButtonTextColor
        hoveredTextColor: panelButton.panelButtonHoveredTextColor
        checkedTextColor: panelButton.panelButtonCheckedTextColor
        borderWidth: panelButton.panelButtonBorderWidth
        borderColor: panelButton.panelButtonBorderColor
        borderHoverColor: panelButton.panelButtonHoveredBorderColor
        borderCheckedColor: panelButton.panelButtonCheckedBorderColor
        backgroundRadius: panelButton.panelButtonBorderRadius
        onClickTriggered: {
            if (panelButton.clickOpenMenu)
                panelButton.showPopMenu();
            panelButton.clickTriggered(panelButton.currentItem);
        }

        Text {
            id: measure
            textFormat: Text.PlainText
            visible: false
            text: panelButton.text
        }

        Rectangle {
            visible: panelButton.hasRedDot
            x: panelButton.panelButtonLeftPadding + measure.implicitWidth - 2 - width
            y: 2
            width: panelButton.redDotSize
            height: width
            radius: width / 2
            color: panelButton.redDotColor
        }

        Image {
            id: mark
            visible: !!panelButton.menu
            anchors.right: parent.right
            anchors.rightMargin: panelButton.panelButtonRightPadding
            anchors.verticalCenter: parent.verticalCenter
            width: panelButton.theme.dropdownImageSize
            height: width
            source: panelButton.theme.dropdownImage
            MouseArea {
                anchors.fill: parent
                onClicked: panelButton.showPopMenu()
            }
        }
    }
}
