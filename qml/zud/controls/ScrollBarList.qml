import QtQuick 2.7
import "../core"
import "../components/zudTable"

// A list that pages by whole rows: it shows its model from currentPageRowIndex, moved by the
// wheel and by its scroll bar.
ContextComponent {
    id: list

    property var model: []
    property Component delegate: null
    property int rowHeight: 30
    property int rowCount: model ? model.length : 0
    property int visibleRowCount: Math.floor(height / rowHeight)
    property int currentPageRowIndex: 0
    property var focusData: null
    property bool highlightOnFocus: false
    property bool isMousePressAndHold: false
    property alias listView: view
    readonly property alias scrollBar: scrollBar

    property bool _isMac: Qt.platform.os === "osx"
    // Time of the last wheel event handled, in ms.
    property real _lastWheelTime: -1e12

    signal itemClick(var itemData, int index)

    width: 300
    height: 100

    // Returns true iff the wheel event of vertical angle `angle` at `time` ms was handled.
    function handleWheel(angle, time) {
        if (angle === 0 || time - _lastWheelTime < 60)
            return false;
        _lastWheelTime = time;
        var step = _isMac && Math.abs(angle) < 120 ? angle / -2 : angle / -120;
        step = step < 0 ? Math.ceil(step) : Math.floor(step);
        var last = Math.max(0, rowCount - visibleRowCount);
        currentPageRowIndex = Math.max(0, Math.min(currentPageRowIndex + step, last));
        return true;
    }

    // Chooses the row at height y of the view; returns true iff a row was chosen.
    function _choose(y) {
        var index = currentPageRowIndex + Math.floor(y / rowHeight);
        if (!model || index >= model.length || index >= rowCount)
            return false;
        view.currentIndex = index;
        focusData = model[index];
        itemClick(model[index], index);
        return true;
    }

    onCurrentPageRowIndexChanged: {
        view.positionViewAtIndex(currentPageRowIndex, ListView.Beginning);
        scrollBar.updateSliderPosition(currentPageRowIndex);
    }
    onRowCountChanged: scrollBar.recalcSlider()
    onVisibleRowCountChanged: scrollBar.recalcSlider()

    Rectangle {
        id: area
        color: "white"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: scrollBar.left

        ListView {
            id: view
            anchors.fill: parent
            clip: true
            interactive: false
            model: list.model
            delegate: Loader {
                // The row's content is made in its own component's context: it reads the row
                // through these, as a list view's delegate would.
                property var modelData: model.modelData
                property int index: model.index
                width: view.width
                height: list.rowHeight
                sourceComponent: list.delegate
            }
        }

        MouseArea {
            anchors.fill: parent
            propagateComposedEvents: true
            onClicked: {
                list._choose(mouse.y);
                mouse.accepted = false;
            }
            onDoubleClicked: {
                list._choose(mouse.y);
                mouse.accepted = true;
            }
            onWheel: wheel.accepted = list.handleWheel(wheel.angleDelta.y, Date.now())
        }
    }

    TableVScrollBar {
        id: scrollBar
        width: 10
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        tableViewHolder: list
    }
}
