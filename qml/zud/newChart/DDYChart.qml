import QtQuick 2.0

// Cause of rise and fall: drawn like DDX; no close button of its own.
DDXChart {
    property bool close: false

    objectName: "ddyChart"
    name: "DDY"
    label: "DDY"
    lineColors: [theme.ddyChart1Color, theme.ddyChart2Color, theme.ddyChart3Color]
}
