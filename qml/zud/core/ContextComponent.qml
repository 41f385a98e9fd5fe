import QtQuick 2.0
import Zud.ContextLink 1.0
import "./"
import "../js/Util.js" as Util

// A component that knows the application context and hears of the data channel's connection:
// screens re-issue their requests on reconnect. Offers the ready-made portfolio and F10 menu
// items.
BaseComponent {
    id: contextComponent

    // The application context.
    readonly property alias context: _link.context

    // The data channel closed or failed; a close after an error gives a second one.
    signal disconnect()
    // The data channel opened again after having been disconnected.
    signal reconnect()
    // The data channel opened, also after a reconnect.
    signal open()

    // The portfolio toggle: the text says "删除自选股" for a code in the portfolio, else
    // "添加自选股", and choosing it does what it said. Use through createMenuItem with the code
    // as obj; the ready-made item itself is shared and cannot be changed.
    readonly property alias portfolioContextMenuItem: _link.portfolioContextMenuItem
    // The F10 data view of obj, shown for stocks and funds only.
    readonly property alias f10ContextMenuItem: _link.f10ContextMenuItem

    // A new description: the keys of menuItem overlaid by those of props.
    function createMenuItem(menuItem, props) {
        return Util.assign({}, menuItem, props);
    }

    // Enrols the component for the connection events and hands out the context and the items,
    // all without running script while the component is created.
    ContextLink {
        id: _link
    }
}
