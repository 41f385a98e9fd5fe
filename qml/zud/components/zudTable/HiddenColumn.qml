import "../../controls"

// A field asked for the instrument cache's other readers, never shown.
StockTableColumn {
    visible: false
    sortable: false
}
