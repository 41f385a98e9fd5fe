import QtQuick 2.7
import QtQuick.Controls 1.4 as Controls
import "../../core"
import "../../controls"
import "../../util"

// The first-level navigation buttons of the tool bar; the page navigator checks the button of
// the page it shows through updateCheckedState.
ContextComponent {
    id: navigatorMenu

    property int itemWidth: theme.toolbarMenuButtonWidth
    property int itemHeight: theme.toolbarMenuButtonHeight
    property int itemSpacing: 2
    // text, url, tag; the order-entry entry starts order entry instead of navigating.
    readonly property var entries: [
        { text: "自选", url: "/zixuanguliebiao?type=1", tag: UBAUtil.ziXuanTag },
        { text: "沪深", url: "/hushenliebiao?market=60", tag: UBAUtil.huSHenTag },
        { text: "选股", url: "/xuangu?type=1", tag: UBAUtil.xuanGuTag },
        { text: "资讯", url: "/zixun?type=1", tag: UBAUtil.ziXunTag },
        { text: "交易", url: "/jiaoyi", tag: UBAUtil.jiaoYiTag }
    ]

    implicitWidth: itemWidth * entries.length + itemSpacing * (entries.length - 1)
    implicitHeight: theme.toolbarHeight
    width: implicitWidth
    height: implicitHeight
    focusAvailable: false

    // Checks the button of the first entry whose route path occurs in path, unchecks the
    // entries before it and leaves the rest alone.
    function updateCheckedState(path) {
        for (var i = 0; i < entries.length; ++i) {
            var button = repeater.itemAt(i);
            if (!button)
                continue;
            if (String(path).indexOf(_routePath(entries[i].url)) >= 0) {
                if (button.checkable)
                    button.checked = true;
                return;
            }
            button.checked = false;
        }
    }

    function _routePath(url) {
        return url.split("?")[0];
    }

    function _isTrade(entry) {
        return _routePath(entry.url) === appConfig.routePathTrade;
    }

    function activate(index) {
        var entry = entries[index];
        if (_isTrade(entry)) {
            tradeControl.doTrade(false);
            return;
        }
        UBAUtil.sendUserBehavior(entry.tag);
        if (context.pageNavigator)
            context.pageNavigator.push(entry.url);
    }

    Controls.ExclusiveGroup { id: group }

    TradeControl { id: tradeControl }

    Row {
        id: buttonRow
        anchors.verticalCenter: parent.verticalCenter
        spacing: navigatorMenu.itemSpacing

        Repeater {
            id: repeater
            model: navigatorMenu.entries.length
            Button {
                objectName: "navigatorButton" + index
                readonly property var entry: navigatorMenu.entries[index]
                width: navigatorMenu.itemWidth
                height: navigatorMenu.itemHeight
                text: entry.text
                checkable: !navigatorMenu._isTrade(entry)
                checked: index === 0
                isAlwaysChecked: true
                exclusiveGroup: checkable ? group : null
                activeFocusOnTab: false
                backgroundColor: "transparent"
                hoveredColor: theme.toolbarButtonHoverColor
                checkedColor: theme.toolbarButtonCheckedColor
                hoveredRadius: 11
                checkedRadius: 11
                textColor: theme.toolbarButtonTextColor
                hoveredTextColor: theme.toolbarButtonTextColor
                checkedTextColor: theme.toolbarButtonCheckedTextColor
                onClickTriggered: navigatorMenu.activate(index)
            }
        }
    }
}
