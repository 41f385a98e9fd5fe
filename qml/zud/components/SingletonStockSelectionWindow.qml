pragma Singleton
import QtQuick 2.0
import "../core"
import "../core/common"

// Owns the one stock-picking window of the program, made at the first opening of a tool: its web
// view starts the web engine's helper processes, which a user who never picks stocks should not
// pay for.
QtObject {
    id: owner

    // True once the singleton exists; the window is made at the first openWindow.
    property bool inited: false
    property var stockSelectionWindow: null
    // The key of webUrlMap opened last.
    property string currentSelectStockName: ""
    readonly property bool showing: !!stockSelectionWindow && stockSelectionWindow.visible

    property Component _component: null
    // The entry to open once the window exists, or null.
    property var _pending: null

    function _whenReady(callback) {
        if (!_component)
            _component = Qt.createComponent("StockSelectionWindow.qml", Component.Asynchronous);
        if (_component.status === Component.Ready) {
            callback();
        } else if (_component.status === Component.Loading) {
            var once = function() {
                if (_component.status === Component.Loading)
                    return;
                _component.statusChanged.disconnect(once);
                if (_component.status === Component.Ready)
                    callback();
                else
                    console.warn("SingletonStockSelectionWindow:", _component.errorString());
            };
            _component.statusChanged.connect(once);
        } else {
            console.warn("SingletonStockSelectionWindow:", _component.errorString());
        }
    }

    function _create() {
        if (stockSelectionWindow)
            return;
        stockSelectionWindow = _component.createObject(ApplicationContext.mainWindow);
        if (_pending) {
            var entry = _pending;
            _pending = null;
            stockSelectionWindow.open(entry);
        }
    }

    // Opens the stock-picking tool of the key of webUrlMap, restoring a minimised window.
    function openWindow(name) {
        var entry = ApplicationConfigure.webUrlMap[name];
        if (!entry)
            return;
        currentSelectStockName = name;
        if (!stockSelectionWindow) {
            _pending = entry;
            _whenReady(_create);
            return;
        }
        if (stockSelectionWindow.visibility === 3 /* Window.Minimized */)
            stockSelectionWindow.visibility = 2 /* Window.Windowed */;
        stockSelectionWindow.open(entry);
    }

    Component.onCompleted: inited = true
}
