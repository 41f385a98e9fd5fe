import QtQuick 2.9

// An 18 x 18 window button of the login banner: images/login/<name>.png, with "-hovered" and
// "-actived" pictures while the pointer is over it or presses it.
Image {
    id: button

    property string name: ""

    signal clicked()

    width: 18
    height: 18
    source: "qrc:/zud/images/login/" + name
            + (area.pressed ? "-actived" : area.containsMouse ? "-hovered" : "") + ".png"

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
}
