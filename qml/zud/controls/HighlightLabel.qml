import QtQuick 2.0
import "./"
import "../core"

// A Label on a rectangle whose colour flashes when the value changes.
Rectangle {
    id: highlightLabel

    property var theme: ThemeManager.currentTheme
    property bool isAutoHighlight: true
    property int duration: 1000
    property color highlightColor: "blue"
    property alias labelAnchors: label.anchors
    property alias unit: label.unit
    property alias precision: label.precision
    property alias value: label.value
    property alias hasSign: label.hasSign
    property alias isAbs: label.isAbs
    property alias isAutoFormat: label.isAutoFormat
    property alias baseValue: label.baseValue
    property alias normalColor: label.normalColor
    property alias upColor: label.upColor
    property alias downColor: label.downColor
    property alias hasSuffix: label.hasSuffix
    property alias defaultText: label.defaultText
    property alias fontSizeMode: label.fontSizeMode
    property alias elide: label.elide
    property alias horizontalAlignment: label.horizontalAlignment
    property alias verticalAlignment: label.verticalAlignment

    width: 60
    height: 20
    border.width: 1
    border.color: "red"

    function showHighlight() {
        // A flash still running ends at the own colour before the next one starts from there.
        if (flash.running)
            flash.complete();
        flash.from = highlightColor;
        flash.to = color;
        flash.start();
    }

    ColorAnimation on color {
        id: flash
        running: false
        duration: highlightLabel.duration
    }

    Label {
        id: label
        anchors.fill: parent
        onValueChanged: {
            if (highlightLabel.isAutoHighlight)
                highlightLabel.showHighlight();
        }
    }
}
