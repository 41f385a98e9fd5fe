import QtQuick 2.0
import "../core"
import "../controls"

// The tooltip column over the left label margin: per row a centred caption above its value.
BaseComponent {
    id: tooltip

    property var model: []

    focusAvailable: false
    height: frame.height

    Rectangle {
        id: frame
        width: tooltip.width
        height: rows.height
        color: "white"
        border.width: 1
        border.color: "#aec1da"

        Column {
            id: rows
            width: parent.width

            Repeater {
                model: tooltip.model

                Item {
                    readonly property var row: modelData || {}
                    visible: row.visible !== false
                    width: rows.width
                    height: visible ? rowColumn.height + 4 : 0

                    Column {
                        id: rowColumn
                        x: 4
                        y: 2
                        width: parent.width - 8
                        spacing: 2

                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            height: 15
                            horizontalAlignment: Text.AlignHCenter
                            text: row.label !== undefined ? row.label : ""
                        }

                        Label {
                            objectName: "tooltipValue"
                            width: parent.width
                            height: row.height || 15
                            horizontalAlignment: Text.AlignRight
                            wrapMode: Text.WordWrap
                            elide: Text.ElideNone
                            font.pixelSize: theme.fontSize - 2
                            // Missing and zero values show the row's default text.
                            value: row.value === undefined || row.value === null
                                   || Number(row.value) === 0 ? NaN : Number(row.value)
                            precision: row.precision === undefined ? 2 : row.precision
                            isAutoPrec: row.isAutoPrec === true
                            unit: row.unit ? row.unit : ""
                            isAutoFormat: row.isAutoFormat === true
                            isAbs: row.isAbs === true
                            baseValue: row.baseValue ? row.baseValue : 0
                            normalColor: row.color ? row.color : "#222222"
                            defaultText: row.defaultText !== undefined ? row.defaultText : "--"
                        }
                    }
                }
            }
        }
    }
}
