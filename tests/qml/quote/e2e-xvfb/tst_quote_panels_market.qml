import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core"
import "qrc:/zud/core/data"
import "qrc:/zud/util"
import "../fixtures"
import "../../data/EndToEnd.js" as EndToEnd

// Every panel of the quote screens against the gateway's simulated market, on a real screen:
// as the Level-2 demo account and as the account without the right, following the market's
// stepped clock. Screenshots quote-*.png are left in the test's build folder.
TestCase {
    id: test
    name: "QuotePanelsMarket"
    when: windowShown

    // Monday 2026-03-02 00:00 exchange time, the gateway's trading day.
    readonly property real day: 1772380800

    QuotePanelWindow { id: panels; visible: false; dayStart: test.day }

    function login(name, password) {
        gateway.revive();
        var logins = [];
        UserService.login(name, password, false, function(r) { logins.push(r) });
        tryVerify(function() { return logins.length === 1 }, 20000, "login answered");
        verify(!(logins[0] instanceof Error), "login failed: " + logins[0]);
        DataChannel.openChannel();
        tryCompare(DataChannel, "state", Channel.Connected, 20000);
    }

    function cleanup() {
        panels.visible = false;
        DataChannel.closeChannel();
    }

    function save(item, name) {
        waitForRendering(item);
        var saved = false;
        item.grabToImage(function(result) { saved = result.saveToFile("quote-" + name + ".png") });
        tryVerify(function() { return saved }, 5000, "saved " + name);
    }

    function find(item, name) {
        return findChild(item, name);
    }

    function priced(bar) {
        return find(bar, "price").text !== "--";
    }

    function answerOf(url, params) {
        var answers = [];
        DataChannel.query(url, params, function(data) { answers.push(data) });
        tryVerify(function() { return answers.length === 1 }, 20000, url + " answered");
        verify(Array.isArray(answers[0]), url + " failed: " + answers[0]);
        return answers[0];
    }

    // Code -> { name, cgl, zjzb } of the funds holding obj, as the keyboard search tells.
    function fundsHolding(obj) {
        var held = {};
        answerOf("/kbspirit", { input: obj, type: 7, kuozhan: 1 })[0].JieGuo.forEach(function(g) {
            (g.LeiXing === 7 ? g.ShuJu : []).forEach(function(entry) {
                var extra = JSON.parse(entry.KuoZhan);
                held[entry.DaiMa] = { name: entry.MingCheng, cgl: extra.data[0][0],
                                      zjzb: extra.data[0][1] };
            });
        });
        return held;
    }

    function test_1_level2_stock_fund_indexes_and_plate() {
        login(gateway.userName, gateway.password);
        verify(UserService.isLevel2);
        panels.obj = "SH600000";
        panels.listObj = "SH600000";
        panels.visible = true;
        var detail = panels.detailBar;
        tryVerify(function() { return priced(detail) && priced(panels.listBar) }, 20000);
        compare(find(detail, "detailOrderBook").rows.length, 20, "10 levels a side");
        compare(find(detail, "tickTabBar").currentIndex, 0, "starts on 逐笔");
        var report = find(detail, "reportList");
        tryVerify(function() { return report.tickData.length === 100 }, 20000, "the last 100");
        var firstPrice = find(detail, "price").text;
        gateway.stepMarket(60);
        tryVerify(function() { return report.tickData.length > 100 }, 20000, "appended");
        // The price against the close.
        var close = detail.dynaData.ZuoShou;
        var price = detail.dynaData.ZuiXinJia;
        var priceColour = price > close ? "#ee2c2c" : price < close ? "#1ca049" : "#9aa4ad";
        save(detail, "detail-stock-level2");
        compare(String(find(detail, "price").color), priceColour, "the price against the close");
        save(panels.listBar, "list-stock");

        // The order queue, with its marks.
        tryVerify(function() { return panels.queue.queueData[1].length > 0 }, 20000, "queue");
        save(panels.queue, "queue");

        // Ticks tab.
        find(detail, "tickTabBar").clickAt(1);
        var ticks = find(detail, "tickList");
        tryVerify(function() { return ticks.tickData.length === 100 }, 20000, "ticks: the last 100");
        gateway.stepMarket(30);
        tryVerify(function() { return ticks.tickData.length > 100 }, 20000, "ticks appended");
        save(detail, "detail-stock-ticks");
        find(detail, "tickTabBar").clickAt(2);
        var finance = find(detail, "financeList");
        tryVerify(function() { return finance.allData.length > 0 }, 20000, "finance rows");
        save(detail, "detail-stock-finance");

        // One click on the expander: 5 levels and the full grid.
        detail.toggleExpanded();
        compare(find(detail, "detailOrderBook").rows.length, 10);
        save(detail, "detail-stock-expanded");
        detail.toggleExpanded();

        // A fund.
        panels.obj = "SH510010";
        compare(find(detail, "price").text, "--", "a switch shows --, never the old quote");
        tryVerify(function() { return priced(detail) && detail.type > 1 }, 20000, "fund");
        compare(find(detail, "detailGrid").cells[1].title, "净值");
        compare(find(detail, "detailGrid").cells[1].text, "--");
        save(detail, "detail-fund");

        // A main index: fastest risers, paged.
        panels.obj = "SH000001";
        panels.listObj = "SH000001";
        tryVerify(function() { return priced(detail) && detail.type === 0 }, 20000, "index");
        var members = find(detail, "detailMembers").item;
        tryVerify(function() { return members.stockList.length > 20 }, 20000, "members");
        var total = members.stockList.length;
        members.table.positionRow(20);
        tryVerify(function() {
            return members.stockList[20] && members.stockList[20].Obj !== undefined;
        }, 20000, "the scrolled page arrives");
        compare(members.stockList.length, total, "the scroll range spans every member");
        verify(members.table.startIndex > 0, "scrolled");
        compare(members.dataProvider.params.start, members.table.startIndex,
                "the visible page is asked");
        // A member list flash as the market moves.
        EndToEnd.stepUntilFlash(test, gateway, DataChannel, members.table, "a member cell flashes",
                                { seconds: 5,
                                  fields: ["ZhangFu", "ZuiXinJia", "FenZhongZhangFu5"] });
        save(detail, "detail-main-index");
        save(panels.listBar, "list-main-index");

        // Another index and a plate.
        panels.obj = "SH000300";
        panels.listObj = "SH000300";
        tryVerify(function() { return priced(detail) }, 20000, "another index");
        verify(!find(panels.listBar, "listMembers").active, "no member list in the list bar");
        save(detail, "detail-other-index");
        panels.obj = "B$991001";
        panels.listObj = "B$991001";
        tryVerify(function() { return priced(detail) && detail.blockFullName !== "" }, 20000);
        tryVerify(function() {
            return find(detail, "flowValue").text !== "--";
        }, 20000, "plate statistics");
        tryVerify(function() { return find(panels.listBar, "listMembers").active }, 20000);
        save(detail, "detail-plate");
        save(panels.listBar, "list-plate");
    }

    function test_2_related_alerts_and_pick() {
        login(gateway.userName, gateway.password);
        panels.obj = "SH600000";
        panels.visible = true;
        var related = panels.related;
        tryVerify(function() { return related.plateTable.model.length > 0 }, 20000, "plates");
        // The ETF rows: the funds the market says hold a stock, with their shares and names. The
        // simulated market gives funds to some A shares only: take the first one that has any.
        var shares = answerOf("/stkdata", { gql: "block=股票/市场分类/全部A股",
                                            field: "ZhongWenJianCheng" });
        var funds = {};
        var holder = "";
        for (var i = 0; i < shares.length && holder === ""; ++i) {
            funds = fundsHolding(shares[i].Obj);
            if (Object.keys(funds).length > 0)
                holder = shares[i].Obj;
        }
        verify(holder !== "", "the market has a stock funds by funds");
        panels.obj = holder;
        var fundCodes = Object.keys(funds).sort();
        tryVerify(function() {
            return related.fundTable.model.length === fundCodes.length
                    && related.fundTable.model.every(function(row) {
                        return row.ZuiXinJia !== undefined;
                    });
        }, 20000, "ETF rows priced");
        var rows = related.fundTable.model;
        compare(rows.map(function(row) { return row.Obj }).sort(), fundCodes);
        rows.forEach(function(row) {
            var fund = funds[row.Obj];
            compare(row.ZhongWenJianCheng, fund.name, row.Obj + " name");
            compare(row.ChiGuLiang, fund.cgl, row.Obj + " shares funds");
            compare(row.ZhangJingZhiBi, fund.zjzb, row.Obj + " part of the net value");
            verify(row.ZuiXinJia > 0, row.Obj + " priced");
        });
        verify(related.hasFundData);
        save(related, "related");

        // Alerts: the last 100, then older pages when scrolled to the top.
        var feed = panels.alerts.feed;
        gateway.stepMarket(600);
        tryVerify(function() { return feed.tickData.length > 0 }, 20000, "alerts");
        save(panels.alerts, "alerts");
        var held = feed.tickData.length;
        if (held >= 100) {
            feed.flickable.contentY = 0;
            feed.flickable.contentY = 26;
            tryVerify(function() { return feed.tickData.length > held || !feed.hasMoreData },
                      20000, "older alerts");
        }
        panels.alerts.openSettings();
        tryVerify(function() { return panels.alerts.settingDialog.visible }, 5000);
        waitForRendering(panels.alerts.settingDialog.contentItem);
        var saved = false;
        panels.alerts.settingDialog.contentItem.grabToImage(function(r) {
            saved = r.saveToFile("quote-alert-dialog.png");
        });
        tryVerify(function() { return saved }, 5000, "dialog saved");
        panels.alerts.cancelChoice();

        // The pick dot: today's picks, new to this fresh settings store, turn it on; a click
        // turns it off.
        var button = panels.pickButton;
        var answers = [];
        DataChannel.query("/selectstock", { type: "ts", start: -1 }, function(data) {
            answers.push(data);
        });
        tryVerify(function() { return answers.length === 1 }, 20000);
        verify(Array.isArray(answers[0]), "picks answered: " + answers[0]);
        var picks = button.adapt(answers[0]).join("|");
        tryCompare(button.store, "stocks", picks, 20000, "today's picks stored");
        compare(button.hasChanged, picks !== "", "the dot shows a new, non-empty result");
        save(panels.pickButton.parent, "pick-dot");
        button.clickTriggered(button.currentItem);
        verify(!button.hasChanged, "off on click");
    }

    function test_3_without_level2() {
        login(gateway.basicUserName, gateway.basicPassword);
        verify(!UserService.isLevel2, "the basic account has no Level-2 right");
        panels.obj = "SH600000";
        panels.visible = true;
        var detail = panels.detailBar;
        tryVerify(function() { return priced(detail) }, 20000);
        compare(find(detail, "detailOrderBook").rows.length, 10, "5 levels a side");
        verify(!find(detail, "expander").visible);
        compare(find(detail, "tickTabBar").tabs, ["", "分笔", "财务"]);
        compare(find(detail, "tickTabBar").currentIndex, 1);
        tryVerify(function() { return find(detail, "tickList").tickData.length === 100 }, 20000);
        save(detail, "detail-stock-basic");
        panels.obj = "SH000001";
        tryVerify(function() { return priced(detail) && detail.type === 0 }, 20000);
        save(detail, "detail-main-index-basic");
    }

    // What the screens show of the market's answers: the tick-by-tick list of the day's
    // biggest fall in the colours of the trades' sides, the order book of a share near a price
    // limit with its missing levels as "--", and a plate's members shown from the portfolio.
    function test_3b_values_of_ticks_book_and_members() {
        login(gateway.userName, gateway.password);
        var upColour = "#ee2c2c", downColour = "#1ca049";
        var fall = answerOf("/stkdata", { gql: "block=市场/沪深市场/沪深A股", orderBy: "ZhangFu",
                                          count: 1, field: "ZhangFu" })[0];
        verify(fall.ZhangFu < 0, "a falling share: " + JSON.stringify(fall));
        panels.obj = fall.Obj;
        panels.listObj = fall.Obj;
        panels.visible = true;
        var detail = panels.detailBar;
        tryVerify(function() { return priced(detail) }, 20000);
        find(detail, "tickTabBar").clickAt(0);
        var report = find(detail, "reportList");
        tryVerify(function() { return report.tickData.length === 100 }, 20000, "the last 100");
        tryVerify(function() { return report.showData.length > 10 }, 20000, "rows on screen");
        var buys = 0, sells = 0;
        for (var k = 0; k < report.showData.length; ++k) {
            var record = report.tickData[report.showStartIndex + k];
            var rowItem = find(report, "tickRow" + k);
            var volume = Number(record.ChengJiaoLiang);
            verify(volume !== 0, "a signed volume");
            compare(String(rowItem.volumeColor), volume > 0 ? upColour : downColour,
                    "row " + k + " in its side's colour");
            compare(Number(rowItem.volumeText.replace(/,/g, "")), Math.abs(volume) / 100,
                    "row " + k + ": the volume in lots without its sign");
            volume > 0 ? ++buys : ++sells;
            if (rowItem.arrowVisible && rowItem.arrowText === "↓")
                verify(volume < 0, "a trade below the one before is a sale, row " + k);
        }
        verify(buys > 0 && sells > 0, "both sides: " + buys + " buys, " + sells + " sells");
        save(detail, "report-falling-stock");

        // A share within eight ticks of a limit: the book's levels beyond it show "--". The
        // book's ten levels a side start at the price or one tick past it, as the last trade
        // went, so a share nine ticks away may still have every level.
        var near = null;
        for (var step = 0; step < 40 && !near; ++step) {
            if (step > 0)
                gateway.stepMarket(1800);
            var quotes = answerOf("/stkdata", { gql: "block=市场/沪深市场/沪深A股",
                                                field: "ZuiXinJia,ZhangTing,DieTing,XiaoShuWei" });
            near = quotes.filter(function(q) {
                var tick = Math.pow(10, -q.XiaoShuWei);
                return q.ZhangTing - q.ZuiXinJia < 8.5 * tick
                        || q.ZuiXinJia - q.DieTing < 8.5 * tick;
            })[0] || null;
        }
        verify(near, "a share near a limit");
        panels.obj = near.Obj;
        var book = find(detail, "detailOrderBook");
        var fields = [];
        var numerals = "一二三四五六七八九十";
        for (var n = 1; n <= 10; ++n) {
            var part = n <= 5 ? "WeiTuo" : "KuoZhan";
            var level = n <= 5 ? n : n - 5;
            ["MaiRu", "MaiChu"].forEach(function(side) {
                fields.push(part + side + "Jia" + level, part + side + "Liang" + level);
            });
        }
        var wire = answerOf("/stkdata", { obj: near.Obj, field: fields.join(",") })[0];
        function wireName(label) {
            var n = numerals.indexOf(label.charAt(1)) + 1;
            return (n <= 5 ? "WeiTuo" : "KuoZhan") + (label.charAt(0) === "买" ? "MaiRu" : "MaiChu")
                    + "Jia" + (n <= 5 ? n : n - 5);
        }
        tryVerify(function() {
            var top = find(book, "bookRow0");
            var name = wireName(top.labelText);
            return wire[name] === undefined ? top.priceText === "--"
                                            : top.priceText === wire[name].toFixed(near.XiaoShuWei);
        }, 20000, "the book of " + near.Obj);
        var dashes = 0;
        for (var r = 0; r < 20; ++r) {
            var bookRow = find(book, "bookRow" + r);
            var name = wireName(bookRow.labelText);
            if (wire[name] === undefined) {
                compare(bookRow.priceText, "--", bookRow.labelText);
                compare(bookRow.volumeText, "--", bookRow.labelText);
                ++dashes;
            } else {
                compare(bookRow.priceText, wire[name].toFixed(near.XiaoShuWei), bookRow.labelText);
                verify(bookRow.priceText !== "0.00", bookRow.labelText);
            }
        }
        verify(dashes > 0, "levels beyond the limit");
        save(detail, "book-near-limit");

        // A plate shown from the portfolio: the request carries both, the list holds the
        // plate's members only.
        detail.marketType = 1;
        panels.obj = "B$991001";
        tryVerify(function() { return detail.blockFullName !== "" }, 20000, "the plate's path");
        var members = find(detail, "detailMembers").item;
        var plate = answerOf("/stkdata", { gql: "block=" + detail.blockFullName,
                                           field: "ZhongWenJianCheng" }).map(function(m) {
            return m.Obj;
        });
        verify(plate.length > 5);
        tryVerify(function() {
            return members.dataProvider.params.gql && members.dataProvider.params.obj
                    && members.stockList.length === plate.length
                    && members.stockList[0] && members.stockList[0].Obj !== undefined;
        }, 20000, "the plate's " + plate.length + " members");
        members.stockList.forEach(function(m) {
            if (m && m.Obj !== undefined)
                verify(plate.indexOf(m.Obj) >= 0, m.Obj + " is a member");
        });
        save(detail, "members-plate-from-portfolio");
        detail.marketType = -1;
    }

    // Runs last: it rolls the market into its next trading day.
    function test_4_pick_dot_after_a_day_roll() {
        login(gateway.userName, gateway.password);
        panels.obj = "SH600000";
        panels.visible = true;
        var button = panels.pickButton;
        // The channel was closed after the last test: showing the button subscribes again.
        button.visible = false;
        button.visible = true;
        var adapt = button.adapt;
        var before = adapt(answerOf("/selectstock", { type: "ts", start: -1 })).join("|");
        tryCompare(button.store, "stocks", before, 20000, "today's picks stored");
        button.clickTriggered(button.currentItem);
        verify(!button.hasChanged);

        // A whole session in four-minute steps, the subscriptions cancelled and the event loop
        // running between the steps, so the heartbeat keeps the channel open. The button is
        // hidden meanwhile: no answer of the old day reaches it with the new day's adapt.
        panels.obj = "";
        panels.listObj = "";
        panels.alerts.visible = false;
        button.visible = false;
        var drops = 0;
        var watch = function() {
            if (DataChannel.state !== Channel.Connected)
                ++drops;
        };
        DataChannel.stateChanged.connect(watch);
        for (var elapsed = 0; elapsed < 14400; elapsed += 240) {
            gateway.stepMarket(240);
            // Each step's pushes reach the program before the next.
            EndToEnd.roundTrip(test, DataChannel);
        }
        DataChannel.stateChanged.disconnect(watch);
        panels.alerts.visible = true;
        compare(drops, 0, "the channel stayed open through the session");
        panels.dayStart = test.day + 86400;
        button.visible = true;
        var after = adapt(answerOf("/selectstock", { type: "ts", start: -1 })).join("|");
        tryCompare(button.store, "stocks", after, 20000, "the new day's picks stored");
        verify(after !== "" && after !== before, "the new day brings other picks");
        verify(button.hasChanged, "the dot shows the new day's result");
        save(button.parent, "pick-dot-next-day");
        button.clickTriggered(button.currentItem);
        verify(!button.hasChanged, "off on click");
        gateway.pushMarketNow();
        EndToEnd.roundTrip(test, DataChannel);
        verify(!button.hasChanged, "the same result keeps it off");
    }
}
