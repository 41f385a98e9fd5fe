import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import ZudTest 1.0
import "qrc:/zud/components"
import "../fixtures"
import "../../data/RequestForms.js" as RequestForms

TestCase {
    id: test
    name: "FinanceAndRelated"
    when: windowShown

    QuoteFixture { id: fixture }
    TestLogCapture { id: log }

    Window {
        id: stage
        width: 900
        height: 500
        visible: true
    }

    Component {
        id: financeComponent
        FinanceComponent { width: 260; height: 200 }
    }
    Component {
        id: relatedComponent
        RelatedQuoteComponent { width: 880; height: 300 }
    }

    function init() {
        fixture.reset(false);
        fixture.prime({
            SH600000: { ZhongWenJianCheng: "浦发银行", LeiXing: 1 },
            SZ000001: { ZhongWenJianCheng: "平安银行", LeiXing: 1 },
            SH510050: { ZhongWenJianCheng: "50ETF", LeiXing: 10 }
        });
    }

    function financeRequest(obj) {
        return fixture.last("/stkdata", { obj: obj });
    }

    function test_stock_fields_and_rows() {
        var finance = createTemporaryObject(financeComponent, stage.contentItem,
                                            { obj: "SH600000" });
        var request = financeRequest("SH600000");
        compare(request.field, RequestForms.STOCK_FINANCE_FIELDS.join(","));
        compare(request.sub, undefined, "one-shot");
        fixture.reply(request, [{ BaoGaoQi: "20250930000000", ZongGuBen: 293520.8,
                                  MeiGuShouYi: 1.234, ShangShiRiQi: "19991110", JingLiRun: null }]);
        compare(finance.allData.length, 51);
        compare(finance.allData[0].value, "20250930三季报");
        compare(finance.allData[0].color, "text");
        compare(finance.allData[1].value, "293520.80");
        compare(finance.allData[1].color, "digit");
        compare(finance.allData[36].title, "总股本(万股):");
        compare(finance.allData[36].value, "293520.80", "ZongGuBen fills its second row");
        compare(finance.allData[3].value, "1.23");
        compare(finance.allData[35].value, "19991110");
        compare(finance.allData[33].value, "--");
        compare(finance.allData[2], undefined, "a field the answer lacks leaves its row empty");
        var first = findChild(finance, "financeRow0");
        compare(first.titleText, "报告期:");
        compare(first.valueText, "20250930三季报");
        compare(String(first.valueColor), "#666666");
        compare(String(findChild(finance, "financeRow1").valueColor), "#1677d3");
    }

    function test_report_period_seasons_data() {
        return [{ tag: "03", period: "20250331", text: "20250331一季报" },
                { tag: "06", period: "20250630", text: "20250630二季报" },
                { tag: "09", period: "20250930", text: "20250930三季报" },
                { tag: "12", period: "20251231", text: "20251231四季报" }];
    }

    function test_report_period_seasons(data) {
        var finance = createTemporaryObject(financeComponent, stage.contentItem,
                                            { obj: "SH600000" });
        fixture.reply(financeRequest("SH600000"), [{ BaoGaoQi: data.period + "000000" }]);
        compare(finance.allData[0].value, data.text);
    }

    function test_fund_rows() {
        var finance = createTemporaryObject(financeComponent, stage.contentItem,
                                            { obj: "SH510050" });
        var request = financeRequest("SH510050");
        compare(request.field, RequestForms.FUND_FINANCE_FIELDS.join(","));
        fixture.reply(request, [{ JJBaoGaoQi: "20251231000000", JJQiMoZiChanJingZhi: 123456,
                                  JJGuPiaoBiLi: 95.5, JJShangShiRiQi: "20050223000000",
                                  JJJiaoYiNeiMa: "x" }]);
        compare(finance.allData.length, 20);
        compare(finance.allData[0].value, "20251231四季报");
        compare(finance.allData[1].title, "期末资产净值(亿元):");
        compare(finance.allData[1].value, "12.3456");
        compare(finance.allData[4].value, "95.5000");
        compare(finance.allData[13].value, "20050223");
    }

    function test_resent_on_switch_kind_and_reshow() {
        var finance = createTemporaryObject(financeComponent, stage.contentItem,
                                            { obj: "SH600000" });
        fixture.reply(financeRequest("SH600000"), [{ MeiGuShouYi: 1 }]);
        finance.obj = "SH510050";
        compare(finance.allData.length, 0, "emptied at once");
        compare(financeRequest("SH510050").field, RequestForms.FUND_FINANCE_FIELDS.join(","));
        finance.obj = "SZ300997";
        compare(financeRequest("SZ300997").field, RequestForms.FUND_FINANCE_FIELDS.join(","),
                "the previous kind until the new one is known");
        tryVerify(function() { return fixture.last("/stkdata", { field: fixture.staticFields }) },
                  10000, "the static batch asked");
        var batch = fixture.last("/stkdata", { field: fixture.staticFields });
        fixture.reply(batch, [{ Obj: "SZ300997", LeiXing: 1 }]);
        compare(financeRequest("SZ300997").field, RequestForms.STOCK_FINANCE_FIELDS.join(","),
                "asked again with the other list");
        var count = fixture.requests("/stkdata", { obj: "SZ300997" }).length;
        finance.visible = false;
        finance.visible = true;
        verify(fixture.requests("/stkdata", { obj: "SZ300997" }).length > count,
               "asked again when shown");
    }

    // Shown again while its one-shot request waits: the request is asked once, not asked,
    // cancelled and asked again.
    function test_shown_again_while_unanswered_asks_once() {
        var finance = createTemporaryObject(financeComponent, stage.contentItem,
                                            { obj: "SH600000" });
        var first = financeRequest("SH600000");
        finance.visible = false;
        verify(fixture.cancelled().indexOf(String(first.qid)) >= 0, "hiding gives it up");
        var count = fixture.requests("/stkdata", { obj: "SH600000" }).length;
        var cancels = fixture.cancelled().length;
        finance.visible = true;
        compare(fixture.requests("/stkdata", { obj: "SH600000" }).length, count + 1);
        compare(fixture.cancelled().length, cancels, "nothing cancelled on the show");
        fixture.reply(financeRequest("SH600000"), [{ MeiGuShouYi: 1 }]);
        verify(finance.allData.length > 0, "the answer shown");
    }

    function test_scrolled_slice() {
        var finance = createTemporaryObject(financeComponent, stage.contentItem,
                                            { obj: "SH600000" });
        var answer = {};
        RequestForms.STOCK_FINANCE_FIELDS.forEach(function(f, i) { answer[f] = i });
        fixture.reply(financeRequest("SH600000"), [answer]);
        compare(finance.showCount, 10);
        compare(findChild(finance, "financeRow0").titleText, "报告期:");
        finance.flickable.contentY = 20 * 20;
        compare(finance.showStartIndex, 20);
        compare(findChild(finance, "financeRow0").titleText, "总负债(万元):");
        mouseClick(findChild(finance, "financeRow0"));
        compare(finance.selected, "总负债(万元):");
    }

    // ---- related quotes ----

    function kb(obj, groups) {
        return [{ GuanJianZi: obj, JieGuo: groups }];
    }

    function fund(code, cgl, zjzb) {
        return { DaiMa: code, MingCheng: "基金" + code,
                 KuoZhan: JSON.stringify({ head: ["Cgl", "Zjzb"], data: [[cgl, zjzb]] }) };
    }

    function test_related_flow() {
        var related = createTemporaryObject(relatedComponent, stage.contentItem,
                                            { obj: "SH600000" });
        var search = fixture.last("/kbspirit");
        compare(search.input, "SH600000");
        compare(search.type, "7,8");
        compare(search.kuozhan, "1");
        fixture.reply(search, kb("SH600000", [
            { LeiXing: 8, ShuJu: [{ DaiMa: "B$993001" }, { DaiMa: "B$993002" }] },
            { LeiXing: 7, ShuJu: [fund("SH510050", 1200, 3.5), fund("SH510300", 800, 1.2)] },
            { LeiXing: 5, ShuJu: [{ DaiMa: "SZ000001" }] }
        ]));
        compare(related.plankStockList, ["B$993001", "B$993002"]);
        compare(related.fundStockList.length, 2);
        verify(related.hasFundData);
        var plates = fixture.last("/stkdata", { obj: "B$993001,B$993002" });
        compare(plates.field, RequestForms.RELATED_BLOCK_FIELDS.join(","));
        compare(plates.mode, "2");
        compare(plates.orderBy, "ZhangFu");
        compare(plates.desc, "true");
        compare(plates.sub, "1");
        var funds = fixture.last("/stkdata", { obj: "SH510050,SH510300" });
        compare(funds.field, RequestForms.RELATED_FUND_FIELDS.join(","));
        compare(funds.orderBy, "ZhangFu");
        fixture.reply(funds, [{ Obj: "SH510300", ZhangFu: 2 }, { Obj: "SH510050", ZhangFu: 1 }]);
        compare(related.fundTable.model.length, 2);
        compare(related.fundTable.model[0].Obj, "SH510300", "the gateway's order");
        compare(related.fundTable.model[1].ZhangJingZhiBi, 3.5);
        compare(related.fundTable.model[1].ChiGuLiang, 1200);
        fixture.reply(plates, [{ Obj: "B$993001", ZhongWenJianCheng: "银行",
                                 ZhangDiePing: { ShangZhangJiaShu: 5, XiaDieJiaShu: 3 } }]);
        compare(related.plateTable.model.length, 1);
        compare(related.plateTable.width, (880 - 1) / 2);

        // Ordered by the share of net value: no orderBy, desc true, sorted here.
        var shareColumn = related.fundTable.columns[4];
        related.fundTable.orderByColumn = shareColumn;
        var reordered = fixture.last("/stkdata", { obj: "SH510050,SH510300" });
        compare(reordered.orderBy, undefined);
        compare(reordered.desc, "true");
        fixture.reply(reordered, [{ Obj: "SH510300", ZhangFu: 2 },
                                  { Obj: "SH510050", ZhangFu: 1 }]);
        compare(related.fundTable.model[0].Obj, "SH510050", "3.5 before 1.2");
        shareColumn.desc = false;
        related.sortFunds();
        compare(related.fundTable.model[0].Obj, "SH510300");

        // A quote error empties its table.
        Channel.replyError(plates.qid, 3, "x", 2);
        compare(related.plateTable.model.length, 0);
    }

    function headerCell(item, title) {
        for (var i = 0; i < item.children.length; ++i) {
            var child = item.children[i];
            if (child.visible && child.columnIndex !== undefined && child.column
                    && child.column.title === title)
                return child;
            var found = headerCell(child, title);
            if (found)
                return found;
        }
        return null;
    }

    // Layouts move the headers at the next frame: the click goes where the header is drawn.
    function clickHeader(table, title) {
        waitForRendering(stage.contentItem);
        mouseClick(headerCell(table, title));
    }

    function rowCodes(table) {
        return table.model.map(function(row) { return row.Obj });
    }

    // A second click on the ordering header reverses the order: the gateway is asked again
    // where it orders, the rows are reversed here where the panel orders them.
    function test_second_header_click_reverses_the_rows() {
        var related = createTemporaryObject(relatedComponent, stage.contentItem,
                                            { obj: "SH600000" });
        fixture.reply(fixture.last("/kbspirit"), kb("SH600000", [
            { LeiXing: 8, ShuJu: [{ DaiMa: "B$993001" }, { DaiMa: "B$993002" }] },
            { LeiXing: 7, ShuJu: [fund("SH510050", 1200, 3.5), fund("SH510300", 800, 1.2)] }]));
        var plateCodes = { obj: "B$993001,B$993002" };
        var fundCodes = { obj: "SH510050,SH510300" };
        fixture.reply(fixture.last("/stkdata", plateCodes),
                      [{ Obj: "B$993001", ZhangFu: 2 }, { Obj: "B$993002", ZhangFu: 1 }]);
        fixture.reply(fixture.last("/stkdata", fundCodes),
                      [{ Obj: "SH510300", ZhangFu: 2 }, { Obj: "SH510050", ZhangFu: 1 }]);
        // The tables have laid out their headers over the columns they order by and show the rows.
        tryVerify(function() {
            var cell = headerCell(related.plateTable, "涨幅%");
            return cell && cell.column === related.plateTable.orderByColumn && cell.width > 0
                    && rowCodes(related.plateTable).length === 2
                    && rowCodes(related.fundTable).length === 2;
        }, 10000, "tables laid out");

        // Plates by 涨幅% (descending at first): the click asks once, ascending.
        var plateRequests = fixture.requests("/stkdata", plateCodes).length;
        clickHeader(related.plateTable, "涨幅%");
        compare(related.plateTable.orderByColumn.desc, false);
        compare(fixture.requests("/stkdata", plateCodes).length, plateRequests + 1,
                "asked again, once");
        var ascending = fixture.last("/stkdata", plateCodes);
        compare(ascending.orderBy, "ZhangFu");
        compare(ascending.desc, undefined, "ascending: desc left out");
        fixture.reply(ascending, [{ Obj: "B$993002", ZhangFu: 1 }, { Obj: "B$993001", ZhangFu: 2 }]);
        compare(rowCodes(related.plateTable), ["B$993002", "B$993001"]);

        // Funds by 涨幅%: the gateway orders them.
        var fundRequests = fixture.requests("/stkdata", fundCodes).length;
        clickHeader(related.fundTable, "涨幅%");
        compare(fixture.requests("/stkdata", fundCodes).length, fundRequests + 1);
        compare(fixture.last("/stkdata", fundCodes).desc, undefined);

        // Funds by 占净值比%: ordered here, the second click reverses them without asking.
        clickHeader(related.fundTable, "占净值比%");
        var byShare = fixture.last("/stkdata", fundCodes);
        fixture.reply(byShare, [{ Obj: "SH510300", ZhangFu: 2 }, { Obj: "SH510050", ZhangFu: 1 }]);
        compare(rowCodes(related.fundTable), ["SH510050", "SH510300"], "3.5 before 1.2");
        fundRequests = fixture.requests("/stkdata", fundCodes).length;
        clickHeader(related.fundTable, "占净值比%");
        compare(related.fundTable.orderByColumn.desc, false);
        compare(rowCodes(related.fundTable), ["SH510300", "SH510050"], "reversed");
        compare(fixture.requests("/stkdata", fundCodes).length, fundRequests, "nothing asked");
    }

    function test_stale_and_bad_answers() {
        var related = createTemporaryObject(relatedComponent, stage.contentItem,
                                            { obj: "SH600000" });
        var search = fixture.last("/kbspirit");
        related.obj = "SZ000001";
        fixture.reply(search, kb("SH600000", [{ LeiXing: 8, ShuJu: [{ DaiMa: "B$993001" }] }]));
        compare(related.plankStockList, [], "an answer for the previous stock is ignored");
        var current = fixture.last("/kbspirit");
        compare(current.input, "SZ000001");
        log.start();
        fixture.reply(current, kb("SZ000001", [
            { LeiXing: 7, ShuJu: [{ DaiMa: "SH510050", KuoZhan: "{not json" },
                                  fund("SH510300", 50, 0.5)] }]));
        var lines = log.stop();
        compare(related.fundStockList.length, 2, "the rebuild goes on");
        compare(related.fundStockList[0].cgl, "");
        compare(related.fundStockList[0].zjzb, "");
        compare(related.fundStockList[1].cgl, 50);
        verify(lines.some(function(l) { return l.indexOf("SH510050") >= 0 }), "logged");
        verify(!related.hasFundData === false);
        compare(related.plateTable.width, (880 - 1) / 2);
        Channel.replyError(fixture.last("/kbspirit").qid, 3, "x");
        compare(related.fundStockList.length, 2, "an error of the search changes nothing");
    }

    function test_no_funds_full_width_and_empty_answer() {
        var related = createTemporaryObject(relatedComponent, stage.contentItem,
                                            { obj: "SH600000" });
        fixture.reply(fixture.last("/kbspirit"), kb("SH600000", [
            { LeiXing: 8, ShuJu: [{ DaiMa: "B$993001" }] }, { LeiXing: 7, ShuJu: [] }]));
        verify(!related.hasFundData);
        compare(related.plateTable.width, 880);
        verify(!related.fundTable.visible);
        var plates = fixture.last("/stkdata", { obj: "B$993001" });
        related.visible = false;
        related.visible = true;
        var again = fixture.last("/kbspirit");
        fixture.reply(again, kb("SH600000", []));
        verify(fixture.cancelled().indexOf(String(plates.qid)) >= 0, "quotes cancelled");
        compare(related.plankStockList, []);
        compare(related.plateTable.model.length, 0);
    }

    function test_reshow_yields_the_same_lists() {
        var related = createTemporaryObject(relatedComponent, stage.contentItem,
                                            { obj: "SH600000" });
        var groups = [{ LeiXing: 8, ShuJu: [{ DaiMa: "B$993001" }] },
                      { LeiXing: 7, ShuJu: [fund("SH510050", 1, 2)] }];
        fixture.reply(fixture.last("/kbspirit"), kb("SH600000", groups));
        related.visible = false;
        related.visible = true;
        fixture.reply(fixture.last("/kbspirit"), kb("SH600000", groups));
        compare(related.plankStockList, ["B$993001"], "no repeated codes");
        compare(related.fundStockList.length, 1);
    }

    function test_double_click_opens_the_detail_page() {
        var related = createTemporaryObject(relatedComponent, stage.contentItem,
                                            { obj: "SH600000" });
        related.openDetail({ Obj: "B$993001" });
        compare(fixture.pushes.length, 1);
        compare(fixture.pushes[0].url, "/liebiao/xiangxi?obj=B$993001");
    }

    function test_plate_cells() {
        var related = createTemporaryObject(relatedComponent, stage.contentItem,
                                            { obj: "SH600000" });
        fixture.reply(fixture.last("/kbspirit"), kb("SH600000", [
            { LeiXing: 8, ShuJu: [{ DaiMa: "B$993001" }] }]));
        fixture.reply(fixture.last("/stkdata", { obj: "B$993001" }), [{
            Obj: "B$993001", ZhongWenJianCheng: "银行", ZhangFu: 1.5,
            LingZhangGu: { Obj: "SH600000", ZhongWenJianCheng: "浦发银行", ZhangFu: 3 },
            ShangZhangJiaShu: 5, PingPanJiaShu: 0, XiaDieJiaShu: 3 }]);
        tryVerify(function() { return findChild(related.plateTable, "risers") !== null }, 10000);
        compare(findChild(related.plateTable, "risers").text, "5");
        compare(findChild(related.plateTable, "flat").text, "/-/");
        compare(findChild(related.plateTable, "fallers").text, "3");
    }
}
