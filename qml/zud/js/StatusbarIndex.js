.pragma library

// The status bar's index tickers: what an answer record writes into a ticker row, and how wide
// each ticker may be. No state is kept between calls.

// The numbers a /stkdata record gives its ticker row. Without a latest price the four quote
// numbers are unknown; a latest price of 0 zeroes the whole row.
function rowValues(record) {
    var latest = record.ZuiXinJia;
    if (latest === undefined || latest === null) {
        return { zuoShou: _number(record.ZuoShou), zuiXin: NaN, zhangDie: NaN, zhangFu: NaN,
                 chengJiaoE: NaN };
    }
    if (Number(latest) === 0)
        return { zuoShou: 0, zuiXin: 0, zhangDie: 0, zhangFu: 0, chengJiaoE: 0 };
    return { zuoShou: _number(record.ZuoShou), zuiXin: Number(latest),
             zhangDie: _number(record.ZhangDie), zhangFu: _number(record.ZhangFu),
             chengJiaoE: _number(record.ChengJiaoE) };
}

function _number(value) {
    return value === undefined || value === null ? NaN : Number(value);
}

// The width of each of the three tickers in an area of areaWidth: the widest of widths (two to
// five cells) that fits three times, or 0 when not even two cells do.
function tickerWidth(areaWidth, widths) {
    for (var i = widths.length - 1; i >= 0; --i) {
        if (areaWidth >= 3 * widths[i])
            return widths[i];
    }
    return 0;
}
