import QtQuick 2.0
import "qrc:/zud/newChart"

// A concrete canvas whose key hooks forward to replaceable functions, as a screen redefines them.
BaseCanvas {
    property var beforeLeft: null
    property var afterEscape: null

    function beforeLeftPressed(event) {
        return beforeLeft ? beforeLeft(event) : undefined
    }

    function afterEscapePressed(event) {
        if (afterEscape)
            afterEscape(event)
    }
}
