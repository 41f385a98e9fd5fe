import QtQuick 2.7
import "../../controls"

// The row number, set by the quote table and never asked of the gateway.
StockTableColumn {
    field: "XuHao"
    title: "序号"
    width: 60
    fixed: true
    resizable: false
    sortable: false
    request: false
    precision: 0
    useDefault: false
    align: Text.AlignHCenter
    textColor: theme.normalColor
}
