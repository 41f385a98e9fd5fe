import QtQuick 2.7
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core/data"
import "../data/RequestForms.js" as Forms

// Every request form of the callers, sent through the QML data channel: the path and the
// parameters exactly as the native side receives them (values URI-encoded, empty ones left out,
// sub for subscriptions, qid and the token always).
TestCase {
    name: "RequestForms"

    function init() {
        Channel.simulateClose();
        Channel.simulateOpen();
        DataChannel.zudToken = "fake-token";
        Channel.reset();
    }

    function sorted(object) {
        var result = {};
        Object.keys(object).sort().forEach(function (key) { result[key] = object[key]; });
        return result;
    }

    function enc(text) {
        return encodeURIComponent(text);
    }

    function test_forms_data() {
        var visibleFields = "ZhongWenJianCheng,ZuiXinJia,ZhangFu";
        return [
            { tag: "static batch", form: Forms.staticBatch(["SH600000", "SZ000001"]),
              path: "/stkdata", params: { obj: enc("SH600000,SZ000001"),
              field: enc("ZhongWenJianCheng,LeiXing,RongZiRongQuanBiaoJi,ChengJiaoLiangDanWei,LiuTongAGu,XiaoShuWei,ZuoShou") } },
            { tag: "block names", form: Forms.blockNames("板块综合"), path: "/stkdata",
              params: { gql: enc("block=股票/岚湾自定义/板块综合"), field: "ZhongWenJianCheng" } },
            { tag: "index tickers", form: Forms.indexTickers(), path: "/stkdata",
              params: { obj: enc("SH000001,SZ399001,SZ399006"),
                        field: enc("ZuiXinJia,ZhangFu,ZhangDie,ZuoShou,ChengJiaoE"), sub: "1" } },
            { tag: "list order, first request", form: Forms.listOrder(
                  { gql: "block=市场/沪深市场/沪深A股" }, "ZhangFu", true, 25), path: "/stkdata",
              params: { gql: enc("block=市场/沪深市场/沪深A股"), mode: "2", orderBy: "ZhangFu",
                        desc: "true", count: "25", sub: "1" } },
            { tag: "list order, unsorted portfolio", form: Forms.listOrder(
                  { obj: ["SH600000", "SZ000001"] }, "", false), path: "/stkdata",
              params: { obj: enc("SH600000,SZ000001"), mode: "2", orderBy: "JiaoYiDaiMa", sub: "1" } },
            { tag: "visible rows", form: Forms.visibleRows(["SH600000"], visibleFields),
              path: "/stkdata", params: { obj: "SH600000", field: enc(visibleFields), sub: "1" } },
            { tag: "neighbour pages", form: Forms.neighbourPages(["SH600001", "SH600002"], visibleFields),
              path: "/stkdata", params: { obj: enc("SH600001,SH600002"), field: enc(visibleFields) } },
            { tag: "block members", form: Forms.blockMembers("block=股票/岚湾自定义/指数板块/板块综合/银行",
                  "ZhangFu", false), path: "/stkdata",
              params: { gql: enc("block=股票/岚湾自定义/指数板块/板块综合/银行"), mode: "2",
                        orderBy: "ZhangFu", sub: "1" } },
            { tag: "left list", form: Forms.leftList("block=市场/沪深市场/上证A股"), path: "/stkdata",
              params: { gql: enc("block=市场/沪深市场/上证A股"), mode: "2",
                        field: "ZhongWenJianCheng", orderBy: "ZhangFu", desc: "true" } },
            { tag: "compact list", form: Forms.compactList(["SH600000"]), path: "/stkdata",
              params: { obj: "SH600000", field: enc("ZhongWenJianCheng,ZuiXinJia,ZhangDie,ZhangFu,XiaoShuWei"),
                        sub: "1" } },
            { tag: "paged members", form: Forms.pagedMembers("block=市场/沪深市场/深证A股", null,
                  "ZhangFu", true, 0, 20), path: "/stkdata",
              params: { gql: enc("block=市场/沪深市场/深证A股"), mode: "3",
                        field: enc("ZhongWenJianCheng,ZhangFu,ZuiXinJia,FenZhongZhangFu5,ZuoShou,XiaoShuWei"),
                        orderby: "ZhangFu",
                        desc: "true", count: "30", sub: "1" } },
            { tag: "block statistics", form: Forms.blockStat("block=市场/沪深市场/沪深A股"),
              path: "/blockstat", params: { gql: enc("block=市场/沪深市场/沪深A股"),
              field: enc("PingJunJingTaiShiYingLv,ZongShiZhi,ZhangDiePing,ZiJinJingE") } },
            { tag: "candle page", form: Forms.klinePage("SH600000", "1day", -100, 100),
              path: "/quote/kline", params: { obj: "SH600000", period: "1day", split: "1",
                                               start: "-100", count: "100" } },
            { tag: "newest candles, nothing cached", form: Forms.klineNewest("SH600000", "5min"),
              path: "/quote/kline", params: { obj: "SH600000", period: "5min", split: "1",
                                               start: "-1", sub: "1" } },
            { tag: "newest candles from a time", form: Forms.klineNewest("SH600000", "5min",
                  "20260105-093500"), path: "/quote/kline",
              params: { obj: "SH600000", period: "5min", split: "1",
                        begin_time: "20260105-093500", sub: "1" } },
            { tag: "intraday days", form: Forms.minDays("SH600000"), path: "/quote/min",
              params: { obj: "SH600000", days: "6" } },
            { tag: "intraday newest", form: Forms.minNewest("SH600000"), path: "/quote/min",
              params: { obj: "SH600000", sub: "1" } },
            { tag: "past day minutes", form: Forms.historyMin("SH600000", "20260105"),
              path: "/quote/history/min", params: { obj: "SH600000", date: "20260105" } },
            { tag: "indicator page", form: Forms.indicatorPage("MACD", "SHORT=12,LONG=26,M=9",
                  "SH600000", "1day", -100, 100), path: "/indicator/calc",
              params: { name: "MACD", parameter: enc("SHORT=12,LONG=26,M=9"), obj: "SH600000",
                        period: "1day", split: "1", start: "-100", count: "100" } },
            { tag: "intraday indicator without parameter", form: Forms.indicatorPage("TT", "",
                  "SH600000", "min"), path: "/indicator/calc",
              params: { name: "TT", obj: "SH600000", period: "min", split: "1" } },
            { tag: "ticks", form: Forms.ticks("SH600000"), path: "/quote/tick",
              params: { obj: "SH600000", start: "-100", sub: "1" } },
            { tag: "tick by tick", form: Forms.tickByTick("SH600000"), path: "/quote/report",
              params: { obj: "SH600000", start: "-100", sub: "1" } },
            { tag: "order queue", form: Forms.orderQueue("SH600000"), path: "/quote/queue",
              params: { obj: "SH600000", sub: "1" } },
            { tag: "quick search", form: Forms.quickSearch("  pfyh "), path: "/kbspirit",
              params: { input: "pfyh", type: "6", count: "50", market: enc("SH,SZ,B$") } },
            { tag: "related search", form: Forms.relatedSearch("SH600000"), path: "/kbspirit",
              params: { input: "SH600000", type: enc("7,8"), kuozhan: "1" } },
            { tag: "alerts", form: Forms.alerts(), path: "/dxspirit",
              params: { notice: enc("DKZT,DKDT"), gql: enc("block=股票/市场分类/全部A股"),
                        start: "-100", sub: "1" } },
            { tag: "older alerts", form: Forms.olderAlerts("DKZT", 150), path: "/dxspirit",
              params: { notice: "DKZT", gql: enc("block=股票/市场分类/全部A股"), count: "100",
                        start: "-250" } },
            { tag: "stock pick", form: Forms.stockPick("tt", 2), path: "/selectstock",
              params: { type: "tt", submod: "2", start: "-1", sub: "1" } },
            { tag: "kick-off", form: Forms.kickOff(), path: "/sysmsg/iskickoff", params: { sub: "1" } },
            { tag: "portfolio download", form: Forms.portfolioDownload("user01"),
              path: "/selfstocksync", params: { type: "106", username: "user01" } },
            { tag: "portfolio upload", form: Forms.portfolioUpload("user01", ["SH600000", "SZ000001"]),
              path: "/selfstocksync", params: { type: "105", action: "2", username: "user01",
                                                objsdesc: "1", objs: enc("SH600000,SZ000001") } }
        ];
    }

    function test_forms(data) {
        var record = Forms.send(DataChannel, data.form, function () {});
        compare(Channel.sent.length, 1);
        var sent = Channel.sent[0];
        compare(sent.url, data.path);
        var expected = {};
        var keys = Object.keys(data.params);
        for (var i = 0; i < keys.length; ++i)
            expected[keys[i]] = data.params[keys[i]];
        expected.yoxtoken = "fake-token";
        expected.qid = record.qid;
        var got = {};
        var sentKeys = Object.keys(sent.params);
        for (i = 0; i < sentKeys.length; ++i)
            got[sentKeys[i]] = sentKeys[i] === "qid" ? sent.params.qid : String(sent.params[sentKeys[i]]);
        compare(JSON.stringify(sorted(got)), JSON.stringify(sorted(expected)));
        record.cancel();
    }

    function test_field_lists() {
        compare(Forms.SIDEBAR_QUOTE_FIELDS.length, 72);
        compare(Forms.SIDEBAR_QUOTE_FIELDS[32], "WeiTuoMaiRuJia1");
        compare(Forms.SIDEBAR_QUOTE_FIELDS[71], "KuoZhanMaiChuLiang5");
        compare(Forms.STOCK_FINANCE_FIELDS.length, 50);
        compare(Forms.FUND_FINANCE_FIELDS.length, 23);
        compare(Forms.finance("SH510050", 2).params.field.split(",")[0], "JJBaoGaoQi");
        compare(Forms.finance("SH600000", 1).params.field.split(",")[0], "BaoGaoQi");
        verify(Forms.sideBarQuote("SH600000").sub);
        var related = Forms.relatedQuotes(["SH510050"], true, "", false);
        compare(related.params.desc, true, "client-side sorting asks descending");
        compare(related.params.orderBy, "");
    }

    function test_cancel_ends_a_subscription() {
        var record = Forms.send(DataChannel, Forms.ticks("SH600000"), function () {});
        record.cancel();
        compare(Channel.sent.length, 2);
        compare(Channel.sent[1].url, "/cancel");
        compare(Channel.sent[1].params.qid, record.qid);
    }
}
