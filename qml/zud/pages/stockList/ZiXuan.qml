import QtQuick 2.7
import QtQuick.Controls 1.4 as Controls
import QtQuick.Layouts 1.3
import "../../core"
import "../../core/data"
import "../../controls"
import "../../util"
import "../../components/zudTable"

// The portfolio and the recently viewed instruments, one tab each, each in a quote table over the
// list's codes in the list's own order. Portfolio rows can be dragged into a new order while the
// table is unsorted.
BasePage {
    id: page

    // 1 portfolio, 2 recently viewed.
    property int type: 1
    property int currentIndex: 0
    property int hoverIndex: 0
    property real tabBarTabWidth: theme.stockTableNavigationButtonWidth
    property int tableHeaderType: 1
    property int __zxTableHeaderType: 1
    property int __zjTableHeaderType: 1
    property bool ziXuanRightSideBarVisible: true
    property bool recentReadRightSideBarVisible: true
    readonly property string zixuanReqObjs: _codes(PortfolioUtil.getList())
    readonly property string historyReqObjs: _codes(HistoryUtil.getList())

    // The tables' loaders, for the tab shown.
    property Loader _ziXuanLoader: null
    property Loader _historyLoader: null
    readonly property var currentTable: {
        var loader = currentIndex === 0 ? _ziXuanLoader : _historyLoader;
        return loader ? loader.item : null;
    }

    title: type === 2 ? "最近浏览" : "自选股列表"

    function _codes(entries) {
        var codes = [];
        for (var i = 0; i < (entries || []).length; ++i) {
            var entry = entries[i];
            var code = typeof entry === "string" ? entry : entry && entry.obj;
            if (code)
                codes.push(String(code));
        }
        return codes.join(",");
    }

    // Records the set for the shown tab and shows it.
    function setHeaderType(value) {
        if (currentIndex === 0)
            __zxTableHeaderType = value;
        else
            __zjTableHeaderType = value;
        tableHeaderType = value;
    }

    function showTab(tabType) {
        type = tabType;
        if (context && context.pageNavigator)
            context.pageNavigator.push(appConfig.routePathSelfStock, { type: tabType });
    }

    onTypeChanged: {
        currentIndex = type - 1;
        tableHeaderType = type === 2 ? __zjTableHeaderType : __zxTableHeaderType;
    }
    onAfterActive: UBAUtil.sendUserBehavior(type === 1 ? UBAUtil.ziXuanGuTag
                                                       : UBAUtil.zuiJinLiuLanTag)

    Keys.onPressed: {
        if (event.key === Qt.Key_F5 && UserService.isLevel2) {
            setHeaderType(tableHeaderType === 2 ? 1 : 2);
            event.accepted = true;
        }
    }

    component TabButton: ImageButton {
        property int index: 0

        Layout.preferredWidth: page.tabBarTabWidth
        Layout.fillHeight: true
        hasText: true
        imageSize: Qt.size(12, 12)
        spacing: 6
        checked: page.currentIndex === index
        backgroundColor: page.theme.panelHeaderBackgroundColor
        checkedColor: page.theme.toolbarButtonCheckedColor
        hoveredColor: page.theme.toolbarButtonCheckedColor
        textColor: page.theme.stockTableNavigationButtonTextColor
        onHoveredChanged: page.hoverIndex = hovered ? index : -1
        onClickTriggered: page.showTab(index + 1)
    }

    Component {
        id: ziXuanBasic
        ZUDTableV2 {
            type: 1
            tableHeaderType: 1
            sortedAtStart: false
            requestObj: page.zixuanReqObjs
            showRightSideBar: page.ziXuanRightSideBarVisible
            draggable: stockTable.orderByColumn === null
            onStockDragSorted: PortfolioUtil.move(srcObj, destObj, isFront)
        }
    }
    Component {
        id: ziXuanZiJin
        ZUDTableV2 {
            type: 1
            tableHeaderType: 2
            sortedAtStart: false
            requestObj: page.zixuanReqObjs
            showRightSideBar: page.ziXuanRightSideBarVisible
            draggable: stockTable.orderByColumn === null
            onStockDragSorted: PortfolioUtil.move(srcObj, destObj, isFront)
        }
    }
    Component {
        id: historyBasic
        ZUDTableV2 {
            type: 2
            tableHeaderType: 1
            sortedAtStart: false
            requestObj: page.historyReqObjs
            showRightSideBar: page.recentReadRightSideBarVisible
        }
    }
    Component {
        id: historyZiJin
        ZUDTableV2 {
            type: 2
            tableHeaderType: 2
            sortedAtStart: false
            requestObj: page.historyReqObjs
            showRightSideBar: page.recentReadRightSideBarVisible
        }
    }

    Panel {
        anchors.fill: parent
        closeButtonEnable: false

        header: Component {
            RowLayout {
                spacing: 0

                // The tabs give way to the switch and the side-bar toggle on a narrow window:
                // they are cut at the right, the two stay reachable.
                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true

                    Rectangle {
                        objectName: "tabArea"
                        width: page.tabBarTabWidth * 2 + 2
                        height: parent.height
                        color: page.theme.panelHeaderBackgroundColor

                        RowLayout {
                            anchors.fill: parent
                            spacing: 0
                            TabButton {
                                objectName: "ziXuanTab"
                                index: 0
                                text: "自选股"
                                imageRes: page.currentIndex === 0 ? page.theme.iconZiXuan
                                                                  : page.theme.iconZiXuanNoActivate
                            }
                            SeparatorLine {
                                Layout.fillHeight: true
                                color: page.theme.tabBarTabBorderColor
                                separatorWidth: page.theme.tabBarTabBorderWidth
                            }
                            TabButton {
                                objectName: "historyTab"
                                index: 1
                                text: "最近浏览"
                                imageRes: page.currentIndex === 1
                                          ? page.theme.iconRecentRead
                                          : page.theme.iconRecentReadNoActivate
                            }
                            SeparatorLine {
                                Layout.fillHeight: true
                                color: page.theme.tabBarTabBorderColor
                                separatorWidth: page.theme.tabBarTabBorderWidth
                            }
                        }
                    }
                }

                MenuButton {
                    id: headerSwitch
                    objectName: "headerSwitch"
                    Layout.preferredWidth: 90
                    Layout.fillHeight: true
                    visible: UserService.isLevel2
                    text: page.tableHeaderType === 2 ? "资金分析" : "基本行情"
                    textColor: page.theme.stockTableNavigationButtonTextColor
                    textHorizontalAlignment: Qt.AlignHCenter
                    backgroundColor: "transparent"
                    hoveredColor: page.theme.toolbarButtonCheckedColor
                    hoverEnabled: true
                    menu: PopMenu {
                        Controls.MenuItem {
                            text: "基本行情"
                            checkable: true
                            checked: page.tableHeaderType !== 2
                            onTriggered: page.setHeaderType(1)
                        }
                        Controls.MenuItem {
                            text: "资金分析"
                            checkable: true
                            checked: page.tableHeaderType === 2
                            onTriggered: page.setHeaderType(2)
                        }
                    }

                    SeparatorLine {
                        height: parent.height
                        color: headerSwitch.hovered ? page.theme.borderColor : "transparent"
                    }
                    SeparatorLine {
                        anchors.right: parent.right
                        height: parent.height
                        color: headerSwitch.hovered ? page.theme.borderColor : "transparent"
                    }
                }

                ImageButton {
                    objectName: "sideBarToggle"
                    Layout.preferredWidth: 30
                    Layout.fillHeight: true
                    imageRes: page.theme.iconRightHide
                    imageSize: Qt.size(16, 16)
                    onClickTriggered: {
                        if (page.currentIndex === 0)
                            page.ziXuanRightSideBarVisible = !page.ziXuanRightSideBarVisible;
                        else
                            page.recentReadRightSideBarVisible
                                    = !page.recentReadRightSideBarVisible;
                    }
                }
            }
        }

        content: Component {
            StackLayout {
                currentIndex: page.currentIndex

                Item {
                    // Each showing, also on a return to the page, downloads the portfolio again.
                    function shown() {
                        ziXuanLoader.shownOnce = true;
                        PortfolioUtil.requestRemoteList();
                    }
                    onVisibleChanged: if (visible) shown()
                    Component.onCompleted: if (visible) shown()

                    Loader {
                        id: ziXuanLoader
                        property bool shownOnce: false
                        anchors.fill: parent
                        active: shownOnce
                        sourceComponent: page.tableHeaderType === 2 ? ziXuanZiJin : ziXuanBasic
                        Component.onCompleted: page._ziXuanLoader = ziXuanLoader
                    }
                }
                Item {
                    onVisibleChanged: if (visible) historyLoader.shownOnce = true
                    Component.onCompleted: if (visible) historyLoader.shownOnce = true

                    Loader {
                        id: historyLoader
                        property bool shownOnce: false
                        anchors.fill: parent
                        active: shownOnce
                        sourceComponent: page.tableHeaderType === 2 ? historyZiJin : historyBasic
                        Component.onCompleted: page._historyLoader = historyLoader
                    }
                }
            }
        }
    }
}
