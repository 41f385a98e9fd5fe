import QtQuick 2.0
import QtQuick.Layouts 1.3
import "../core"
import "../core/data"
import "../controls"
import "../util"
import "../js/QuotePanels.js" as QuotePanels

// The order queue (Level-2): per price level the single orders waiting in the queue, asks on the
// left and bids on the right; large orders and levels that just changed are marked.
ContextComponent {
    id: root

    property string obj: ""
    property var stock: StockUtil.stock.createObject(root)
    property var queueData: [[], []]
    property real lastClose: stock.lastClose
    property real unit: stock.volumeUnit
    property real rowHeight: height / 5
    property real queueColumnWidth: 60
    property string buyLabel: "买"
    property string sellLabel: "卖"
    property string buySellLabelCount: "一二三四五六七八九十"
    // Side and level ("s0", "b3") -> the queue text last shown, and the levels changed within
    // the last second.
    property var _shownQueues: ({})
    property var changedLevels: ({})
    property bool _completed: false
    readonly property alias dataProvider: provider

    function onAnswer(data) {
        var first = Array.isArray(data) && data.length > 0 && data[0] ? data[0] : null;
        var records = first && Array.isArray(first.Data) ? first.Data : [];
        if (records.length === 0 || !records[0])
            return;
        var sides = QuotePanels.queueSides(records[0], sellLabel, buyLabel, buySellLabelCount);
        var shown = {};
        var changed = {};
        var anyChange = false;
        for (var s = 0; s < 2; ++s) {
            for (var i = 0; i < sides[s].length; ++i) {
                var key = (s === 0 ? "s" : "b") + i;
                var text = QuotePanels.queueText(sides[s][i]);
                shown[key] = text;
                if (_shownQueues[key] !== undefined && _shownQueues[key] !== text) {
                    changed[key] = true;
                    anyChange = true;
                }
            }
        }
        _shownQueues = shown;
        if (anyChange) {
            changedLevels = changed;
            markTimer.restart();
        }
        queueData = sides;
    }

    onObjChanged: {
        queueData = [[], []];
        _shownQueues = {};
        changedLevels = {};
        markTimer.stop();
        if (_completed)
            provider.obj = obj;
    }
    Component.onCompleted: {
        _completed = true;
        provider.obj = obj;
    }

    Timer {
        id: markTimer
        objectName: "markTimer"
        interval: 1000
        onTriggered: root.changedLevels = {}
    }

    BaseObjDataProvider {
        id: provider
        serviceUrl: "/quote/queue"
        sub: 1
        onSuccess: root.onAnswer(data)
    }

    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentHeight: columns.height

        Row {
            id: columns
            width: flick.width - (bar.visible ? 8 : 0)
            Repeater {
                model: 2
                delegate: Column {
                    id: sideColumn
                    objectName: index === 0 ? "askColumn" : "bidColumn"
                    readonly property int side: index
                    width: (columns.width - 1) / 2
                    Repeater {
                        model: root.queueData[sideColumn.side]
                        delegate: Column {
                            id: level
                            objectName: (sideColumn.side === 0 ? "ask" : "bid") + index
                            readonly property var record: modelData
                            readonly property bool changed: root.changedLevels[
                                    (sideColumn.side === 0 ? "s" : "b") + index] === true
                            width: sideColumn.width
                            RowLayout {
                                x: 10
                                width: parent.width - 20
                                height: root.rowHeight
                                spacing: 0
                                Text {
                                    Layout.preferredWidth: 30
                                    text: level.record.label
                                    color: theme.buySellLabelColor
                                }
                                Text {
                                    readonly property int trend: QuotePanels.trend(
                                            level.record.price, root.lastClose)
                                    objectName: "price"
                                    Layout.preferredWidth: 40
                                    horizontalAlignment: Text.AlignRight
                                    text: isNaN(level.record.price) ? "--"
                                          : level.record.price.toFixed(root.stock.precision)
                                    color: trend > 0 ? theme.buySellPriceUpColor
                                           : trend < 0 ? theme.buySellPriceDownColor
                                                       : theme.buySellPriceColor
                                }
                                Text {
                                    Layout.preferredWidth: 40
                                    horizontalAlignment: Text.AlignRight
                                    text: isNaN(level.record.volume) ? "--"
                                          : String(Math.floor(level.record.volume / root.unit))
                                    color: "#3e6ac5"
                                }
                                Text {
                                    objectName: "orders"
                                    visible: level.record.tick !== 0
                                    Layout.preferredWidth: 40
                                    horizontalAlignment: Text.AlignRight
                                    text: level.record.tick + "笔"
                                }
                                Text {
                                    objectName: "average"
                                    visible: level.record.tick !== 0
                                    Layout.preferredWidth: 60
                                    horizontalAlignment: Text.AlignRight
                                    textFormat: Text.StyledText
                                    text: "<font color=\"#3e6ac5\">"
                                          + (level.record.volume / root.unit
                                             / level.record.tick).toFixed(1)
                                          + "</font>手/笔"
                                }
                                Item { Layout.fillWidth: true }
                            }
                            Rectangle {
                                visible: level.record.queue.length > 0
                                width: parent.width
                                height: 1
                                color: theme.borderColor
                            }
                            Grid {
                                id: grid
                                x: 10
                                width: parent.width - 20
                                columnSpacing: 0
                                rowSpacing: 1
                                columns: Math.max(1, Math.floor(width / root.queueColumnWidth))
                                readonly property bool stretch: level.record.queue.length >= columns
                                Repeater {
                                    model: level.record.queue
                                    delegate: Rectangle {
                                        objectName: "order" + index
                                        readonly property real lots: modelData / root.unit
                                        readonly property string mark: QuotePanels.queueOrderMark(
                                                lots, level.changed)
                                        width: grid.stretch ? grid.width / grid.columns
                                                            : root.queueColumnWidth
                                        height: root.rowHeight
                                        color: mark === "changed" ? "#80e8e4"
                                               : mark === "huge" ? "#eab3ff"
                                               : mark === "large" ? "#ffdc85" : "transparent"
                                        property alias text: orderText.text
                                        Text {
                                            id: orderText
                                            anchors.fill: parent
                                            anchors.rightMargin: 5
                                            horizontalAlignment: Text.AlignRight
                                            text: QuotePanels.queueOrderText(parent.lots)
                                            color: level.record.isBuy ? "#ee2c2c" : "#1ca049"
                                        }
                                    }
                                }
                            }
                            Rectangle {
                                width: parent.width
                                height: 1
                                color: theme.borderColor
                            }
                        }
                    }
                }
            }
        }
        Rectangle {
            x: (columns.width - 1) / 2
            width: 1
            height: Math.max(flick.height, columns.height)
            color: theme.borderColor
        }
    }

    VScrollBar {
        id: bar
        flicker: flick
        width: 8
    }
}
