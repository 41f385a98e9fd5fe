import QtQuick 2.0
import "qrc:/zud/core"
import "qrc:/zud/controls"

// A page of the size of a small list screen: a header and 300 labelled rows.
BasePage {
    property string obj: ""

    Column {
        Text { text: "行情列表"; height: 30 }
        Repeater {
            model: 300
            Row {
                height: 20
                Text { width: 80; text: "SH" + (600000 + index) }
                Label { value: index * 1.5; isAutoFormat: true; hasSign: true }
                Label { value: index * 10000; unit: "万/亿" }
            }
        }
    }
}
