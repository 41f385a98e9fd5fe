import QtQuick 2.7
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core/data"
import "../data/EndToEnd.js" as EndToEnd

// The real channel against the gateway's simulated market: live pushes with their counters,
// and the kick-off of the login.
TestCase {
    id: testCase
    name: "Market"

    function login() {
        var logins = [];
        UserService.login(gateway.userName, gateway.password, false, function(result) {
            logins.push(result);
        });
        tryVerify(function() { return logins.length === 1 }, 20000, "login answered");
        verify(!(logins[0] instanceof Error), "login failed: " + logins[0]);
        compare(UserService.isLevel2, true, "the demo account has the Level-2 right");
        DataChannel.openChannel();
        tryCompare(DataChannel, "state", Channel.Connected, 20000);
    }

    function init() {
        gateway.revive();
        login();
    }

    function cleanup() {
        DataChannel.closeChannel();
    }

    function test_a_subscription_gets_pushes_as_the_market_moves() {
        var answers = [];
        var record = DataChannel.subscribe("/stkdata", {
            obj: ["SH600000", "SH000001"], field: "ZuiXinJia,ZhangFu,ChengJiaoLiang", mode: 2
        }, function(result) { answers.push(result) }, true);
        tryVerify(function() { return answers.length === 1 }, 20000, "first answer");
        compare(answers[0].Err, 0);
        compare(answers[0].Counter, 1);
        compare(answers[0].Data.length, 2);
        compare(answers[0].Data[0].Obj, "SH600000");
        gateway.stepMarket(10);
        // A push every 5 s; two that arrive together may reach the screen as the newer one only.
        tryVerify(function() { return answers[answers.length - 1].Counter === 3 }, 20000,
                  "a push every 5 s");
        verify(answers.length === 2 || answers.length === 3);
        var taken = answers.length;
        gateway.pushMarketNow();
        tryVerify(function() { return answers.length === taken + 1 }, 20000, "pushed now");
        compare(answers[taken].Counter, 4);
        DataChannel.cancel(record.qid);
        tryVerify(function() { return gateway.subscriptionCount(String(record.qid)) === 0 }, 20000);
        gateway.stepMarket(30);
        EndToEnd.roundTrip(testCase, DataChannel);
        compare(answers.length, taken + 1, "nothing after the cancel");
    }

    function test_a_login_elsewhere_ends_this_one() {
        var kicked = [];
        UserService.subscribeKickoff(function() { kicked.push(true) });
        tryVerify(function() {
            return gateway.requestLines().some(function(line) {
                return line.split("?")[0] === "/sysmsg/iskickoff";
            });
        }, 20000);
        EndToEnd.roundTrip(testCase, DataChannel);
        gateway.kickOff();
        tryVerify(function() { return kicked.length === 1 }, 20000, "kick-off notice");
        compare(UserService.currentUserInfo, null);
    }
}
