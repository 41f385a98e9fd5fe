import QtQuick 2.0
import "../core"
import "../core/data"
import "../controls"
import "../util"
import "../js/QuotePanels.js" as QuotePanels
import "../js/DetailRoute.js" as DetailRoute

// The short-line alert feed: a subscription to the chosen alert types over all A shares, a
// virtual list of time, stock and alert, older alerts loaded when scrolled to the top.
ContextComponent {
    id: root

    property string tongZhiList: ""
    property var tickData: []
    property var showData: []
    property bool hasMoreData: true
    property var stockMap: ({})
    property int rowHeight: 26
    readonly property int showCount: Math.max(0, Math.floor(height / rowHeight))
    readonly property int showStartIndex: QuotePanels.startIndex(flick.contentY,
                                                                 flick.contentHeight,
                                                                 tickData.length)
    property string selected: ""
    property bool following: true
    readonly property var tongZhiMap: QuotePanels.alertKinds()
    readonly property string blockSelector: "block=股票/市场分类/全部A股"
    readonly property alias flickable: flick
    readonly property alias liveProvider: liveProvider
    property bool _settingY: false
    property bool _loadingOlder: false
    // Each emptying of the feed starts a new generation; older answers of a past one are dropped.
    property int _generation: 0

    visible: false

    function colourOf(code) {
        var kind = tongZhiMap[code];
        switch (kind ? kind.colour : "") {
        case "up": return theme.dxspiritUpColor;
        case "down": return theme.dxspiritDownColor;
        case "dd": return theme.dxspiritDdColor;
        case "jgUp": return theme.dxspiritJgUpColor;
        case "jgDown": return theme.dxspiritJgDownColor;
        default: return theme.normalColor;
        }
    }

    function alertName(code) {
        var kind = tongZhiMap[code];
        return kind ? kind.name : String(code);
    }

    // Showing the feed again also resumes the loading of older alerts.
    function show() {
        following = true;
        hasMoreData = true;
        var wasVisible = visible;
        visible = true;
        if (!wasVisible || !liveProvider.isRequested)
            subscribe();
    }

    function hide() {
        visible = false;
        clear();
    }

    function clear() {
        liveProvider.cancel();
        hasMoreData = false;
        _loadingOlder = false;
        ++_generation;
        selected = "";
        tickData = [];
    }

    function subscribe() {
        liveProvider.cancel();
        if (tongZhiList === "")
            return;
        liveProvider.params = { notice: tongZhiList, gql: blockSelector, start: -100 };
        liveProvider.query();
    }

    function reRequest() {
        liveProvider.cancel();
        subscribe();
    }

    function onLive(data, counter) {
        var records = Array.isArray(data) ? data : [];
        var held = counter <= 1 ? records : tickData.concat(records);
        if (following && held.length > 100)
            held = held.slice(held.length - 100);
        tickData = held;
    }

    function loadOlder() {
        if (_loadingOlder || !hasMoreData || tongZhiList === "")
            return;
        _loadingOlder = true;
        var generation = _generation;
        DataChannel.query("/dxspirit", { count: 100, notice: tongZhiList, gql: blockSelector,
                                         start: -(tickData.length + 100) },
                          function(data) {
            if (generation !== root._generation)
                return;
            root._loadingOlder = false;
            if (data instanceof Error)
                return;
            root.onOlder(Array.isArray(data) ? data : []);
        });
    }

    function onOlder(records) {
        if (records.length !== 100)
            hasMoreData = false;
        if (records.length === 0)
            return;
        var start = _startIndex();
        tickData = records.concat(tickData);
        _settingY = true;
        flick.contentY = (start + records.length) / tickData.length * flick.contentHeight;
        _settingY = false;
        rebuild();
    }

    // The first alert on screen, from the view's position as it is now; showStartIndex may not
    // have followed a move yet inside a handler of that move.
    function _startIndex() {
        return QuotePanels.startIndex(flick.contentY, flick.contentHeight, tickData.length);
    }

    function rebuild() {
        var rows = [];
        var first = showStartIndex;
        if (showCount > 0 && tickData.length > 0) {
            var end = Math.min(tickData.length, first + showCount);
            for (var i = first; i < end; ++i) {
                var alert = tickData[i] || {};
                var code = String(alert.Obj);
                if (!stockMap[code]) {
                    var stock = StockUtil.stock.createObject(root, { objProperty: "_noCode" });
                    stock.obj = code;
                    stockMap[code] = stock;
                }
                rows.push({ id: alert.ShiJian + "_" + code + "_" + i, obj: code,
                            time: alert.ShiJian,
                            label: QuotePanels.clockText(alert.ShiJian, true),
                            stock: stockMap[code], tongzhi: alert.TongZhi,
                            volume: alert.ShuJu });
            }
        }
        showData = rows;
    }

    function _hold() {
        if (!following)
            return;
        _settingY = true;
        flick.contentY = Math.max(0, flick.contentHeight - flick.height);
        _settingY = false;
    }

    function _moved() {
        following = QuotePanels.followState(following, flick.contentY, flick.contentHeight,
                                            flick.height);
        rebuild();
        if (_startIndex() < showCount && hasMoreData && showCount > 0 && tickData.length > 0)
            loadOlder();
    }

    onTickDataChanged: {
        _hold();
        rebuild();
    }
    // The rows follow the position, also where it moves with no scroll movement: a handler of
    // new data may run before the flickable's content height has followed that data, and the
    // view is then held at the bottom only once it has.
    onShowStartIndexChanged: rebuild()
    onShowCountChanged: {
        _hold();
        rebuild();
    }
    onTongZhiListChanged: {
        if (visible)
            subscribe();
    }

    DataProvider {
        id: liveProvider
        serviceUrl: "/dxspirit"
        sub: 1
        autoQuery: false
        onSuccess: root.onLive(data, counter)
    }

    Rectangle {
        anchors.fill: parent
        color: theme.backgroundColor
    }

    Flickable {
        id: flick
        anchors.fill: parent
        boundsBehavior: Flickable.StopAtBounds
        contentHeight: root.rowHeight * root.tickData.length
        onHeightChanged: root._hold()
        onContentHeightChanged: root._hold()
        onContentYChanged: {
            if (!root._settingY)
                root._moved();
        }
    }

    Column {
        id: rowColumn
        x: 2
        width: parent.width - 2 - (bar.visible ? 8 : 0)
        Repeater {
            model: root.showCount
            delegate: Item {
                id: rowItem
                objectName: "alertRow" + index
                readonly property var row: root.showData[index] || null
                readonly property color textColor: row ? root.colourOf(row.tongzhi)
                                                       : theme.normalColor
                property alias timeText: timeItem.text
                property alias nameText: nameItem.text
                property alias alertText: alertItem.text
                readonly property color background: backgroundItem.color
                width: rowColumn.width
                height: root.rowHeight
                Rectangle {
                    id: backgroundItem
                    anchors.fill: parent
                    color: rowItem.row && rowItem.row.id === root.selected ? "#ecf2ff"
                                                                           : "transparent"
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        if (rowItem.row)
                            root.selected = rowItem.row.id;
                    }
                    onDoubleClicked: {
                        if (rowItem.row)
                            DetailRoute.pushDetail(root.context ? root.context.pageNavigator
                                                                : null,
                                                   { chart: "min", obj: rowItem.row.obj });
                    }
                    onEntered: root.forceActiveFocus()
                    onExited: root.focus = false
                    onWheel: flick.flick(0, wheel.angleDelta.y * 8)
                }
                Row {
                    visible: !!rowItem.row
                    height: parent.height
                    Text {
                        id: timeItem
                        textFormat: Text.PlainText
                        width: 60
                        height: rowItem.height
                        horizontalAlignment: Text.AlignHCenter
                        color: rowItem.textColor
                        font.pixelSize: theme.tickLabelFontSize
                        font.weight: theme.tickLabelFontWeight
                        font.family: theme.tickLabelFontFamily
                        text: rowItem.row ? rowItem.row.label : ""
                    }
                    Text {
                        id: nameItem
                        width: 60
                        height: rowItem.height
                        horizontalAlignment: Text.AlignHCenter
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: rowItem.textColor
                        font.pixelSize: theme.tickLabelFontSize
                        font.weight: theme.tickLabelFontWeight
                        font.family: theme.tickLabelFontFamily
                        text: rowItem.row ? rowItem.row.stock.name : ""
                    }
                    Text {
                        id: alertItem
                        width: 60
                        height: rowItem.height
                        horizontalAlignment: Text.AlignHCenter
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: rowItem.textColor
                        font.pixelSize: theme.tickLabelFontSize
                        font.weight: theme.tickLabelFontWeight
                        font.family: theme.tickLabelFontFamily
                        text: rowItem.row ? root.alertName(rowItem.row.tongzhi) : ""
                    }
                }
            }
        }
    }

    VScrollBar {
        id: bar
        flicker: flick
        width: 8
    }
}
