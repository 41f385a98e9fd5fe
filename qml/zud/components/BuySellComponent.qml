import QtQuick 2.0
import QtQuick.Layouts 1.3
import "../core"
import "../core/data"
import "../controls"
import "../js/QuotePanels.js" as QuotePanels
import "../js/LabelText.js" as LabelText

// The order book: the best ask and bid levels with their volumes and how much each level's
// volume changed at its price since the previous update. Five levels a side, ten for a user
// with the Level-2 right when the host asks for them.
ContextComponent {
    id: root

    property string obj: ""
    property bool isLevel2: UserService.isLevel2
    property int showLevelCount: 10
    readonly property int _showLevelCount: isLevel2 ? showLevelCount : Math.min(5, showLevelCount)
    property string buyLabel: "买"
    property string sellLabel: "卖"
    property string buySellLabelCount: "一二三四五六七八九十"
    property var buys: QuotePanels.emptyLevels(_buyLabel)
    property var sells: QuotePanels.emptyLevels(_sellLabel)
    property real lastClose: 0
    property int precision: 2
    property int selectedIndex: -1
    // The subscription to follow; without one the order book makes its own.
    property var dataProvider: null

    readonly property var rows: QuotePanels.bookRows(buys, sells, _showLevelCount)
    property var _ownProvider: null
    property var _followed: null
    property bool _completed: false
    // The number of row items. A hidden order book keeps the rows it has until it is shown:
    // the Level-2 right arriving at login would otherwise rebuild them on pages nobody sees.
    property int _rowCount: 0
    // What a kept row past the levels shows: nothing (a hidden book after the right went).
    readonly property var _noLevel: ({ price: NaN, volume: NaN, change: NaN, label: "" })

    function _fitRows() {
        if (visible || _rowCount === 0)
            _rowCount = rows.length;
    }

    focusAvailable: false
    implicitHeight: column.implicitHeight
    height: implicitHeight

    function _buyLabel(n) {
        return buyLabel + buySellLabelCount.charAt(n);
    }
    function _sellLabel(n) {
        return sellLabel + buySellLabelCount.charAt(n);
    }

    function onAnswer(data) {
        if (!Array.isArray(data) || data.length === 0 || !data[0])
            return;
        var snapshot = data[0];
        var book = QuotePanels.bookLevels(snapshot, buys, sells, _buyLabel, _sellLabel);
        lastClose = book.lastClose;
        precision = typeof snapshot.XiaoShuWei === "number" ? snapshot.XiaoShuWei : 2;
        buys = book.buys;
        sells = book.sells;
    }

    function _follow(provider) {
        if (_followed === provider)
            return;
        if (_followed)
            _followed.success.disconnect(onAnswer);
        _followed = provider;
        if (provider)
            provider.success.connect(onAnswer);
    }

    onObjChanged: {
        buys = QuotePanels.emptyLevels(_buyLabel);
        sells = QuotePanels.emptyLevels(_sellLabel);
        if (_ownProvider)
            _ownProvider.obj = obj;
    }
    onRowsChanged: _fitRows()
    onVisibleChanged: _fitRows()
    onShowLevelCountChanged: selectedIndex = -1
    on_ShowLevelCountChanged: selectedIndex = -1
    onDataProviderChanged: {
        if (_completed)
            _follow(dataProvider);
    }

    Component.onCompleted: {
        _completed = true;
        _fitRows();
        if (!dataProvider) {
            _ownProvider = ownProviderComponent.createObject(root);
            _ownProvider.obj = obj;
        }
        _follow(dataProvider || _ownProvider);
    }

    Component {
        id: ownProviderComponent
        BaseObjDataProvider {
            serviceUrl: "/stkdata"
            sub: 1
            params: ({ field: ["ZuoShou", "ChengJiaoLiangDanWei"].concat(QuotePanels.BOOK_FIELDS)
                              .join(",") })
        }
    }

    Column {
        id: column
        width: parent.width

        Repeater {
            // Rows stay while only their values change.
            model: root._rowCount
            delegate: Item {
                objectName: "bookRow" + index
                readonly property var level: root.rows[index] || root._noLevel
                width: column.width
                height: row.implicitHeight + theme.buySellComponentRowTopMargin
                        + theme.buySellComponentRowBottomMargin
                    + (index === root._showLevelCount - 1 ? 1 : 0)
                property alias labelText: labelItem.text
                property alias priceText: priceItem.text
                property alias priceColor: priceItem.color
                property alias volumeText: volumeItem.text
                property alias changeText: changeItem.text
                property alias changeColor: changeItem.color
                readonly property color background: backgroundItem.color

                Rectangle {
                    id: backgroundItem
                    anchors.fill: parent
                    color: root.selectedIndex === index ? theme.rightSideBarHighLight
                                                        : "transparent"
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.selectedIndex = index
                }
                RowLayout {
                    id: row
                    x: theme.buySellComponentRowLeftMargin
                    y: theme.buySellComponentRowTopMargin
                    width: parent.width - theme.buySellComponentRowLeftMargin
                           - theme.buySellComponentRowRightMargin
                    spacing: 0
                    Text {
                        id: labelItem
                        textFormat: Text.PlainText
                        Layout.preferredWidth: theme.buySellLabelPreferredWidth
                        Layout.fillWidth: theme.buySellLabelPreferredWidth < 0
                        Layout.preferredHeight: theme.buySellComponentRowHeight
                        text: level.label
                        color: theme.buySellLabelColor
                        font.pixelSize: theme.buySellLabelFontSize
                        font.weight: theme.buySellLabelFontWeight
                        font.family: theme.buySellLabelFontFamily
                    }
                    Text {
                        id: priceItem
                        textFormat: Text.PlainText
                        readonly property int trend: QuotePanels.trend(level.price,
                                                                       root.lastClose)
                        Layout.preferredWidth: theme.buySellPricePreferredWidth
                        Layout.preferredHeight: theme.buySellComponentRowHeight
                        horizontalAlignment: Text.AlignRight
                        text: isNaN(level.price) ? "--"
                                                     : level.price.toFixed(root.precision)
                        color: trend > 0 ? theme.buySellPriceUpColor
                                         : trend < 0 ? theme.buySellPriceDownColor
                                                     : theme.buySellPriceColor
                        font.pixelSize: theme.buySellPriceFontSize
                        font.weight: theme.buySellPriceFontWeight
                        font.family: theme.buySellPriceFontFamily
                    }
                    Text {
                        id: volumeItem
                        textFormat: Text.PlainText
                        Layout.preferredWidth: theme.buySellVolumePreferredWidth
                        Layout.preferredHeight: theme.buySellComponentRowHeight
                        horizontalAlignment: Text.AlignRight
                        text: isNaN(level.volume) ? "--" : level.volume.toFixed(0)
                        color: theme.buySellVolumeColor
                        font.pixelSize: theme.buySellVolumeFontSize
                        font.weight: theme.buySellVolumeFontWeight
                        font.family: theme.buySellVolumeFontFamily
                    }
                    Text {
                        id: changeItem
                        textFormat: Text.PlainText
                        Layout.preferredWidth: theme.buySellChangePreferredWidth
                        Layout.preferredHeight: theme.buySellComponentRowHeight
                        horizontalAlignment: Text.AlignRight
                        text: isNaN(level.change) ? ""
                              : LabelText.format(level.change, 0, "", false, true, false, 0,
                                                 false, "")
                        color: level.change > 0 ? theme.buySellChangeUpColor
                                                    : theme.buySellChangeDownColor
                        font.pixelSize: theme.buySellChangeFontSize
                        font.weight: theme.buySellChangeFontWeight
                        font.family: theme.buySellChangeFontFamily
                    }
                }
                // Between asks and bids.
                Rectangle {
                    visible: index === root._showLevelCount - 1
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: "#e1e1e1"
                }
            }
        }
    }
}
