import QtQuick 2.7
import QtQuick.Controls 1.4 as Controls
import QtQuick.Layouts 1.3
import "../../core"
import "../../core/data"
import "../../controls"
import "../../util"
import "../../components/zudTable"

// The market list page: the stock markets, plate lists, index lists and fund markets, each group
// in a quote table of its own under a bar of market buttons. All tables exist from the start and
// only the shown one holds subscriptions.
BasePage {
    id: page

    property string market: ""
    // 1 stock markets, 2 plate lists, 3 Shanghai indexes, 4 Shenzhen indexes, 5 funds, 6 common
    // indexes.
    property int type: 0
    property int tableHeaderType: 1
    property int __stockTableHeaderType: 1
    property bool isSprite: false
    property bool rightSideBarVisible: true
    property var currentTableLoader: null

    // The market each button chose last.
    property string _stockMarket: "60"
    property string _plateMarket: "31"
    property string _fundMarket: "ETFFund"

    readonly property var _marketTypeMap: appConfig.marketTypeMap
    readonly property var _marketNameMap: appConfig.marketNameMap
    readonly property var _loaders: [basicLoader, ziJinLoader, fundLoader, shIndexLoader,
                                     szIndexLoader, cyIndexLoader, plateLoader]

    title: "沪深A股"

    function _groupOf(key) {
        return Object.prototype.hasOwnProperty.call(_marketTypeMap, key) ? _marketTypeMap[key]
                                                                          : undefined;
    }

    function _showLoader(loader) {
        for (var i = 0; i < _loaders.length; ++i)
            _loaders[i].visible = false;
        currentTableLoader = loader;
        loader.visible = true;
        loader.forceActiveFocus();
        if (loader.item)
            loader.item.stockTable.forceActiveFocus();
    }

    function _showStockTable() {
        _showLoader(__stockTableHeaderType === 2 ? ziJinLoader : basicLoader);
    }

    // A market received, from a button, the tool bar, a shortcut or the detail page, is shown
    // and becomes its group's last choice.
    function _applyMarket() {
        var group = _groupOf(market);
        if (group === undefined)
            return;
        // A shortcut's URL names the market before isSprite: its basic table is chosen at once.
        if (/(^|&)isSprite=true(&|$)/.test(params))
            __stockTableHeaderType = 1;
        type = group;
        if (group === 1)
            _stockMarket = market;
        else if (group === 2)
            _plateMarket = market;
        else if (group === 5)
            _fundMarket = market;
        switch (group) {
        case 1:
            tableHeaderType = __stockTableHeaderType;
            _showStockTable();
            break;
        case 2:
            _showLoader(plateLoader);
            break;
        case 3:
            tableHeaderType = 1;
            _showLoader(shIndexLoader);
            break;
        case 4:
            tableHeaderType = 1;
            _showLoader(szIndexLoader);
            break;
        case 5:
            tableHeaderType = 3;
            _showLoader(fundLoader);
            break;
        case 6:
            tableHeaderType = 4;
            _showLoader(cyIndexLoader);
            break;
        }
    }

    function chooseMarket(key) {
        var group = _groupOf(key);
        if (group === 1)
            _stockMarket = key;
        else if (group === 2)
            _plateMarket = key;
        else if (group === 5)
            _fundMarket = key;
        title = _marketNameMap[key];
        if (context && context.pageNavigator)
            context.pageNavigator.push(appConfig.routePathMarketList,
                                       { market: key, isSprite: "false" });
    }

    function switchHeader() {
        if (type === 1)
            tableHeaderType = tableHeaderType === 2 ? 1 : 2;
    }

    onMarketChanged: _applyMarket()
    onTableHeaderTypeChanged: {
        if (type !== 1)
            return;
        __stockTableHeaderType = tableHeaderType;
        _showStockTable();
    }
    onAfterActive: {
        if (isSprite) {
            __stockTableHeaderType = 1;
            tableHeaderType = 1;
            if (type === 1)
                _showStockTable();
            if (currentTableLoader && currentTableLoader.item)
                currentTableLoader.item.reset();
            isSprite = false;
        }
        if (market !== "") {
            var tags = { 1: UBAUtil.huShenAGuTag, 2: UBAUtil.reMenBanKuaiTag,
                         3: UBAUtil.shangZhengZhiShuTag, 4: UBAUtil.shenZhengZhiShuTag };
            if (tags[type] !== undefined)
                UBAUtil.sendUserBehavior(tags[type]);
        }
    }

    Keys.onPressed: {
        if (event.key === Qt.Key_F5 && UserService.isLevel2) {
            switchHeader();
            event.accepted = true;
        }
    }

    // One drop-down market button over a group of the market list.
    component MarketButton: MenuButton {
        id: marketButton

        property var keys: []
        property string lastMarket: ""
        property bool insertAtTop: true
        property int group: 0
        // Names the market received when it belongs to the group; the fund button does not.
        property bool followsMarket: true

        signal marketChosen(string key)

        Layout.preferredWidth: theme.stockTableNavigationButtonWidth
        Layout.fillHeight: true
        text: page._marketNameMap[followsMarket && page._groupOf(page.market) === group
                                  ? page.market : lastMarket] || ""
        textColor: theme.stockTableNavigationButtonTextColor
        textHorizontalAlignment: Qt.AlignHCenter
        backgroundColor: theme.stockTableNavigationBackGroundColor
        hoveredColor: theme.toolbarButtonCheckedColor
        checkedColor: theme.toolbarButtonCheckedColor
        hoverEnabled: true
        checked: page.type === group
        isTextClickedDropDownEnable: false
        minimumPopMenuWidth: width - 2
        menu: PopMenu {
            textLeftMarigin: 8
        }
        onClicked: marketChosen(lastMarket)

        Component.onCompleted: {
            for (var i = 0; i < keys.length; ++i) {
                var item = insertAtTop ? menu.insertItem(0, page._marketNameMap[keys[i]])
                                       : menu.addItem(page._marketNameMap[keys[i]]);
                item.checkable = true;
                (function(entry, key) {
                    entry.checked = Qt.binding(function() { return page.market === key; });
                    entry.triggered.connect(function() { marketButton.marketChosen(key); });
                })(item, keys[i]);
            }
        }

        SeparatorLine {
            anchors.right: parent.right
            height: parent.height
            color: marketButton.theme.tabBarTabBorderColor
            separatorWidth: marketButton.theme.tabBarTabBorderWidth
        }
    }

    component IndexButton: Rectangle {
        id: indexButton

        property string key: ""
        readonly property var theme: page.theme
        readonly property string text: page._marketNameMap[key]

        Layout.preferredWidth: theme.stockTableNavigationButtonWidth
        Layout.fillHeight: true
        color: page.market === key || indexMouse.containsMouse
               ? theme.toolbarButtonCheckedColor : theme.stockTableNavigationBackGroundColor

        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: indexButton.text
            color: indexButton.theme.stockTableNavigationButtonTextColor
        }
        MouseArea {
            id: indexMouse
            anchors.fill: parent
            hoverEnabled: true
            onClicked: {
                page.title = indexButton.text;
                if (page.context && page.context.pageNavigator)
                    page.context.pageNavigator.push(page.appConfig.routePathMarketList,
                                                    { market: indexButton.key,
                                                      isSprite: "false" });
            }
        }
        SeparatorLine {
            anchors.right: parent.right
            height: parent.height
            color: indexButton.theme.tabBarTabBorderColor
            separatorWidth: indexButton.theme.tabBarTabBorderWidth
        }
    }

    Rectangle {
        id: navigationBar
        width: parent.width
        height: page.theme.stockTableNavigationHeight
        color: page.theme.stockTableNavigationBackGroundColor

        RowLayout {
            anchors.fill: parent
            spacing: 0

            // The market buttons give way to the switch and the side-bar toggle on a narrow
            // window: they are cut at the right, the two stay reachable.
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true

                RowLayout {
                    height: parent.height
                    spacing: 0

                    MarketButton {
                        id: stockButton
                        objectName: "stockButton"
                        keys: page.appConfig.marketListMap.hsStock
                        group: 1
                        lastMarket: page._stockMarket
                        onMarketChosen: page.chooseMarket(key)
                    }
                    MarketButton {
                        id: plateButton
                        objectName: "plateButton"
                        keys: page.appConfig.marketListMap.hsPlate
                        group: 2
                        lastMarket: page._plateMarket
                        onMarketChosen: page.chooseMarket(key)
                    }
                    IndexButton { objectName: "CYINXButton"; key: "CYINX" }
                    IndexButton { objectName: "SHINXButton"; key: "SHINX" }
                    IndexButton { objectName: "SZINXButton"; key: "SZINX" }
                    MarketButton {
                        id: fundButton
                        objectName: "fundButton"
                        keys: page.appConfig.marketListMap.fund
                        group: 5
                        insertAtTop: false
                        followsMarket: false
                        lastMarket: page._fundMarket
                        onMarketChosen: page.chooseMarket(key)
                    }
                }
            }

            MenuButton {
                id: headerSwitch
                objectName: "headerSwitch"
                Layout.preferredWidth: 90
                Layout.fillHeight: true
                visible: UserService.isLevel2 && page.type === 1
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
                        onTriggered: page.tableHeaderType = 1
                    }
                    Controls.MenuItem {
                        text: "资金分析"
                        checkable: true
                        checked: page.tableHeaderType === 2
                        onTriggered: page.tableHeaderType = 2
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
                onClickTriggered: page.rightSideBarVisible = !page.rightSideBarVisible
            }
        }

        SeparatorLine {
            anchors.bottom: parent.bottom
            orientation: Qt.Horizontal
            length: parent.width
            color: page.theme.rightSideBarBorderColor
        }
    }

    Item {
        id: tableArea
        anchors.top: navigationBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Loader {
            id: basicLoader
            anchors.fill: parent
            visible: false
            sourceComponent: ZUDTableV2 {
                type: 0
                tableHeaderType: 1
                market: page._stockMarket
                showRightSideBar: page.rightSideBarVisible
            }
        }
        Loader {
            id: ziJinLoader
            anchors.fill: parent
            visible: false
            sourceComponent: ZUDTableV2 {
                type: 0
                tableHeaderType: 2
                market: page._stockMarket
                showRightSideBar: page.rightSideBarVisible
            }
        }
        Loader {
            id: fundLoader
            anchors.fill: parent
            visible: false
            sourceComponent: ZUDTableV2 {
                type: 0
                tableHeaderType: 3
                market: page._fundMarket
                showRightSideBar: page.rightSideBarVisible
            }
        }
        Loader {
            id: shIndexLoader
            anchors.fill: parent
            visible: false
            sourceComponent: ZUDTableV2 {
                type: 0
                tableHeaderType: 5
                market: "SHINX"
                showRightSideBar: page.rightSideBarVisible
            }
        }
        Loader {
            id: szIndexLoader
            anchors.fill: parent
            visible: false
            sourceComponent: ZUDTableV2 {
                type: 0
                tableHeaderType: 5
                market: "SZINX"
                showRightSideBar: page.rightSideBarVisible
            }
        }
        Loader {
            id: cyIndexLoader
            anchors.fill: parent
            visible: false
            sourceComponent: ZUDTableV2 {
                type: 7
                tableHeaderType: 4
                market: "CYINX"
                requestObj: page.appConfig.requestObjsCyinx
                showRightSideBar: page.rightSideBarVisible
            }
        }
        Loader {
            id: plateLoader
            anchors.fill: parent
            visible: false
            sourceComponent: ZUDTableV2 {
                type: 0
                tableHeaderType: 1
                market: page._plateMarket
                showRightSideBar: page.rightSideBarVisible
            }
        }
    }
}
