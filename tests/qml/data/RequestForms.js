.pragma library

// The request forms that callers across the client send, one function per form. Each returns
// { path, params, sub, direct } as the caller hands it to the data channel; send() issues one.
// Shared by the tests of the channel, the grid and the screens.

var STATIC_FIELDS = ["ZhongWenJianCheng", "LeiXing", "RongZiRongQuanBiaoJi", "ChengJiaoLiangDanWei",
                     "LiuTongAGu", "XiaoShuWei", "ZuoShou"];
var INDEX_TICKERS = "SH000001,SZ399001,SZ399006";
var LEFT_LIST_FIELD = "ZhongWenJianCheng";
var COMPACT_LIST_FIELDS = ["ZhongWenJianCheng", "ZuiXinJia", "ZhangDie", "ZhangFu", "XiaoShuWei"];
var PAGED_MEMBER_FIELDS = "ZhongWenJianCheng,ZhangFu,ZuiXinJia,FenZhongZhangFu5,ZuoShou,XiaoShuWei";
var BLOCKSTAT_FIELDS = ["PingJunJingTaiShiYingLv", "ZongShiZhi", "ZhangDiePing", "ZiJinJingE"];
var RELATED_BLOCK_FIELDS = ["ZhongWenJianCheng", "ZhangFu", "LingZhangGu", "ZhangDiePing",
                            "FenZhongZhangFu5", "ChengJiaoLiang", "ChengJiaoE", "ZhenFu", "LiangBi"];
var RELATED_FUND_FIELDS = ["ZhongWenJianCheng", "ZuiXinJia", "ZhangFu", "ZhangDie", "ZuoShou",
                           "XiaoShuWei"];
var SIDEBAR_QUOTE_FIELDS = (function () {
    var fields = ["ZuiXinJia", "JunJia", "ZhangDie", "HuanShou", "ZhangFu", "KaiPanJia",
                  "ChengJiaoLiang", "ZuiGaoJia", "XianShou", "ZuiDiJia", "ChengJiaoE", "LiangBi",
                  "ZhangTing", "DieTing", "ZhenFu", "ZongChengJiaoBiShu", "MeiBiChengJiaoGuShu",
                  "NeiPan", "WaiPan", "ZongMaiRu", "ZongMaiRuJunJia", "ZongMaiChu",
                  "ZongMaiChuJunJia", "ShiYingLv", "ShiJingLv", "ZongShiZhi", "LiuTongShiZhi",
                  "ChengJiaoLiangDanWei", "ZuoShou", "BaoGaoQi", "XiaoShuWei", "WeiBi"];
    var book = ["WeiTuoMaiRuJia", "WeiTuoMaiRuLiang", "KuoZhanMaiRuJia", "KuoZhanMaiRuLiang",
                "WeiTuoMaiChuJia", "WeiTuoMaiChuLiang", "KuoZhanMaiChuJia", "KuoZhanMaiChuLiang"];
    for (var n = 1; n <= 5; ++n)
        for (var i = 0; i < book.length; ++i)
            fields.push(book[i] + n);
    return fields;
})();
var STOCK_FINANCE_FIELDS = ["BaoGaoQi", "ZongGuBen", "WuXianShouGuHeJi", "MeiGuShouYi",
    "MeiGuJingZiChan", "JingZiChanShouYiLv", "MeiGuJingYingXianJin", "MeiGuGongJiJin",
    "MeiGuWeiFenPei", "GuDongQuanYiBi", "JingLiRunTongBi", "ZhuYingShouRuTongBi",
    "XiaoShouMaoLiLv", "TiaoZhengMeiGuJingZi", "ZongZiChan", "LiuDongZiChan", "GuDingZiChan",
    "WuXingZiChan", "LiuDongFuZhai", "ChangQiFuZhai", "ZongFuZhai", "GuDongQuanYi",
    "ZiBenGongJiJin", "JingYingXianJinLiuLiang", "TouZiXianJinLiuLiang", "ChouZiXianJinLiuLiang",
    "XianJinZengJiaE", "ZhuYingShouRu", "ZhuYingLiRun", "YingYeLiRun", "TouZiShouYi",
    "YingYeWaiShouZhi", "LiRunZongE", "JingLiRun", "WeiFenPeiLiRun", "ShangShiRiQi", "LiuTongAGu",
    "LiuTongBGu", "JingWaiShangShiGu", "QiTaLiuTongGu", "XianShouGuHeJi", "GuoJiaChiGu",
    "GuoYouFaRenGu", "JingNeiFaRenGu", "JingNeiZiRanRenGu", "QiTaFaQiRenGu", "MuJiFaRenGu",
    "JingWaiFaRenGu", "JingWaiZiRanRenGu", "YouXianGuHuoQiTa"];
var FUND_FINANCE_FIELDS = ["JJBaoGaoQi", "JJJiaoYiNeiMa", "JJJiJinDaiMa", "JJBaoGaoLeiBie",
    "JJQiMoZiChanJingZhi", "JJQiMoFenEJingZhi", "JJGuPiaoShiZhi", "JJGuPiaoBiLi",
    "JJZhaiQuanShiZhi", "JJZhaiQuanBiLi", "JJZongZiChan", "JJZongFuZhai", "JJWeiFenPeiLiRun",
    "JJTouZiShouYi", "JJShouRuZongJi", "JJFeiYongZongJi", "JJShangShiRiQi", "JJLiRunZongE",
    "JJJingLiRun", "JJJingLiRunTongBi", "JJQiChuZongFenE", "JJChaiFenZengJiaFenE",
    "JJQiMoZongFenE"];
var DEFAULT_ALERT_KINDS = "DKZT,DKDT";
var ALL_A_SHARES = "block=股票/市场分类/全部A股";

function form(path, params, sub, direct) {
    return { path: path, params: params, sub: sub === true, direct: direct === true };
}

function block(path) {
    return "block=" + path;
}

// /stkdata
function staticBatch(codes) {
    return form("/stkdata", { obj: codes, field: STATIC_FIELDS.join(",") });
}
function blockNames(group) {
    return form("/stkdata", { gql: block("股票/岚湾自定义/" + group), field: "ZhongWenJianCheng" });
}
function indexTickers() {
    return form("/stkdata", { obj: INDEX_TICKERS, field: "ZuiXinJia,ZhangFu,ZhangDie,ZuoShou,ChengJiaoE" },
                true, true);
}
// selector: { gql } or { obj }; count only on the first request.
function listOrder(selector, orderBy, desc, count) {
    return form("/stkdata", { gql: selector.gql, obj: selector.obj, mode: 2,
                              orderBy: orderBy || "JiaoYiDaiMa", desc: desc, count: count }, true);
}
function visibleRows(codes, fields) {
    return form("/stkdata", { obj: codes, field: fields }, true);
}
function neighbourPages(codes, fields) {
    return form("/stkdata", { obj: codes, field: fields });
}
function blockMembers(gql, orderBy, desc) {
    return form("/stkdata", { gql: gql, mode: 2, orderBy: orderBy, desc: desc }, true);
}
function leftList(gql, orderBy, desc) {
    return form("/stkdata", { gql: gql, mode: 2, field: LEFT_LIST_FIELD,
                              orderBy: orderBy || "ZhangFu", desc: desc !== false });
}
function compactList(codes) {
    return visibleRows(codes, COMPACT_LIST_FIELDS.join(","));
}
function pagedMembers(gql, codes, orderby, desc, start, visibleCount) {
    return form("/stkdata", { gql: gql, obj: codes, mode: 3, field: PAGED_MEMBER_FIELDS,
                              orderby: orderby, desc: desc, start: start,
                              count: visibleCount + 10 }, true, true);
}
function sideBarQuote(obj) {
    return form("/stkdata", { obj: obj, field: SIDEBAR_QUOTE_FIELDS.join(",") }, true);
}
function finance(obj, leiXing) {
    return form("/stkdata", { obj: obj, field: (leiXing > 1 ? FUND_FINANCE_FIELDS
                                                            : STOCK_FINANCE_FIELDS).join(",") });
}
function relatedQuotes(codes, funds, orderBy, desc) {
    return form("/stkdata", { obj: codes, field: (funds ? RELATED_FUND_FIELDS
                                                        : RELATED_BLOCK_FIELDS).join(","),
                              mode: 2, orderBy: orderBy, desc: orderBy ? desc : true }, true);
}

// Other paths
function blockStat(gql) {
    return form("/blockstat", { gql: gql, field: BLOCKSTAT_FIELDS.join(",") });
}
function klinePage(obj, period, start, count) {
    return form("/quote/kline", { obj: obj, period: period, split: 1, start: start, count: count });
}
function klineNewest(obj, period, beginTime) {
    return form("/quote/kline", { obj: obj, period: period, split: 1,
                                  begin_time: beginTime, start: beginTime ? undefined : -1 }, true);
}
function minDays(obj) {
    return form("/quote/min", { obj: obj, days: 6 });
}
function minNewest(obj, beginTime) {
    return form("/quote/min", { obj: obj, begin_time: beginTime }, true);
}
function historyMin(obj, date) {
    return form("/quote/history/min", { obj: obj, date: date });
}
function indicatorPage(name, parameter, obj, period, start, count) {
    return form("/indicator/calc", { name: name, parameter: parameter, obj: obj, period: period,
                                     split: 1, start: start, count: count });
}
function indicatorNewest(name, parameter, obj, period, beginTime) {
    return form("/indicator/calc", { name: name, parameter: parameter, obj: obj, period: period,
                                     split: 1, begin_time: beginTime,
                                     start: beginTime ? undefined : -1 }, true);
}
function ticks(obj) {
    return form("/quote/tick", { obj: obj, start: -100 }, true);
}
function tickByTick(obj) {
    return form("/quote/report", { obj: obj, start: -100 }, true);
}
function orderQueue(obj) {
    return form("/quote/queue", { obj: obj }, true);
}
function quickSearch(input) {
    return form("/kbspirit", { input: String(input).trim(), type: 6, count: 50, market: "SH,SZ,B$" });
}
function relatedSearch(obj) {
    return form("/kbspirit", { input: obj, type: "7,8", kuozhan: 1 });
}
function alerts(kinds) {
    return form("/dxspirit", { notice: kinds || DEFAULT_ALERT_KINDS, gql: ALL_A_SHARES, start: -100 },
                true);
}
function olderAlerts(kinds, held) {
    return form("/dxspirit", { notice: kinds || DEFAULT_ALERT_KINDS, gql: ALL_A_SHARES, count: 100,
                               start: -held - 100 });
}
function stockPick(type, submod) {
    return form("/selectstock", { type: type, submod: submod, start: -1 }, true);
}
function kickOff() {
    return form("/sysmsg/iskickoff", {}, true);
}
function portfolioDownload(userName) {
    return form("/selfstocksync", { type: 106, username: userName });
}
function portfolioUpload(userName, codes) {
    return form("/selfstocksync", { type: 105, action: 2, username: userName, objsdesc: 1,
                                    objs: codes });
}

// Sends a form through channel (the QML data channel); returns its request record.
function send(channel, request, callback) {
    var issue = request.sub ? channel.subscribe : channel.query;
    return issue.call(channel, request.path, request.params, callback, request.direct);
}
