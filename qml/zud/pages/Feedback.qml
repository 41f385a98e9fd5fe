import QtQuick 2.0
import "../core"

// Stands in for the feedback page until the real page is built: the route's parameters
// and the title.
BasePage {
    id: page

    title: "反馈"

    Text {
        anchors.centerIn: parent
        text: page.title
        color: page.theme.hintTextColor
        font.family: page.theme.fontFamily
        font.pixelSize: page.theme.fontSize
    }
}
