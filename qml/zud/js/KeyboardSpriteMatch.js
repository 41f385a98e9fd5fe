.pragma library

// The rows of the quick-search popup: local shortcut matches, the separator and the instruments
// of the keyboard search. No state is kept between calls.

var separatorType = 99;
var instrumentType = 0;
var detailChartType = 2;

// The shortcut entries whose code contains text: codes that begin with it first, each group in
// plain string order of the codes; chart shortcuts of the detail page only on that page.
function localMatches(keys, text, isDetailPage) {
    if (!Array.isArray(keys) || text === "")
        return [];
    var leading = [];
    var inner = [];
    for (var i = 0; i < keys.length; ++i) {
        var entry = keys[i];
        var code = String(entry.DaiMa);
        if (code.indexOf(text) < 0)
            continue;
        if (entry.Type === detailChartType && !isDetailPage)
            continue;
        (code.indexOf(text) === 0 ? leading : inner).push(entry);
    }
    var byCode = function(a, b) {
        var x = String(a.DaiMa);
        var y = String(b.DaiMa);
        return x < y ? -1 : x > y ? 1 : 0;
    };
    return leading.sort(byCode).concat(inner.sort(byCode));
}

function separatorRow() {
    return { DaiMa: "", MingCheng: "", ShuXing: "", Type: separatorType, Params: {} };
}

// A hit of the keyboard search: opens the detail page of the instrument.
function instrumentRow(hit) {
    var code = hit && hit.DaiMa !== undefined && hit.DaiMa !== null ? String(hit.DaiMa) : "";
    return {
        DaiMa: code,
        MingCheng: hit && hit.MingCheng !== undefined && hit.MingCheng !== null
                   ? String(hit.MingCheng) : "",
        ShuXing: hit && hit.ShuXing !== undefined && hit.ShuXing !== null ? String(hit.ShuXing) : "",
        Type: instrumentType,
        Params: { type: 3, obj: code }
    };
}
