import QtQuick 2.0

// The time axis as the host sees it: the cross-line record at the pointer and the key moves.
QtObject {
    property var canvas: null
    property var moves: []
    property bool isDirty: false

    function redraw() {
    }

    function getXAxisCrossLine() {
        if (!canvas || canvas.mouseX < 0)
            return null
        return { label: "10:30", position: canvas.mouseX }
    }

    function moveLeft(start) {
        moves = moves.concat([start === true ? "left-start" : "left"])
        if (start === true && canvas)
            canvas._mouseX = canvas.width - 90
    }

    function moveRight(start) {
        moves = moves.concat([start === true ? "right-start" : "right"])
        if (start === true && canvas)
            canvas._mouseX = 90
    }
}
