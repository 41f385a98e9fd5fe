import QtQuick 2.0
import QtQuick.Layouts 1.3
import "../core"
import "../core/data"
import "../controls"
import "../util"
import "../js/QuotePanels.js" as QuotePanels

// The day's trade ticks of one instrument, newest at the bottom, following the market while the
// view is at the bottom. Only the rows that fit are built, from the scroll position.
ContextComponent {
    id: root

    property string obj: ""
    property var tickData: []
    property var stock: StockUtil.stock.createObject(root)
    property real lastClose: 0
    property int stockCountUnit: stock.volumeUnit
    property int minHeightPer: theme.tickRowHeight
    readonly property int showCount: Math.max(0, Math.floor(height / minHeightPer))
    readonly property int showStartIndex: QuotePanels.startIndex(flick.contentY,
                                                                 flick.contentHeight,
                                                                 tickData.length)
    property var showData: []
    // The selected record's time (0 none); for the tick-by-tick list, its key instead.
    property int selectedTime: 0
    property string selected: ""
    property bool following: true

    // The tick-by-tick form: its service, records and key.
    property bool _report: false
    property string _serviceUrl: "/quote/tick"
    property bool _settingY: false
    property bool _completed: false
    // The number of row items: a hidden list builds them when it is shown, so that laying out a
    // page nobody sees (the first frame after login lays out every preloaded page) makes none.
    property int _rowCount: 0
    readonly property alias dataProvider: provider
    readonly property alias flickable: flick

    function isSelected(row) {
        if (!row)
            return false;
        var none = _report ? selected === "" : selectedTime === 0;
        if (none)
            return row.last;
        return _report ? row.id === selected : row.time === selectedTime;
    }

    function select(row) {
        if (row.last) {
            selectedTime = 0;
            selected = "";
        } else if (_report) {
            selected = row.id;
        } else {
            selectedTime = row.time;
        }
    }

    function _fitRows() {
        if (visible)
            _rowCount = showCount;
    }

    function rebuild() {
        showData = QuotePanels.tickSlice(tickData, showStartIndex, showCount, stockCountUnit,
                                         _report);
    }

    function _hold() {
        if (!following)
            return;
        _settingY = true;
        flick.contentY = Math.max(0, flick.contentHeight - flick.height);
        _settingY = false;
    }

    function onAnswer(data, counter) {
        var first = Array.isArray(data) && data.length > 0 && data[0] ? data[0] : null;
        var records = first && Array.isArray(first.Data) ? first.Data : [];
        if (counter <= 1) {
            tickData = records;
        } else if (records.length > 0) {
            // Appended where they are: a long day is never copied for a few new records.
            Array.prototype.push.apply(tickData, records);
            tickDataChanged();
        }
    }

    onTickDataChanged: {
        _hold();
        rebuild();
    }
    onShowStartIndexChanged: rebuild()
    onShowCountChanged: {
        _hold();
        rebuild();
        _fitRows();
    }
    onVisibleChanged: _fitRows()
    onStockCountUnitChanged: rebuild()
    onObjChanged: {
        tickData = [];
        selectedTime = 0;
        selected = "";
        following = true;
        if (_completed)
            provider.obj = obj;
    }
    Component.onCompleted: {
        _completed = true;
        _fitRows();
        provider.params = { start: -100 };
        provider.obj = obj;
    }

    BaseObjDataProvider {
        id: provider
        serviceUrl: root._serviceUrl
        sub: 1
        onSuccess: root.onAnswer(data, counter)
    }

    Rectangle {
        anchors.fill: parent
        color: theme.backgroundColor
    }

    Flickable {
        id: flick
        anchors.fill: parent
        boundsBehavior: Flickable.StopAtBounds
        contentHeight: root.minHeightPer * root.tickData.length
        onHeightChanged: root._hold()
        onContentHeightChanged: root._hold()
        onContentYChanged: {
            if (!root._settingY)
                root.following = QuotePanels.followState(root.following, contentY, contentHeight,
                                                         height);
        }
    }

    ColumnLayout {
        id: rows
        width: parent.width - (bar.visible ? 8 : 0)
        height: parent.height
        spacing: 0

        Repeater {
            model: root._rowCount
            delegate: Item {
                id: rowItem
                objectName: "tickRow" + index
                readonly property var row: root.showData[index]
                property alias labelText: labelItem.text
                property alias labelSize: labelItem.font.pixelSize
                property alias priceText: priceItem.text
                property alias priceColor: priceItem.color
                property alias arrowText: arrowItem.text
                property alias arrowColor: arrowItem.color
                property alias arrowVisible: arrowItem.visible
                property alias volumeText: volumeItem.text
                property alias volumeColor: volumeItem.color
                property alias tickText: tickItem.text
                readonly property color background: backgroundItem.color
                Layout.fillWidth: true
                Layout.preferredHeight: root.minHeightPer
                Layout.fillHeight: bar.visible

                Rectangle {
                    id: backgroundItem
                    anchors.fill: parent
                    color: root.isSelected(rowItem.row) ? theme.rightSideBarHighLight
                                                        : "transparent"
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        if (rowItem.row)
                            root.select(rowItem.row);
                    }
                    onWheel: {
                        flick.flick(0, wheel.angleDelta.y * 8);
                    }
                }
                RowLayout {
                    visible: !!rowItem.row
                    anchors.fill: parent
                    anchors.leftMargin: theme.tickRowLeftMargin
                    anchors.rightMargin: theme.tickRowRightMargin
                    anchors.topMargin: theme.tickRowTopMargin
                    anchors.bottomMargin: theme.tickRowBottomMargin
                    spacing: 0
                    Text {
                        id: labelItem
                        textFormat: Text.PlainText
                        Layout.preferredWidth: theme.tickLabelPreferredWidth
                                               + (root._report ? 20 : 0)
                        Layout.fillHeight: true
                        horizontalAlignment: Text.AlignRight
                        text: rowItem.row ? rowItem.row.label : ""
                        color: theme.tickLabelColor
                        font.pixelSize: theme.tickLabelFontSize
                                        - (rowItem.row && (rowItem.row.showSecond
                                                           || rowItem.row.showId) ? 2 : 0)
                        font.weight: theme.tickLabelFontWeight
                        font.family: theme.tickLabelFontFamily
                    }
                    Text {
                        id: priceItem
                        textFormat: Text.PlainText
                        // A close of 0 is one not known yet.
                        readonly property int trend: rowItem.row && root.lastClose > 0
                                                     ? QuotePanels.trend(rowItem.row.price,
                                                                         root.lastClose) : 0
                        Layout.preferredWidth: theme.tickPricePreferredWidth
                        Layout.fillHeight: true
                        horizontalAlignment: Text.AlignRight
                        text: rowItem.row && !isNaN(rowItem.row.price)
                              ? rowItem.row.price.toFixed(root.stock.precision) : "--"
                        color: trend > 0 ? theme.tickPriceUpColor
                               : trend < 0 ? theme.tickPriceDownColor : theme.tickPriceColor
                        font.pixelSize: theme.tickPriceFontSize
                        font.weight: theme.tickPriceFontWeight
                        font.family: theme.tickPriceFontFamily
                    }
                    Text {
                        id: arrowItem
                        textFormat: Text.PlainText
                        Layout.preferredWidth: 12
                        Layout.fillHeight: true
                        horizontalAlignment: Text.AlignHCenter
                        visible: !!rowItem.row && rowItem.row.updown !== 0
                        text: rowItem.row && rowItem.row.updown > 0 ? "↑" : "↓"
                        color: rowItem.row && rowItem.row.updown > 0 ? theme.tickVolumeUpColor
                                                                      : theme.tickVolumeDownColor
                        font.pixelSize: theme.tickPriceFontSize
                        font.family: theme.tickPriceFontFamily
                    }
                    Item {
                        Layout.preferredWidth: 12
                        visible: !arrowItem.visible
                    }
                    Text {
                        id: volumeItem
                        textFormat: Text.PlainText
                        Layout.preferredWidth: theme.tickVolumePreferredWidth
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        horizontalAlignment: Text.AlignRight
                        text: rowItem.row && !isNaN(rowItem.row.volume)
                              ? rowItem.row.volume.toFixed(0) : "--"
                        color: rowItem.row && rowItem.row.buySell === 1 ? theme.tickVolumeUpColor
                                                                        : theme.tickVolumeDownColor
                        font.pixelSize: theme.tickVolumeFontSize
                        font.weight: theme.tickVolumeFontWeight
                        font.family: theme.tickVolumeFontFamily
                    }
                    Text {
                        id: tickItem
                        textFormat: Text.PlainText
                        visible: !root._report
                        Layout.preferredWidth: 40
                        Layout.fillHeight: true
                        horizontalAlignment: Text.AlignRight
                        text: rowItem.row && !isNaN(rowItem.row.tick)
                              ? rowItem.row.tick.toFixed(0) : "--"
                        color: theme.tickChangeColor
                        font.pixelSize: theme.tickChangeFontSize
                        font.weight: theme.tickChangeFontWeight
                        font.family: theme.tickChangeFontFamily
                    }
                }
            }
        }
        Item {
            visible: !bar.visible
            Layout.fillHeight: true
        }
    }

    VScrollBar {
        id: bar
        flicker: flick
        width: 8
    }
}
