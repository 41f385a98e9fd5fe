pragma Singleton
import QtQuick 2.0
import Zud.ContextLink 1.0
import "./"
import "data"
import "common"
import "../util"

// Where the shared objects of the screens meet.
QtObject {
    id: applicationContext

    // The page navigator and the main window; the main window sets both when it is created.
    property var pageNavigator: null
    property var themeManager: ThemeManager
    property var dataChannel: DataChannel
    property var setting: GlobalSetting
    property var mainWindow: null
    // The one news window of all news links, created on first use and kept for the run.
    property var commonNewsWindow: null

    // The ready-made items of the context components' menus, made once and frozen: a screen
    // takes a copy with its code through createMenuItem.
    readonly property var _readyMadeMenuItems: ({
        portfolio: Object.freeze({
            obj: "",
            // Notes what choosing the item will do, so that it does what the text said.
            text: function(item) {
                var inPortfolio = PortfolioUtil.inPortfolios(item.obj);
                item.inPortfolio = inPortfolio;
                return inPortfolio ? "删除自选股" : "添加自选股";
            },
            triggered: function(item) {
                var inPortfolio = typeof item.inPortfolio === "boolean"
                        ? item.inPortfolio : PortfolioUtil.inPortfolios(item.obj);
                if (inPortfolio)
                    PortfolioUtil.remove(item.obj);
                else
                    PortfolioUtil.add({ obj: item.obj });
            }
        }),
        f10: Object.freeze({
            obj: "",
            text: "F10基本资料",
            triggered: function(item) {
                if (applicationContext.pageNavigator)
                    applicationContext.pageNavigator.push(ApplicationConfigure.routePathStockDetail,
                                                          { chart: "f10", obj: item.obj });
            },
            // Hidden while the type of the code is not known.
            visible: function(item) {
                var type = StockUtil.getStockType(item.obj);
                return type === 1 || type === 2 || type === 10 || type === 11;
            }
        })
    })

    // Passes the data channel's connection events on to every live context component, in the
    // order they were created: one set of connections for all of them.
    property Connections _channelEvents: Connections {
        target: DataChannel
        function onClose() { ContextRelay.relay("disconnect") }
        function onError() { ContextRelay.relay("disconnect") }
        function onReconnect() { ContextRelay.relay("reconnect") }
        function onOpen() { ContextRelay.relay("open") }
    }
}
