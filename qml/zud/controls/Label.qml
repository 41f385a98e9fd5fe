import QtQuick 2.0
import "./"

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

    width: 60
    height: 20
    elide: Qt.ElideRight

    // The shown text and its colour for value; a plain function, so tests and callers can ask
    // without a label.
    function formatValue(value) {
        if (isNaN(value) && defaultText !== "")
            return { text: defaultText, color: normalColor };
        var sign = hasSign && value >= 0 ? "+" : "";
        var color = normalColor;
        var suffix = "";
        if (isAutoFormat) {
            if (value - baseValue >= 0.000001) {
                color = upColor;
                suffix = hasSuffix ? "↑" : "";
            } else if (baseValue - value >= 0.000001) {
                color = downColor;
                suffix = hasSuffix ? "↓" : "";
            }
        }
        var decimals = precision >= 0 ? precision : 2;
        var shownUnit = "";
        var scaled = value;
        var magnitude = Math.abs(value);
        if (unit.indexOf("B") >= 0 && magnitude >= 1000000000) {
            scaled = value / 1000000000;
            shownUnit = "B";
        } else if (unit.indexOf("亿") >= 0 && magnitude >= 100000000) {
            scaled = value / 100000000;
            shownUnit = "亿";
        } else if (unit.indexOf("M") >= 0 && magnitude >= 1000000) {
            scaled = value / 1000000;
            shownUnit = "M";
        } else if (unit.indexOf("万") >= 0 && magnitude >= 10000) {
            scaled = value / 10000;
            shownUnit = "万";
        } else if (unit.indexOf("K") >= 0 && magnitude >= 1000) {
            scaled = value / 1000;
            shownUnit = "K";
        } else if (unit === "%") {
            scaled = value * 100;
            shownUnit = "%";
        }
        if (isAbs)
            scaled = Math.abs(scaled);
        var number = isAutoPrec && shownUnit === "" ? String(scaled) : scaled.toFixed(decimals);
        return { text: sign + number + shownUnit + suffix, color: color };
    }

    function _update() {
        var shown = formatValue(value);
        text = shown.text;
        color = shown.color;
    }

    onValueChanged: _update()
    onPrecisionChanged: _update()
    onUnitChanged: _update()
    onIsAutoPrecChanged: _update()
    onHasSignChanged: _update()
    onIsAbsChanged: _update()
    onIsAutoFormatChanged: _update()
    onBaseValueChanged: _update()
    onNormalColorChanged: _update()
    onUpColorChanged: _update()
    onDownColorChanged: _update()
    onHasSuffixChanged: _update()
    onDefaultTextChanged: _update()
    Component.onCompleted: _update()
}
