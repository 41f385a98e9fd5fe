import QtQuick 2.0

// A context menu stand-in that counts its pop-ups.
QtObject {
    property bool standIn: true
    property int popups: 0
    signal aboutToHide()
    function popup() { ++popups }
}
