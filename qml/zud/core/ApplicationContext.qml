pragma Singleton
import QtQuick 2.0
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
                item.inPortfolio = PortfolioUtil.inPortfolios(item.obj);
                return item.inPortfolio ? "删除自选股" : "添加自选股";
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

    // Passes the data channel's connection events on to every live context component: one set
    // of connections for all of them, and nothing to undo when one goes, so that creating and
    // destroying components stays cheap.
    property QtObject _channelRelay: QtObject {
        // The context components in the order they were created; destroyed ones are dropped
        // when the list is walked or has doubled since it was last cleaned.
        property var components: []
        property int cleanAt: 1024

        function isLive(component) {
            return typeof component.disconnect === "function";
        }

        function add(component) {
            components.push(component);
            if (components.length >= cleanAt) {
                components = components.filter(isLive);
                cleanAt = Math.max(1024, 2 * components.length);
            }
        }

        function relay(signalName) {
            var live = components.filter(isLive);
            components = live;
            for (var i = 0; i < live.length; ++i) {
                if (isLive(live[i]))
                    live[i][signalName]();
            }
        }

        property Connections channelEvents: Connections {
            target: DataChannel
            function onClose() { applicationContext._channelRelay.relay("disconnect") }
            function onError() { applicationContext._channelRelay.relay("disconnect") }
            function onReconnect() { applicationContext._channelRelay.relay("reconnect") }
            function onOpen() { applicationContext._channelRelay.relay("open") }
        }
    }
}
