import QtQuick 2.0

// Stands in for the foundation's tab bar: its properties, a row of tab buttons and the click of
// a checkable tab.
Item {
    id: bar

    property var tabs: []
    property int initTabIndex: 0
    property int currentIndex: -1
    property bool multipleCheckedEnable: false
    property bool cancelCheckedEnable: multipleCheckedEnable
    property var checkedTabs: []

    function click(index) {
        var tab = tabs[index]
        if (cancelCheckedEnable && checkedTabs.indexOf(tab) >= 0) {
            currentIndex = -1
            checkedTabs = checkedTabs.filter(function (t) { return t !== tab })
        } else if (multipleCheckedEnable) {
            currentIndex = index
            checkedTabs = checkedTabs.filter(function (t) { return t !== tab }).concat([tab])
        } else {
            currentIndex = index
            checkedTabs = [tab]
        }
    }

    Row {
        anchors.fill: parent

        Repeater {
            model: bar.tabs

            Rectangle {
                visible: modelData.tabVisible === true
                width: modelData.tabWidth || 60
                height: bar.height
                color: bar.checkedTabs.indexOf(modelData) >= 0 ? "#dde9f8" : "white"
                border.color: "#aec1da"

                Text {
                    anchors.centerIn: parent
                    text: modelData.tabTitle || ""
                    font.pixelSize: 13
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: bar.click(index)
                }
            }
        }
    }
}
