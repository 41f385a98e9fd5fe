import QtQuick 2.0
import "../core"

// Stands in for the stock detail page until the real page is built: the route's parameters
// and the title.
BasePage {
    id: page

    // The instrument shown; a route without one keeps it.
    property string obj: ""
    property int type: 0
    property string market: ""
    property string orderBy: ""
    property string desc: ""
    property string chart: "min"
    property string period: "1day"

    title: "${stock[" + obj + "].name}"

    Text {
        anchors.centerIn: parent
        text: page.title
        color: page.theme.hintTextColor
        font.family: page.theme.fontFamily
        font.pixelSize: page.theme.fontSize
    }
}
