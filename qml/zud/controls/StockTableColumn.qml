import QtQuick 2.7
import "../core"

// One column of the quote grid: the field it shows, its header, width, sort and formatting
// rules. The grid writes isOrderByColumn and _offsetWidth.
QtObject {
    id: column

    property var theme: ThemeManager.currentTheme

    property string field: ""
    property bool request: true
    property bool visible: true
    property string title: ""
    property string groupTitle: ""
    property real width: 90
    property real height: 30
    property real minimumWidth: 40
    property real maximumWidth: -1
    property bool fixed: false
    property bool sortable: true
    property string orderByFieldName: field
    property bool isOrderByColumn: false
    property bool desc: true
    property bool resizable: true
    property bool draggable: !fixed && groupTitle === ""
    property Component _headerComponent: Component {
        Text {
            textFormat: Text.PlainText
            text: column.title + (column.isOrderByColumn ? (column.desc ? "↓" : "↑") : "")
            horizontalAlignment: column.align
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            color: column.textColor
            font.family: column.fontFamily
            font.pixelSize: column.fontSize
        }
    }
    property Component _dragComponent: _headerComponent
    property Component _tableCellComponent: _defaultCellComponent
    readonly property Component _defaultCellComponent: Component { StockTableCellLabel {} }
    // The grid draws default cells itself, row by row; only a screen's own cell is an item.
    readonly property bool _paintedCell: _tableCellComponent === _defaultCellComponent
    property var backgroundColors: ({ hovered: "#ecf2ff", dragging: "#dde9f8",
                                      dragTarget: "#dde9f8", normal: "#f3f8ff" })
    property int precision: -1
    property bool isAutoPrec: false
    property var unit: undefined
    property real ratio: 1
    property bool isVolume: false
    property bool useDefault: true
    property bool isAbs: false
    property bool updownStyle: false
    property string relateField: ""
    property string compareField: ""
    property string highlightPolicy: "none"
    property string fontFamily: theme.fontFamily
    property int fontSize: theme.fontSize
    property int fontWeight: theme.fontWeight
    property color textColor: theme.textColor
    property color normalColor: theme.normalColor
    property color upColor: theme.redColor
    property color downColor: theme.greenColor
    property int align: Text.AlignRight
    property real _offsetWidth: -1
    // The rules the grid's table worker formats the cells by, made again whenever one changes, so
    // that a formatting pass reads one property of the column rather than each rule.
    readonly property var _formatRules: ({
        field: field, ratio: ratio, unit: unit, isVolume: isVolume, precision: precision,
        isAutoPrec: isAutoPrec, useDefault: useDefault, isAbs: isAbs, updownStyle: updownStyle,
        relateField: relateField, compareField: compareField, highlightPolicy: highlightPolicy
    })

    // Returns true iff the column is laid out in a scrolling area of parentWidth scrolled by
    // parentOffsetWidth.
    function _isVisible(parentWidth, parentOffsetWidth) {
        if (!visible)
            return false;
        return fixed || (_offsetWidth >= parentOffsetWidth
                         && _offsetWidth < parentOffsetWidth + parentWidth);
    }

    // Text of this column's cell in a display row.
    function format(rowData) {
        if (!rowData)
            return "--";
        var text = rowData[field + "_format"];
        if (text !== undefined && text !== null && text !== "")
            return text;
        var value = rowData[field];
        if (value !== undefined && value !== null && value !== "")
            return String(value);
        return "--";
    }
}
