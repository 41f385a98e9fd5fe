import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core/data"
import "../data"
import "../data/EndToEnd.js" as EndToEnd

// The live list of the market's A shares sorted by 涨幅, scrolled, with flashing cells, on a real
// screen: saved as live-market-list.png in the test's build folder.
TestCase {
    id: testCase
    name: "LiveMarketScreenshot"
    when: windowShown

    Window {
        id: window
        width: 640
        height: 400
        visible: true
        LiveMarketList { id: page; anchors.fill: parent }
    }

    function test_screenshot() {
        gateway.revive();
        var logins = [];
        UserService.login(gateway.userName, gateway.password, false, function (r) { logins.push(r); });
        tryVerify(function () { return logins.length === 1; }, 20000, "login answered");
        DataChannel.openChannel();
        tryCompare(DataChannel, "state", Channel.Connected, 20000);
        page.subscribeOrder(true);
        var grid = page.grid;
        tryVerify(function () {
            return grid._showRowData.length > 5 && grid._showRowData[0].ZhangFu !== undefined;
        }, 20000);
        grid.positionRow(3);
        tryVerify(function () {
            return grid._showRowData[0].Obj === page.order[3] && grid._showRowData[0].ZhangFu !== undefined;
        }, 20000);
        EndToEnd.stepUntilFlash(testCase, gateway, DataChannel, grid, "cells flash");
        EndToEnd.freshFrame(testCase, grid.Window.window);
        var image = grabImage(grid);
        verify(image.width === grid.width && image.height === grid.height);
        var saved = false;
        grid.grabToImage(function (result) { saved = result.saveToFile("live-market-list.png"); });
        tryVerify(function () { return saved; }, 20000, "screenshot saved");
        page.stop();
        DataChannel.closeChannel();
    }
}
