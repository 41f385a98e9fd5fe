import QtQuick 2.0
import Zud.AppLauncher 1.0
import "../core"
import "../controls"

// The messages page of the route /xiaoxi: a placeholder list of unread-message lines.
BasePage {
    id: page

    readonly property var lines: {
        var list = ["当前版本号：" + AppLauncher.getApplicationVersion()];
        for (var i = 1; i <= 9; ++i)
            list.push(i + "、你有一条新的消息未读!");
        return list;
    }

    title: "消息中心"

    Column {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 4

        Repeater {
            model: page.lines
            delegate: Text {
                text: modelData
                color: Qt.darker("grey", 1.3)
            }
        }
    }
}
