import QtQuick 2.7
import QtQuick.Window 2.2
import "qrc:/zud/core"
import "qrc:/zud/components"

// Stands in for the detail page's bottom panel until the quote screens have one: the news lists
// and the fundamentals view of one instrument, one of them shown.
Window {
    id: window

    property string obj: ""
    // "news" or "f10".
    property string chart: "news"
    readonly property alias news: news
    readonly property alias f10: f10

    width: 900
    height: 420
    visible: true
    color: "white"
    title: obj + (chart === "f10" ? " F10" : " 资讯")

    NewsComponent {
        id: news
        anchors.fill: parent
        obj: window.obj
        visible: window.chart === "news"
    }

    F10 {
        id: f10
        anchors.fill: parent
        obj: window.obj
        visible: window.chart === "f10"
    }
}
