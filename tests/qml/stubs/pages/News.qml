import QtQuick 2.0
import "qrc:/zud/core"

// Stands in for the News page in navigator tests: the properties that routes set, and a log line
// ("stub page" name event) for what the navigator did to it. Stand-ins are self-contained, since
// they are read in place of pages of the resource trees and see that folder's imports.
BasePage {
    id: page
    objectName: "WebEngine"

    // A web view that can go back when a test says so.
    property QtObject webView: QtObject {
        property bool canGoBack: false
        property int backs: 0
        function goBack() { ++backs }
    }

    property string obj: ""
    property string chart: ""
    property string period: ""
    property int type: 0
    property int market: 0
    property bool isSprite: false

    title: "News"

    onAfterActive: console.log("stub page", "News", "afterActive")
    onAfterDeactive: console.log("stub page", "News", "afterDeactive")
    Component.onCompleted: console.log("stub page", "News", "created")
    Component.onDestruction: console.log("stub page", "News", "destroyed")
}
