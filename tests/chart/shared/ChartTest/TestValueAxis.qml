import QtQuick 2.0

// The value axis as the host sees it: the cross-line record at the pointer.
QtObject {
    property var canvas: null
    property var bound: null

    function getYAxisCrossLine() {
        if (!canvas || canvas.mouseY < 0)
            return null
        return { label: "12.34", position: canvas.mouseY, bound: bound }
    }
}
