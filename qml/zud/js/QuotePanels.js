.pragma library
.import "TableWorker.js" as TableWorker
.import "Util.js" as Util

// The plain logic of the quote panels of the side bars: field lists, the field grid's cells,
// the order book and queue, the tick slices, the financial rows and the alert settings. Kept
// apart from the views so that each rule is a function a test can call.

var QUOTE_FIELDS = ["ZuiXinJia", "JunJia", "ZhangDie", "HuanShou", "ZhangFu", "KaiPanJia",
                    "ChengJiaoLiang", "ZuiGaoJia", "XianShou", "ZuiDiJia", "ChengJiaoE", "LiangBi",
                    "ZhangTing", "DieTing", "ZhenFu", "ZongChengJiaoBiShu", "MeiBiChengJiaoGuShu",
                    "NeiPan", "WaiPan", "ZongMaiRu", "ZongMaiRuJunJia", "ZongMaiChu",
                    "ZongMaiChuJunJia", "ShiYingLv", "ShiJingLv", "ZongShiZhi", "LiuTongShiZhi",
                    "ChengJiaoLiangDanWei", "ZuoShou", "BaoGaoQi", "XiaoShuWei", "WeiBi"];

var BOOK_FIELDS = (function () {
    var fields = [];
    for (var i = 1; i <= 5; ++i)
        fields.push("WeiTuoMaiRuJia" + i, "WeiTuoMaiRuLiang" + i, "KuoZhanMaiRuJia" + i,
                    "KuoZhanMaiRuLiang" + i, "WeiTuoMaiChuJia" + i, "WeiTuoMaiChuLiang" + i,
                    "KuoZhanMaiChuJia" + i, "KuoZhanMaiChuLiang" + i);
    return fields;
})();

// The shared snapshot of the side bar: 32 quote fields, then 40 order-book fields.
var SIDEBAR_FIELDS = QUOTE_FIELDS.concat(BOOK_FIELDS);

function isNumber(value) {
    return typeof value === "number" && isFinite(value);
}

function present(value) {
    return value !== undefined && value !== null && value !== "";
}

// ---- Field grid ----

// Attributes of each field: title, the formatter's column and the colour rule. Colour rules:
// "updown" (compared with compareField, 0 without one), "fix", "dyna", "up", "down", "flat".
var DYNA_CATALOG = {
    ZuiXinJia: { title: "最新", colour: "updown", compareField: "ZuoShou" },
    JunJia: { title: "均价", colour: "updown", compareField: "ZuoShou" },
    ZhangDie: { title: "涨跌", colour: "updown" },
    ZhangFu: { title: "涨幅", ratio: 0.01, unit: "%", precision: 2, colour: "updown" },
    ZhenFu: { title: "振幅", ratio: 0.01, unit: "%", precision: 2, colour: "updown" },
    HuanShou: { title: "换手", ratio: 0.01, unit: "%", precision: 2, colour: "fix" },
    KaiPanJia: { title: "今开", colour: "updown", compareField: "ZuoShou" },
    ChengJiaoLiang: { title: "总手", isVolume: true, isAutoPrec: true, unit: "万/亿",
                      colour: "fix" },
    ZuiGaoJia: { title: "最高", colour: "updown", compareField: "ZuoShou" },
    XianShou: { title: "现手", isVolume: true, isAutoPrec: true, unit: "万/亿", colour: "updown",
                relateField: "ZuiXinJia", compareField: "last" },
    ZuiDiJia: { title: "最低", colour: "updown", compareField: "ZuoShou" },
    ChengJiaoE: { title: "总额", isAutoPrec: true, unit: "万/亿", colour: "fix" },
    LiangBi: { title: "量比", precision: 2, colour: "fix" },
    ZhangTing: { title: "涨停", colour: "up" },
    DieTing: { title: "跌停", colour: "down" },
    ZongChengJiaoBiShu: { title: "总笔", precision: 0, colour: "fix" },
    MeiBiChengJiaoGuShu: { title: "每笔", isVolume: true, isAutoPrec: true, unit: "万/亿",
                           colour: "fix" },
    NeiPan: { title: "内盘", isVolume: true, precision: 0, isAbs: true, colour: "down" },
    WaiPan: { title: "外盘", isVolume: true, precision: 0, isAbs: true, colour: "up" },
    ZongMaiChu: { title: "总卖", isVolume: true, precision: 0, colour: "fix" },
    ZongMaiChuJunJia: { title: "均价(卖)", colour: "updown", compareField: "ZuoShou" },
    ZongMaiRu: { title: "总买", isVolume: true, precision: 0, colour: "fix" },
    ZongMaiRuJunJia: { title: "均价(买)", colour: "updown", compareField: "ZuoShou" },
    ShiYingLv: { title: "市盈", precision: 2, colour: "dyna", reportPeriod: true },
    ShiJingLv: { title: "市净", precision: 2, colour: "dyna" },
    ZongShiZhi: { title: "总市值", ratio: 10000, isAutoPrec: true, unit: "万/亿", colour: "dyna" },
    LiuTongShiZhi: { title: "流通市值", ratio: 10000, isAutoPrec: true, unit: "万/亿",
                     colour: "dyna" },
    WeiBi: { title: "委比", ratio: 0.01, unit: "%", precision: 2, colour: "updown" },
    ZuoShou: { title: "昨收", colour: "flat" },
    PingJunJingTaiShiYingLv: { title: "市盈率", precision: 2, colour: "dyna" },
    JingZhi: { title: "净值", colour: "dyna" }
};

var STOCK_GRID = ["ZuiXinJia", "JunJia", "ZhangDie", "HuanShou", "ZhangFu", "KaiPanJia",
                  "ChengJiaoLiang", "ZuiGaoJia", "XianShou", "ZuiDiJia", "ChengJiaoE", "LiangBi",
                  "ZhangTing", "DieTing", "ZongChengJiaoBiShu", "MeiBiChengJiaoGuShu", "NeiPan",
                  "WaiPan", "ZongMaiChu", "ZongMaiChuJunJia", "ZongMaiRu", "ZongMaiRuJunJia",
                  "ShiYingLv", "ShiJingLv", "ZongShiZhi", "LiuTongShiZhi"];
var INDEX_GRID = ["ZuiXinJia", "ZhangDie", "ZhangFu", "ZhenFu", "KaiPanJia", "ZuoShou",
                  "ZuiGaoJia", "XianShou", "ZuiDiJia", "ChengJiaoLiang", "LiangBi", "HuanShou",
                  "ChengJiaoE", "PingJunJingTaiShiYingLv", "ZongShiZhi"];
var INDEX_TITLES = { XianShou: "现量", ChengJiaoLiang: "总量" };
var FUND_GRID = ["ZuiXinJia", "JingZhi", "ZhangDie", "HuanShou", "ZhangFu", "KaiPanJia",
                 "ChengJiaoLiang", "ZuiGaoJia", "XianShou", "ZuiDiJia", "ChengJiaoE", "LiangBi",
                 "ZhenFu", "WeiBi", "JunJia", "ZongShiZhi", "WaiPan", "NeiPan", "ZhangTing",
                 "DieTing", "ZongMaiChu", "ZongMaiChuJunJia", "ZongMaiRu", "ZongMaiRuJunJia"];

// The fields the grid shows for an instrument kind, in display order.
function gridFields(kind, mini) {
    if (kind === -1 || kind === undefined || kind === null)
        return [];
    if (kind === 0)
        return INDEX_GRID.slice();
    var fields = kind === 1 ? STOCK_GRID : FUND_GRID;
    return mini ? fields.slice(0, 6) : fields.slice();
}

// The formatter's column descriptions of the fields.
function gridColumns(fields) {
    var columns = [];
    for (var i = 0; i < fields.length; ++i) {
        var entry = DYNA_CATALOG[fields[i]];
        columns.push({
            field: fields[i],
            ratio: entry.ratio || 1,
            unit: entry.unit,
            precision: entry.precision === undefined ? -1 : entry.precision,
            isAutoPrec: entry.isAutoPrec === true,
            isVolume: entry.isVolume === true,
            isAbs: entry.isAbs === true,
            updownStyle: entry.colour === "updown",
            relateField: entry.relateField || "",
            compareField: entry.compareField || ""
        });
    }
    return columns;
}

// "①" to "④" by the calendar quarter of a "YYYYMMDDhhmmss" text; "" when it has no month.
function reportPeriodMark(baoGaoQi) {
    if (!present(baoGaoQi))
        return "";
    var month = parseInt(String(baoGaoQi).substring(4, 6), 10);
    if (!(month >= 1 && month <= 12))
        return "";
    return ["①", "②", "③", "④"][Math.floor((month - 1) / 3)];
}

// The grid's cells: { field, title, text, colour } with colour one of "up", "down", "flat",
// "fix", "dyna". formatted is the formatter's row for data (TableWorker.formatData).
function gridCells(kind, fields, formatted) {
    var cells = [];
    var row = formatted || {};
    for (var i = 0; i < fields.length; ++i) {
        var field = fields[i];
        var entry = DYNA_CATALOG[field];
        var title = kind === 0 && INDEX_TITLES[field] ? INDEX_TITLES[field] : entry.title;
        var text;
        if (entry.reportPeriod) {
            var value = row[field];
            text = isNumber(value) ? value.toFixed(2) : "--";
            if (isNumber(value) && present(row.BaoGaoQi))
                text += reportPeriodMark(row.BaoGaoQi);
        } else if (present(row[field + "_format"])) {
            text = row[field + "_format"];
        } else if (present(row[field])) {
            text = String(row[field]);
        } else {
            text = "--";
        }
        var colour = entry.colour;
        if (colour === "updown") {
            var updown = row[field + "_updown"];
            colour = updown > 0 ? "up" : (updown < 0 ? "down" : "flat");
        }
        cells.push({ field: field, title: title, text: text, colour: colour });
    }
    return cells;
}

// ---- Order book ----

function emptyLevels(label) {
    var levels = [];
    for (var i = 0; i < 10; ++i)
        levels.push({ price: NaN, volume: NaN, change: NaN, label: label(i) });
    return levels;
}

function numberOrNaN(value) {
    return isNumber(value) ? value : NaN;
}

function priceKey(side, price) {
    return side + String(price);
}

// New bid and ask levels from a snapshot; the change of a level is compared at the same side
// and price among the previous levels, so a level that moved keeps its real change.
function bookLevels(data, previousBuys, previousSells, buyLabel, sellLabel) {
    var unit = isNumber(data.ChengJiaoLiangDanWei) && data.ChengJiaoLiangDanWei > 0
            ? data.ChengJiaoLiangDanWei : 1;
    var volumes = {};
    var remember = function(levels, side) {
        for (var i = 0; levels && i < levels.length; ++i) {
            if (!isNaN(levels[i].price))
                volumes[priceKey(side, levels[i].price)] = levels[i].volume;
        }
    };
    remember(previousBuys, "buy");
    remember(previousSells, "sell");
    var build = function(side, first, extended, label) {
        var levels = [];
        for (var n = 0; n < 10; ++n) {
            var i = n % 5 + 1;
            var prefix = n < 5 ? first : extended;
            var price = numberOrNaN(data[prefix[0] + i]);
            var volume = numberOrNaN(data[prefix[1] + i]) / unit;
            var before = volumes[priceKey(side, price)];
            var change = isNaN(price) || before === undefined ? NaN : volume - before;
            if (change === 0)
                change = NaN;
            levels.push({ price: price, volume: volume, change: change, label: label(n) });
        }
        return levels;
    };
    return {
        lastClose: isNumber(data.ZuoShou) ? data.ZuoShou : 0,
        buys: build("buy", ["WeiTuoMaiRuJia", "WeiTuoMaiRuLiang"],
                    ["KuoZhanMaiRuJia", "KuoZhanMaiRuLiang"], buyLabel),
        sells: build("sell", ["WeiTuoMaiChuJia", "WeiTuoMaiChuLiang"],
                     ["KuoZhanMaiChuJia", "KuoZhanMaiChuLiang"], sellLabel)
    };
}

// The rows shown: asks from level count down to 1, then bids from 1 to count.
function bookRows(buys, sells, count) {
    var rows = [];
    for (var i = count - 1; i >= 0; --i)
        rows.push(sells[i]);
    for (var j = 0; j < count; ++j)
        rows.push(buys[j]);
    return rows;
}

// 1 above the close, -1 below, 0 equal within a millionth or unknown.
function trend(value, base) {
    if (!isNumber(value) || !isNumber(base))
        return 0;
    if (value - base >= 0.000001)
        return 1;
    if (base - value >= 0.000001)
        return -1;
    return 0;
}

// ---- Order queue ----

// The lots of one queued order: whole lots from half a lot up, else two decimals.
function queueOrderText(lots) {
    if (!isNumber(lots))
        return "--";
    return lots >= 0.5 ? String(Math.round(lots)) : lots.toFixed(2);
}

// "changed" while the level's queue changed within the last second, then "huge" above 5000
// lots, "large" above 1000, else "".
function queueOrderMark(lots, changed) {
    if (changed)
        return "changed";
    if (lots > 5000)
        return "huge";
    if (lots > 1000)
        return "large";
    return "";
}

// The two side lists of a queue record: asks, then bids, at most ten non-empty levels each.
function queueSides(record, sellLabel, buyLabel, numerals) {
    var side = function(levels, label, isBuy) {
        var list = [];
        for (var i = 0; Array.isArray(levels) && i < levels.length && list.length < 10; ++i) {
            var level = levels[i];
            if (!level || typeof level !== "object")
                continue;
            list.push({
                label: label + numerals.charAt(list.length),
                price: numberOrNaN(level.Jia),
                volume: numberOrNaN(level.ZongLiang),
                queue: Array.isArray(level.Liang) ? level.Liang : [],
                tick: isNumber(level.BiShu) ? level.BiShu : 0,
                isBuy: isBuy
            });
        }
        return list;
    };
    return [side(record.MaiChuDuiLie, sellLabel, false), side(record.MaiRuDuiLie, buyLabel, true)];
}

function queueText(level) {
    return level ? String(level.price) + ":" + level.queue.join(",") : "";
}

// ---- Tick lists ----

function pad(number) {
    return (number < 10 ? "0" : "") + number;
}

// Local wall-clock texts of Unix seconds.
function clockText(seconds, withSeconds) {
    var date = new Date(seconds * 1000);
    var text = pad(date.getHours()) + ":" + pad(date.getMinutes());
    return withSeconds ? text + ":" + pad(date.getSeconds()) : text;
}

function secondsText(seconds) {
    return ":" + pad(new Date(seconds * 1000).getSeconds());
}

// Display records of records[start .. start + count). report selects the tick-by-tick form.
function tickSlice(records, start, count, unit, report) {
    var rows = [];
    if (!records || count <= 0)
        return rows;
    var lots = unit > 0 ? unit : 100;
    var end = Math.min(records.length, start + count);
    var previousLabel = "";
    var previousPrice;
    for (var i = Math.max(0, start); i < end; ++i) {
        var record = records[i] || {};
        var time = record.ShiJian;
        var price = report ? record.ZuiXinJia : record.ChengJiaoJia;
        var row = { time: time, price: numberOrNaN(price), last: i === records.length - 1 };
        var minuteText = isNumber(time) ? clockText(time, report) : "--";
        row.showSecond = false;
        row.showId = false;
        if (report) {
            row.id = String(time) + "_" + String(record.ZhubiId);
            if (i > start && minuteText === previousLabel) {
                row.label = String(Number(record.ZhubiId) + 1);
                row.showId = true;
            } else {
                row.label = minuteText;
            }
            var signed = numberOrNaN(record.ChengJiaoLiang);
            row.volume = Math.abs(signed) / lots;
            row.buySell = signed > 0 ? 1 : 0;
        } else {
            if (i > start && minuteText === previousLabel) {
                row.label = secondsText(time);
                row.showSecond = true;
            } else {
                row.label = minuteText;
            }
            row.volume = numberOrNaN(record.DanCiChengJiaoLiang) / lots;
            row.buySell = record.MaiMaiFangXiang;
            row.tick = numberOrNaN(record.DanCiChengJiaoDanBiShu);
        }
        row.updown = i > start && isNumber(previousPrice) && previousPrice !== 0
                && isNumber(price) ? (price > previousPrice ? 1 : (price < previousPrice ? -1 : 0))
                : 0;
        previousLabel = minuteText;
        previousPrice = price;
        rows.push(row);
    }
    return rows;
}

// The first record on screen for a scroll position.
function startIndex(contentY, contentHeight, count) {
    if (!(contentHeight > 0))
        return 0;
    return Math.max(0, Math.ceil(contentY / contentHeight * count));
}

// The follow-the-newest state after the user moved the view to contentY.
function followState(following, contentY, contentHeight, viewHeight) {
    var bottom = Math.max(0, contentHeight - viewHeight);
    if (bottom - contentY <= 10)
        return true;
    if (contentY <= 0)
        return following;
    return false;
}

// ---- Financial summary ----

var STOCK_FINANCE = [
    ["BaoGaoQi", "报告期:"], ["ZongGuBen", "总股本(万股):"], ["WuXianShouGuHeJi", "流通股本(万股):"],
    ["MeiGuShouYi", "每股收益(元):"], ["MeiGuJingZiChan", "每股净资产(元):"],
    ["JingZiChanShouYiLv", "净资产收益率(%):"], ["MeiGuJingYingXianJin", "每股经营现金流(元):"],
    ["MeiGuGongJiJin", "每股公积金(元):"], ["MeiGuWeiFenPei", "每股未分配利润(元):"],
    ["GuDongQuanYiBi", "股东权益比(%):"], ["JingLiRunTongBi", "净利润同比(%):"],
    ["ZhuYingShouRuTongBi", "主营收入同比(%):"], ["XiaoShouMaoLiLv", "销售毛利率(%):"],
    ["TiaoZhengMeiGuJingZi", "调整每股净资(元):"], ["ZongZiChan", "总资产(万元):"],
    ["LiuDongZiChan", "流通资产(元):"], ["GuDingZiChan", "固定资产(元):"],
    ["WuXingZiChan", "无形资产(万元):"], ["LiuDongFuZhai", "流动负债(万元):"],
    ["ChangQiFuZhai", "长期负债(万元):"], ["ZongFuZhai", "总负债(万元):"],
    ["GuDongQuanYi", "股东权益(万元):"], ["ZiBenGongJiJin", "资本公积金(万元):"],
    ["JingYingXianJinLiuLiang", "经营现金流(万元):"], ["TouZiXianJinLiuLiang", "投资现金流(万元):"],
    ["ChouZiXianJinLiuLiang", "筹资现金流(万元):"], ["XianJinZengJiaE", "现金增加额(万元):"],
    ["ZhuYingShouRu", "主营收入(万元):"], ["ZhuYingLiRun", "主营利润(万元):"],
    ["YingYeLiRun", "营业利润(万元):"], ["TouZiShouYi", "投资收益(万元):"],
    ["YingYeWaiShouZhi", "营业外收支(万元):"], ["LiRunZongE", "利润总额(万元):"],
    ["JingLiRun", "净利润(万元):"], ["WeiFenPeiLiRun", "未分配利润(万元):"],
    ["ShangShiRiQi", "上市日期:"], ["ZongGuBen2", "总股本(万股):"], ["LiuTongAGu", "流通A股(万股):"],
    ["LiuTongBGu", "流通B股(万股):"], ["JingWaiShangShiGu", "境外上市股(万股):"],
    ["QiTaLiuTongGu", "其他流通股(万股):"], ["XianShouGuHeJi", "限售股本合计(万股):"],
    ["GuoJiaChiGu", "国家持股(万股):"], ["GuoYouFaRenGu", "国有法人股(万股):"],
    ["JingNeiFaRenGu", "境内法人股(万股):"], ["JingNeiZiRanRenGu", "境内自然人股(万股):"],
    ["QiTaFaQiRenGu", "其他发起人股(万股):"], ["MuJiFaRenGu", "募集法人股(万股):"],
    ["JingWaiFaRenGu", "境外法人股(万股):"], ["JingWaiZiRanRenGu", "境外自然人(万股):"],
    ["YouXianGuHuoQiTa", "优先股或其他(万股):"]
];

var FUND_FINANCE = [
    ["JJBaoGaoQi", "报告期:", 1], ["JJQiMoZiChanJingZhi", "期末资产净值(亿元):", 10000],
    ["JJQiMoFenEJingZhi", "期末份额净值(元):", 1], ["JJGuPiaoShiZhi", "股票市值(亿元):", 10000],
    ["JJGuPiaoBiLi", "股票比例(%):", 1], ["JJZhaiQuanShiZhi", "债券市值(亿元):", 10000],
    ["JJZhaiQuanBiLi", "债券比例(%):", 1], ["JJZongZiChan", "总资产(亿元):", 10000],
    ["JJZongFuZhai", "总负债(亿元):", 10000], ["JJWeiFenPeiLiRun", "未分配利润(亿元):", 10000],
    ["JJTouZiShouYi", "投资收益(亿元):", 10000], ["JJShouRuZongJi", "收入总计(亿元):", 10000],
    ["JJFeiYongZongJi", "费用总计(亿元):", 10000], ["JJShangShiRiQi", "上市日期:", 1],
    ["JJLiRunZongE", "利润总额(亿元):", 10000], ["JJJingLiRun", "净利润(亿元):", 10000],
    ["JJJingLiRunTongBi", "净利润同比(%):", 1], ["JJQiChuZongFenE", "期初总份额(万份):", 1],
    ["JJChaiFenZengJiaFenE", "拆分增加份额(万份):", 1], ["JJQiMoZongFenE", "期末总份额(万份):", 1]
];

var FUND_FINANCE_REQUEST = ["JJBaoGaoQi", "JJJiaoYiNeiMa", "JJJiJinDaiMa", "JJBaoGaoLeiBie",
    "JJQiMoZiChanJingZhi", "JJQiMoFenEJingZhi", "JJGuPiaoShiZhi", "JJGuPiaoBiLi",
    "JJZhaiQuanShiZhi", "JJZhaiQuanBiLi", "JJZongZiChan", "JJZongFuZhai", "JJWeiFenPeiLiRun",
    "JJTouZiShouYi", "JJShouRuZongJi", "JJFeiYongZongJi", "JJShangShiRiQi", "JJLiRunZongE",
    "JJJingLiRun", "JJJingLiRunTongBi", "JJQiChuZongFenE", "JJChaiFenZengJiaFenE",
    "JJQiMoZongFenE"];

var STOCK_FINANCE_REQUEST = STOCK_FINANCE.map(function(row) { return row[0] })
        .filter(function(field) { return field !== "ZongGuBen2" });

function financeFields(kind) {
    return (kind > 1 ? FUND_FINANCE_REQUEST : STOCK_FINANCE_REQUEST).join(",");
}

function seasonText(period) {
    var text = String(period);
    var month = parseInt(text.substring(4, 6), 10);
    var season = month < 4 ? "一季报" : month < 7 ? "二季报" : month < 10 ? "三季报" : "四季报";
    return text.substring(0, 8) + season;
}

// Row records by row position for an answer; a position whose field the answer lacks stays
// undefined. Colours are "digit" or "text".
function financeRows(kind, data) {
    var table = kind > 1 ? FUND_FINANCE : STOCK_FINANCE;
    var decimals = kind > 1 ? 4 : 2;
    var rows = new Array(table.length);
    for (var i = 0; i < table.length; ++i) {
        var field = table[i][0] === "ZongGuBen2" ? "ZongGuBen" : table[i][0];
        if (!data || !(field in data))
            continue;
        var value = data[field];
        var row = { title: table[i][1], value: "--", type: 0, color: "text" };
        if (value === null || value === undefined) {
            row.value = "--";
        } else if (typeof value === "number") {
            row.value = (value / (kind > 1 ? table[i][2] : 1)).toFixed(decimals);
            row.color = "digit";
        } else {
            row.type = 1;
            if (field === "BaoGaoQi" || field === "JJBaoGaoQi")
                row.value = seasonText(value);
            else if (field === "JJShangShiRiQi")
                row.value = String(value).substring(0, 8);
            else
                row.value = String(value);
        }
        rows[i] = row;
    }
    return rows;
}

function financeRowCount(kind) {
    return (kind > 1 ? FUND_FINANCE : STOCK_FINANCE).length;
}

// ---- Related quotes ----

// cgl and zjzb of a fund entry's KuoZhan text; empty values when the text is missing or bad.
function fundShares(kuoZhan, code) {
    var shares = { cgl: "", zjzb: "" };
    if (!present(kuoZhan))
        return shares;
    try {
        var parsed = JSON.parse(String(kuoZhan));
        var head = parsed.head;
        var first = parsed.data[0];
        var cgl = head.indexOf("Cgl");
        var zjzb = head.indexOf("Zjzb");
        if (cgl >= 0 && first[cgl] !== undefined)
            shares.cgl = first[cgl];
        if (zjzb >= 0 && first[zjzb] !== undefined)
            shares.zjzb = first[zjzb];
    } catch (e) {
        console.warn("RelatedQuoteComponent: a bad KuoZhan of", code, "left its shares empty:",
                     String(e));
    }
    return shares;
}

// ---- Alert feed ----

var ALERT_TYPES = [
    ["HJFS", "火箭发射", "up", true], ["KSFT", "快速反弹", "up", true],
    ["GTTS", "高台跳水", "down", true], ["JSXD", "加速下跌", "down", true],
    ["DBMR", "大笔买入", "up", true], ["DBMC", "大笔卖出", "down", true],
    ["FZTB", "封涨停板", "up", true], ["FDTB", "封跌停板", "down", true],
    ["DKZT", "打开涨停", "up", true], ["DKDT", "打开跌停", "down", true],
    ["YDMCP", "有大卖盘", "dd", false], ["YDMRP", "有大买盘", "dd", false],
    ["LSZS", "拉升指数", "up", false], ["DYZS", "打压指数", "down", false],
    ["JGMRGD", "机构买单", "jgUp", false], ["JGMCGD", "机构卖单", "jgDown", false],
    ["FDMRGD", "分单买单", "up", false], ["FDMCGD", "分单卖单", "down", false],
    ["MRCD", "买入撤单", "down", false], ["MCCD", "卖出撤单", "up", false],
    ["MRXD", "买入新单", "jgUp", false], ["MCXD", "卖出新单", "jgDown", false]
];

// The built-in table, in the order of the settings file.
function defaultAlertTable() {
    return ALERT_TYPES.map(function(t) {
        return { type: t[0], name: t[1], checked: t[3], defaultState: t[3] };
    });
}

// The table stored in the settings text, or null when the text is not accepted: it must parse
// as an array of exactly 22 entries.
function parseAlertTable(text) {
    if (!present(text))
        return null;
    var parsed;
    try {
        parsed = JSON.parse(text);
    } catch (e) {
        return null;
    }
    if (!Array.isArray(parsed) || parsed.length !== ALERT_TYPES.length)
        return null;
    return parsed;
}

// The settings text: compact JSON, the four keys in their order.
function alertTableText(table) {
    return JSON.stringify(table.map(function(entry) {
        return { type: entry.type, name: entry.name, checked: entry.checked === true,
                 defaultState: entry.defaultState === true };
    }));
}

function checkedAlertCodes(table) {
    return table.filter(function(entry) { return entry && entry.checked === true })
            .map(function(entry) { return String(entry.type) }).join(",");
}

// Code -> { name, colour } with colour "up", "down", "dd", "jgUp" or "jgDown".
function alertKinds() {
    var map = {};
    for (var i = 0; i < ALERT_TYPES.length; ++i)
        map[ALERT_TYPES[i][0]] = { name: ALERT_TYPES[i][1], colour: ALERT_TYPES[i][2] };
    return map;
}

// ---- Member list ----

// A list of count slots with rows placed from start on. A count that cannot hold the rows, or
// one beyond any real plate, is taken as start plus the rows received.
function memberSlots(objCount, start, rows) {
    var received = Array.isArray(rows) ? rows.length : 0;
    var count = Number(objCount);
    if (!isFinite(count) || count < start + received || count > 20000) {
        console.warn("BlockIndexStocks: ObjCount", JSON.stringify(objCount),
                     "does not fit", received, "rows from", start, "; kept", start + received);
        count = start + received;
    }
    var slots = new Array(count);
    for (var i = 0; i < count; ++i)
        slots[i] = {};
    for (var r = 0; r < received; ++r)
        slots[start + r] = rows[r];
    return slots;
}
