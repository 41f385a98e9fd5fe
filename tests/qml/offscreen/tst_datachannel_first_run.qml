import QtQuick 2.7
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core/data"

// A fresh engine: the first request of a run and the first open of the channel.
TestCase {
    name: "DataChannelFirstRun"

    SignalSpy { id: openSpy; target: DataChannel; signalName: "open" }
    SignalSpy { id: reconnectSpy; target: DataChannel; signalName: "reconnect" }

    function test_first_request_is_number_0_and_waits_for_the_first_open() {
        compare(DataChannel.state, Channel.Ready);
        var record = DataChannel.query("/stkdata", { obj: "SH600000" });
        compare(record.qid, 0);
        compare(record.requested, false);
        compare(Channel.sent.length, 0);

        Channel.simulateOpen();
        compare(openSpy.count, 1);
        compare(reconnectSpy.count, 0, "the first open after the start is no reconnect");
        compare(Channel.sent.length, 1);
        compare(Channel.sent[0].url, "/stkdata");
        compare(Channel.sent[0].params, { obj: "SH600000", yoxtoken: "", qid: 0 });
        compare(record.requested, true);
    }
}
