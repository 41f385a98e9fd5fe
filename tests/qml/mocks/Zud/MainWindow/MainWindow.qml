import QtQuick 2.0
import QtQuick.Window 2.2

// Stands in for the native main window in QML unit tests: a plain window, hidden when created,
// with the web-view state the pages set and a record of its maximised showings.
Window {
    property bool isSelectedWebViewState: false
    property int maximizedShowings: 0

    signal webViewKeyEventTrigger(int key)

    // No window manager maximises the stand-in: showing it maximised keeps its size.
    function maximizedSize() { return Qt.size(-1, -1) }

    visible: false
    width: 800
    height: 600

    onVisibilityChanged: {
        if (visibility === Window.Maximized)
            ++maximizedShowings;
    }
}
