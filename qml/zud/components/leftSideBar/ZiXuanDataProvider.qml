import QtQuick 2.7
import "../../util"

// The portfolio, followed live, or the recently viewed list as it was when it was chosen, so
// that stepping through it does not reorder it.
Item {
    id: root

    property int type: 1
    property var historyList: []
    readonly property var dataSource: type === 2 ? historyList : PortfolioUtil.getList()
    readonly property var model: (dataSource || []).map(function(entry) {
        var code = typeof entry === "string" ? entry
                                             : entry && entry.obj !== undefined && entry.obj !== null
                                               ? String(entry.obj) : "";
        return { Obj: code, ZhongWenJianCheng: "" };
    }).filter(function(row) { return row.Obj !== "" })

    function _takeHistory() {
        if (type === 2)
            historyList = HistoryUtil.getList().slice();
    }

    onTypeChanged: _takeHistory()
    Component.onCompleted: _takeHistory()
}
