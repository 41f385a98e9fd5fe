import QtQuick 2.7
import "qrc:/zud/core/data"

// What the detail page does after a reconnect, for the suites' stand-in pages: when `item` was
// showing at the break, it is hidden and shown again, so that its screens renew the requests the
// break failed (a busy machine can miss a heartbeat).
QtObject {
    id: again

    property Item item: null
    property bool _shownThroughLoss: false

    property Connections _itemShown: Connections {
        target: again.item
        function onVisibleChanged() {
            if (!again.item.visible)
                again._shownThroughLoss = false;
        }
    }

    property Connections _channel: Connections {
        target: DataChannel
        function onClose() { again._shownThroughLoss = !!again.item && again.item.visible }
        function onError() { again._shownThroughLoss = !!again.item && again.item.visible }
        function onReconnect() {
            if (!again._shownThroughLoss)
                return;
            again.item.visible = false;
            again.item.visible = true;
        }
    }
}
