import QtQuick 2.7
import Zud.Grid 1.0
import "../core"
import "../js/TableWorker.js" as TableWorker

// The quote grid. The caller gives every row in `model`; the grid builds row items only for the
// rows that fit, fills them with the slice at the scroll position, scrolls sideways by whole
// columns and formats the slice on a timer that backs off while data keeps streaming.
BaseComponent {
    id: table

    property var model: []
    property list<QtObject> columns
    property var requestFields: []
    property string idField: "Obj"
    property QtObject orderByColumn: null
    property bool changeOrderByToTop: true
    property var selectedIds: []
    readonly property var selectedRowData: {
        var result = [];
        for (var s = 0; s < selectedIds.length; ++s) {
            for (var r = 0; r < _showRowData.length; ++r) {
                if (_showRowData[r] && _showRowData[r][idField] === selectedIds[s]) {
                    result.push(_showRowData[r]);
                    break;
                }
            }
        }
        return result;
    }
    readonly property var currentRowData: selectedRowData.length > 0 ? selectedRowData[0] : undefined
    readonly property var showRowData: (model || []).slice(startIndex, startIndex + _showRowCount)
    readonly property int startIndex: {
        var length = model ? model.length : 0;
        var index = Math.round(_contentY / minimumRowHeight);
        return Math.max(0, Math.min(index, length - showRowCount));
    }
    readonly property int showRowCount: Math.max(0, Math.floor(_bodyHeight / minimumRowHeight))
    property real minimumRowHeight: 30
    property real maximumRowHeight: 40
    property bool autoRowHeight: false
    property bool fillWidth: contentWidth < width
    property bool showTableHeader: true
    property bool draggable: false
    property bool controlVisible: true
    property alias timer: formatTimer
    readonly property int contentCount: (model ? model.length : 0)
            + Math.ceil((tableHeaderHeight + (fillWidth ? 0 : _barSize)) / minimumRowHeight)
    readonly property real contentWidth: _visibleColumnsWidth + 100
    readonly property real contentHeight: minimumRowHeight * contentCount
    readonly property real offsetWidth: scrollView.flickableItem
            ? scrollView.flickableItem.contentX - scrollView.flickableItem.originX : 0
    readonly property var showColumns: {
        var shown = [];
        for (var i = 0; i < _columns.length; ++i) {
            var c = _columns[i];
            if (!c.fixed && c._isVisible(_areaWidth, offsetWidth))
                shown.push(c);
        }
        return shown;
    }
    readonly property var leftColumn: _neighbour(-1)
    readonly property var rightColumn: _neighbour(1)
    readonly property real tableHeaderHeight: {
        var highest = 0;
        for (var i = 0; i < _columns.length; ++i)
            highest = Math.max(highest, _columns[i].height);
        return highest;
    }
    property alias tableHeader: header
    property alias tableBody: body
    property Component rowComponent: defaultRowComponent

    signal clicked(var mouse, var row)
    signal rightClicked(var mouse, var row)
    signal doubleClicked(var mouse, var row)
    signal stockDragSorted(var srcObj, var destObj, bool isFront)

    // Working copy of columns in display order; header drags reorder only this.
    property var _columns: []
    property var _showRowData: []
    readonly property int _showRowCount: autoRowHeight ? showRowCount : showRowCount + 1
    property bool _dirty: false
    readonly property real _barSize: theme.tableScrollbarSize
    readonly property bool _verticalBarShown: contentHeight > height
    readonly property real _areaWidth: width - (_verticalBarShown ? _barSize : 0)
    readonly property real _areaHeight: height - (fillWidth ? 0 : _barSize)
    readonly property real _headerShownHeight: showTableHeader ? tableHeaderHeight : 0
    readonly property real _bodyHeight: _areaHeight - _headerShownHeight
    readonly property real _rowHeight: autoRowHeight && showRowData.length >= showRowCount
                                       && showRowCount > 0
                                       ? _bodyHeight / showRowCount : minimumRowHeight
    readonly property real _contentY: scrollView.flickableItem ? scrollView.flickableItem.contentY : 0
    readonly property real _visibleColumnsWidth: {
        var sum = 0;
        for (var i = 0; i < _columns.length; ++i)
            if (_columns[i].visible)
                sum += _columns[i].width;
        return sum;
    }
    readonly property real _laidOutWidth: {
        var sum = 0;
        for (var i = 0; i < _columns.length; ++i)
            if (_columns[i]._isVisible(_areaWidth, offsetWidth))
                sum += _columns[i].width;
        return sum;
    }
    readonly property real _stretch: fillWidth && _laidOutWidth > 0 ? _areaWidth / _laidOutWidth : 1
    // Places and looks of the cells by position in _columns, as the rows' painters take them.
    readonly property var _paintColumns: {
        var places = [];
        var x = 0;
        for (var i = 0; i < _columns.length; ++i) {
            var c = _columns[i];
            var laidOut = c._isVisible(_areaWidth, offsetWidth);
            var w = laidOut ? _cellWidth(c) : 0;
            places.push({ x: x, width: w, laidOut: laidOut, painted: c._paintedCell,
                          field: c.field, align: c.align, fontFamily: c.fontFamily,
                          fontSize: c.fontSize, fontWeight: c.fontWeight,
                          textColor: c.textColor, normalColor: c.normalColor,
                          upColor: c.upColor, downColor: c.downColor,
                          updownStyle: c.updownStyle,
                          flashes: c.highlightPolicy === "updown" });
            x += w;
        }
        return places;
    }
    // Entry names of the cells by position, made once per column set rather than per cell, and
    // whether the column makes its cell text itself.
    readonly property var _paintKeys: {
        var keys = [];
        for (var i = 0; i < _columns.length; ++i) {
            var field = _columns[i].field;
            keys.push({ field: field, format: field + "_format", updown: field + "_updown",
                        highlight: field + "_highlight", position: field + "_position",
                        ownFormat: cells.overridesFormat(_columns[i]) });
        }
        return keys;
    }
    // How the painters take each cell, by position, as the table worker writes them: 0 not
    // painted, 1 painted, 2 painted but not laid out, 3 painted with the column's own text.
    readonly property var _paintModes: {
        var modes = [];
        var count = Math.min(_paintColumns.length, _paintKeys.length);
        for (var i = 0; i < count; ++i) {
            var place = _paintColumns[i];
            modes.push(!place.painted ? 0 : !place.laidOut ? 2 : _paintKeys[i].ownFormat ? 3 : 1);
        }
        return modes;
    }
    property var _paintBuffer: null
    // The default rows by their slot, to hand all of them their cells in one call.
    property var _rowItems: []
    // A formatting pass is handing the rows their new data; they are painted together after it.
    property bool _painting: false
    // Row drag state.
    property var __sourceId: undefined
    property var __targetId: undefined
    property bool __isUpperTarget: false
    // Header drag state: positions in _columns.
    property int dragIndex: -1
    property int targetIndex: -1

    readonly property QtObject _emptyColumn: StockTableColumn { visible: false; request: false }

    function _neighbour(direction) {
        var shown = showColumns;
        if (shown.length === 0)
            return null;
        var edge = direction < 0 ? shown[0] : shown[shown.length - 1];
        var i = _columns.indexOf(edge) + direction;
        for (; i >= 0 && i < _columns.length; i += direction) {
            if (_columns[i].visible && !_columns[i].fixed)
                return _columns[i];
        }
        return null;
    }

    function _columnAt(position) {
        return position < _columns.length ? _columns[position] : _emptyColumn;
    }

    function _cellWidth(column) {
        return column.width * _stretch;
    }

    function _setUpColumns() {
        var copy = [];
        var fields = [];
        for (var i = 0; i < columns.length; ++i) {
            copy.push(columns[i]);
            if (columns[i].request)
                fields.push(columns[i].field);
        }
        _columns = copy;
        requestFields = fields;
    }

    function _computeOffsets() {
        var sum = 0;
        for (var i = 0; i < _columns.length; ++i) {
            var c = _columns[i];
            if (!c.visible) {
                c._offsetWidth = -1;
            } else if (c.fixed) {
                c._offsetWidth = 9999;
            } else {
                sum += c.width;
                c._offsetWidth = sum;
            }
        }
        while (cellSlots.count < _columns.length)
            cellSlots.append({});
    }

    function _markDirty() {
        _dirty = true;
        if (visible && !formatTimer.running)
            formatTimer.start();
    }

    // The rows of the model changed their values in place: format the rows in view again.
    function refresh() {
        _markDirty();
    }

    // One formatting pass over the rows in view; the timer calls it.
    function _format() {
        if (!_dirty)
            return;
        var paint = _paintBufferFor(_cellCount(), Math.max(_rowItems.length, showRowData.length));
        var rows = TableWorker.handleData({ columns: _columns, lastData: _showRowData,
                                            currentData: showRowData, idField: idField,
                                            cells: cells, inPlace: true, paint: paint });
        _painting = true;
        try {
            _showRowData = rows;
        } finally {
            _painting = false;
        }
        _dirty = false;
        _paintRows(paint);
        formatTimer.interval = Math.min(1000, formatTimer.interval + 50);
    }

    function positionRow(rowIndex) {
        var flick = scrollView.flickableItem;
        var y = rowIndex * minimumRowHeight;
        flick.contentY = Math.max(0, Math.min(y, contentHeight - height));
    }

    function toTop() {
        positionRow(0);
    }

    function toLeft() {
        scrollView.flickableItem.contentX = 0;
    }

    function nextPage() {
        positionRow(startIndex + _showRowCount);
    }

    function prevPage() {
        positionRow(startIndex - _showRowCount);
    }

    function _indexInView(id) {
        for (var i = 0; i < showRowData.length; ++i)
            if (showRowData[i][idField] === id)
                return i;
        return -1;
    }

    function nextOne() {
        var current = currentRowData ? _indexInView(currentRowData[idField]) : -1;
        var last = showRowData.length - 1;
        var cut = !autoRowHeight && (_bodyHeight % minimumRowHeight) < minimumRowHeight * 2 / 3;
        if (current < 0 || current === last || (cut && current === last - 1)) {
            positionRow(startIndex + 1);
            if (current >= 0 && current < showRowData.length)
                selectedIds = [showRowData[current][idField]];
        } else {
            selectedIds = [showRowData[current + 1][idField]];
        }
    }

    function prevOne() {
        var current = currentRowData ? _indexInView(currentRowData[idField]) : -1;
        if (current <= 0) {
            positionRow(startIndex - 1);
            if (current === 0 && showRowData.length > 0)
                selectedIds = [showRowData[0][idField]];
        } else {
            selectedIds = [showRowData[current - 1][idField]];
        }
    }

    function nextColumn() {
        if (!rightColumn)
            return;
        var flick = scrollView.flickableItem;
        flick.contentX = Math.max(0, Math.min(flick.contentX + rightColumn.width + 5,
                                              contentWidth - width));
    }

    function prevColumn() {
        if (!leftColumn)
            return;
        var flick = scrollView.flickableItem;
        flick.contentX = Math.max(0, flick.contentX - leftColumn.width - 5);
    }

    // Writes the cells of a row from offset on: the texts of the laid-out cells the painters
    // draw, and two marks per position in _columns of all they draw: rise/fall and highlight. A
    // cell's highlight is the row's entry only where the entry's position is the cell's own. A
    // column with a format of its own is asked for its text; for the others the text is what the
    // column's format gives: the formatted entry, else the raw value, else "--".
    function _fillCells(texts, marks, offset, count, rowIndex, rowData) {
        var places = _paintColumns;
        var keys = _paintKeys;
        var positions = TableWorker.positionsOf(rowIndex, count);
        for (var i = 0; i < count; ++i) {
            var place = places[i];
            var at = offset + i;
            texts[at] = "";
            if (!place.painted || !rowData)
                continue;
            var key = keys[i];
            if (place.laidOut) {
                var text;
                if (key.ownFormat) {
                    text = _columns[i].format(rowData);
                } else {
                    text = rowData[key.format];
                    if (text === undefined || text === null || text === "") {
                        var value = rowData[key.field];
                        text = value !== undefined && value !== null && value !== ""
                                ? String(value) : "--";
                    }
                }
                texts[at] = text;
                var updown = rowData[key.updown];
                marks[2 * at] = updown > 0 ? 1 : (updown < 0 ? -1 : 0);
            }
            if (rowData[key.position] === positions[i])
                marks[2 * at + 1] = rowData[key.highlight] || 0;
        }
    }

    function _cellCount() {
        return Math.min(_paintColumns.length, _columns.length, _paintKeys.length);
    }

    // Hands a row's painter its cells in one call.
    function _paintRow(painter, rowIndex, rowData) {
        var count = _cellCount();
        var texts = new Array(count);
        var marks = new Int32Array(2 * count);
        _fillCells(texts, marks, 0, count, rowIndex, rowData);
        painter.setCells(texts, marks.buffer);
    }

    // The painters' cells of a pass for the table worker to write (`paint` of its handleData),
    // kept for the next pass: making the arrays anew each time costs more than writing them.
    function _paintBufferFor(count, slots) {
        var size = count * slots;
        var buffer = _paintBuffer;
        if (buffer === null || buffer.texts.length !== size) {
            buffer = { count: count, slots: slots, modes: null, texts: new Array(size),
                       marks: new Int32Array(2 * size), filled: [] };
            _paintBuffer = buffer;
        } else {
            buffer.marks.fill(0);
            buffer.filled = [];
        }
        buffer.count = count;
        buffer.slots = slots;
        buffer.modes = _paintModes;
        return buffer;
    }

    // Hands every default row its cells, all in one call: those the table worker wrote into paint
    // for the rows it formatted, the others read from the rows, by slot.
    function _paintRows(paint) {
        var items = _rowItems;
        var count = paint.count;
        var slots = paint.slots;
        var texts = paint.texts;
        var marks = paint.marks;
        var painters = new Array(slots);
        // The columns with a text of their own, and their format functions, taken once a pass.
        var ownTexts = [];
        var ownFormats = [];
        for (var i = 0; i < count; ++i) {
            if (paint.modes[i] === 3) {
                ownTexts.push(i);
                ownFormats.push(_columns[i].format);
            }
        }
        var shown = _showRowData;
        var any = false;
        for (var r = 0; r < slots; ++r) {
            var item = r < items.length ? items[r] : null;
            painters[r] = item ? item.painter : null;
            if (!item)
                continue;
            any = true;
            var rowData = item._row;
            if (paint.filled[r] === true && rowData === shown[r]) {
                for (var o = 0; o < ownTexts.length; ++o)
                    texts[r * count + ownTexts[o]] = ownFormats[o](rowData);
            } else {
                _fillCells(texts, marks, r * count, count, r, rowData);
            }
        }
        if (any)
            cells.setCells(painters, texts, marks.buffer);
    }

    // The end of a cell's fade: a kept highlight must not flash the same change again on the
    // next pass.
    function _fadeEnded(rowIndex, rowData, position) {
        var column = _columns[position];
        if (!column || !rowData)
            return;
        var positionText = TableWorker.positionsOf(rowIndex, position + 1)[position];
        if (rowData[column.field + "_position"] === positionText)
            rowData[column.field + "_highlight"] = 0;
    }

    function getRowBackground(state, rowData, rowIndex) {
        if (state === "selected")
            return "#d0e1f1";
        if (state === "hovered")
            return "#ecf2ff";
        return "transparent";
    }

    // The sort cycle of a header click: descending, ascending, unsorted.
    function _headerClicked(column) {
        if (column.sortable) {
            formatTimer.interval = 1;
            if (orderByColumn !== column) {
                column.desc = true;
                orderByColumn = column;
            } else if (column.desc) {
                column.desc = false;
            } else {
                orderByColumn = null;
                column.desc = true;
            }
        }
        if (changeOrderByToTop)
            toTop();
    }

    // Selection on a press of a row at position rowIndex in view.
    function _rowPressed(mouse, rowIndex) {
        var row = _showRowData[rowIndex] || showRowData[rowIndex];
        var raw = showRowData[rowIndex];
        if (!raw)
            return;
        var right = mouse.button === Qt.RightButton;
        mouse.accepted = false;
        if (right)
            rightClicked(mouse, row);
        else
            clicked(mouse, row);
        if (mouse.accepted) {
            mouse.accepted = false;
            return;
        }
        var id = raw[idField];
        var at = selectedIds.indexOf(id);
        if (right && at >= 0)
            return;
        if (mouse.modifiers & Qt.ControlModifier) {
            var chosen = selectedIds.slice();
            if (!right && at >= 0)
                chosen.splice(at, 1);
            else
                chosen.push(id);
            selectedIds = chosen;
        } else if (mouse.modifiers & Qt.ShiftModifier) {
            var anchor = selectedIds.length > 0 ? _indexInView(selectedIds[selectedIds.length - 1]) : -1;
            if (anchor < 0) {
                selectedIds = [id];
                return;
            }
            var added = selectedIds.slice();
            var step = rowIndex >= anchor ? 1 : -1;
            for (var i = anchor; ; i += step) {
                var rowId = showRowData[i][idField];
                if (added.indexOf(rowId) < 0)
                    added.push(rowId);
                if (i === rowIndex)
                    break;
            }
            selectedIds = added;
        } else {
            selectedIds = [id];
        }
    }

    // Drop target of a header dragged by dx from position from in _columns, -1 for none.
    function _dragTarget(from, dx) {
        var laidOut = function (i) { return _columns[i]._isVisible(_areaWidth, offsetWidth); };
        var i;
        if (dx < 0) {
            var sum = dx;
            for (i = from - 1; i >= 0; --i) {
                if (!laidOut(i))
                    continue;
                sum += _columns[i].width;
                if (sum >= 0)
                    return _columns[i].draggable ? i : -1;
            }
            return -1;
        }
        var rest = dx - _columns[from].width;
        if (rest < 0)
            return -1;
        for (i = from + 1; i < _columns.length; ++i) {
            if (!laidOut(i))
                continue;
            rest -= _columns[i].width;
            if (rest < 0)
                return _columns[i].draggable ? i : -1;
        }
        return -1;
    }

    function _dropHeader() {
        if (dragIndex >= 0 && targetIndex >= 0 && dragIndex !== targetIndex) {
            var reordered = _columns.slice();
            var moved = reordered.splice(dragIndex, 1)[0];
            var target = reordered.indexOf(_columns[targetIndex]);
            reordered.splice(dragIndex > targetIndex ? target : target + 1, 0, moved);
            _columns = reordered;
        }
        dragIndex = -1;
        targetIndex = -1;
    }

    function _resizeColumn(column, newWidth) {
        var w = Math.max(column.minimumWidth, newWidth);
        if (column.maximumWidth >= 0)
            w = Math.min(w, column.maximumWidth);
        return w;
    }

    onColumnsChanged: columnTimer.restart()
    on_ColumnsChanged: _computeOffsets()
    onShowRowDataChanged: _markDirty()
    onStartIndexChanged: formatTimer.interval = 1
    on_ShowRowCountChanged: {
        formatTimer.interval = 1;
        while (rowSlots.count < _showRowCount)
            rowSlots.append({});
    }
    onOrderByColumnChanged: {
        for (var i = 0; i < columns.length; ++i)
            columns[i].isOrderByColumn = columns[i] === orderByColumn;
    }
    Component.onCompleted: {
        while (rowSlots.count < _showRowCount)
            rowSlots.append({});
    }

    Keys.onPressed: {
        switch (event.key) {
        case Qt.Key_PageDown: nextPage(); break;
        case Qt.Key_PageUp: prevPage(); break;
        case Qt.Key_Down: nextOne(); break;
        case Qt.Key_Up: prevOne(); break;
        case Qt.Key_Left: prevColumn(); break;
        case Qt.Key_Right: nextColumn(); break;
        case Qt.Key_Escape: selectedIds = []; break;
        default: return;
        }
        event.accepted = true;
    }

    Timer {
        id: columnTimer
        interval: 1
        onTriggered: table._setUpColumns()
    }

    Timer {
        id: formatTimer
        interval: 1
        triggeredOnStart: interval < 100
        onTriggered: table._format()
    }

    StockTableCells { id: cells }

    ListModel { id: rowSlots }
    ListModel { id: cellSlots }

    ScrollView {
        id: scrollView
        anchors.fill: parent
        controlVisible: table.controlVisible
        verticalScrollBarStep: table.minimumRowHeight
        wheelAreaScrollSpeed: table.minimumRowHeight
        verticalScrollBarPolicy: Qt.ScrollBarAsNeeded
        horizontalScrollBarPolicy: table.fillWidth ? Qt.ScrollBarAlwaysOff : Qt.ScrollBarAlwaysOn

        Item {
            width: table.contentWidth
            height: table.contentHeight
        }
    }

    Item {
        id: area
        width: table._areaWidth
        height: table._areaHeight
        clip: true

        Row {
            id: header
            visible: table.showTableHeader
            height: table.tableHeaderHeight

            Repeater {
                model: cellSlots
                delegate: Item {
                    id: headerCell
                    readonly property QtObject column: table._columnAt(index)
                    readonly property bool laidOut: column._isVisible(table._areaWidth,
                                                                      table.offsetWidth)
                    property real liveWidth: table._cellWidth(column)
                    readonly property int columnIndex: index
                    visible: laidOut
                    width: laidOut ? liveWidth : 0
                    height: header.height

                    Rectangle {
                        anchors.fill: parent
                        color: {
                            var colours = headerCell.column.backgroundColors || {};
                            var state = table.dragIndex === index ? "dragging"
                                      : table.targetIndex === index ? "dragTarget"
                                      : headerMouse.containsMouse ? "hovered" : "normal";
                            return colours[state] || "transparent";
                        }
                    }

                    Rectangle {
                        id: band
                        objectName: "groupBand" + index
                        visible: headerCell.column.groupTitle !== ""
                        height: header.height / 2
                        color: (headerCell.column.backgroundColors || {}).normal || "transparent"
                        anchors.right: parent.right
                        anchors.rightMargin: 1
                        width: {
                            // A band not shown (no group, a hidden page) walks no columns.
                            if (!visible)
                                return 0;
                            var w = 0;
                            for (var i = index; i >= 0; --i) {
                                var c = table._columns[i];
                                if (!c || c.groupTitle !== headerCell.column.groupTitle
                                        || !c._isVisible(table._areaWidth, table.offsetWidth))
                                    break;
                                w += table._cellWidth(c) - 1;
                            }
                            return w;
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.fill: parent
                            text: headerCell.column.groupTitle
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                            font.pixelSize: headerCell.column.fontSize
                        }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 1
                            color: "#dfe4ea"
                        }
                    }

                    Loader {
                        property QtObject column: headerCell.column
                        anchors.fill: parent
                        anchors.margins: 4
                        anchors.topMargin: headerCell.column.groupTitle !== ""
                                           ? header.height / 2 + (header.height / 2
                                                                  - headerCell.column.fontSize) / 2
                                           : 4
                        sourceComponent: headerCell.column._headerComponent
                    }

                    MouseArea {
                        id: headerMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        property real pressX: 0
                        property bool dragged: false
                        onPressed: {
                            pressX = mouse.x;
                            dragged = false;
                        }
                        onPositionChanged: {
                            if (!pressed || Math.abs(mouse.x - pressX) < 4)
                                return;
                            dragged = true;
                            if (!headerCell.column.draggable)
                                return;
                            table.dragIndex = index;
                            table.targetIndex = table._dragTarget(index, mouse.x);
                            ghost.sourceComponent = headerCell.column._dragComponent;
                            ghost.column = headerCell.column;
                            ghost.width = headerCell.width;
                            ghost.height = headerCell.height;
                            ghost.x = headerCell.x + mouse.x - pressX;
                            ghost.visible = true;
                        }
                        onReleased: {
                            ghost.visible = false;
                            if (dragged)
                                table._dropHeader();
                        }
                        onClicked: {
                            if (!dragged)
                                table._headerClicked(headerCell.column);
                        }
                    }

                    Rectangle {
                        width: 4
                        height: parent.height
                        anchors.right: parent.right
                        color: "transparent"
                        Rectangle {
                            anchors.right: parent.right
                            width: 1
                            height: parent.height
                            color: "#dfe4ea"
                        }
                        MouseArea {
                            id: splitter
                            anchors.fill: parent
                            enabled: headerCell.column.resizable && !table.fillWidth
                            cursorShape: enabled ? Qt.SplitHCursor : Qt.ArrowCursor
                            onPositionChanged: {
                                if (pressed)
                                    headerCell.liveWidth = table._resizeColumn(
                                                headerCell.column, headerCell.liveWidth + mouse.x);
                            }
                            onReleased: {
                                headerCell.column.width = headerCell.liveWidth;
                                headerCell.liveWidth = Qt.binding(function () {
                                    return table._cellWidth(headerCell.column);
                                });
                                table._columns = table._columns.slice();
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            visible: table.showTableHeader
            y: table.tableHeaderHeight - 1
            width: parent.width
            height: 1
            color: "#dfe4ea"
        }

        Loader {
            id: ghost
            property QtObject column: null
            visible: false
            opacity: 0.6
            z: 10
            Rectangle {
                anchors.fill: parent
                color: "#ecf2ff"
                z: -1
            }
        }

        Item {
            id: body
            y: table._headerShownHeight
            width: parent.width
            height: table._bodyHeight
            clip: true

            // Beneath the rows, so that cells of the screens with mouse areas of their own get
            // their clicks first.
            MouseArea {
                id: bodyMouse
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                hoverEnabled: true
                propagateComposedEvents: true
                property int hoveredRow: containsMouse ? Math.floor(mouseY / table._rowHeight) : -1

                function rowAt(y) {
                    var i = Math.floor(y / table._rowHeight);
                    return i >= 0 && i < table.showRowData.length ? i : -1;
                }

                onPressed: {
                    var i = rowAt(mouse.y);
                    if (i < 0) {
                        mouse.accepted = false;
                        return;
                    }
                    if (table.draggable) {
                        var raw = table.showRowData[i];
                        rowGhost.text = raw[table.idField] + "  "
                                + (raw.ZhongWenJianCheng !== undefined ? raw.ZhongWenJianCheng : "");
                        rowGhost.y = Math.max(0, Math.min(mouse.y - table._rowHeight / 2,
                                                          body.height - table._rowHeight));
                        table.__sourceId = raw[table.idField];
                    }
                    table._rowPressed(mouse, i);
                    if (table.focusAvailable && mouse.button === Qt.LeftButton)
                        table.forceActiveFocus(Qt.MouseFocusReason);
                    mouse.accepted = true;
                }
                onPositionChanged: {
                    if (!pressed || !table.draggable || table.__sourceId === undefined)
                        return;
                    rowGhost.visible = true;
                    rowGhost.y = Math.max(0, Math.min(mouse.y - table._rowHeight / 2,
                                                      body.height - table._rowHeight));
                    var i = rowAt(mouse.y);
                    if (i < 0) {
                        table.__targetId = undefined;
                        dragLine.visible = false;
                        return;
                    }
                    table.__targetId = table.showRowData[i][table.idField];
                    table.__isUpperTarget = mouse.y - i * table._rowHeight < 2;
                    dragLine.y = table.__isUpperTarget ? i * table._rowHeight
                                                       : (i + 1) * table._rowHeight - 1;
                    dragLine.visible = true;
                }
                onReleased: {
                    dragLine.visible = false;
                    rowGhost.visible = false;
                    if (table.__sourceId !== undefined && table.__targetId !== undefined
                            && table.__sourceId !== table.__targetId)
                        table.stockDragSorted(table.__sourceId, table.__targetId,
                                              table.__isUpperTarget);
                    table.__sourceId = undefined;
                    table.__targetId = undefined;
                }
                onDoubleClicked: {
                    var i = rowAt(mouse.y);
                    if (i >= 0)
                        table.doubleClicked(mouse, table._showRowData[i] || table.showRowData[i]);
                }
                onClicked: {
                    if (mouse.button === Qt.RightButton)
                        table.rightClickMouseArea.clicked(mouse);
                }
                onWheel: {
                    var flick = scrollView.flickableItem;
                    if (wheel.angleDelta.y !== 0) {
                        var rows = -wheel.angleDelta.y / 120;
                        flick.contentY = Math.max(0, Math.min(flick.contentY + rows * table.minimumRowHeight,
                                                              table.contentHeight - flick.height));
                    } else if (wheel.angleDelta.x !== 0) {
                        var step = Math.max(100, table.leftColumn ? table.leftColumn.width : 0,
                                            table.rightColumn ? table.rightColumn.width : 0);
                        flick.contentX = Math.max(0, Math.min(flick.contentX - wheel.angleDelta.x / 120 * step,
                                                              table.contentWidth - flick.width));
                    }
                    wheel.accepted = true;
                }
            }

            Repeater {
                id: rowRepeater
                model: rowSlots
                delegate: Loader {
                    readonly property int rowIndex: index
                    readonly property var rawRow: table.showRowData[index]
                    readonly property var rowData: table._showRowData[index] || ({})
                    y: index * table._rowHeight
                    width: body.width
                    height: table._rowHeight
                    visible: rawRow !== undefined
                    active: visible || status === Loader.Ready
                    sourceComponent: table.rowComponent
                }
            }

            Rectangle {
                id: dragLine
                visible: false
                width: body.width
                height: 1
                z: 5
                color: table.theme.selfStockDragLineColor
            }

            Rectangle {
                id: rowGhost
                property alias text: ghostText.text
                visible: false
                z: 6
                width: body.width
                height: table._rowHeight
                opacity: 0.7
                color: table.theme.selfStockDragItemColor
                Text {
                    id: ghostText
                    textFormat: Text.PlainText
                    x: 40
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }

    Component {
        id: defaultRowComponent

        Item {
            id: rowItem
            readonly property var rowId: rawRow ? rawRow[table.idField] : undefined
            readonly property string state_: table.selectedIds.indexOf(rowId) >= 0 ? "selected"
                                           : bodyMouse.hoveredRow === rowIndex ? "hovered" : ""
            readonly property var _row: rowData
            readonly property alias painter: painter

            function _paint() {
                table._paintRow(painter, rowIndex, _row);
            }

            on_RowChanged: if (!table._painting) _paint()
            Component.onCompleted: {
                table._rowItems[rowIndex] = rowItem;
                _paint();
            }
            Component.onDestruction: {
                if (table._rowItems[rowIndex] === rowItem)
                    table._rowItems[rowIndex] = null;
            }
            Connections {
                target: table
                function on_PaintColumnsChanged() { rowItem._paint(); }
            }

            Rectangle {
                width: parent.width
                height: parent.height + 1
                color: table.getRowBackground(rowItem.state_, rowData, rowIndex)
            }

            // Cells of the screens' own components; default cells are drawn by the painter.
            Repeater {
                model: cellSlots
                delegate: Loader {
                    id: cellLoader
                    readonly property QtObject column: table._columnAt(index)
                    readonly property var place: table._paintColumns[index]
                    readonly property bool laidOut: place !== undefined && place.laidOut
                    readonly property bool ownCell: index < table._columns.length
                                                    && !cellLoader.column._paintedCell
                    property bool _shownOnce: false
                    property int rowIndex: rowItem.parent ? rowItem.parent.rowIndex : 0
                    property var rowData: active && rowItem.parent ? rowItem.parent.rowData : ({})
                    property int columnIndex: index
                    property string field: cellLoader.column.field || ""
                    property var rowId: active && rowItem.rowId !== undefined ? rowItem.rowId : ""
                    x: laidOut ? place.x : 0
                    width: laidOut ? place.width : 0
                    height: rowItem.height
                    visible: laidOut
                    active: _shownOnce && ownCell
                    sourceComponent: cellLoader.column._tableCellComponent
                    onLaidOutChanged: if (laidOut) _shownOnce = true
                    Component.onCompleted: if (laidOut) _shownOnce = true
                }
            }

            StockTableRowPainter {
                id: painter
                width: parent.width
                height: parent.height
                columns: table._paintColumns
                onFadeEnded: table._fadeEnded(rowIndex, rowItem._row, position)
            }

            Rectangle {
                visible: rowIndex > 0
                width: parent.width
                height: 1
                color: "#dfe4ea"
                z: 3
            }
            Rectangle {
                visible: rowIndex === table.showRowData.length - 1
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: "#dfe4ea"
                z: 3
            }
        }
    }
}
