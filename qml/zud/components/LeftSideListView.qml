import QtQuick 2.12
import "../core"
import "../core/data"
import "../core/common"
import "../controls"
import "../util"

// The compact list of the detail page's left column: name, code, price and change of each
// instrument, with a quote subscription of its own for the rows on screen.
ContextComponent {
    id: root

    property string obj: ""
    property var model: []
    readonly property int pageSize: Math.max(1, Math.ceil(height / theme.stockListRowHeight))
    readonly property real rowHeight: height > 0 ? height / pageSize : theme.stockListRowHeight
    // The last quote row of each code, as this view received it.
    property var cache: ({})
    readonly property string selectObj: stockTable.selectedIds.length > 0
                                        ? String(stockTable.selectedIds[0]) : ""
    readonly property string firstObj: model && model.length > 0 && model[0] && model[0].Obj
                                       ? String(model[0].Obj) : ""
    readonly property int selectIndex: _indexOf(selectObj)
    readonly property alias stockTable: stockTable
    readonly property alias dataProvider: dataProvider

    property string _rowsKey: ""
    property string _menuObj: ""

    readonly property string _shownObjs: {
        var rows = stockTable.showRowData;
        var codes = [];
        for (var i = 0; i < rows.length; ++i) {
            if (rows[i] && rows[i].Obj)
                codes.push(rows[i].Obj);
        }
        return codes.join(",");
    }

    function _indexOf(code) {
        var rows = model || [];
        if (code === "")
            return -1;
        for (var i = 0; i < rows.length; ++i) {
            if (rows[i] && rows[i].Obj === code)
                return i;
        }
        return -1;
    }

    function _onScreen(code) {
        var rows = stockTable.showRowData;
        for (var i = 0; i < rows.length; ++i) {
            if (rows[i] && rows[i].Obj === code)
                return true;
        }
        return false;
    }

    function _select(code) {
        stockTable.selectedIds = code ? [code] : [];
    }

    function _step(by) {
        var rows = model || [];
        if (rows.length === 0)
            return;
        if (selectIndex < 0) {
            _select(rows[0].Obj);
            return;
        }
        var onScreen = _onScreen(selectObj);
        var to = selectIndex + by;
        if (to < 0 || to >= rows.length)
            return;
        _select(rows[to].Obj);
        if (!onScreen)
            return;
        // One row of scrolling when the selection leaves the screen at its edge.
        var first = stockTable.startIndex;
        if (to >= first + stockTable.showRowCount)
            stockTable.positionRow(first + 1);
        else if (to < first)
            stockTable.positionRow(first - 1);
    }

    function nextOne() {
        _step(1);
    }

    function prevOne() {
        _step(-1);
    }

    function toTop() {
        stockTable.toTop();
    }

    // Brings the selected row to the middle of the view when it is off screen.
    function positionSelectObj() {
        var at = selectIndex;
        if (at < 0 || _onScreen(selectObj))
            return;
        var shown = stockTable.showRowCount;
        var count = (model || []).length;
        var first = at - Math.floor(shown / 2);
        stockTable.positionRow(Math.max(0, Math.min(first, count - shown)));
    }

    function _rows() {
        var rows = model || [];
        var quotes = cache;
        return rows.map(function(row) {
            var code = row ? row.Obj : undefined;
            return code !== undefined && Object.prototype.hasOwnProperty.call(quotes, code)
                    ? quotes[code] : row;
        });
    }

    function _merge(data) {
        var next = {};
        for (var key in cache)
            next[key] = cache[key];
        for (var i = 0; i < data.length; ++i) {
            var row = data[i];
            if (row && typeof row.Obj === "string" && row.Obj !== "")
                next[row.Obj] = row;
        }
        cache = next;
    }

    function _requestRows() {
        var objs = _shownObjs;
        var fields = stockTable.requestFields;
        if (objs === "") {
            dataProvider.cancel();
            _rowsKey = "";
            return;
        }
        if (!fields || fields.length === 0)
            return;
        var key = objs + "|" + fields.join(",");
        if (key === _rowsKey)
            return;
        _rowsKey = key;
        dataProvider.params = { obj: objs, field: fields };
        dataProvider.visible = true;
    }

    function _navigate(code, params) {
        if (context && context.pageNavigator)
            context.pageNavigator.push(ApplicationConfigure.routePathStockDetail, params);
    }

    onObjChanged: {
        if (obj !== selectObj)
            _select(obj);
    }
    onSelectObjChanged: {
        if (selectObj !== "")
            obj = selectObj;
    }
    // After the grid has its new rows.
    onSelectIndexChanged: Qt.callLater(positionSelectObj)
    onModelChanged: Qt.callLater(positionSelectObj)
    on_ShownObjsChanged: {
        if (!requestTimer.running)
            _requestRows();
        requestTimer.restart();
    }

    Timer {
        id: requestTimer
        interval: 100
        onTriggered: root._requestRows()
    }

    Item {
        id: requests

        DataProvider {
            id: dataProvider
            serviceUrl: "/stkdata"
            sub: 1
            // Shown once it has codes to ask for.
            visible: false
            onSuccess: if (Array.isArray(data)) root._merge(data)
        }
    }

    clip: true

    StockTable {
        id: stockTable
        // The grid keeps room for the scroll bar it does not show here: that room lies outside.
        width: root.width + (_verticalBarShown ? _barSize : 0)
        height: root.height
        showTableHeader: false
        controlVisible: false
        fillWidth: true
        autoRowHeight: true
        minimumRowHeight: root.rowHeight
        maximumRowHeight: root.rowHeight
        // The page's keys step through the list; the grid's own would page it.
        focusAvailable: false
        model: root._rows()
        rowComponent: listRow
        columns: [
            StockTableColumn { field: "ZhongWenJianCheng"; title: "名称" },
            StockTableColumn { field: "ZuiXinJia"; title: "最新" },
            StockTableColumn { field: "ZhangDie"; title: "涨跌" },
            StockTableColumn { field: "ZhangFu"; title: "涨幅%" },
            StockTableColumn { field: "XiaoShuWei"; visible: false }
        ]
        contextMenuItems: [
            root.createMenuItem(root.portfolioContextMenuItem, { obj: root._menuObj }),
            root.createMenuItem(root.f10ContextMenuItem, { obj: root._menuObj })
        ]

        onClicked: {
            if (mouse.button === Qt.LeftButton && row && row.Obj)
                root._navigate(row.Obj, { obj: row.Obj });
        }
        onRequestFieldsChanged: root._requestRows()
        // No scroll bars: the list moves by selection, clicks and the wheel only.
        Component.onCompleted: {
            for (var i = 0; i < children.length; ++i) {
                if (children[i].verticalScrollBarPolicy !== undefined)
                    children[i].verticalScrollBarPolicy = Qt.ScrollBarAlwaysOff;
            }
        }
        onRightClicked: {
            root._menuObj = row && row.Obj ? String(row.Obj) : "";
            // The menu is for this row; the selection stays.
            mouse.accepted = true;
        }
    }

    Component {
        id: listRow

        Item {
            id: rowItem
            readonly property var row: rawRow
            readonly property string code: row && row.Obj ? String(row.Obj) : ""
            readonly property bool selected: code !== "" && stockTable.selectedIds.indexOf(code) >= 0
            readonly property var price: row ? row.ZuiXinJia : undefined
            readonly property real change: row && row.ZhangDie !== undefined && row.ZhangDie !== null
                                           ? Number(row.ZhangDie) : 0
            readonly property color signColor: change > 0 ? root.theme.redColor
                                                          : change < 0 ? root.theme.greenColor
                                                                       : root.theme.normalColor
            property string _shownCode: ""
            property var _lastPrice: undefined

            function priceText() {
                var value = Number(price);
                if (price === undefined || price === null || price === "" || !isFinite(value)
                        || value === 0)
                    return "--";
                var digits = row.XiaoShuWei !== undefined && row.XiaoShuWei !== null
                        && isFinite(Number(row.XiaoShuWei)) ? Number(row.XiaoShuWei) : 2;
                return value.toFixed(digits);
            }

            function ratioText() {
                var ratio = row ? row.ZhangFu : undefined;
                if (ratio === undefined || ratio === null || ratio === "" || !isFinite(Number(ratio)))
                    return "--";
                return Number(ratio) === 0 ? "0.00%" : Number(ratio).toFixed(2) + "%";
            }

            onPriceChanged: {
                if (code !== _shownCode) {
                    // Another instrument in this row: nothing to compare with.
                    _shownCode = code;
                    _lastPrice = price;
                    flash.stop();
                    flash.opacity = 0;
                    return;
                }
                var before = Number(_lastPrice);
                var now = Number(price);
                _lastPrice = price;
                if (!isFinite(before) || before === 0 || !isFinite(now) || now === before)
                    return;
                flash.rising = now > before;
                flash.restart();
            }
            onCodeChanged: {
                _shownCode = code;
                _lastPrice = price;
                flash.stop();
                flash.opacity = 0;
            }

            Rectangle {
                objectName: "rowBackground"
                anchors.fill: parent
                color: hover.containsMouse ? root.theme.stockListRowHoverColor
                                           : rowItem.selected ? root.theme.stockListRowSelectColor
                                                              : (stockTable.startIndex + rowIndex) % 2 === 0
                                                                ? root.theme.stockListRowEvenColor
                                                                : root.theme.stockListRowOddColor
            }

            Rectangle {
                id: flash
                objectName: "flash"
                property bool rising: true
                anchors.fill: parent
                opacity: 0
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#ffffff" }
                    GradientStop { position: 1; color: flash.rising ? "#ffcece" : "#b1f7a8" }
                }

                function restart() {
                    fade.stop();
                    opacity = 1;
                    fade.start();
                }

                function stop() {
                    fade.stop();
                }

                NumberAnimation {
                    id: fade
                    target: flash
                    property: "opacity"
                    from: 1
                    to: 0
                    duration: 1000
                }
            }

            Text {
                objectName: "name"
                textFormat: Text.PlainText
                x: root.theme.stockListFontLeftMargin
                width: parent.width / 2 - x
                height: parent.height / 2
                verticalAlignment: Text.AlignBottom
                elide: Text.ElideRight
                text: rowItem.row && rowItem.row.ZhongWenJianCheng
                      ? String(rowItem.row.ZhongWenJianCheng) : ""
                color: root.theme.textColor
                font.family: root.theme.fontFamily
                font.pixelSize: root.theme.fontSize
            }

            Text {
                objectName: "code"
                textFormat: Text.PlainText
                x: root.theme.stockListFontLeftMargin
                y: parent.height / 2 + root.theme.stockListFontTopMargin
                width: parent.width / 2 - x
                verticalAlignment: Text.AlignTop
                text: rowItem.code !== "" ? rowItem.code.substring(2) : "--"
                color: root.theme.normalColor
                font.family: root.theme.fontFamily
                font.pixelSize: root.theme.fontSize
            }

            Text {
                objectName: "price"
                textFormat: Text.PlainText
                x: parent.width / 2
                width: parent.width / 2 - root.theme.stockListFontRightMargin
                height: parent.height / 2
                horizontalAlignment: Text.AlignRight
                verticalAlignment: Text.AlignBottom
                text: rowItem.priceText()
                color: rowItem.signColor
                font.family: root.theme.fontFamily
                font.pixelSize: root.theme.fontSize
            }

            Text {
                objectName: "ratio"
                textFormat: Text.PlainText
                x: parent.width / 2
                y: parent.height / 2 + root.theme.stockListFontTopMargin
                width: parent.width / 2 - root.theme.stockListFontRightMargin
                horizontalAlignment: Text.AlignRight
                verticalAlignment: Text.AlignTop
                text: rowItem.ratioText()
                color: rowItem.signColor
                font.family: root.theme.fontFamily
                font.pixelSize: root.theme.fontSize
            }

            MouseArea {
                id: hover
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.NoButton
            }
        }
    }
}
