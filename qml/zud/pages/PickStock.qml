import QtQuick 2.0
import "../core"

// Stands in for the stock-picking page until the real page is built: the route's parameters
// and the title.
BasePage {
    id: page

    // 1 灵检, 2 择股匣.
    property int type: 1

    title: "选股-" + (type === 2 ? "择股匣" : "灵检")

    Text {
        anchors.centerIn: parent
        text: page.title
        color: page.theme.hintTextColor
        font.family: page.theme.fontFamily
        font.pixelSize: page.theme.fontSize
    }
}
