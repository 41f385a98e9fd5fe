.pragma library

// The mobile news feed as the news lists and the news window read it: addresses, page numbers,
// item labels and times, the order of the rows, the PDF link of a morning report and the page
// the news window builds. Plain functions of their arguments, so they are tested without views.

// The three indexes whose lists are the news centre's: index news and morning reports.
var newsCentreObjs = ["SH000001", "SZ399001", "SZ399006"];

function isHttp(url) {
    var text = String(url);
    return text.indexOf("http://") === 0 || text.indexOf("https://") === 0;
}

// The folder of a code: market prefix, the last two characters, the code without prefix.
function folderOf(obj) {
    var code = String(obj);
    return code.substring(0, 2) + "/" + code.substring(code.length - 2) + "/" + code.substring(2)
            + "/";
}

// The page number of a page address: the character just before ".json"; NaN without one.
function pageNumberOf(url) {
    var text = String(url);
    var end = text.lastIndexOf(".json");
    if (end < 1)
        return NaN;
    return parseInt(text.charAt(end - 1), 10);
}

// The definitions of the two lists of an instrument: null when it has none.
function listDefinitions(obj, stockType) {
    if (stockType === 1) {
        return {
            left: { type: ["gsxw/1.json"], count: [3], timeFormat: "" },
            right: { type: ["gsgg/1.json", "yjbg/1.json"], count: [2, 2], timeFormat: "MM-DD" }
        };
    }
    if (stockType === 0 && newsCentreObjs.indexOf(String(obj)) >= 0) {
        return {
            left: { type: ["list/zvb1.json"], count: [3], timeFormat: "MM-DD" },
            right: { type: ["yjbg/1.json"], count: [3], timeFormat: "MM-DD" }
        };
    }
    return null;
}

// The kind label of an item type in a list of a stock (1) or an index (0).
function kindLabel(type, stockType) {
    var text = String(type);
    if (text === "3")
        return "新闻";
    if (text === "2")
        return stockType === 1 ? "研报" : "晨报";
    if (text === "4" && stockType === 1)
        return "公告";
    return "";
}

function _pad(value, width) {
    var text = String(value);
    while (text.length < width)
        text = "0" + text;
    return text;
}

// The parts of an otime text (year, month, day, hour, minute, second in that order, with or
// without separators) as numbers; null when it holds no date.
function parseTime(otime) {
    var groups = String(otime === undefined || otime === null ? "" : otime).match(/\d+/g);
    if (!groups)
        return null;
    var parts;
    if (groups.length === 1 || groups[0].length > 4) {
        var digits = groups.join("");
        if (digits.length < 8)
            return null;
        parts = [digits.substring(0, 4), digits.substring(4, 6), digits.substring(6, 8),
                 digits.substring(8, 10), digits.substring(10, 12), digits.substring(12, 14)];
    } else {
        if (groups.length < 3)
            return null;
        parts = groups.slice(0, 6);
    }
    var numbers = [];
    for (var i = 0; i < 6; ++i)
        numbers.push(parts[i] ? parseInt(parts[i], 10) : 0);
    return { year: numbers[0], month: numbers[1], day: numbers[2], hour: numbers[3],
             minute: numbers[4], second: numbers[5] };
}

// The time in the pattern (YYYY, MM, DD, HH, mm, ss); empty for a text without a date.
function formatTime(otime, pattern) {
    var t = parseTime(otime);
    if (!t)
        return "";
    return String(pattern).replace(/YYYY|MM|DD|HH|mm|ss/g, function(token) {
        switch (token) {
        case "YYYY": return _pad(t.year, 4);
        case "MM": return _pad(t.month, 2);
        case "DD": return _pad(t.day, 2);
        case "HH": return _pad(t.hour, 2);
        case "mm": return _pad(t.minute, 2);
        default: return _pad(t.second, 2);
        }
    });
}

// The time column of a row: the list's format, else "HH:mm" for today (now, a Date) and
// "MM-DD" for other days.
function rowTime(otime, timeFormat, now) {
    if (timeFormat)
        return formatTime(otime, timeFormat);
    var t = parseTime(otime);
    if (!t)
        return "";
    var today = now || new Date();
    var isToday = t.year === today.getFullYear() && t.month === today.getMonth() + 1
            && t.day === today.getDate();
    return formatTime(otime, isToday ? "HH:mm" : "MM-DD");
}

function _otimeText(item) {
    if (!item || item.otime === undefined || item.otime === null)
        return "";
    return typeof item.otime === "string" ? item.otime : String(item.otime);
}

function _newestFirstOf(a, b) {
    var x = _otimeText(a);
    var y = _otimeText(b);
    return x < y ? 1 : x > y ? -1 : 0;
}

// The feed's usual items: objects whose otime is text.
function _newestFirst(a, b) {
    var x = a.otime;
    var y = b.otime;
    return x < y ? 1 : x > y ? -1 : 0;
}

// A copy of the items sorted by otime as text, newest first; an item without a time goes last.
function sortByTime(items) {
    var sorted = items.slice();
    for (var i = 0; i < sorted.length; ++i) {
        var item = sorted[i];
        if (!item || typeof item.otime !== "string")
            return sorted.sort(_newestFirstOf);
    }
    return sorted.sort(_newestFirst);
}

// The PDF address held by the text of a morning report: after a double quote, "http:" up to
// the last backslash before the next double quote; empty when there is none.
function pdfAddressOf(text) {
    var match = /"(http:[^"]*)\\/.exec(String(text));
    return match ? match[1] : "";
}

// The HTML with each double-quoted href that starts with "@min=" pointing at the intraday
// chart command of the code after it.
function rewriteStockLinks(html) {
    return String(html).replace(/(\bhref\s*=\s*")@min=/gi,
                                "$1ZUD://VIEWSTOCK?PAGE=分时走势&LABEL=");
}

function escapeHtml(text) {
    return String(text === undefined || text === null ? "" : text)
            .replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
            .replace(/"/g, "&quot;").replace(/'/g, "&#39;");
}

// The page of a news item: title, date and source are text, content is HTML.
function newsHtml(title, date, source, content) {
    return "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><title>资讯</title><style>"
            + "body{margin:0;font-size:12px;"
            + "font-family:Arial,Helvetica,Tahoma,\"Microsoft YaHei\","
            + "\"微软雅黑\",STXihei,\"华文细黑\",SimSun,\"宋体\",Heiti,\"黑体\",sans-serif;}"
            + "a{text-decoration:none;}"
            + ".container{background:#ffffff;margin:18px auto 0 auto;min-width:600px;}"
            + ".title{font-size:18px;text-align:center;line-height:45px;color:#000000;margin:0;}"
            + ".info{color:#818181;font-size:14px;height:30px;line-height:30px;width:90%;"
            + "margin:0 auto 10px auto;}"
            + ".info .date{float:left;width:200px;}"
            + ".info .size{float:right;width:150px;}"
            + ".info a{color:#818181;}.info a:hover{color:#1677d3;}"
            + ".info a.middle{margin:0 10px;}"
            + "#newsText{font-size:14px;line-height:20px;margin:0 15px;}"
            + "</style></head><body><div class=\"container\"><div class=\"article\">"
            + "<h1 class=\"title\">" + escapeHtml(title) + "</h1>"
            + "<div class=\"info\"><span class=\"date\">" + escapeHtml(date) + "</span>"
            + "<span class=\"source\">来源：" + escapeHtml(source) + "</span>"
            + "<span class=\"size\">字号：<a href=\"javascript:void(0)\" id=\"sizeBig\">大</a>"
            + "<a href=\"javascript:void(0)\" class=\"middle\" id=\"sizeMiddle\">中</a>"
            + "<a href=\"javascript:void(0)\" id=\"sizeSmall\">小</a></span></div>"
            + "<div id=\"newsText\">" + String(content === undefined || content === null ? ""
                                                                                     : content)
            + "</div></div></div></body><script>"
            + "function setSize(size,line){var t=document.getElementById('newsText');"
            + "t.style.fontSize=size+'px';t.style.lineHeight=line+'px';}"
            + "function sizeLink(id,size,line){document.getElementById(id).onclick="
            + "function(){setSize(size,line);return false;};}"
            + "sizeLink('sizeBig',16,22);sizeLink('sizeMiddle',14,20);sizeLink('sizeSmall',12,18);"
            + "</script></html>";
}
