import QtQuick 2.7
import "../core"

// A virtual list over a flickable: the flickable only measures the model, and a column laid over
// it shows the rows at its position.
BaseComponent {
    id: list

    property var model: []
    default property Component delegate
    property int minRowHeight: 24
    // "top" or "bottom": the end that the view stays at once scrolled within 10 px of it.
    property string fixPosition: "top"
    property bool highlightOnFocus: false
    property Item focusItem: null
    property var focusItemData: null
    readonly property alias flickableItem: flick
    readonly property alias contentItem: column
    readonly property alias scrollBar: bar
    readonly property int showCount: Math.floor(height / minRowHeight)
    readonly property var showData: {
        var rows = model || [];
        var first = Math.max(0, Math.floor(flick.visibleArea.yPosition * rows.length));
        return rows.slice(first, first + showCount);
    }

    property string _pinnedTo: ""

    // Keys of the list interface that this list leaves to the flickable.
    function up() {
    }

    function down() {
    }

    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: list.minRowHeight * (list.model ? list.model.length : 0)

        onContentYChanged: {
            if (list.fixPosition === "bottom" && contentY + height >= contentHeight - 10)
                list._pinnedTo = "bottom";
            else if (list.fixPosition === "top" && contentY <= 10)
                list._pinnedTo = "top";
            else
                list._pinnedTo = "";
        }
        onContentHeightChanged: {
            if (list._pinnedTo === "bottom")
                contentY = Math.max(0, contentHeight - height);
            else if (list._pinnedTo === "top")
                contentY = 0;
        }
    }

    Column {
        id: column
        // A child of the flickable itself, not of its content: it stays in place and the wheel
        // over the rows reaches the flickable.
        parent: flick
        anchors.fill: parent

        Repeater {
            model: list.showData
            delegate: Rectangle {
                id: row
                width: column.width - (bar.visible ? 8 : 0)
                height: bar.visible ? column.height / Math.max(1, list.showCount) : list.minRowHeight
                color: list.focusItemData === modelData ? "#ecf2ff" : "transparent"

                Loader {
                    id: content
                    anchors.fill: parent
                    property var itemModelData: modelData
                    property int itemIndex: index
                    sourceComponent: list.delegate
                }

                MouseArea {
                    anchors.fill: parent
                    enabled: list.highlightOnFocus
                    onClicked: {
                        list.focusItem = content.item;
                        list.focusItemData = modelData;
                        mouse.accepted = false;
                    }
                }
            }
        }
    }

    VScrollBar {
        id: bar
        flicker: flick
    }
}
