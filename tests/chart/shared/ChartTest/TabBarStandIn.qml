import QtQuick 2.0

// Stands in for the foundation's tab bar: its properties and the click of a checkable tab.
Item {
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
}
