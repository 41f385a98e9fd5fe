import QtQml 2.2
import Zud.Data 1.0
import ZudTest 1.0

// Starts the channel as the login does and quits once it is open; records at destruction,
// that is while the engine goes away, what the teardown has done by then.
QtObject {
    property Connections channelEvents: Connections {
        target: Channel
        function onOpen() { Qt.quit() }
    }

    Component.onCompleted: Channel.startDataChannel()
    Component.onDestruction: TeardownProbe.record(Channel)
}
