import QtQuick 2.7
import "../../controls"

StockTableColumn {
    field: "ZhongWenJianCheng"
    title: "名称"
    fixed: true
    align: Text.AlignHCenter
}
