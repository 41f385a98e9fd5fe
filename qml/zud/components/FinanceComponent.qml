import QtQuick 2.0
import "../core"
import "../core/data"
import "../controls"
import "../util"
import "../js/QuotePanels.js" as QuotePanels

// The latest report's key figures of a listed company or a fund, as a scrolling list of titled
// values; only the rows that fit are built.
ContextComponent {
    id: root

    property string obj: ""
    property var stock: StockUtil.stock.createObject(root)
    readonly property int kind: stock.type
    property string fieldParamGuPiao: QuotePanels.financeFields(1)
    property string fieldParamJiJin: QuotePanels.financeFields(2)
    property var allData: []
    property var showData: []
    property int rowHeight: 20
    property int rowFontSize: 14
    property color digitColor: theme.financeDigitColor
    property color textColor: theme.financeTextColor
    property string selected: ""
    readonly property int rowCount: QuotePanels.financeRowCount(kind)
    readonly property int showCount: Math.max(0, Math.floor(height / rowHeight))
    readonly property int showStartIndex: QuotePanels.startIndex(flick.contentY,
                                                                 flick.contentHeight,
                                                                 allData.length)
    readonly property string _fields: kind > 1 ? fieldParamJiJin : fieldParamGuPiao
    property bool _completed: false
    readonly property alias dataProvider: provider
    readonly property alias flickable: flick

    function refreshSlice() {
        var slice = [];
        for (var i = showStartIndex; i < showStartIndex + showCount && i < allData.length; ++i)
            slice.push(allData[i] || null);
        showData = slice;
    }

    function request() {
        if (!_completed)
            return;
        provider.cancel();
        if (obj === "")
            return;
        provider.params = { obj: obj, field: _fields };
        provider.query();
    }

    function onAnswer(data) {
        if (!Array.isArray(data) || data.length === 0 || !data[0])
            return;
        allData = QuotePanels.financeRows(kind, data[0]);
        if (allData.length > 5)
            refreshSlice();
    }

    onObjChanged: {
        flick.contentY = 0;
        allData = [];
        showData = [];
        request();
    }
    on_FieldsChanged: request()
    onShowStartIndexChanged: {
        if (allData.length > 0)
            refreshSlice();
    }
    onShowCountChanged: {
        if (allData.length > 5)
            refreshSlice();
    }
    // Shown again, the figures are asked for again.
    // Asked again on every show: the request that hiding paused is dropped, not resumed.
    onVisibleChanged: {
        if (visible)
            request();
        else
            provider.cancel();
    }
    Component.onCompleted: {
        _completed = true;
        request();
    }

    DataProvider {
        id: provider
        serviceUrl: "/stkdata"
        autoQuery: false
        onSuccess: root.onAnswer(data)
    }

    Rectangle {
        anchors.fill: parent
        color: theme.backgroundColor
    }

    Flickable {
        id: flick
        anchors.fill: parent
        boundsBehavior: Flickable.StopAtBounds
        maximumFlickVelocity: 1000
        contentHeight: root.rowHeight * root.rowCount
    }

    Column {
        id: rowColumn
        width: parent.width - (bar.visible ? 8 : 0)
        Repeater {
            model: root.showCount
            delegate: Item {
                id: rowItem
                objectName: "financeRow" + index
                readonly property var row: root.showData[index] || null
                property alias titleText: titleItem.text
                property alias valueText: valueItem.text
                property alias valueColor: valueItem.color
                width: rowColumn.width
                height: root.rowHeight
                Rectangle {
                    anchors.fill: parent
                    color: rowItem.row && rowItem.row.title === root.selected
                           && root.selected !== "" ? theme.financeRowSelectedColor : "transparent"
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        if (rowItem.row)
                            root.selected = rowItem.row.title;
                    }
                    onEntered: root.forceActiveFocus()
                    onExited: root.focus = false
                    onWheel: flick.flick(0, wheel.angleDelta.y * 8)
                }
                Text {
                    id: titleItem
                    x: 8
                    height: parent.height
                    textFormat: Text.PlainText
                    text: rowItem.row ? rowItem.row.title : ""
                    color: root.textColor
                    font.pixelSize: root.rowFontSize
                    font.weight: theme.tickLabelFontWeight
                    font.family: theme.tickLabelFontFamily
                }
                Text {
                    id: valueItem
                    anchors.right: parent.right
                    anchors.rightMargin: theme.scrollbarSize
                    height: parent.height
                    horizontalAlignment: Text.AlignRight
                    textFormat: Text.PlainText
                    text: rowItem.row ? rowItem.row.value : ""
                    color: rowItem.row && rowItem.row.color === "digit" ? root.digitColor
                                                                         : root.textColor
                    font.pixelSize: root.rowFontSize
                    font.weight: theme.tickLabelFontWeight
                    font.family: theme.tickLabelFontFamily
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
