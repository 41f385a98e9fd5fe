import QtQuick 2.0
import QtQuick.Window 2.2
import "./"
import "../core"

// The minimise, maximise/restore and close buttons of a window; without a window the box only
// emits its signals.
BaseComponent {
    id: controlBox

    property var controlWindow: null
    property bool showMinButton: true
    property bool showMaxButton: true
    property bool miniTitlebar: false

    signal windowMin()
    signal windowMax()
    signal windowClose()

    height: theme.toolbarHeight
    width: 3 * theme.toolbarControlButtonWidth
    focusAvailable: false

    function closeWindow() {
        if (!controlWindow) {
            windowClose();
            return;
        }
        if (typeof controlWindow.closeQuery === "function" && !controlWindow.closeQuery())
            return;
        controlWindow.close();
    }

    function minimizeWindow() {
        if (!controlWindow) {
            windowMin();
            return;
        }
        controlWindow.showMinimized();
    }

    function showMaximized() {
        if (!controlWindow) {
            windowMax();
            return;
        }
        if (controlWindow.visibility === Window.Windowed)
            controlWindow.showMaximized();
        else
            controlWindow.showNormal();
    }

    Row {
        anchors.right: parent.right
        height: parent.height
        layoutDirection: Qt.RightToLeft

        IconButton {
            id: closeButton
            objectName: "closeButton"
            width: controlBox.miniTitlebar ? controlBox.theme.toolbarMiniHeight
                                           : controlBox.theme.toolbarControlButtonWidth
            height: controlBox.miniTitlebar ? controlBox.theme.toolbarMiniHeight
                                            : controlBox.theme.toolbarControlButtonHeight
            iconSize: controlBox.miniTitlebar
                      ? Qt.size(controlBox.theme.toolbarMiniHeight, controlBox.theme.toolbarMiniHeight)
                      : Qt.size(controlBox.theme.toolbarHeight, controlBox.theme.toolbarHeight)
            iconRes: controlBox.miniTitlebar ? controlBox.theme.iconMiniClose
                                             : controlBox.theme.iconClose
            backgroundColor: controlBox.theme.toolbarColor
            onClickTriggered: controlBox.closeWindow()
        }
        IconButton {
            id: maxButton
            objectName: "maxButton"
            visible: controlBox.showMaxButton
            width: controlBox.theme.toolbarControlButtonWidth
            height: controlBox.theme.toolbarControlButtonHeight
            iconSize: Qt.size(controlBox.theme.toolbarHeight, controlBox.theme.toolbarHeight)
            iconRes: controlBox.controlWindow
                     && controlBox.controlWindow.visibility !== Window.Windowed
                     ? controlBox.theme.iconRestore : controlBox.theme.iconMaximize
            backgroundColor: controlBox.theme.toolbarColor
            onClickTriggered: controlBox.showMaximized()
        }
        IconButton {
            id: minButton
            objectName: "minButton"
            visible: controlBox.showMinButton
            width: controlBox.theme.toolbarControlButtonWidth
            height: controlBox.theme.toolbarControlButtonHeight
            iconSize: Qt.size(controlBox.theme.toolbarHeight, controlBox.theme.toolbarHeight)
            iconRes: controlBox.theme.iconMinimize
            backgroundColor: controlBox.theme.toolbarColor
            onClickTriggered: controlBox.minimizeWindow()
        }
    }
}
