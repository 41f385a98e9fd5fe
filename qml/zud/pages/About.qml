import QtQuick 2.0
import QtQuick.Controls 1.4 as Controls
import Zud.Data 1.0
import Zud.AppLauncher 1.0
import "../core"
import "../core/data"
import "../controls"
import "../util"

// The about dialog: the program's name, version, rights, web site and user. Five clicks on the
// logo swap those rows for a diagnostics panel; the next click brings them back.
Dialog {
    id: about

    readonly property string applicationName: AppLauncher.getApplicationName()
    property int logoClicks: 0
    property bool showDiagnostics: false
    readonly property alias diagnostics: diagnostics

    title: "关于" + applicationName
    width: 400
    height: 260
    showButton: false
    miniTitlebar: true
    contentMargin: 20

    function clickLogo() {
        ++logoClicks;
        if (logoClicks === 5) {
            logoClicks = 0;
            showDiagnostics = true;
        } else {
            showDiagnostics = false;
        }
    }

    function _fillDiagnostics() {
        diagnostics.text = "";
        diagnostics.text = ["用户：" + (UserService.userName || ""),
                            "id：" + UserService.userId,
                            "host：" + Channel.getHost(),
                            "机器码：" + Channel.getMachineId(),
                            "webhost：" + WebHosts.value(WebHosts.webPage)].join("\n");
    }

    onVisibleChanged: {
        if (visible)
            UBAUtil.sendUserBehavior(UBAUtil.guanYuTag);
    }

    Column {
        anchors.fill: parent
        spacing: 16
        clip: true

        Row {
            height: 37
            spacing: 5
            Image {
                objectName: "logo"
                width: 42
                height: 37
                source: "/zud/images/minilogo.png"
                MouseArea {
                    anchors.fill: parent
                    onClicked: about.clickLogo()
                    // Quick clicks count one by one.
                    onDoubleClicked: about.clickLogo()
                }
            }
            Text {
                textFormat: Text.PlainText
                height: 37
                text: about.applicationName + "V" + AppLauncher.getApplicationVersion()
                font.pixelSize: 18
            }
        }
        Text {
            objectName: "copyrightRow"
            textFormat: Text.PlainText
            visible: !about.showDiagnostics
            text: AppLauncher.getApplicationCopyright()
        }
        Text {
            objectName: "webSiteRow"
            visible: !about.showDiagnostics
            textFormat: Text.StyledText
            text: "网址：<a href=\"http://" + AppLauncher.getApplicationWebSite() + "\">"
                  + AppLauncher.getApplicationWebSite() + "</a>"
            onLinkActivated: Qt.openUrlExternally(link)
        }
        Text {
            objectName: "userRow"
            textFormat: Text.PlainText
            visible: !about.showDiagnostics
            text: "用户ID：" + (UserService.userName ? UserService.userName : "游客")
        }
        Controls.TextArea {
            id: diagnostics
            objectName: "diagnostics"
            width: parent.width
            height: 146
            visible: about.showDiagnostics
            readOnly: true
            wrapMode: TextEdit.Wrap
            onVisibleChanged: {
                if (visible)
                    about._fillDiagnostics();
            }
        }
    }
}
