import QtQuick 2.7
import "../../controls"

// The code without its market prefix; sorted by the trading code.
StockTableColumn {
    field: "Obj"
    title: "代码"
    width: 100
    fixed: true
    request: false
    orderByFieldName: "JiaoYiDaiMa"
    align: Text.AlignHCenter

    function format(rowData) {
        var code = rowData ? rowData.Obj : undefined;
        return typeof code === "string" ? code.substring(2) : "";
    }
}
