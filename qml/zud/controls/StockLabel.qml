import QtQuick 2.0
import "./"

// Centred text coloured by the sign of zhangdie.
Text {
    textFormat: Text.PlainText
    property double zhangdie: 0

    width: theme.stockTableNomalColumnWidth
    height: theme.stockTableHeadHeight
    horizontalAlignment: Qt.AlignHCenter
    verticalAlignment: Qt.AlignVCenter
    color: isNaN(zhangdie) ? theme.stockListFontDefaultColor
                           : zhangdie > 0 ? theme.redColor
                                          : zhangdie < 0 ? theme.greenColor : theme.normalColor
}
