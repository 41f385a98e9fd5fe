import QtQuick 2.7
import "../../core"

// The scroll bar of a row-paged list: the slider stands for the first row in view and moving it
// picks that row on the holder (rowCount, visibleRowCount, currentPageRowIndex,
// isMousePressAndHold).
Rectangle {
    id: bar

    property var theme: ThemeManager.currentTheme
    property var tableViewHolder: null
    // Pixels of slider travel per row.
    property real _step: 0
    readonly property alias slider: slider

    width: theme.tableScrollbarSize
    color: theme.scrollbarBackgroundColor

    function _lastFirstRow() {
        return Math.max(0, tableViewHolder.rowCount - tableViewHolder.visibleRowCount);
    }

    function _clampSlider(y) {
        return Math.max(0, Math.min(y, height - slider.height));
    }

    function recalcSlider() {
        var holder = tableViewHolder;
        var length = 0;
        if (holder && holder.rowCount > 0)
            length = holder.rowCount > holder.visibleRowCount
                    ? height * holder.visibleRowCount / holder.rowCount : height;
        slider.height = Math.max(20, length);
        _step = holder && holder.rowCount > holder.visibleRowCount
                ? (height - slider.height) / (holder.rowCount - holder.visibleRowCount) : 0;
        slider.y = _clampSlider(holder ? holder.currentPageRowIndex * _step : 0);
    }

    function updateSliderPosition(index) {
        if (!dragArea.drag.active)
            slider.y = Math.max(0, Math.min(index * _step, height - slider.height));
    }

    // Puts the slider at y and the holder's first row where the slider stands.
    function _moveSlider(y) {
        slider.y = _clampSlider(y);
        if (!tableViewHolder)
            return;
        // The small addend keeps a row whose exact position rounds below itself.
        var row = _step > 0 ? Math.floor(slider.y / _step + 1e-6) : 0;
        row = Math.max(0, Math.min(row, _lastFirstRow()));
        if (tableViewHolder.currentPageRowIndex !== row)
            tableViewHolder.currentPageRowIndex = row;
    }

    onHeightChanged: recalcSlider()
    onTableViewHolderChanged: recalcSlider()

    MouseArea {
        anchors.fill: parent
        onPressed: bar._moveSlider(mouse.y - slider.height / 2)
    }

    Rectangle {
        id: slider
        width: bar.width
        radius: width / 2
        color: bar.theme.scrollbarSliderColor
        border.width: 1
        border.color: bar.theme.scrollbarSliderBorderColor

        onYChanged: {
            if (dragArea.drag.active)
                bar._moveSlider(y);
        }

        MouseArea {
            id: dragArea
            anchors.fill: parent
            drag.target: slider
            drag.axis: Drag.YAxis
            drag.minimumY: 0
            drag.maximumY: Math.max(0, bar.height - slider.height)
            onPressed: if (bar.tableViewHolder) bar.tableViewHolder.isMousePressAndHold = true
            onReleased: if (bar.tableViewHolder) bar.tableViewHolder.isMousePressAndHold = false
            onCanceled: if (bar.tableViewHolder) bar.tableViewHolder.isMousePressAndHold = false
        }
    }
}
