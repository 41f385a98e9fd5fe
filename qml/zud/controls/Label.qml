import QtQuick 2.0
import Zud.LabelFormat 1.0
import "./"

// A number shown with a unit ladder, a sign, an optional rise/fall arrow and a rise/fall colour.
// The text and colour are written natively on every change, without running script.
Text {
    id: label

    property alias value: _format.value
    property alias precision: _format.precision
    property alias unit: _format.unit
    property alias isAutoPrec: _format.isAutoPrec
    property alias hasSign: _format.hasSign
    property alias isAbs: _format.isAbs
    property alias isAutoFormat: _format.isAutoFormat
    property alias baseValue: _format.baseValue
    property alias normalColor: _format.normalColor
    property alias upColor: _format.upColor
    property alias downColor: _format.downColor
    property alias hasSuffix: _format.hasSuffix
    property alias defaultText: _format.defaultText

    width: 60
    height: 20
    elide: Qt.ElideRight
    // Numbers never hold markup: no rich-text check on every change.
    textFormat: Text.PlainText
    // Digits, signs, unit characters and arrows look the same unshaped, and shaping was most of
    // the cost of a change.
    font.preferShaping: false

    LabelFormat {
        id: _format
        normalColor: label.theme.normalColor
        upColor: label.theme.redColor
        downColor: label.theme.greenColor
    }
}
