import QtQuick 2.7
import QtQuick.Window 2.2

// Stands in for the login window until the application shell provides it.
Window {
    id: loginWindow
    title: "岚湾-星桨版"
    width: 400
    height: 300
    visible: true
}
