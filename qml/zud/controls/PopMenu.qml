import QtQuick 2.0
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import "../core"

// The themed pop-up menu of context menus, drop-down lists and button menus. Items are added by
// the caller.
Menu {
    id: popMenu

    // Colours the 24 px strip on the left of every item, the place of the check marks.
    property bool checkableStyle: false
    // Extra left indent of the item texts.
    property int textLeftMarigin: 0
    property var theme: ThemeManager.currentTheme

    style: MenuStyle {
        readonly property int stripWidth: 24

        __leftLabelMargin: stripWidth
        __rightLabelMargin: 12
        __minRightLabelSpacing: 20
        font.family: popMenu.theme.fontFamily
        font.pixelSize: popMenu.theme.fontSize

        frame: Rectangle {
            color: popMenu.theme.backgroundColor
            border.width: 1
            border.color: popMenu.theme.popMenuBorderColor
        }

        separator: Item {
            implicitHeight: 3
            Rectangle {
                width: parent.width
                height: 1
                anchors.verticalCenter: parent.verticalCenter
                color: popMenu.theme.popMenuSeparatorColor
            }
        }

        scrollIndicator: Rectangle {
            implicitHeight: 10
            width: parent ? parent.width : 0
            color: popMenu.theme.popMenuScollIndicatorColor
            Image {
                anchors.centerIn: parent
                width: 6
                height: 6
                source: styleData.scrollerDirection === Qt.UpArrow ? popMenu.theme.upImage
                                                                    : popMenu.theme.downImage
            }
        }

        itemDelegate.background: Rectangle {
            color: styleData.selected ? popMenu.theme.popMenuItemSelectedColor
                                      : popMenu.theme.backgroundColor
            Rectangle {
                width: 24
                height: parent.height
                color: styleData.selected ? popMenu.theme.popMenuItemSelectedColor
                                          : popMenu.checkableStyle
                                            ? popMenu.theme.popMenuCheckableStyleColor
                                            : "transparent"
            }
        }

        itemDelegate.label: Item {
            implicitWidth: label.implicitWidth + label.x
            implicitHeight: 24
            baselineOffset: label.y + label.baselineOffset
            Text {
                id: label
                textFormat: Text.PlainText
                x: 8 + popMenu.textLeftMarigin
                anchors.verticalCenter: parent.verticalCenter
                text: formatMnemonic(styleData.text, styleData.underlineMnemonic)
                color: styleData.enabled ? popMenu.theme.textColor : popMenu.theme.hintTextColor
                font.family: popMenu.theme.fontFamily
                font.pixelSize: popMenu.theme.fontSize
            }
        }

        // The check mark sits in the middle of the strip.
        itemDelegate.checkmarkIndicator: Item {
            implicitWidth: 16
            implicitHeight: 12
            Image {
                x: 2
                width: 12
                height: 12
                visible: styleData.checked
                source: popMenu.theme.selectedImage
            }
        }

        itemDelegate.submenuIndicator: Image {
            width: 12
            height: 12
            source: popMenu.theme.rightImage
        }
    }
}
