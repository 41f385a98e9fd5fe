import QtQuick 2.7
import QtQuick.Layouts 1.3
import QtQuick.Window 2.2
import "../../core"
import "../../core/data"
import "../../core/common"
import "../../controls"
import "../../util"
import ".."

// The live quote table of the list pages. One subscription gives the list (which codes, in the
// gateway's order), a second one the quotes of the rows on screen, a one-shot fills the cache for
// the pages above and below; in the plate lists a third one gives the members of the expanded
// plate. Rows are objects over the shared instrument cache, so a new list order copies nothing.
ContextComponent {
    id: root

    // 0 market list, 1 portfolio, 2 recently viewed, 7 common indexes; handed to the detail page.
    property int type: 0
    // 1 basic quotes, 2 fund flow, 3 funds, 4 common indexes, 5 plain indexes.
    property int tableHeaderType: 1
    property var market
    readonly property var _market: String(market) === "31" ? "ZongHe" : market
    property var blockFullName
    // Codes joined by ",": an explicit list instead of a plate's members.
    property var requestObj
    readonly property bool isBlockType: ["ZongHe", "HangYe", "ReMen", "QiTa"].indexOf(
                                            String(_market)) >= 0
    readonly property var cache: StockUtil.stockCache
    property var stockList: []
    property bool showRightSideBar: true
    property bool focusObjEnable: true
    property string focusObj: ""
    property bool firstRequestOpimizeEnabled: !isBlockType
    property bool cacheLoadOpimizeEnabled: true
    // The portfolio starts unsorted, in the user's own order.
    property bool sortedAtStart: true
    property var extendedObj: null
    property int extendedIndex: -1
    property var blockStockList: []
    readonly property string orderBy: stockTable.orderByColumn
                                      ? stockTable.orderByColumn.field
                                        + String(stockTable.orderByColumn.desc) : ""
    // Set by every change of orderBy, cleared once a reply was positioned for the new order.
    property bool orderByChangedFlag: false
    property QtObject stockListOrderByColumn: stockTable.orderByColumn
    property bool stockListOrderByDesc: stockListOrderByColumn ? stockListOrderByColumn.desc : true
    // The column set in use.
    property QtObject columnSet: null

    property alias stockTable: stockTable
    property alias draggable: stockTable.draggable
    readonly property alias currentRowData: stockTable.currentRowData
    readonly property string selectedObj: stockTable.selectedIds.length > 0
                                          ? String(stockTable.selectedIds[0]) : ""
    property alias stockListDataProvider: stockListDataProvider
    property alias dataProvider: dataProvider
    property alias blockStockListDataProvider: blockStockListDataProvider

    signal stockDragSorted(var srcObj, var destObj, bool isFront)

    property QtObject _defaultOrderColumn: null
    property bool _defaultOrderDesc: true
    property bool _completed: false
    // The list parameters last sent, without count.
    property string _listKey: ""
    property bool _firstRequest: false
    property string _rowsKey: ""
    property bool _positioning: false
    property bool _membersFollow: false
    // Full path of the expanded plate once known.
    property string _memberPath: ""
    property bool _batching: false
    // Codes of prefetches on their way.
    property var _prefetching: ({})

    readonly property string _shownObjs: {
        var rows = stockTable.showRowData;
        var codes = [];
        for (var i = 0; i < rows.length; ++i) {
            if (rows[i] && rows[i].Obj)
                codes.push(rows[i].Obj);
        }
        return codes.join(",");
    }

    readonly property var _columnSets: ({
        1: defaultColumns, 2: ziJinFenXiColumns, 3: fundColumns, 4: cyinxColumns,
        5: normalInxColumns
    })
    Component { id: defaultColumns; DefaultColumns {} }
    Component { id: ziJinFenXiColumns; ZiJinFenXiColumns {} }
    Component { id: fundColumns; FundColumns {} }
    Component { id: cyinxColumns; CyinxColumns {} }
    Component { id: normalInxColumns; NormalInxColumns {} }

    function _present(value) {
        return value !== undefined && value !== null && value !== "";
    }

    function _cached(obj) {
        return Object.prototype.hasOwnProperty.call(cache, obj) ? cache[obj] : undefined;
    }

    function _setUpColumns() {
        if (columnSet)
            columnSet.destroy();
        var component = _columnSets[tableHeaderType] || defaultColumns;
        columnSet = component.createObject(root, { table: root });
        stockTable.columns = columnSet.columns;
        _defaultOrderColumn = columnSet.columns[columnSet.defaultOrderIndex];
        _defaultOrderDesc = true;
        _defaultOrderColumn.desc = true;
        stockTable.orderByColumn = sortedAtStart ? _defaultOrderColumn : null;
    }

    // Default sort, top left, formatted at once.
    function reset() {
        stockTable.timer.interval = 1;
        if (_defaultOrderColumn)
            _defaultOrderColumn.desc = _defaultOrderDesc;
        stockTable.orderByColumn = _defaultOrderColumn;
        stockTable.toTop();
        stockTable.toLeft();
    }

    function _listParams(withCount) {
        var params = {};
        if (_present(blockFullName))
            params.gql = "block=" + blockFullName;
        if (_present(requestObj))
            params.obj = requestObj;
        params.mode = 2;
        var column = stockListOrderByColumn;
        if (column) {
            params.orderBy = column.orderByFieldName;
            // The bound direction may not have followed a new column yet.
            params.desc = extendedIndex >= 0 ? stockListOrderByDesc : column.desc;
        } else if (!_present(requestObj)) {
            params.orderBy = "JiaoYiDaiMa";
        }
        if (withCount)
            params.count = _screenRows();
        return params;
    }

    function _screenRows() {
        return stockTable.height > 0 ? stockTable.showRowCount
                                     : Math.floor(Screen.height / stockTable.minimumRowHeight);
    }

    // A code list that fits on one screen comes whole from a request limited to a screen, so a
    // second request without the limit would only repeat it.
    function _limitLeavesRowsOut() {
        return !_present(requestObj) || String(requestObj).split(",").length > _screenRows();
    }

    // Replaces the list subscription when its parameters changed; the first request after a
    // change asks for one screen of rows only.
    function _requestList() {
        // The grid knows its header height, and so its rows, once it has its columns.
        if (!_completed || stockTable.requestFields.length === 0)
            return;
        var provider = stockListDataProvider;
        if (!_present(blockFullName) && !_present(requestObj)) {
            provider.cancel();
            provider.internal.pause = false;
            _listKey = "";
            return;
        }
        var key = JSON.stringify(_listParams(false));
        if (key === _listKey)
            return;
        _listKey = key;
        _firstRequest = firstRequestOpimizeEnabled && _limitLeavesRowsOut();
        provider.params = _listParams(_firstRequest);
        provider.cancel();
        provider.query();
    }

    // Changes that come together (a new market resets the sort) make one request.
    function _scheduleList() {
        if (!_batching)
            _requestList();
    }

    function _applyList(data) {
        if (!Array.isArray(data))
            return;
        var quiet = (extendedObj === null || extendedObj === undefined)
                && stockTable.selectedIds.length < 2;
        if (!quiet && !orderByChangedFlag)
            return;
        _positioning = true;
        if (orderByChangedFlag) {
            stockTable.toTop();
            orderByChangedFlag = false;
        }
        stockList = data;
        updateModel();
        _positionFocus();
        if (stockTable.selectedIds.length >= 2)
            stockTable.selectedIds = [stockTable.selectedIds[0]];
        _positioning = false;
    }

    // Code -> positions of its rows in the grid's model.
    property var _positions: ({})

    function _row(listRow, xuHao, member) {
        var code = listRow ? listRow.Obj : undefined;
        var base = code !== undefined ? _cached(code) : undefined;
        var descriptors = { XuHao: { value: xuHao, enumerable: true } };
        if (member)
            descriptors._blockStock = { value: true, enumerable: true };
        return Object.create(base !== undefined && base !== null ? base : listRow, descriptors);
    }

    function updateModel() {
        var rows = [];
        var positions = {};
        var add = function(row) {
            var code = row.Obj;
            if (positions[code] === undefined)
                positions[code] = [];
            positions[code].push(rows.length);
            rows.push(row);
        };
        var list = stockList || [];
        for (var i = 0; i < list.length; ++i) {
            add(_row(list[i], i + 1, false));
            if (i === extendedIndex) {
                var members = blockStockList || [];
                for (var j = 0; j < members.length; ++j)
                    add(_row(members[j], j + 1, true));
            }
        }
        _positions = positions;
        stockTable.model = rows;
    }

    // After quotes of a few codes came in: the model's rows of those codes are put over the new
    // cache entries in place, so that a push of the rows on screen neither copies the model nor
    // makes its readers look at every row again; the grid only formats the rows on screen anew.
    function _updateRows(quotes) {
        var model = stockTable.model || [];
        var moved = false;
        for (var i = 0; i < quotes.length; ++i) {
            var code = quotes[i] ? quotes[i].Obj : undefined;
            var at = code !== undefined ? _positions[code] : undefined;
            var base = at !== undefined ? _cached(code) : undefined;
            if (base === undefined || base === null)
                continue;
            for (var k = 0; k < at.length; ++k) {
                var row = model[at[k]];
                if (row && Object.getPrototypeOf(row) !== base) {
                    Object.setPrototypeOf(row, base);
                    moved = true;
                }
            }
        }
        if (moved)
            stockTable.refresh();
    }

    function _store(rows) {
        for (var i = 0; i < rows.length; ++i) {
            var row = rows[i];
            if (row && typeof row.Obj === "string" && row.Obj !== "")
                cache[row.Obj] = row;
        }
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

    // One one-shot for the uncached codes of the pages above and below the rows on screen.
    function cacheLoad() {
        if (!cacheLoadOpimizeEnabled)
            return;
        var model = stockTable.model || [];
        var start = stockTable.startIndex;
        var count = stockTable.showRowCount;
        var codes = [];
        var take = function(from, to) {
            for (var i = Math.max(0, from); i < Math.min(to, model.length); ++i) {
                var code = model[i].Obj;
                if (code && root._cached(code) === undefined && !root._prefetching[code]
                        && codes.indexOf(code) < 0)
                    codes.push(code);
            }
        };
        take(start - count, start);
        take(start + count, start + 2 * count);
        if (codes.length === 0)
            return;
        var pending = _prefetching;
        for (var c = 0; c < codes.length; ++c)
            pending[codes[c]] = true;
        DataChannel.query("/stkdata", { obj: codes.join(","), field: stockTable.requestFields },
                          function(result) {
            for (var k = 0; k < codes.length; ++k)
                delete pending[codes[k]];
            // The table may be gone when a closing channel fails the request.
            if (!root || result instanceof Error || !Array.isArray(result))
                return;
            root._store(result);
            root.updateModel();
        });
    }

    function _indexInView(obj) {
        var rows = stockTable.showRowData;
        for (var i = 0; i < rows.length; ++i) {
            if (rows[i] && rows[i].Obj === obj)
                return i;
        }
        return -1;
    }

    // Brings the followed instrument to the middle of the table when it is off screen.
    function _positionFocus() {
        if (!focusObjEnable || focusObj === "" || _indexInView(focusObj) >= 0)
            return;
        var model = stockTable.model || [];
        for (var i = 0; i < model.length; ++i) {
            if (model[i].Obj === focusObj) {
                var shown = stockTable.showRowCount;
                var first = i - Math.floor(shown / 2);
                stockTable.positionRow(Math.max(0, Math.min(first, model.length - shown)));
                return;
            }
        }
    }

    function _selectionChanged() {
        if (_positioning || !focusObjEnable)
            return;
        var ids = stockTable.selectedIds;
        focusObj = ids.length === 1 && _indexInView(ids[0]) >= 0 ? String(ids[0]) : "";
    }

    function toggleExtend(obj) {
        extendedObj = extendedObj === obj ? null : obj;
    }

    function _memberParams(path) {
        var params = { gql: "block=" + path, mode: 2 };
        var column = stockTable.orderByColumn;
        if (column) {
            params.orderBy = column.orderByFieldName;
            params.desc = column.desc;
        }
        return params;
    }

    function _requestMembers(path) {
        var provider = blockStockListDataProvider;
        provider.params = _memberParams(path);
        provider.cancel();
        provider.query();
    }

    function _extendedObjChanged() {
        var list = stockList || [];
        var newIndex = 0;
        for (var i = 0; i < list.length; ++i) {
            if (list[i].Obj === extendedObj) {
                newIndex = i;
                break;
            }
        }
        var shownMembers = extendedIndex >= 0 ? (blockStockList || []).length : 0;
        stockTable.selectedIds = [];
        blockStockList = [];
        blockStockListDataProvider.cancel();
        _membersFollow = false;
        _memberPath = "";
        if (_present(extendedObj)) {
            if (extendedIndex >= 0 && newIndex > extendedIndex)
                stockTable.positionRow(stockTable.startIndex - shownMembers);
            extendedIndex = newIndex;
            stockListOrderByColumn = stockListOrderByColumn;
            stockListOrderByDesc = stockListOrderByDesc;
            var asked = extendedObj;
            BlockUtil.getBlockFullName(asked, function(path) {
                if (root.extendedObj !== asked || !root._present(path))
                    return;
                root._memberPath = path;
                root._membersFollow = true;
                root._requestMembers(path);
            });
        } else {
            extendedIndex = -1;
            var column = stockListOrderByColumn;
            var desc = stockListOrderByDesc;
            if (column)
                column.desc = desc;
            stockTable.orderByColumn = column;
            stockListOrderByColumn = Qt.binding(function() { return stockTable.orderByColumn; });
            stockListOrderByDesc = Qt.binding(function() {
                return stockListOrderByColumn ? stockListOrderByColumn.desc : true;
            });
            orderByChangedFlag = false;
        }
        stockTable.timer.interval = 1;
        updateModel();
    }

    function _applyMembers(data) {
        if (!Array.isArray(data))
            return;
        _positioning = true;
        blockStockList = data;
        updateModel();
        if (orderByChangedFlag) {
            stockTable.positionRow(extendedIndex);
            orderByChangedFlag = false;
        }
        _positionFocus();
        _positioning = false;
    }

    function _isPlateRow(obj) {
        var list = stockList || [];
        for (var i = 0; i < list.length; ++i) {
            if (list[i].Obj === obj)
                return true;
        }
        return false;
    }

    function getDetailUrl(obj) {
        var column = stockListOrderByColumn;
        var listType = type;
        var listMarket = market;
        if (isBlockType) {
            listType = _isPlateRow(obj) ? 4 : 5;
            listMarket = listType === 4 ? _market : extendedObj;
        } else if (ApplicationConfigure.marketTypeMap[String(market)] === 5) {
            listType = 6;
        }
        var pairs = [["obj", obj], ["type", listType], ["market", listMarket],
                     ["orderBy", column ? column.orderByFieldName : "JiaoYiDaiMa"],
                     ["desc", column ? String(stockListOrderByDesc) : "false"]];
        var parts = [];
        for (var i = 0; i < pairs.length; ++i) {
            if (pairs[i][1] !== undefined && pairs[i][1] !== null)
                parts.push(pairs[i][0] + "=" + pairs[i][1]);
        }
        return ApplicationConfigure.routePathStockDetail + "?" + parts.join("&");
    }

    function _navigate(url) {
        if (context && context.pageNavigator)
            context.pageNavigator.push(url);
    }

    function openDetail(obj, f10) {
        if (_present(obj))
            _navigate(getDetailUrl(obj) + (f10 ? "&chart=f10" : ""));
    }

    // "市盈率" and "市销率": the value with the quarter of the report period behind it. The grid
    // asks for it per row and pass: the tests of presence are written out rather than calls.
    function formatFinance(rowData, column) {
        if (!rowData)
            return "--";
        var field = column.field;
        var value = rowData[field];
        var hasValue = value !== undefined && value !== null && value !== "";
        var text = rowData[field + "_format"];
        if (text === undefined || text === null || text === "")
            text = hasValue ? String(value) : "--";
        var period = rowData.BaoGaoQi;
        if (hasValue && period !== undefined && period !== null && period !== "") {
            var month = _monthOf(String(period));
            if (month >= 1 && month <= 12)
                text += "①②③④".charAt(Math.floor((month - 1) / 3));
        }
        return text;
    }

    // The month of a report date: its fifth and sixth digit, other characters skipped, so that a
    // date written with separators gives its month too; 0 for fewer than five digits. No text is
    // made on the way.
    function _monthOf(period) {
        var month = 0;
        var digits = 0;
        for (var i = 0; i < period.length && digits < 6; ++i) {
            var code = period.charCodeAt(i);
            if (code >= 48 && code <= 57) {
                if (digits >= 4)
                    month = month * 10 + code - 48;
                ++digits;
            }
        }
        return month;
    }

    function _applyMarket() {
        if (!_present(market))
            return;
        var given = market;
        _batching = true;
        extendedObj = null;
        reset();
        // Read from market itself: _market may not have followed it yet in its change handler.
        var asked = String(given) === "31" ? "ZongHe" : given;
        if (asked !== "CYINX") {
            BlockUtil.getBlockFullName(asked, function(path) {
                if (root.market === given)
                    root.blockFullName = path;
            });
        }
        _batching = false;
        _scheduleList();
    }

    function _requestObjChanged() {
        if (!_present(requestObj)) {
            stockList = [];
            updateModel();
        } else {
            stockList = String(requestObj).split(",").map(function(code) {
                return { Obj: code };
            });
            stockTable.timer.interval = 1;
            updateModel();
        }
    }

    onMarketChanged: if (_completed) _applyMarket()
    onRequestObjChanged: {
        if (!_completed)
            return;
        _requestObjChanged();
        _scheduleList();
    }
    onBlockFullNameChanged: _scheduleList()
    onStockListOrderByColumnChanged: _scheduleList()
    onStockListOrderByDescChanged: _scheduleList()
    onOrderByChanged: {
        orderByChangedFlag = true;
        if (extendedIndex >= 0 && _membersFollow)
            _requestMembers(_memberPath);
    }
    onExtendedObjChanged: if (_completed) _extendedObjChanged()
    onIsBlockTypeChanged: if (columnSet) stockTable.columns = columnSet.columns
    on_ShownObjsChanged: {
        if (!requestTimer.running)
            _requestRows();
        requestTimer.restart();
    }
    onReconnect: {
        requests.visible = false;
        requests.visible = true;
    }
    onVisibleChanged: if (visible && focusAvailable) stockTable.forceActiveFocus()
    onTableHeaderTypeChanged: if (_completed) _setUpColumns()

    Component.onCompleted: {
        _setUpColumns();
        _completed = true;
        if (_present(market))
            _applyMarket();
        if (_present(requestObj))
            _requestObjChanged();
        orderByChangedFlag = false;
        _scheduleList();
        if (visible && focusAvailable)
            stockTable.forceActiveFocus();
    }

    Timer {
        id: requestTimer
        objectName: "requestTimer"
        interval: 100
        onTriggered: root._requestRows()
    }

    Item {
        id: requests

        DataProvider {
            id: stockListDataProvider
            serviceUrl: "/stkdata"
            sub: 1
            autoQuery: false
            onSuccess: {
                if (root._firstRequest) {
                    root._firstRequest = false;
                    params = root._listParams(false);
                    cancel();
                    query();
                }
                root._applyList(data);
            }
        }

        DataProvider {
            id: dataProvider
            serviceUrl: "/stkdata"
            sub: 1
            // Shown once it has codes to ask for.
            visible: false
            onSuccess: {
                if (!Array.isArray(data))
                    return;
                root.cacheLoad();
                root._store(data);
                root._updateRows(data);
            }
        }

        DataProvider {
            id: blockStockListDataProvider
            serviceUrl: "/stkdata"
            sub: 1
            autoQuery: false
            onSuccess: root._applyMembers(data)
        }
    }

    readonly property var _portfolioMenuItem: ({
        visible: function(item) { return stockTable.selectedIds.length > 0; },
        text: function(item) {
            var ids = stockTable.selectedIds;
            item.adding = ids.some(function(obj) { return !PortfolioUtil.inPortfolios(obj); });
            return item.adding ? "添加自选股" : "删除自选股";
        },
        triggered: function(item) {
            var ids = stockTable.selectedIds.slice();
            for (var i = 0; i < ids.length; ++i) {
                if (item.adding)
                    PortfolioUtil.add({ obj: ids[i] });
                else
                    PortfolioUtil.remove(ids[i]);
            }
            stockTable.selectedIds = [];
        }
    })

    Rectangle {
        anchors.fill: parent
        color: root.theme.backgroundColor

        RowLayout {
            anchors.fill: parent
            spacing: 0

            StockTable {
                id: stockTable
                Layout.fillWidth: true
                Layout.fillHeight: true
                changeOrderByToTop: false
                focusAvailable: root.focusAvailable
                contextMenuItems: [
                    root._portfolioMenuItem,
                    root.createMenuItem(root.f10ContextMenuItem, {
                        obj: root.selectedObj,
                        visible: function(item) {
                            var kind = StockUtil.getStockType(item.obj);
                            return item.obj !== "" && [1, 2, 10, 11].indexOf(kind) >= 0;
                        },
                        triggered: function(item) { root.openDetail(item.obj, true); }
                    })
                ]

                function getRowBackground(state, rowData, rowIndex) {
                    if (state === "selected")
                        return "#d0e1f1";
                    if (state === "hovered")
                        return "#ecf2ff";
                    return rowData && rowData._blockStock === true ? "#e6f0ff" : "transparent";
                }

                onSelectedIdsChanged: root._selectionChanged()
                onRequestFieldsChanged: {
                    root._scheduleList();
                    root._requestRows();
                }
                onDoubleClicked: if (row && row.Obj) root.openDetail(row.Obj, false)
                onStockDragSorted: root.stockDragSorted(srcObj, destObj, isFront)

                Keys.onPressed: {
                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        if (root.selectedObj !== "") {
                            root.openDetail(root.selectedObj, false);
                            event.accepted = true;
                        }
                    } else if (event.key === Qt.Key_F10 && root.selectedObj !== "") {
                        var obj = root.selectedObj;
                        // The table may be gone with its page before the answer.
                        StockUtil.getStockType(obj, function(kind) {
                            if (root && [1, 2, 10, 11].indexOf(kind) >= 0)
                                root.openDetail(obj, true);
                        });
                        event.accepted = true;
                    }
                }
            }

            SeparatorLine {
                visible: sideBar.active
                Layout.fillHeight: true
                orientation: Qt.Vertical
                color: root.theme.rightSideBarBorderColor
            }

            Loader {
                id: sideBar
                Layout.fillHeight: true
                Layout.preferredWidth: 260
                active: root.showRightSideBar && root.selectedObj !== ""
                visible: active
                sourceComponent: RightSideBar {
                    obj: root.selectedObj
                    sideBarType: 1
                }
            }
        }
    }
}
