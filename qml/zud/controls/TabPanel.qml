import QtQuick 2.0
import QtQuick.Layouts 1.3
import "./"

// A panel whose header is a tab bar and whose content shows the chosen tab's page. Items
// declared inside the panel are its pages; each has a title.
Panel {
    id: tabPanel

    default property alias tabs: pages.children
    property int currentIndex: 0
    property color tabPanelTabColor: theme.tabPanelTabColor
    property color tabPanelTabTextColor: theme.tabPanelTabTextColor
    property color tabPanelTabHoveredColor: theme.tabPanelTabHoveredColor
    property color tabPanelTabHoveredTextColor: theme.tabPanelTabHoveredTextColor
    property color tabPanelTabCheckedColor: theme.tabPanelTabCheckedColor
    property color tabPanelTabCheckedTextColor: theme.tabPanelTabCheckedTextColor
    property color tabPanelTabBorderColor: theme.tabPanelTabBorderColor
    property real tabPanelTabWidth: 80

    header: TabBar {
        tabs: {
            var titles = [];
            for (var i = 0; i < tabPanel.tabs.length; ++i)
                titles.push(tabPanel.tabs[i].title);
            return titles;
        }
        tabBarBackgroundColor: "transparent"
        tabBarTabColor: tabPanel.tabPanelTabColor
        tabBarTabTextColor: tabPanel.tabPanelTabTextColor
        tabBarTabHoveredColor: tabPanel.tabPanelTabHoveredColor
        tabBarTabHoveredTextColor: tabPanel.tabPanelTabHoveredTextColor
        tabBarTabCheckedColor: tabPanel.tabPanelTabCheckedColor
        tabBarTabCheckedTextColor: tabPanel.tabPanelTabCheckedTextColor
        tabBarTabBorderColor: tabPanel.tabPanelTabBorderColor
        tabBarTabWidth: tabPanel.tabPanelTabWidth
        onChangeTab: {
            if (index < 0)
                return;
            tabPanel.currentIndex = index;
            if (_clicked)
                tabPanel.showContent = true;
        }
    }

    StackLayout {
        id: pages
        x: tabPanel.leftBorder
        y: tabPanel.topBorder + tabPanel.headerHeight
        width: tabPanel.width - tabPanel.leftBorder - tabPanel.rightBorder
        height: tabPanel.height - y - tabPanel.bottomBorder
        visible: tabPanel.showContent
        currentIndex: tabPanel.currentIndex
    }
}
