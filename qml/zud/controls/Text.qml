import QtQuick 2.0 as Q
import "../core"

// Text in the theme's font, vertically centred. High-density screens get the toolkit's own
// renderer, which scales cleanly; at ratio 1 the native one keeps small text crisp.
Q.Text {
    textFormat: Q.Text.PlainText
    property var theme: ThemeManager.currentTheme

    verticalAlignment: Q.Text.AlignVCenter
    antialiasing: true
    renderType: ThemeManager.isRetina ? Q.Text.QtRendering : Q.Text.NativeRendering
    font.family: theme.fontFamily
    font.pixelSize: theme.fontSize
    font.weight: theme.fontWeight
    color: theme.textColor
}
