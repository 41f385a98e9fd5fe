import QtQuick 2.7
import "../../core"
import "../../controls"
import "../../util"

// The back button of the tool bar with its history drop-down.
ContextComponent {
    id: backItem

    // The drop-down lists at most this many entries before the current one.
    readonly property int historyMenuSize: 19
    readonly property alias menu: historyMenu
    readonly property bool canGoBack: !!context.pageNavigator
                                      && context.pageNavigator.historyList.count > 1

    signal popMenu()

    width: theme.toolbarBackItemButtonWidth
    height: theme.toolbarBackItemButtonHeight
    focusAvailable: false

    function back() {
        if (context.pageNavigator)
            context.pageNavigator.pop();
    }

    // The label of a history entry: a detail page's title as its code and name, or the entry's
    // URL while the name is not cached.
    function entryLabel(entry) {
        var match = /^\$\{stock\[(.*)\]\.name\}$/.exec(String(entry.title));
        if (!match)
            return String(entry.title);
        var name = StockUtil.getStockName(match[1]);
        return name === undefined ? String(entry.url) : match[1] + " " + name;
    }

    // The entries before the current one, newest first, at most historyMenuSize.
    function historyEntries() {
        var result = [];
        var navigator = context.pageNavigator;
        if (!navigator)
            return result;
        var history = navigator.historyList;
        var last = Math.max(0, history.count - 1 - historyMenuSize);
        for (var i = history.count - 2; i >= last; --i) {
            var entry = history.get(i);
            result.push({ text: entryLabel(entry), url: String(entry.url) });
        }
        return result;
    }

    // Fills the drop-down with the earlier entries; a choice pushes its URL as a new entry.
    function fillMenu() {
        historyMenu.clear();
        var entries = historyEntries();
        for (var i = 0; i < entries.length; ++i) {
            // A menu reads "&" as the mark of a shortcut letter; the URLs' "&" must show.
            var item = historyMenu.addItem(entries[i].text.replace(/&/g, "&&"));
            item.triggered.connect(_pushOf(entries[i].url));
        }
    }

    onPopMenu: {
        if (!canGoBack)
            return;
        fillMenu();
        historyMenu.__minimumWidth = 200;
        historyMenu.__visualItem = backItem;
        historyMenu.__popup(Qt.rect(0, backItem.height, 0, 0), -1);
    }

    function _pushOf(url) {
        return function() {
            if (backItem.context.pageNavigator)
                backItem.context.pageNavigator.push(url);
        };
    }

    PopMenu { id: historyMenu }

    Image {
        id: background
        anchors.centerIn: parent
        width: backItem.theme.toolbarBackItemButtonWidth
        height: backItem.theme.toolbarBackItemButtonHeight
        source: backItem.theme.backItemBackground

        IconButton {
            objectName: "backArrow"
            x: 0
            width: background.width * 3 / 5
            height: background.height
            iconSize: Qt.size(width, height)
            iconRes: backItem.canGoBack ? backItem.theme.iconBackArrow
                                        : backItem.theme.iconBackArrowNull
            onClickTriggered: backItem.back()
        }
        IconButton {
            objectName: "historyDropdown"
            x: background.width * 3 / 5
            width: background.width * 2 / 5
            height: background.height
            iconSize: Qt.size(width, height)
            iconRes: backItem.theme.iconBackItemDropdown
            onClickTriggered: backItem.popMenu()
        }
    }
}
