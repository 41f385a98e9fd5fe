import QtQuick 2.0
import QtQuick.Layouts 1.3
import "../core"
import "../core/data"
import "../controls"
import "../util"
import "./stockList/detail_right"
import "../js/QuotePanels.js" as QuotePanels
import "../js/LabelText.js" as LabelText

// The column beside the quote table (list side bar) and beside the charts (detail side bar): a
// quote header and, below it, the panels of the instrument's kind. It owns the one snapshot
// subscription that the header, the order book and the field grids share.
ContextComponent {
    id: root

    property string obj: ""
    property string market: ""
    property int marketType: -1
    // 1 list side bar, 2 detail side bar.
    property int sideBarType: 1
    property var stock: StockUtil.stock.createObject(root)
    // The stock item keeps the last instrument's facts over an empty code; the bar shows none.
    readonly property int type: obj === "" ? -1 : stock.type
    property var block: BlockUtil.blockName.createObject(root)
    readonly property string blockFullName: block.fullName
    property var dynaData: ({})
    // Follows the Level-2 right until the user first toggles it.
    property bool dynaExpanded: !UserService.isLevel2
    readonly property alias dataProvider: quoteProvider
    readonly property bool _mainIndex: ["SH000001", "SZ399001", "SZ399006"].indexOf(obj) >= 0
    property bool _completed: false

    focusAvailable: false
    width: 260
    contextMenuItems: [createMenuItem(portfolioContextMenuItem, { obj: root.obj }),
                       createMenuItem(f10ContextMenuItem, { obj: root.obj })]

    // A click on the expander or the grid, for a Level-2 user only.
    function toggleExpanded() {
        if (UserService.isLevel2)
            dynaExpanded = !dynaExpanded;
    }

    onObjChanged: {
        dynaData = {};
        if (_completed)
            quoteProvider.obj = obj;
    }
    Component.onCompleted: {
        _completed = true;
        quoteProvider.obj = obj;
    }

    BaseObjDataProvider {
        id: quoteProvider
        serviceUrl: "/stkdata"
        sub: 1
        params: ({ field: QuotePanels.SIDEBAR_FIELDS.join(",") })
        onSuccess: {
            if (Array.isArray(data) && data.length > 0 && data[0])
                root.dynaData = data[0];
        }
    }

    Rectangle {
        anchors.fill: parent
        color: theme.backgroundColor
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Quote header.
        ColumnLayout {
            id: header
            objectName: "header"
            Layout.fillWidth: true
            Layout.leftMargin: theme.rightSideBarTitleLeftMargin
            Layout.rightMargin: theme.rightSideBarTitleRightMargin
            Layout.topMargin: theme.rightSideBarTitleTopMargin
            Layout.bottomMargin: theme.rightSideBarTitleBottomMargin
            spacing: theme.rightSideBarTitleRowSpacing

            readonly property var quote: root.dynaData || {}
            readonly property int decimals: typeof quote.XiaoShuWei === "number"
                                            ? quote.XiaoShuWei : 2
            readonly property real price: typeof quote.ZuiXinJia === "number" ? quote.ZuiXinJia
                                                                              : NaN
            readonly property real change: typeof quote.ZhangDie === "number" ? quote.ZhangDie : 0
            readonly property real ratio: typeof quote.ZhangFu === "number" ? quote.ZhangFu : NaN
            readonly property int priceTrend: QuotePanels.trend(price, quote.ZuoShou)

            RowLayout {
                Layout.fillWidth: true
                spacing: theme.rightSideBarTitleColumnSpacing
                Text {
                    objectName: "name"
                    textFormat: Text.PlainText
                    text: root.obj === "" ? "--" : root.stock.name
                    color: theme.rightSideBarNameColor
                    font.pixelSize: theme.rightSideBarNameFontSize
                    font.weight: theme.rightSideBarNameFontWeight
                    font.family: theme.rightSideBarNameFontFamily
                }
                Text {
                    objectName: "code"
                    textFormat: Text.PlainText
                    text: root.stock.code
                    color: theme.rightSideBarCodeColor
                    font.pixelSize: theme.rightSideBarCodeFontSize
                    font.weight: theme.rightSideBarCodeFontWeight
                    font.family: theme.rightSideBarCodeFontFamily
                }
                Rectangle {
                    objectName: "financingMark"
                    visible: root.obj !== "" && root.stock.financing
                    Layout.preferredWidth: theme.rightSideBarMarkWidth
                    Layout.preferredHeight: theme.rightSideBarMarkHeight
                    color: "transparent"
                    border.width: 1
                    border.color: theme.rightSideBarMarkColor
                    Text {
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: "融"
                        color: theme.rightSideBarMarkColor
                        font.pixelSize: theme.rightSideBarMarkFontSize
                        font.weight: theme.rightSideBarMarkFontWeight
                        font.family: theme.rightSideBarMarkFontFamily
                    }
                }
                Item { Layout.fillWidth: true }
                ImageButton {
                    id: portfolioButton
                    objectName: "portfolioButton"
                    readonly property bool inPortfolio: {
                        PortfolioUtil.list;
                        return PortfolioUtil.inPortfolios(root.obj);
                    }
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 18
                    imageSize: Qt.size(20, 18)
                    imageRes: inPortfolio ? theme.iconRemoveMyStocks : theme.iconAddMyStocks
                    onClickTriggered: {
                        if (inPortfolio)
                            PortfolioUtil.remove(root.obj);
                        else
                            PortfolioUtil.add({ obj: root.obj });
                    }
                    Indicator {
                        visible: portfolioButton.hovered
                        indicateText: portfolioButton.inPortfolio ? "删除自选股" : "添加自选股"
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: theme.rightSideBarTitleColumnSpacing
                Text {
                    objectName: "price"
                    textFormat: Text.PlainText
                    Layout.alignment: Qt.AlignBottom
                    text: isNaN(header.price) ? "--"
                          : header.price.toFixed(header.decimals)
                            + (header.priceTrend > 0 ? "↑" : header.priceTrend < 0 ? "↓" : "")
                    color: header.priceTrend > 0 ? theme.rightSideBarPriceUpColor
                           : header.priceTrend < 0 ? theme.rightSideBarPriceDownColor
                                                   : theme.rightSideBarPriceColor
                    font.pixelSize: theme.rightSideBarPriceFontSize
                    font.weight: theme.rightSideBarPriceFontWeight
                    font.family: theme.rightSideBarPriceFontFamily
                }
                Text {
                    objectName: "change"
                    textFormat: Text.PlainText
                    readonly property int trend: QuotePanels.trend(header.change, 0)
                    Layout.alignment: Qt.AlignBottom
                    Layout.bottomMargin: (theme.rightSideBarPriceFontSize
                                          - theme.rightSideBarUpDownFontSize) / 4
                    text: LabelText.format(header.change, header.decimals, "", false, true, false,
                                           0, false, "--")
                    color: trend > 0 ? theme.rightSideBarUpDownUpColor
                           : trend < 0 ? theme.rightSideBarUpDownDownColor
                                       : theme.rightSideBarUpDownColor
                    font.pixelSize: theme.rightSideBarUpDownFontSize
                    font.weight: theme.rightSideBarUpDownFontWeight
                    font.family: theme.rightSideBarUpDownFontFamily
                }
                Text {
                    objectName: "ratio"
                    textFormat: Text.PlainText
                    readonly property int trend: QuotePanels.trend(header.ratio, 0)
                    Layout.alignment: Qt.AlignBottom
                    Layout.bottomMargin: (theme.rightSideBarPriceFontSize
                                          - theme.rightSideBarUpDownFontSize) / 4
                    text: isNaN(header.ratio) ? "--"
                          : LabelText.format(header.ratio, 2, "", false, true, false, 0, false,
                                             "--") + "%"
                    color: trend > 0 ? theme.rightSideBarRatioUpColor
                           : trend < 0 ? theme.rightSideBarRatioDownColor
                                       : theme.rightSideBarRatioColor
                    font.pixelSize: theme.rightSideBarRatioFontSize
                    font.weight: theme.rightSideBarRatioFontWeight
                    font.family: theme.rightSideBarRatioFontFamily
                }
                Item { Layout.fillWidth: true }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: theme.rightSideBarBorderColor
        }

        Loader {
            id: body
            objectName: "body"
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: root.sideBarType === 1 ? listBody : detailBody
        }
    }

    Component {
        id: listBody
        ColumnLayout {
            objectName: "listBody"
            spacing: 0

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 211
                clip: true
                BuySellComponent {
                    objectName: "listOrderBook"
                    visible: root.type !== 0
                    width: parent.width
                    obj: root.obj
                    showLevelCount: 5
                    dataProvider: quoteProvider
                }
                DynaComponent {
                    objectName: "listTopGrid"
                    visible: root.type === 0
                    width: parent.width
                    obj: root.obj
                    dataProvider: quoteProvider
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: theme.rightSideBarBorderColor
            }
            Loader {
                id: miniChart
                objectName: "miniChart"
                Layout.fillWidth: true
                Layout.preferredHeight: theme.rightSideBarMiniChartHeight
                Layout.leftMargin: theme.rightSideBarComponentMargin
                Layout.rightMargin: theme.rightSideBarComponentMargin
                Layout.topMargin: theme.rightSideBarComponentMargin / 2
                Layout.bottomMargin: theme.rightSideBarComponentMargin / 2
                source: "MiniChartComponent.qml"
                // Without an instrument it shows nothing and asks for nothing.
                onLoaded: {
                    item.obj = Qt.binding(function() { return root.obj });
                    item.visible = Qt.binding(function() { return root.obj !== "" });
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: theme.rightSideBarBorderColor
            }
            Item {
                objectName: "listFieldGrid"
                visible: root.type !== 0
                Layout.fillWidth: true
                Layout.fillHeight: true
                Flickable {
                    id: gridFlick
                    anchors.fill: parent
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    contentHeight: scrolledGrid.height
                    DynaComponent {
                        id: scrolledGrid
                        width: gridFlick.width - (gridBar.visible ? 8 : 0)
                        obj: root.obj
                        dataProvider: quoteProvider
                    }
                }
                VScrollBar {
                    id: gridBar
                    flicker: gridFlick
                    width: 8
                    color: "#e7e7ec"
                    sliderColor: "#aec1da"
                    sliderBorder.color: "#aec1da"
                }
            }
            Loader {
                objectName: "listMembers"
                active: root.type === 0 && root.blockFullName !== ""
                visible: active
                Layout.fillWidth: true
                Layout.fillHeight: true
                sourceComponent: BlockIndexStocks {
                    obj: root.obj
                    market: root.market
                    marketType: root.marketType
                    type: root._mainIndex ? 1 : 0
                }
            }
        }
    }

    Component {
        id: detailBody
        // On a low window the body scrolls, so that the tick tabs stay within reach.
        Flickable {
            id: detailScroll
            objectName: "detailScroll"
            clip: true
            contentWidth: width
            contentHeight: detailColumn.height
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height

            onHeightChanged: detailColumn.fit()

            ColumnLayout {
                id: detailColumn
                objectName: "detailBody"
                width: detailScroll.width
                spacing: 0

                // At least the view's height. Set on changes rather than bound: the layout
                // works its implicit height out when it is first read, and a binding reading it
                // would see it change while being evaluated.
                function fit() {
                    height = Math.max(detailScroll.height, implicitHeight);
                }
                onImplicitHeightChanged: fit()
                Component.onCompleted: fit()

                BuySellComponent {
                    objectName: "detailOrderBook"
                    visible: root.type !== 0
                    Layout.fillWidth: true
                    Layout.preferredHeight: visible ? implicitHeight : 0
                    obj: root.obj
                    showLevelCount: root.dynaExpanded ? 5 : 10
                    dataProvider: quoteProvider
                }
                Rectangle {
                    visible: root.type !== 0
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: theme.rightSideBarBorderColor
                }
                Button {
                    id: expander
                    objectName: "expander"
                    visible: root.type !== 0 && UserService.isLevel2
                    Layout.fillWidth: true
                    Layout.preferredHeight: 8
                    hoveredColor: theme.rightSideBarHighLight
                    onClickTriggered: root.toggleExpanded()
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: theme.rightSideBarBorderColor
                    }
                    Repeater {
                        model: [1, 4]
                        Rectangle {
                            x: (expander.width - 16) / 2
                            y: modelData
                            width: 16
                            height: 2
                            color: theme.rightSideBarBorderColor
                        }
                    }
                }
                DynaComponent {
                    id: detailGrid
                    objectName: "detailGrid"
                    Layout.fillWidth: true
                    Layout.preferredHeight: implicitHeight
                    obj: root.obj
                    mini: !root.dynaExpanded
                    dataProvider: quoteProvider
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.toggleExpanded()
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: theme.rightSideBarBorderColor
                }
                Loader {
                    objectName: "tickTabsBox"
                    active: root.type !== 0
                    visible: active
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.minimumHeight: visible ? 160 : 0
                    Layout.preferredHeight: Layout.minimumHeight
                    sourceComponent: tickTabs
                }
                Loader {
                    objectName: "detailMembers"
                    active: root.type === 0
                    visible: active
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.minimumHeight: visible ? 160 : 0
                    Layout.preferredHeight: Layout.minimumHeight
                    sourceComponent: BlockIndexStocks {
                        obj: root.obj
                        market: root.market
                        marketType: root.marketType
                        type: root._mainIndex ? 1 : 0
                    }
                }
            }
        }
    }

    Component {
        id: tickTabs
        ColumnLayout {
            objectName: "tickTabs"
            spacing: 0
            readonly property real lastClose: typeof root.dynaData.ZuoShou === "number"
                                              ? root.dynaData.ZuoShou : NaN
            StackLayout {
                id: pages
                Layout.fillWidth: true
                Layout.fillHeight: true
                currentIndex: tabBar.currentIndex
                ReportComponent {
                    objectName: "reportList"
                    obj: root.obj
                    lastClose: parent.parent.lastClose
                }
                TickComponent {
                    objectName: "tickList"
                    obj: root.obj
                    lastClose: parent.parent.lastClose
                }
                FinanceComponent {
                    objectName: "financeList"
                    obj: root.obj
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: theme.rightSideBarBorderColor
            }
            TabBar {
                id: tabBar
                objectName: "tickTabBar"
                Layout.fillWidth: true
                Layout.preferredHeight: 30
                tabs: [UserService.isLevel2 ? "逐笔" : "", "分笔", "财务"]
            }
        }
    }
}
