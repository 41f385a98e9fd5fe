import QtQuick 2.9
import "../core"

// The tooltip column over the left value strip: per row a centred caption above its value.
BaseComponent {
    id: tooltip

    property var model: []

    visible: !!model && model.length > 0
    height: frame.height

    // The value text of a row: its default text when there is no number (0 counts as none).
    function valueText(row) {
        var value = Number(row.value)
        if (row.value === undefined || row.value === null || row.value === "" || isNaN(value)
                || value === 0)
            return row.defaultText ? String(row.defaultText) : "--"
        if (row.isAbs)
            value = Math.abs(value)
        var unit = row.unit || ""
        var suffix = ""
        if (unit === "%") {
            // A ratio, shown in per cent as the number label shows it.
            value *= 100
            suffix = "%"
        } else if (unit === "万/亿") {
            if (Math.abs(value) >= 1e8) {
                value /= 1e8
                suffix = "亿"
            } else if (Math.abs(value) >= 1e4) {
                value /= 1e4
                suffix = "万"
            } else if (row.isAutoPrec) {
                return String(value)
            }
        } else if (row.isAutoPrec) {
            return String(value)
        }
        var precision = row.precision === undefined ? 2 : row.precision
        return value.toFixed(precision) + suffix
    }

    function valueColor(row) {
        var value = Number(row.value)
        if (row.isAutoFormat && !isNaN(value) && value !== 0) {
            var base = row.baseValue || 0
            if (value > base)
                return theme.redColor
            if (value < base)
                return theme.greenColor
        }
        return row.color ? row.color : theme.textColor
    }

    Rectangle {
        id: frame
        width: tooltip.width
        height: rows.height
        color: "white"
        border.width: 1
        border.color: theme.chartTooltipBorderColor

        Column {
            id: rows
            width: parent.width

            // By count: the rows of the next bar rebind the same items.
            Repeater {
                model: tooltip.model ? tooltip.model.length : 0

                Column {
                    readonly property var row: (tooltip.model ? tooltip.model[index] : null) || {}
                    visible: row.visible !== false
                    width: rows.width
                    topPadding: 2
                    bottomPadding: 2
                    spacing: 2

                    Text {
                        textFormat: Text.PlainText
                        x: 4
                        width: parent.width - 8
                        height: 15
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: row.label !== undefined ? row.label : ""
                        color: theme.textColor
                        font.family: theme.fontFamily
                        font.pixelSize: theme.fontSize
                    }

                    Text {
                        objectName: "tooltipValue"
                        textFormat: Text.PlainText
                        x: 4
                        width: parent.width - 8
                        height: row.height || 15
                        horizontalAlignment: Text.AlignRight
                        wrapMode: Text.WordWrap
                        elide: Text.ElideNone
                        text: tooltip.valueText(row)
                        color: tooltip.valueColor(row)
                        font.family: theme.fontFamily
                        font.pixelSize: theme.fontSize - 2
                    }
                }
            }
        }
    }
}
