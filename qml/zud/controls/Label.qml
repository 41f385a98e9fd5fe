import QtQuick 2.0
import "./"
import "../js/LabelText.js" as LabelText

// A number shown with a unit ladder, a sign, an optional rise/fall arrow and a rise/fall colour.
// The text is built again on every change of value.
Text {
    id: label

    property real value: NaN
    property int precision: 2
    property string unit: ""
    property bool isAutoPrec: false
    property bool hasSign: false
    property bool isAbs: false
    property bool isAutoFormat: false
    property real baseValue: 0
    property color normalColor: theme.normalColor
    property color upColor: theme.redColor
    property color downColor: theme.greenColor
    property bool hasSuffix: false
    property string defaultText: "--"

    // 1 rise, -1 fall, 0 neither (always 0 without isAutoFormat); the colour follows it.
    property int _trend: 0

    width: 60
    height: 20
    elide: Qt.ElideRight
    // Numbers never hold markup: no rich-text check on every change.
    textFormat: Text.PlainText
    color: _trend > 0 ? upColor : _trend < 0 ? downColor : normalColor

    function _update() {
        var v = value;
        var trend = isAutoFormat && !isNaN(v) ? LabelText.trendOf(v, baseValue) : 0;
        _trend = trend;
        text = LabelText.format(v, precision, unit, isAutoPrec, hasSign, isAbs, trend, hasSuffix,
                                defaultText);
    }

    onValueChanged: _update()
    onPrecisionChanged: _update()
    onUnitChanged: _update()
    onIsAutoPrecChanged: _update()
    onHasSignChanged: _update()
    onIsAbsChanged: _update()
    onIsAutoFormatChanged: _update()
    onBaseValueChanged: _update()
    onHasSuffixChanged: _update()
    onDefaultTextChanged: _update()
    Component.onCompleted: _update()
}
