import QtQuick 2.7

// The grid's default cell: the column's text coloured by rise and fall, over a background that
// flashes when the value rose or fell. Reads rowIndex, rowData, columnIndex and column from the
// cell that loads it.
Item {
    id: cell

    readonly property string _field: column ? column.field : ""
    readonly property string _positionText: rowIndex + "_" + columnIndex
    // The flash now shown; 0 once its fade ended.
    property int highlight: 0
    // Set while a new highlight clears the background: that stop is no end of a fade.
    property bool _switching: false

    function _refresh() {
        var value = 0;
        if (rowData && rowData[_field + "_position"] === _positionText)
            value = rowData[_field + "_highlight"] || 0;
        highlight = value;
    }

    anchors.fill: parent
    onHighlightChanged: {
        _switching = true;
        background.opacity = 0;
        _switching = false;
        background.color = "transparent";
        if (column && column.highlightPolicy === "updown" && highlight !== 0) {
            background.color = highlight > 0 ? "#ffcece" : "#b1f7a8";
            background.opacity = 1;
        }
    }

    Connections {
        target: cell.parent
        ignoreUnknownSignals: true
        function onRowDataChanged() { cell._refresh(); }
        function onRowIndexChanged() { cell._refresh(); }
        function onColumnIndexChanged() { cell._refresh(); }
    }
    Component.onCompleted: _refresh()

    Rectangle {
        id: background
        anchors.fill: parent
        color: "transparent"
        opacity: 0
    }

    HighlightAnimation {
        id: fade
        target: background
        onRunningChanged: {
            if (running || cell._switching)
                return;
            // A kept highlight must not flash the same change again on the next pass.
            if (rowData && rowData[cell._field + "_position"] === cell._positionText)
                rowData[cell._field + "_highlight"] = 0;
            cell.highlight = 0;
        }
    }

    Text {
        textFormat: Text.PlainText
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: column ? column.align : Text.AlignRight
        elide: Text.ElideRight
        text: column ? column.format(rowData) : ""
        font.family: column ? column.fontFamily : ""
        font.pixelSize: column ? column.fontSize : 14
        font.weight: column ? column.fontWeight : Font.Normal
        color: {
            if (!column)
                return "transparent";
            if (!column.updownStyle)
                return column.textColor;
            var updown = rowData ? rowData[cell._field + "_updown"] : 0;
            return updown > 0 ? column.upColor : (updown < 0 ? column.downColor : column.normalColor);
        }
    }
}
