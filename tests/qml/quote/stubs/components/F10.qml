import QtQuick 2.0

// Test stand-in for the company-data web view: the instrument it was given.
Rectangle {
    objectName: "f10StandIn"
    property string obj: ""
    color: "#f0f0ff"
}
