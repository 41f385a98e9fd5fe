import QtQuick 2.0

// A box with its own border width on each side: the border is drawn at the widest width and the
// inside covers it up to each side's own width.
Rectangle {
    id: box

    property int leftBorder: 0
    property int rightBorder: 0
    property int topBorder: 0
    property int bottomBorder: 0
    // The colour inside the border.
    property alias color: inner.color
    default property alias contents: inner.data

    width: 200
    height: 200
    clip: true
    border.color: "#ccc"
    border.width: Math.max(leftBorder, rightBorder, topBorder, bottomBorder)

    Rectangle {
        id: inner
        anchors.fill: parent
        anchors.leftMargin: box.leftBorder
        anchors.rightMargin: box.rightBorder
        anchors.topMargin: box.topBorder
        anchors.bottomMargin: box.bottomBorder
        color: "white"
    }
}
