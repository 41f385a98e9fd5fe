import QtQuick 2.0
import "./"
import "data"
import "../util"
import "../js/Util.js" as Util

// A component that knows the application context and hears of the data channel's connection:
// screens re-issue their requests on reconnect. Offers the ready-made portfolio and F10 menu
// items.
BaseComponent {
    id: contextComponent

    property var context: ApplicationContext

    // The data channel closed or failed; a close after an error gives a second one.
    signal disconnect()
    // The data channel opened again after having been disconnected.
    signal reconnect()
    // The data channel opened, also after a reconnect.
    signal open()

    // Use through createMenuItem with the code as obj. The text notes whether the code was in the
    // portfolio when the menu was built, so that the item does what it said.
    property var portfolioContextMenuItem: ({
        obj: "",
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
    })

    // Shown for stocks and funds only; hidden while the type of the code is not known.
    property var f10ContextMenuItem: ({
        obj: "",
        text: "F10基本资料",
        triggered: function(item) {
            var navigator = contextComponent.context.pageNavigator;
            if (!navigator)
                return;
            navigator.push(contextComponent.appConfig.routePathStockDetail,
                           { chart: "f10", obj: item.obj });
        },
        visible: function(item) {
            var type = StockUtil.getStockType(item.obj);
            return type === 1 || type === 2 || type === 10 || type === 11;
        }
    })

    // A new description: the keys of menuItem overlaid by those of props.
    function createMenuItem(menuItem, props) {
        return Util.assign({}, menuItem, props);
    }

    Component.onCompleted: {
        DataChannel.close.connect(contextComponent.disconnect);
        DataChannel.error.connect(contextComponent.disconnect);
        DataChannel.reconnect.connect(contextComponent.reconnect);
        DataChannel.open.connect(contextComponent.open);
    }

    Component.onDestruction: {
        DataChannel.close.disconnect(contextComponent.disconnect);
        DataChannel.error.disconnect(contextComponent.disconnect);
        DataChannel.reconnect.disconnect(contextComponent.reconnect);
        DataChannel.open.disconnect(contextComponent.open);
    }
}
