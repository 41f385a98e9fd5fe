import QtQuick 2.0
import "../../core"

// Stands in for the market list page until the real page is built: the route's parameters
// and the title.
BasePage {
    id: page

    property string market: ""
    property int type: 0
    property int tableHeaderType: 0
    property bool isSprite: false

    title: "沪深A股"

    Text {
        anchors.centerIn: parent
        text: page.title
        color: page.theme.hintTextColor
        font.family: page.theme.fontFamily
        font.pixelSize: page.theme.fontSize
    }
}
