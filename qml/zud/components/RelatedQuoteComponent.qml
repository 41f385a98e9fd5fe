import QtQuick 2.0
import "../core"
import "../core/data"
import "../controls"
import "../js/QuotePanels.js" as QuotePanels
import "../js/DetailRoute.js" as DetailRoute

// Live quote tables of the plates a stock belongs to and of the exchange-traded funds that hold
// it, found through the keyboard search.
ContextComponent {
    id: root

    property string obj: ""
    property bool desc: true
    property var plankStockList: []
    property var fundStockList: []
    property bool hasFundData: false
    property bool _completed: false
    readonly property alias plateTable: plateTable
    readonly property alias fundTable: fundTable
    readonly property var _plateFields: ["ZhongWenJianCheng", "ZhangFu", "LingZhangGu",
                                         "ZhangDiePing", "FenZhongZhangFu5", "ChengJiaoLiang",
                                         "ChengJiaoE", "ZhenFu", "LiangBi"]
    readonly property var _fundFields: ["ZhongWenJianCheng", "ZuiXinJia", "ZhangFu", "ZhangDie",
                                        "ZuoShou", "XiaoShuWei"]

    function requestRelated() {
        if (!_completed || !visible)
            return;
        relatedProvider.cancel();
        if (obj === "")
            return;
        relatedProvider.params = { input: obj, type: "7,8", kuozhan: 1 };
        relatedProvider.query();
    }

    function _stopQuotes() {
        plateProvider.cancel();
        fundProvider.cancel();
        plateTable.model = [];
        fundTable.model = [];
    }

    function _reset(table, column) {
        table.selectedIds = [];
        column.desc = root.desc;
        table.orderByColumn = column;
        table.toTop();
        table.toLeft();
    }

    function onRelated(data) {
        var answer = Array.isArray(data) && data.length > 0 ? data[0] : null;
        if (!answer || answer.GuanJianZi !== obj)
            return;
        var groups = Array.isArray(answer.JieGuo) ? answer.JieGuo : [];
        if (groups.length === 0) {
            plankStockList = [];
            fundStockList = [];
            hasFundData = false;
            _stopQuotes();
            return;
        }
        var plates = [];
        var funds = [];
        var hadFunds = false;
        for (var g = 0; g < groups.length; ++g) {
            var group = groups[g];
            if (!group || !Array.isArray(group.ShuJu) || group.ShuJu.length === 0)
                continue;
            for (var e = 0; e < group.ShuJu.length; ++e) {
                var entry = group.ShuJu[e];
                if (!entry || typeof entry.DaiMa !== "string")
                    continue;
                if (group.LeiXing === 8) {
                    plates.push(entry.DaiMa);
                } else if (group.LeiXing === 7) {
                    hadFunds = true;
                    var shares = QuotePanels.fundShares(entry.KuoZhan, entry.DaiMa);
                    funds.push({ Obj: entry.DaiMa, cgl: shares.cgl, zjzb: shares.zjzb });
                }
            }
        }
        plankStockList = plates;
        fundStockList = funds;
        hasFundData = hadFunds;
        if (plates.length > 0)
            requestPlates();
        if (funds.length > 0)
            requestFunds();
    }

    function requestPlates() {
        plateProvider.cancel();
        if (plankStockList.length === 0)
            return;
        var column = plateTable.orderByColumn;
        plateProvider.params = { obj: plankStockList.join(","), field: _plateFields.join(","),
                                 mode: 2,
                                 orderBy: column ? column.orderByFieldName : undefined,
                                 desc: column ? column.desc : undefined };
        plateProvider.query();
    }

    function _localOrder(column) {
        return column === fundShareColumn || column === fundHoldingColumn;
    }

    function requestFunds() {
        fundProvider.cancel();
        if (fundStockList.length === 0)
            return;
        var column = fundTable.orderByColumn;
        var params = { obj: fundStockList.map(function(f) { return f.Obj }).join(","),
                       field: _fundFields.join(","), mode: 2 };
        if (column && !_localOrder(column)) {
            params.orderBy = column.orderByFieldName;
            params.desc = column.desc;
        } else {
            params.desc = true;
        }
        fundProvider.params = params;
        fundProvider.query();
    }

    property var _fundRows: []

    function onFunds(rows) {
        var byCode = {};
        for (var i = 0; i < fundStockList.length; ++i)
            byCode[fundStockList[i].Obj] = fundStockList[i];
        var result = [];
        for (var r = 0; Array.isArray(rows) && r < rows.length; ++r) {
            var row = rows[r];
            if (!row)
                continue;
            var fund = byCode[row.Obj];
            var copy = {};
            for (var key in row)
                copy[key] = row[key];
            copy.ZhangJingZhiBi = fund ? fund.zjzb : undefined;
            copy.ChiGuLiang = fund ? fund.cgl : undefined;
            result.push(copy);
        }
        _fundRows = result;
        sortFunds();
    }

    function sortFunds() {
        var column = fundTable.orderByColumn;
        var rows = _fundRows.slice();
        if (column && _localOrder(column)) {
            var field = column.field;
            var descending = column.desc;
            rows.sort(function(a, b) {
                var x = a[field], y = b[field];
                var order = x > y ? 1 : (x < y ? -1 : 0);
                return descending ? -order : order;
            });
        }
        fundTable.model = rows;
    }

    function openDetail(row) {
        if (row && row.Obj)
            DetailRoute.pushDetail(context ? context.pageNavigator : null, { obj: row.Obj });
    }

    onObjChanged: {
        plankStockList = [];
        fundStockList = [];
        hasFundData = false;
        _fundRows = [];
        _stopQuotes();
        _reset(plateTable, plateRiseColumn);
        _reset(fundTable, fundRiseColumn);
        requestRelated();
    }
    onVisibleChanged: {
        if (visible)
            requestRelated();
    }
    Component.onCompleted: {
        _completed = true;
        requestRelated();
    }

    DataProvider {
        id: relatedProvider
        serviceUrl: "/kbspirit"
        autoQuery: false
        onSuccess: root.onRelated(data)
    }
    DataProvider {
        id: plateProvider
        serviceUrl: "/stkdata"
        sub: 1
        autoQuery: false
        onSuccess: plateTable.model = Array.isArray(data) ? data : []
        onError: plateTable.model = []
    }
    DataProvider {
        id: fundProvider
        serviceUrl: "/stkdata"
        sub: 1
        autoQuery: false
        onSuccess: root.onFunds(data)
        onError: {
            root._fundRows = [];
            fundTable.model = [];
        }
    }

    Connections {
        target: plateTable
        function onOrderByColumnChanged() { root.requestPlates() }
    }
    // A second click on the ordering header only flips its direction.
    Connections {
        target: plateTable.orderByColumn
        function onDescChanged() { root.requestPlates() }
    }
    Connections {
        target: fundTable
        function onOrderByColumnChanged() {
            root.requestFunds();
            root.sortFunds();
        }
    }
    Connections {
        target: fundTable.orderByColumn
        function onDescChanged() {
            if (!root._localOrder(fundTable.orderByColumn))
                root.requestFunds();
            root.sortFunds();
        }
    }

    StockTable {
        id: plateTable
        objectName: "plateTable"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: root.hasFundData ? (parent.width - 1) / 2 : parent.width
        minimumRowHeight: 20
        maximumRowHeight: 26
        controlVisible: false
        orderByColumn: plateRiseColumn
        onDoubleClicked: root.openDetail(row)
        columns: [
            StockTableColumn { field: "ZhongWenJianCheng"; title: "板块名称"; fixed: true
                               align: Text.AlignHCenter; height: 24 },
            StockTableColumn { id: plateRiseColumn; field: "ZhangFu"; title: "涨幅%"
                               updownStyle: true; highlightPolicy: "updown"; precision: 2
                               height: 24 },
            StockTableColumn {
                field: "LingZhangGu"; title: "领涨股"; sortable: false; height: 24
                _tableCellComponent: Component {
                    Text {
                        readonly property var lead: rowData && rowData.LingZhangGu
                                                    ? rowData.LingZhangGu : null
                        anchors.fill: parent
                        anchors.rightMargin: 4
                        horizontalAlignment: Text.AlignRight
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        text: lead && lead.ZhongWenJianCheng ? lead.ZhongWenJianCheng : "--"
                        color: lead && lead.ZhangFu > 0 ? theme.redColor
                               : lead && lead.ZhangFu < 0 ? theme.greenColor : theme.normalColor
                    }
                }
            },
            StockTableColumn {
                field: "ZhangDiePing"; title: "涨平跌"; width: 105; sortable: false; height: 24
                _tableCellComponent: Component {
                    // The counts are fields of the row itself.
                    Item {
                        anchors.fill: parent
                        function countText(value) {
                            return typeof value === "number" && value !== 0 ? String(value) : "-";
                        }
                        Row {
                            anchors.right: parent.right
                            anchors.rightMargin: 4
                            height: parent.height
                            Text {
                                objectName: "risers"
                                textFormat: Text.PlainText
                                height: parent.height
                                text: parent.parent.countText(rowData ? rowData.ShangZhangJiaShu
                                                                      : undefined)
                                color: theme.redColor
                            }
                            Text {
                                objectName: "flat"
                                textFormat: Text.PlainText
                                height: parent.height
                                text: "/" + parent.parent.countText(rowData ? rowData.PingPanJiaShu
                                                                            : undefined) + "/"
                                color: theme.normalColor
                            }
                            Text {
                                objectName: "fallers"
                                textFormat: Text.PlainText
                                height: parent.height
                                text: parent.parent.countText(rowData ? rowData.XiaDieJiaShu
                                                                      : undefined)
                                color: theme.greenColor
                            }
                        }
                    }
                }
            },
            StockTableColumn { field: "FenZhongZhangFu5"; title: "涨速%"; updownStyle: true
                               highlightPolicy: "updown"; precision: 2; height: 24 },
            StockTableColumn { field: "ChengJiaoLiang"; title: "总手"; isVolume: true
                               isAutoPrec: true; unit: "万/亿"; textColor: theme.volColor
                               height: 24 },
            StockTableColumn { field: "ChengJiaoE"; title: "成交额"; isAutoPrec: true
                               unit: "万/亿"; textColor: theme.volColor; height: 24 },
            StockTableColumn { field: "ZhenFu"; title: "振幅%"; textColor: theme.volColor
                               precision: 2; height: 24 },
            StockTableColumn { field: "LiangBi"; title: "量比"; textColor: theme.volColor
                               precision: 2; height: 24 },
            StockTableColumn { field: "Obj"; title: "代码"; visible: false; request: false
                               height: 24 }
        ]
    }

    Rectangle {
        visible: root.hasFundData
        x: plateTable.width
        width: 1
        height: parent.height
        color: theme.borderColor
    }

    StockTable {
        id: fundTable
        objectName: "fundTable"
        visible: root.hasFundData
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: (parent.width - 1) / 2
        minimumRowHeight: 20
        maximumRowHeight: 26
        controlVisible: false
        orderByColumn: fundRiseColumn
        onDoubleClicked: root.openDetail(row)
        columns: [
            StockTableColumn { field: "ZhongWenJianCheng"; title: "ETF基金"; fixed: true
                               align: Text.AlignHCenter; height: 24 },
            StockTableColumn { field: "ZuiXinJia"; title: "现价"; updownStyle: true
                               compareField: "ZuoShou"; highlightPolicy: "updown"; height: 24 },
            StockTableColumn { id: fundRiseColumn; field: "ZhangFu"; title: "涨幅%"
                               updownStyle: true; highlightPolicy: "updown"; precision: 2
                               height: 24 },
            StockTableColumn { field: "ZhangDie"; title: "涨跌"; updownStyle: true
                               highlightPolicy: "updown"; height: 24 },
            StockTableColumn { id: fundShareColumn; field: "ZhangJingZhiBi"; title: "占净值比%"
                               request: false; textColor: theme.normalColor; precision: 2
                               height: 24 },
            StockTableColumn { id: fundHoldingColumn; field: "ChiGuLiang"; title: "持股量（万股）"
                               width: 120; request: false; textColor: theme.normalColor
                               isAutoPrec: true; height: 24 },
            StockTableColumn { field: "ZuoShou"; title: "昨收"; visible: false; height: 24 },
            StockTableColumn { field: "XiaoShuWei"; visible: false; height: 24 },
            StockTableColumn { field: "Obj"; title: "代码"; visible: false; request: false
                               height: 24 }
        ]
    }
}
