import QtQuick 2.0
import "qrc:/zud/core"

// Stands in for the StockTable_Main page in navigator tests: the properties that routes set, and a log line
// ("stub page" name event) for what the navigator did to it. Stand-ins are self-contained, since
// they are read in place of pages of the resource trees and see that folder's imports.
BasePage {
    id: page

    property string obj: ""
    property string chart: ""
    property string period: ""
    property int type: 0
    property int market: 0
    property bool isSprite: false

    title: "StockTable_Main"

    onAfterActive: console.log("stub page", "StockTable_Main", "afterActive")
    onAfterDeactive: console.log("stub page", "StockTable_Main", "afterDeactive")
    Component.onCompleted: console.log("stub page", "StockTable_Main", "created")
    Component.onDestruction: console.log("stub page", "StockTable_Main", "destroyed")
}
