import QtQuick 2.0

// Test stand-in for the news lists of an instrument.
Item {
    objectName: "newsStandIn"
    property string obj: ""
}
