import QtQuick 2.0

// Stands in for the stock-pick window singleton: records the names opened.
QtObject {
    property bool inited: true
    property var opened: []

    function openWindow(name) {
        opened = opened.concat([name])
    }
}
