import QtQuick 2.0
import "./"
import "../core"

// A row of tabs with single or multiple selection. A tab entry is a title text (an empty text is
// a hidden tab) or an object with tabTitle, tabVisible and tabWidth.
BaseComponent {
    id: tabBar

    property var tabs: []
    property int initTabIndex: 0
    property int currentIndex: initTabIndex
    property int hoverIndex: -1
    property bool multipleCheckedEnable: false
    property bool cancelCheckedEnable: multipleCheckedEnable
    property var checkedTabs: []
    property Component tabDelegate: defaultTab
    property color tabBarBackgroundColor: theme.tabBarBackgroundColor
    property color tabBarTabColor: theme.tabBarTabColor
    property color tabBarTabTextColor: theme.tabBarTabTextColor
    property color tabBarTabHoveredColor: theme.tabBarTabHoveredColor
    property color tabBarTabHoveredTextColor: theme.tabBarTabHoveredTextColor
    property color tabBarTabCheckedColor: theme.tabBarTabCheckedColor
    property color tabBarTabCheckedTextColor: theme.tabBarTabCheckedTextColor
    property color tabBarTabBorderColor: theme.tabBarTabBorderColor
    property real tabBarTabBorderWidth: theme.tabBarTabBorderWidth
    property real tabBarTabWidth: theme.tabBarTabWidth
    property real tabBarTabPadding: theme.tabBarTabPadding

    // True while a click on a tab is handled, so that changeTab can tell clicks from settings.
    property bool _clicked: false

    signal changeTab(int index, var tab)
    signal clickTab(int index, var tab)

    height: 30
    focusAvailable: false

    function tabObject(entry) {
        if (entry !== null && typeof entry === "object")
            return entry;
        return { tabTitle: String(entry), tabVisible: true, tabWidth: tabBarTabWidth };
    }

    function tabTitle(entry) {
        return tabObject(entry).tabTitle;
    }

    function isChecked(index) {
        if (multipleCheckedEnable)
            return checkedTabs.indexOf(tabs[index]) >= 0;
        return index === currentIndex;
    }

    function clickAt(index) {
        var entry = tabs[index];
        _clicked = true;
        var position = checkedTabs.indexOf(entry);
        if (cancelCheckedEnable && position >= 0) {
            currentIndex = -1;
            var rest = checkedTabs.slice();
            rest.splice(position, 1);
            checkedTabs = rest;
        } else if (multipleCheckedEnable) {
            currentIndex = index;
            var moved = checkedTabs.filter(function(tab) { return tab !== entry });
            moved.push(entry);
            checkedTabs = moved;
        } else {
            currentIndex = index;
            checkedTabs = [entry];
        }
        _clicked = false;
        clickTab(index, entry);
    }

    onCurrentIndexChanged: changeTab(currentIndex, currentIndex >= 0 ? tabs[currentIndex] : undefined)

    onTabsChanged: _chooseFirstTab()
    Component.onCompleted: {
        if (tabs.length > 0)
            _chooseFirstTab();
    }

    // Goes through -1, so that changeTab fires even when the index stays the same.
    function _chooseFirstTab() {
        if (initTabIndex !== 0) {
            currentIndex = initTabIndex;
            return;
        }
        currentIndex = -1;
        var first = 0;
        for (var i = 0; i < tabs.length; ++i) {
            if (tabs[i] !== "") {
                first = i;
                break;
            }
        }
        currentIndex = first;
    }

    Rectangle {
        anchors.fill: parent
        color: tabBar.tabBarBackgroundColor
    }

    Row {
        id: tabRow
        height: parent.height
        Repeater {
            model: tabBar.tabs
            delegate: Loader {
                id: tabLoader
                readonly property var _tab: modelData
                readonly property var tab: tabBar.tabObject(modelData)
                readonly property string tabName: tab.tabTitle
                readonly property int tabIndex: index
                visible: tab.tabVisible !== false && tabName !== ""
                width: visible ? (tab.tabWidth !== undefined ? tab.tabWidth : tabBar.tabBarTabWidth) : 0
                height: tabRow.height
                sourceComponent: tabBar.tabDelegate

                // Above the tab, which keeps the presses.
                MouseArea {
                    anchors.fill: parent
                    z: 1
                    hoverEnabled: true
                    acceptedButtons: Qt.NoButton
                    onEntered: tabBar.hoverIndex = tabLoader.tabIndex
                    onExited: {
                        if (tabBar.hoverIndex === tabLoader.tabIndex)
                            tabBar.hoverIndex = -1;
                    }
                }
            }
        }
    }

    Component {
        id: defaultTab
        Item {
            Button {
                id: tabButton
                anchors.fill: parent
                text: tabName
                checked: tabBar.checkedTabs && tabBar.isChecked(tabIndex)
                hoverEnabled: false
                paddingLeft: tabBar.tabBarTabPadding
                paddingRight: tabBar.tabBarTabPadding
                backgroundColor: tabBar.hoverIndex === tabIndex ? tabBar.tabBarTabHoveredColor
                                                                 : tabBar.tabBarTabColor
                checkedColor: tabBar.tabBarTabCheckedColor
                textColor: tabBar.hoverIndex === tabIndex ? tabBar.tabBarTabHoveredTextColor
                                                           : tabBar.tabBarTabTextColor
                checkedTextColor: tabBar.tabBarTabCheckedTextColor
                onClickTriggered: tabBar.clickAt(tabIndex)
            }
            Rectangle {
                anchors.right: parent.right
                width: tabBar.tabBarTabBorderWidth
                height: parent.height
                color: tabBar.tabBarTabBorderColor
                visible: tabButton.checked || tabBar.hoverIndex === tabIndex
                         || tabBar.currentIndex === tabIndex + 1
                         || tabBar.hoverIndex === tabIndex + 1
            }
        }
    }
}
