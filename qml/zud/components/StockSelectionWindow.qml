import QtQuick 2.0
import QtQuick.Window 2.2
import Zud.Data 1.0
import Zud.FrameLessWindow 1.0
import "../core"
import "../controls"
import "../util"

// The stock-picking window: one frameless window that shows the stock-picking web tools, with
// a link to the open tool's instructions. Escape hides it; a hidden window holds a blank page.
FrameLessWindow {
    id: selectionWindow

    property var theme: ThemeManager.currentTheme
    property string helpUrl: ""
    // The web-page host's address, read at each opening; empty when no host is set.
    property string webHost: ""
    // Opens a link in the system's browser; tests put their own in its place.
    property var openExternally: function(url) { Qt.openUrlExternally(url) }
    readonly property alias webView: webView
    readonly property alias helpLink: helpLink

    title: "选股"
    width: 900
    height: 540
    visible: false
    isSelectedWebViewState: true
    flags: Qt.platform.os === "osx"
           ? Qt.Tool | Qt.FramelessWindowHint | Qt.WindowSystemMenuHint
             | Qt.WindowMinimizeButtonHint | Qt.WindowMaximizeButtonHint
           : Qt.Window | Qt.FramelessWindowHint | Qt.WindowSystemMenuHint
             | Qt.WindowMinimizeButtonHint | Qt.WindowMaximizeButtonHint

    // Shows the tool of an entry of the web page table (title, url, helpUrl).
    function open(webUrlObj) {
        webHost = WebHosts.address(WebHosts.webPage, "/");
        title = webUrlObj.title;
        if (webHost === "") {
            helpUrl = "";
        } else {
            helpUrl = webHost + webUrlObj.helpUrl;
            webView.url = webHost + webUrlObj.url + "&yunHost=" + Channel.getHost() + "&yunToken="
                    + Channel.getToken();
        }
        if (!visible) {
            x = (Screen.width - width) / 2;
            y = (Screen.height - height) / 2;
            show();
        }
        // An open window behind the main window would change its tool unseen.
        raise();
    }

    onVisibleChanged: {
        if (!visible)
            webView.url = "about:blank";
    }

    onWebViewKeyEventTrigger: {
        if (key === Qt.Key_Escape)
            selectionWindow.hide();
    }

    Rectangle {
        anchors.fill: parent
        color: selectionWindow.theme.backgroundColor

        TitleBar {
            id: titleBar
            anchors.left: parent.left
            anchors.right: parent.right
            height: 34
            mainWindow: selectionWindow
            title: selectionWindow.title

            Text {
                id: helpLink
                objectName: "helpLink"
                textFormat: Text.PlainText
                anchors.right: parent.windowButton.left
                anchors.rightMargin: 10
                width: Math.min(implicitWidth, parent.width / 3)
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                text: "用法说明"
                color: "red"
                font.underline: true
                elide: Text.ElideMiddle

                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onEntered: selectionWindow.canResize = false
                    onExited: selectionWindow.canResize = true
                    onClicked: {
                        if (selectionWindow.helpUrl !== "")
                            selectionWindow.openExternally(selectionWindow.helpUrl);
                    }
                }
            }
        }

        WebView {
            id: webView
            anchors.top: titleBar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            url: "about:blank"
        }
    }
}
