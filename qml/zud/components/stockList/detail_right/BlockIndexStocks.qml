import QtQuick 2.0
import "../../../core"
import "../../../core/data"
import "../../../controls"
import "../../../util"
import "../../../js/QuotePanels.js" as QuotePanels
import "../../../js/DetailRoute.js" as DetailRoute

// The members of a plate, or the fastest risers of a main index's market, as a live, server
// sorted and paged table: the scroll range covers every member, only the visible page is asked.
ContextComponent {
    id: root

    property string obj: ""
    property string market: ""
    property int marketType: -1
    // 0 all members by change ratio, 1 fastest risers.
    property int type: 0
    property var block: BlockUtil.blockName.createObject(root)
    property string blockMarket: ""
    property int titleHeight: 30
    property int rowHeight: 30
    property var stockList: []
    readonly property alias table: table
    readonly property alias dataProvider: provider
    readonly property bool _showTitle: obj.indexOf("B$") === 0 || block.fullName !== ""
    property int _answeredStart: 0

    function _updateBlockMarket() {
        var asked = market;
        blockMarket = "";
        if (asked === "")
            return;
        var path = BlockUtil.getBlockFullName(asked, function(full) {
            if (root.market === asked)
                root.blockMarket = full;
        });
        if (path !== undefined)
            blockMarket = path;
    }

    function _objs() {
        if (market === "CYINX")
            return appConfig.requestObjsCyinx;
        if (marketType === 1 || marketType === 3)
            return PortfolioUtil.getList().map(function(e) { return e.obj || e }).join(",");
        if (marketType === 2)
            return HistoryUtil.getList().map(function(e) { return e.obj || e }).join(",");
        return undefined;
    }

    // The request of the visible page; re-sent on every change of what it asks.
    readonly property var _params: {
        var gql;
        if (block.fullName !== "")
            gql = "block=" + block.fullName;
        else if (blockMarket !== "")
            gql = "block=" + blockMarket;
        var column = table.orderByColumn;
        return {
            gql: gql,
            mode: 3,
            obj: _objs(),
            field: "ZhongWenJianCheng,ZhangFu,ZuiXinJia,FenZhongZhangFu5,ZuoShou,XiaoShuWei",
            desc: column ? column.desc : undefined,
            orderby: column ? column.orderByFieldName : undefined,
            start: table.startIndex,
            count: table.showRowCount + 10
        };
    }
    property string _paramsText: ""

    on_ParamsChanged: {
        var text = JSON.stringify(_params);
        if (text === _paramsText || obj === "")
            return;
        _paramsText = text;
        // A list with neither a block nor codes to choose from asks for nothing.
        provider.cancel();
        if (!_params.gql && !_params.obj)
            return;
        provider.params = _params;
        provider.query();
    }
    onObjChanged: {
        stockList = [];
        if (obj === "") {
            provider.cancel();
            _paramsText = "";
        }
    }
    onMarketChanged: _updateBlockMarket()
    onTypeChanged: table.orderByColumn = type === 1 ? speedColumn : riseColumn
    Component.onCompleted: {
        _updateBlockMarket();
        table.orderByColumn = type === 1 ? speedColumn : riseColumn;
    }

    function openDetail(code) {
        var column = table.orderByColumn;
        DetailRoute.pushDetail(context ? context.pageNavigator : null,
                               { obj: code, orderBy: column ? column.orderByFieldName : "",
                                 desc: column ? column.desc : true, type: 1 });
    }

    Keys.onPressed: {
        var current = table.currentRowData;
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            if (current && current.Obj) {
                root.openDetail(current.Obj);
                event.accepted = true;
            }
        } else if (event.key === Qt.Key_F10) {
            if (current && current.Obj) {
                var kind = StockUtil.getStockType(current.Obj);
                if ([1, 2, 10, 11].indexOf(kind) >= 0)
                    DetailRoute.pushDetail(root.context ? root.context.pageNavigator : null,
                                           { chart: "f10", obj: current.Obj });
                event.accepted = true;
            }
        }
    }

    DataProvider {
        id: provider
        serviceUrl: "/stkdata"
        sub: 1
        direct: true
        autoQuery: false
        onSuccess: {
            if (!data || !Array.isArray(data.Data))
                return;
            root.stockList = QuotePanels.memberSlots(data.ObjCount, Number(provider.params.start) || 0,
                                                     data.Data);
        }
    }

    Rectangle {
        id: title
        objectName: "memberTitle"
        visible: root._showTitle
        width: parent.width
        // Not by its own visibility: a hidden page would lend the table the title's rows and
        // ask for a page of another length on every re-show.
        height: root._showTitle ? root.titleHeight : 0
        color: theme.stockTableHeadBackGroundColor
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: root.type === 1 ? "涨速榜" : "全部成分股"
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: theme.rightSideBarBorderColor
        }
    }

    StockTable {
        id: table
        objectName: "memberTable"
        anchors.top: title.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        minimumRowHeight: 30
        fillWidth: true
        model: root.stockList
        onDoubleClicked: {
            if (row && row.Obj)
                root.openDetail(row.Obj);
        }
        columns: [
            StockTableColumn { field: "ZhongWenJianCheng"; title: "名称"; fixed: true
                               resizable: false; align: Text.AlignHCenter
                               width: root.width / 3 - 2; height: 30 },
            StockTableColumn { id: riseColumn; field: "ZhangFu"; title: "涨幅%"
                               updownStyle: true; highlightPolicy: "updown"; precision: 2
                               fixed: true; resizable: false; align: Text.AlignHCenter
                               width: root.width / 3 - 2; height: 30 },
            StockTableColumn { field: "ZuiXinJia"; title: "最新"; visible: root.type === 0
                               updownStyle: true; compareField: "ZuoShou"
                               highlightPolicy: "updown"; fixed: true; resizable: false
                               align: Text.AlignHCenter; width: root.width / 3 - 2; height: 30 },
            StockTableColumn { id: speedColumn; field: "FenZhongZhangFu5"; title: "涨速%"
                               visible: root.type === 1; updownStyle: true
                               highlightPolicy: "updown"; precision: 2; fixed: true
                               resizable: false; align: Text.AlignHCenter
                               width: root.width / 3 - 2; height: 30 },
            StockTableColumn { field: "XiaoShuWei"; visible: false; height: 30 }
        ]
    }

    // The portfolio entry for the selected rows.
    contextMenuItems: table.selectedIds.length === 0 ? undefined : [{
        text: function() {
            return table.selectedIds.some(function(code) {
                return !PortfolioUtil.inPortfolios(code);
            }) ? "添加自选股" : "删除自选股";
        },
        triggered: function() {
            var codes = table.selectedIds.slice();
            var adding = codes.some(function(code) { return !PortfolioUtil.inPortfolios(code) });
            for (var i = codes.length - 1; i >= 0; --i) {
                if (adding)
                    PortfolioUtil.add({ obj: codes[i] });
                else
                    PortfolioUtil.remove(codes[i]);
            }
            if (!adding)
                table.selectedIds = [];
        }
    }]
}
