import QtQuick 2.0
import "../../core"

// Stands in for the portfolio page until the real page is built: the route's parameters
// and the title.
BasePage {
    id: page

    // 1 the portfolio, 2 the recently viewed.
    property int type: 1

    title: type === 2 ? "最近浏览" : "自选股列表"

    Text {
        anchors.centerIn: parent
        text: page.title
        color: page.theme.hintTextColor
        font.family: page.theme.fontFamily
        font.pixelSize: page.theme.fontSize
    }
}
