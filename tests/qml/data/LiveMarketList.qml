import QtQuick 2.7
import "qrc:/zud/controls"
import "qrc:/zud/core/data"
import "RequestForms.js" as Forms

// A live market list as the quote table drives the grid: a list-order subscription gives the
// order of all rows of the market, a visible-rows subscription the quotes of the rows on screen.
// Rows are built as the quote table builds them: a new object over the cached quote.
Item {
    id: page

    property string gql: "block=市场/沪深市场/沪深A股"
    property alias grid: grid
    property alias rateColumn: rateColumn
    property var order: []
    property var quotes: ({})
    property var orderRecord: null
    property var rowsRecord: null
    property string shownCodes: ""
    // The codes on screen when they last changed, and when (ms since the epoch).
    property string seenCodes: ""
    property double rowsChangedAt: 0
    // The time in ms that rowsChanged reads; a test sets its own to step it.
    property var clock: null
    readonly property alias rowTimer: rowTimer

    width: 640
    height: 400

    function rebuild() {
        var rows = [];
        for (var i = 0; i < order.length; ++i) {
            var row = Object.create(quotes[order[i]] || { Obj: order[i] });
            row.XuHao = i + 1;
            rows.push(row);
        }
        grid.model = rows;
    }

    function subscribeOrder(first) {
        if (orderRecord)
            orderRecord.cancel();
        var column = grid.orderByColumn;
        var count = first ? (grid.showRowCount || Math.floor(height / 30)) : 0;
        var request = Forms.listOrder({ gql: gql }, column ? column.orderByFieldName : "",
                                      column ? column.desc : false, count);
        var record = Forms.send(DataChannel, request, function (result) {
            if (result instanceof Error)
                return;
            order = result.map(function (row) { return row.Obj; });
            rebuild();
            if (first && orderRecord === record)
                subscribeOrder(false);
        });
        orderRecord = record;
    }

    function subscribeRows() {
        var codes = grid.showRowData.map(function (row) { return row.Obj; });
        var key = codes.join(",");
        if (key === shownCodes)
            return;
        shownCodes = key;
        if (rowsRecord)
            rowsRecord.cancel();
        rowsRecord = null;
        if (codes.length === 0)
            return;
        rowsRecord = Forms.send(DataChannel, Forms.visibleRows(codes, grid.requestFields.join(",")),
                                function (result) {
            if (result instanceof Error)
                return;
            var cached = quotes;
            result.forEach(function (row) { cached[row.Obj] = row; });
            quotes = cached;
            rebuild();
        });
    }

    // A change of the rows on screen is asked for at once after a quiet 100 ms, else 100 ms
    // after the last change of a burst.
    function rowsChanged() {
        var codes = grid.showRowData.map(function (row) { return row.Obj; }).join(",");
        if (codes === seenCodes)
            return;
        seenCodes = codes;
        var now = clock ? clock() : Date.now();
        var quiet = !rowTimer.running && now - rowsChangedAt >= rowTimer.interval;
        rowsChangedAt = now;
        if (quiet)
            subscribeRows();
        else
            rowTimer.restart();
    }

    function stop() {
        if (orderRecord)
            orderRecord.cancel();
        if (rowsRecord)
            rowsRecord.cancel();
        orderRecord = null;
        rowsRecord = null;
    }

    StockTable {
        id: grid
        anchors.fill: parent
        orderByColumn: rateColumn
        columns: [
            StockTableColumn { field: "Obj"; title: "代码"; fixed: true; orderByFieldName: "JiaoYiDaiMa" },
            StockTableColumn { field: "ZhongWenJianCheng"; title: "名称"; align: Text.AlignLeft;
                               sortable: false },
            StockTableColumn { field: "ZuiXinJia"; title: "最新"; updownStyle: true;
                               compareField: "ZuoShou"; highlightPolicy: "updown" },
            StockTableColumn { id: rateColumn; field: "ZhangFu"; title: "涨幅"; unit: "%"; ratio: 0.01;
                               updownStyle: true; highlightPolicy: "updown" },
            StockTableColumn { field: "ZhangDie"; title: "涨跌"; updownStyle: true;
                               highlightPolicy: "updown" },
            StockTableColumn { field: "ChengJiaoLiang"; title: "成交量"; isVolume: true;
                               unit: "万/亿"; precision: 0; isAutoPrec: true },
            StockTableColumn { field: "ZuoShou"; title: "昨收" },
            StockTableColumn { field: "XiaoShuWei"; visible: false },
            StockTableColumn { field: "ChengJiaoLiangDanWei"; visible: false }
        ]
        onShowRowDataChanged: page.rowsChanged()
        onOrderByColumnChanged: if (page.orderRecord) page.subscribeOrder(true)
    }

    Timer {
        id: rowTimer
        interval: 100
        onTriggered: page.subscribeRows()
    }
}
