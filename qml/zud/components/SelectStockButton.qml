import QtQuick 2.0
import Qt.labs.settings 1.0
import "../core"
import "../core/data"
import "../controls"

// A stock-pick button of the chart header: follows one stock-picking list and shows a red dot
// while today's result differs from the one the user last saw, across restarts.
PanelButton {
    id: root

    property string name: ""
    property var params: ({})
    property var adapt: function(data) { return data }
    // The stock selection window of the shell.
    property var selectionWindow: SingletonStockSelectionWindow
    readonly property bool selectStockShowing: !!selectionWindow && selectionWindow.showing === true
                                               && selectionWindow.currentSelectStockName === name
    readonly property string settingsGroup: "selectstock_" + JSON.stringify(params)
    // The red and the green nine-turn buttons ask with equal params: each list keeps its own
    // last result inside the group, or after a restart each would compare with the other's.
    readonly property string storeGroup: name !== "" ? settingsGroup + "/" + name : settingsGroup
    property bool hasChanged: store ? store.hasChanged : false
    property QtObject store: null
    readonly property alias dataProvider: provider

    hasRedDot: hasChanged

    function _openStore() {
        if (store)
            store.destroy();
        store = storeComponent.createObject(root, { category: storeGroup });
    }

    function onAnswer(data) {
        if (data === undefined || data === null || (Array.isArray(data) && data.length === 0))
            return;
        var codes = adapt(data);
        if (!Array.isArray(codes))
            codes = [];
        var text = codes.join("|");
        if (codes.length === 0 || selectStockShowing)
            store.hasChanged = false;
        else if (!store.hasChanged)
            store.hasChanged = text !== store.stocks;
        store.stocks = text;
    }

    onStoreGroupChanged: _openStore()
    onClickTriggered: {
        if (store)
            store.hasChanged = false;
    }
    Component.onCompleted: {
        if (!store)
            _openStore();
    }

    Component {
        id: storeComponent
        Settings {
            property string stocks: ""
            property bool hasChanged: false
        }
    }

    DataProvider {
        id: provider
        serviceUrl: "/selectstock"
        sub: 1
        params: root.params
        onSuccess: root.onAnswer(data)
    }
}
