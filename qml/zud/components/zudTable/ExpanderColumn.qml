import QtQuick 2.7
import "../../controls"

// The "+"/"-" of a plate row in the plate lists; empty on member rows.
StockTableColumn {
    id: expander

    // The quote table whose plates the button expands.
    property var table: null

    field: "_expander"
    width: 30
    fixed: true
    resizable: false
    sortable: false
    request: false
    visible: !!table && table.isBlockType

    _tableCellComponent: Component {
        MouseArea {
            readonly property bool isPlate: !!rowData && rowData.Obj !== undefined
                                            && rowData._blockStock !== true
            readonly property bool isExpanded: isPlate && !!expander.table
                                               && expander.table.extendedObj === rowData.Obj
            anchors.fill: parent
            enabled: isPlate
            onClicked: expander.table.toggleExtend(rowData.Obj)

            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                visible: parent.isPlate
                text: parent.isExpanded ? "-" : "+"
                color: expander.textColor
                font.family: expander.fontFamily
                font.pixelSize: expander.fontSize + 2
            }
        }
    }
}
