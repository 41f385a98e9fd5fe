import QtQuick 2.7
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.3
import "../core"
import "../core/common"
import "../controls"
import "../util"
import "leftSideBar"

// The detail page's left column: the list the user came from, or the short-line alert feed,
// with a menu to choose another list.
ContextComponent {
    id: root

    property alias obj: listView.obj
    // Every value but "false" means descending.
    property string desc: ""
    property string orderBy: "ZhangFu"
    property string market: ""
    property int type: 0
    // 0 the alert feed, 1 the list.
    property int topButtonIndex: 1
    readonly property alias listView: listView
    readonly property alias alertView: alertView
    readonly property bool isZixuan: type === 1 || type === 2 || type === 3
    readonly property var dataProvider: sourceLoader.item
    readonly property var totalData: dataProvider ? dataProvider.model : []
    readonly property string currTitle: _title(type, market)

    // The three families of sources: a change within one keeps the loaded source.
    readonly property string _family: isZixuan ? "zixuan" : type === 7 ? "cyindex" : "market"

    readonly property var marketMenuEntries: [
        { title: "沪深市场", items: [
            { text: "沪深A股", market: "60", type: 0 }, { text: "上证A股", market: "61", type: 0 },
            { text: "深圳A股", market: "63", type: 0 }, { text: "创业板", market: "67", type: 0 },
            { text: "中小企业板", market: "69", type: 0 }, { text: "风险警示", market: "st", type: 0 }
        ] },
        { title: "岚湾板块指数", items: [
            { text: "板块综合", market: "ZongHe", type: 4 },
            { text: "行业板块", market: "HangYe", type: 4 },
            { text: "热门概念", market: "ReMen", type: 4 },
            { text: "其它概念", market: "QiTa", type: 4 }
        ] },
        { title: "沪深指数", items: [
            { text: "上证指数", market: "SHINX", type: 0 },
            { text: "深证指数", market: "SZINX", type: 0 }
        ] },
        { text: "常用指数", market: "CYINX", type: 7 },
        { title: "基金", items: [
            { text: "ETF基金", market: "ETFFund", type: 0 },
            { text: "封闭基金", market: "ClosedFund", type: 0 },
            { text: "LOF基金", market: "LofFund", type: 0 },
            { text: "分级基金A", market: "GradingFundA", type: 0 },
            { text: "分级基金B", market: "GradingFundB", type: 0 },
            { text: "T+0基金", market: "T0Fund", type: 0 }
        ] }
    ]
    readonly property var portfolioMenuEntries: [
        { text: "自选股", type: 1 }, { text: "最新浏览", type: 2 }
    ]

    function _title(kind, key) {
        switch (kind) {
        case 1:
        case 3:
            return "自选股";
        case 2:
            return "最近浏览";
        case 4:
            return "岚湾板块指数";
        case 5: {
            var plate = StockUtil.stockCache[key];
            return plate && plate.ZhongWenJianCheng ? String(plate.ZhongWenJianCheng) : "";
        }
        case 7:
            return "常用指数";
        default: {
            var named = key === "SH" ? "61" : key === "SZ" ? "63" : key;
            var names = ApplicationConfigure.marketNameMap;
            return Object.prototype.hasOwnProperty.call(names, named) ? names[named] : "";
        }
        }
    }

    function chooseMarket(entry) {
        market = entry.market;
        type = entry.type;
        listView.toTop();
        topButtonIndex = 1;
    }

    function choosePortfolio(entry) {
        type = entry.type;
        topButtonIndex = 1;
    }

    // The full list page of the list shown. The market list page knows no plate group keys
    // but "31" for the block overview, nor plate codes: a plate's members open the overview,
    // those of the other concepts that group.
    function listPageRoute() {
        if (isZixuan)
            return { url: "/zixuanguliebiao", params: {} };
        var key = market;
        if (type === 4 && key === "ZongHe")
            key = "31";
        else if (type === 5 && key.indexOf("B$") === 0)
            key = key.indexOf("B$994") === 0 ? "QiTa" : "31";
        return { url: "/hushenliebiao", params: { market: key, isSprite: "false" } };
    }

    function openListPage() {
        var route = listPageRoute();
        if (context && context.pageNavigator)
            context.pageNavigator.push(route.url, route.params);
    }

    function showListMenu() {
        listButton.menu = isZixuan ? portfolioMenu : marketMenu;
        listButton.showPopMenu();
    }

    Component {
        id: marketSource
        MarketDataProvider {
            obj: root.obj
            desc: root.desc !== "false"
            orderBy: root.orderBy
            market: root.market
            type: root.type
        }
    }

    Component {
        id: portfolioSource
        ZiXuanDataProvider { type: root.type }
    }

    Component {
        id: cyIndexSource
        CyIndexDataProvider {}
    }

    Loader {
        id: sourceLoader
        sourceComponent: root._family === "zixuan" ? portfolioSource
                                                   : root._family === "cyindex" ? cyIndexSource
                                                                                : marketSource
    }

    PopMenu {
        id: marketMenu
        checkableStyle: true

        Instantiator {
            model: root.marketMenuEntries
            delegate: Loader {
                readonly property var entry: modelData
                sourceComponent: entry.items ? groupMenu : plainItem
            }
            onObjectAdded: marketMenu.insertItem(index, object.item)
            onObjectRemoved: marketMenu.removeItem(object.item)
        }
    }

    Component {
        id: plainItem
        MenuItem {
            text: entry.text
            onTriggered: root.chooseMarket(entry)
        }
    }

    Component {
        id: groupMenu
        Menu {
            id: sub
            title: entry.title
            property ExclusiveGroup group: ExclusiveGroup {}

            Instantiator {
                model: entry.items
                delegate: MenuItem {
                    text: modelData.text
                    checkable: true
                    checked: root.market === modelData.market
                    exclusiveGroup: sub.group
                    onTriggered: root.chooseMarket(modelData)
                }
                onObjectAdded: sub.insertItem(index, object)
                onObjectRemoved: sub.removeItem(object)
            }
        }
    }

    PopMenu {
        id: portfolioMenu

        Instantiator {
            model: root.portfolioMenuEntries
            delegate: MenuItem {
                text: modelData.text
                onTriggered: root.choosePortfolio(modelData)
            }
            onObjectAdded: portfolioMenu.insertItem(index, object)
            onObjectRemoved: portfolioMenu.removeItem(object)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 30
            color: root.theme.stockListNavigationBackGroundColor

            RowLayout {
                anchors.fill: parent
                spacing: 0

                Button {
                    id: alertButton
                    objectName: "alertButton"
                    Layout.preferredWidth: 83
                    Layout.fillHeight: true
                    text: "短线精灵"
                    paddingLeft: 15
                    paddingRight: 15
                    // Selected while the feed shows; a click never unselects it.
                    backgroundColor: root.topButtonIndex === 0
                                     ? root.theme.toolbarButtonCheckedColor : "transparent"
                    hoveredColor: root.theme.toolbarButtonCheckedColor
                    onClickTriggered: root.topButtonIndex = 0
                }

                SeparatorLine {
                    Layout.fillHeight: true
                    orientation: Qt.Vertical
                }

                MenuButton {
                    id: listButton
                    objectName: "listButton"
                    Layout.minimumWidth: 83
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    text: root.currTitle
                    isTextClickedDropDownEnable: false
                    hoverEnabled: true
                    checked: root.topButtonIndex === 1
                    backgroundColor: root.topButtonIndex === 1 ? root.theme.backgroundColor
                                                               : "transparent"
                    hoveredColor: root.theme.toolbarButtonCheckedColor
                    checkedColor: root.theme.toolbarButtonCheckedColor
                    menu: root.isZixuan ? portfolioMenu : marketMenu
                    onClicked: root.topButtonIndex = 1
                }

                ImageButton {
                    objectName: "listPageButton"
                    Layout.preferredWidth: 30
                    Layout.fillHeight: true
                    imageRes: root.theme.iconList
                    onClickTriggered: root.openListPage()
                }
            }

            SeparatorLine {
                anchors.bottom: parent.bottom
                length: parent.width
                orientation: Qt.Horizontal
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            LeftSideListView {
                id: listView
                anchors.fill: parent
                visible: root.topButtonIndex === 1
                model: root.totalData
            }

            DxSpiritListView {
                id: alertView
                anchors.fill: parent
                visible: root.topButtonIndex === 0
                currentObjRight: listView.obj
            }
        }
    }
}
