import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import ZudTest 1.0
import "qrc:/zud/core"
import "qrc:/zud/core/common"
import "qrc:/zud/themes"
import "qrc:/zud/controls"
import "../shared/WindowGrab.js" as WindowGrab

// Every control in its states, a dialog and a title bar with its control box on a real screen,
// saved as screenshots at the pixel ratio of the run, with the colours that matter checked.
TestCase {
    id: testCase
    name: "ControlScreens"
    when: windowShown

    TestScreenGrab { id: screenGrab }

    readonly property string suffix: "@" + requestedScaleFactor + "x.png"

    Window {
        id: window
        x: 0
        y: 0
        width: 640
        height: 520
        visible: true
        color: "white"

        Column {
            x: 10
            y: 10
            spacing: 8

            TitleBar {
                id: titleBar
                width: 400
                title: "岚湾-星桨版"
            }
            Row {
                spacing: 6
                Button { id: plainButton; text: "普通"; width: 60; backgroundColor: "#dde9f8" }
                Button {
                    id: checkedButton
                    text: "选中"
                    width: 60
                    checkable: true
                    checked: true
                    backgroundColor: "#dde9f8"
                    checkedColor: "#294683"
                    checkedTextColor: "white"
                }
                Button {
                    id: hoveredButton
                    text: "悬停"
                    width: 60
                    backgroundColor: "#dde9f8"
                    hoveredColor: "#aec1da"
                    borderWidth: 1
                    borderHoverColor: "#294683"
                }
                Button { text: "禁用"; width: 60; enabled: false; disenabledColor: "#eeeeee"; disenabledTextColor: "#999999" }
                Button { text: "消息"; width: 60; hasRedDot: true; backgroundRadius: 4; backgroundColor: "#f0f0f5" }
                ImageButton { imageRes: Light.iconClose; backgroundColor: "#294683" }
                ImageButton { width: 80; imageRes: Light.iconEntrust; hasText: true; text: "交易"; spacing: 4 }
                IconButton { iconRes: Light.iconMinimize; backgroundColor: "#294683" }
            }
            Row {
                spacing: 6
                MenuButton { width: 80; text: "沪深A股"; checked: true; checkedColor: "#dde9f8" }
                PanelButton { height: 30; menuItems: [{ text: "日线" }, { text: "周线" }]; hasRedDot: true }
                PanelButton { height: 30; text: "明细"; checked: true }
                Item { width: 40; height: 30; PanelIconButton { alignRight: true } }
                BusyIndicator { width: 30; height: 30; running: true }
                Item {
                    width: 90
                    height: 30
                    Rectangle { x: 70; width: 20; height: 30; color: "#eeeeee"
                        Indicator { indicateText: "新"; indicatePosition: "left" } }
                }
            }
            Row {
                spacing: 6
                Label { value: 0.0523; unit: "%"; hasSign: true; isAutoFormat: true; hasSuffix: true; width: 80 }
                Label { value: -123456789; unit: "万/亿"; isAutoFormat: true; width: 80 }
                Label { value: NaN; width: 40 }
                HighlightLabel { id: highlight; value: 10.5; color: "white"; isAutoHighlight: false; width: 70 }
                StockLabel { zhangdie: 1; text: "10.50"; width: 60 }
                StockLabel { zhangdie: -1; text: "9.50"; width: 60 }
                StockLabel { zhangdie: 0; text: "10.00"; width: 60 }
            }
            Row {
                spacing: 6
                RectangleWithBorder {
                    id: box
                    width: 40
                    height: 26
                    leftBorder: 1
                    bottomBorder: 3
                    border.color: "#ff0000"
                }
                EditLabel { width: 120 }
                EditLabel { width: 120; text: "600000" }
                SeparatorLine { length: 26 }
                SeparatorLine { orientation: Qt.Horizontal; length: 40 }
            }
            TabBar { id: tabBar; width: 400; tabs: ["", "分笔", "财务", "资金"] }
            Row {
                spacing: 10
                Panel {
                    width: 200
                    height: 120
                    fixedHeight: 120
                    leftBorder: 1; rightBorder: 1; topBorder: 1; bottomBorder: 1
                    header: Text { text: "  分时成交" }
                    content: Text { text: "  内容" }
                }
                TabPanel {
                    width: 260
                    height: 120
                    leftBorder: 1; rightBorder: 1; topBorder: 1; bottomBorder: 1
                    Text { property string title: "新闻"; text: "  新闻列表" }
                    Text { property string title: "公告"; text: "  公告列表" }
                }
            }
        }
    }

    Dialog {
        id: dialog
        title: "提示"
        width: 300
        height: 150
        Text { anchors.fill: parent; horizontalAlignment: Text.AlignHCenter; text: "是否退出程序？" }
    }

    function test_1_controls() {
        compare(Screen.devicePixelRatio, requestedScaleFactor);
        tryVerify(function() { return window.visibility !== Window.Hidden }, 5000);
        mouseMove(hoveredButton, 10, 10);
        highlight.showHighlight();
        var shot = null;
        // The colour at (x, y) of item, read from the grab of the whole window: a grab of an item
        // that is not at the window's top left comes from the wrong place, and at ratio 2 the
        // grab holds the top left quarter of the window in device pixels.
        var pixel = function(item, x, y) {
            var at = item.mapToItem(null, x, y);
            var scale = Screen.devicePixelRatio;
            verify(at.x * scale < shot.width && at.y * scale < shot.height, "inside the grab");
            return shot.pixel(Math.floor(at.x * scale + scale / 2 - 0.5),
                              Math.floor(at.y * scale + scale / 2 - 0.5));
        };
        // Grabbed again until the hover shows, however long the machine takes to show the window
        // and get there.
        tryVerify(function() {
            if (!screenGrab.isExposed(window.contentItem))
                return false;
            shot = grabImage(window.contentItem);
            return shot.width > 0 && Qt.colorEqual(pixel(hoveredButton, 4, 4), "#aec1da");
        }, 60000, "hovered");
        verify(screenGrab.saveScreen("controls" + suffix, 0, 0, 640, 520) !== "",
               "screenshot in " + screenGrab.folder);
        verify(Qt.colorEqual(pixel(plainButton, 2, 2), "#dde9f8"), "normal background");
        verify(Qt.colorEqual(pixel(checkedButton, 2, 2), "#294683"), "checked background");
        verify(Qt.colorEqual(pixel(hoveredButton, 30, 0), "#294683"), "hover border");
        verify(Qt.colorEqual(pixel(hoveredButton, 4, 4), "#aec1da"), "hover background");

        verify(Qt.colorEqual(pixel(box, 0, 10), "#ff0000"), "left border");
        verify(Qt.colorEqual(pixel(box, 1, 10), "white"), "left border is 1 px wide");
        verify(Qt.colorEqual(pixel(box, 20, 25), "#ff0000"), "bottom border");
        verify(Qt.colorEqual(pixel(box, 20, 23), "#ff0000"), "bottom border is 3 px high");
        verify(Qt.colorEqual(pixel(box, 20, 22), "white"));
        verify(Qt.colorEqual(pixel(box, 39, 10), "white"), "no right border");
        verify(Qt.colorEqual(pixel(box, 20, 0), "white"), "no top border");

        verify(Qt.colorEqual(pixel(titleBar, 100, 5), Light.toolbarColor), "title bar colour");
        compare(tabBar.currentIndex, 1);
    }

    function test_2_dialog() {
        dialog.x = 100;
        dialog.y = 100;
        dialog.show();
        dialog.requestActivate();
        tryCompare(dialog, "active", true, 5000);
        var image = WindowGrab.exposedGrab(testCase, screenGrab, dialog.contentItem,
                                           "the dialog grabbed");
        verify(screenGrab.saveScreen("dialog" + suffix, 100, 100, 300, 150) !== "");
        var scale = image.width / dialog.width;
        verify(Qt.colorEqual(image.pixel(0, 100 * scale), Light.toolbarColor), "left frame");
        verify(Qt.colorEqual(image.pixel(150 * scale, 10 * scale), Light.toolbarColor), "title bar");
        // Keys go to the window that has the focus; the display hands it over after the request.
        dialog.requestActivate();
        tryVerify(function() { return screenGrab.takesKeys(dialog.contentItem) }, 60000,
                  "the dialog takes the keys");
        keyClick(Qt.Key_Escape);
        compare(dialog.visible, false);
    }
}
