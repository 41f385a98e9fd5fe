import QtQuick 2.0
import "../core"

// Stands in for the news page until the real page is built: the route's parameters
// and the title.
BasePage {
    id: page

    // 1 电报, 2 快讯, 3 公告精编, 4 社区.
    property int type: 1

    title: "资讯-" + ["电报", "快讯", "公告精编", "社区"][Math.max(0, Math.min(3, type - 1))]

    Text {
        anchors.centerIn: parent
        text: page.title
        color: page.theme.hintTextColor
        font.family: page.theme.fontFamily
        font.pixelSize: page.theme.fontSize
    }
}
