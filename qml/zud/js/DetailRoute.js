.pragma library

// The one builder of detail-page addresses. The page navigator writes query values as they
// are, without encoding, so a code is taken only in the two forms the gateway uses: a
// two-letter market prefix or "B$", then letters and digits. Anything else would let a text
// from a reply add or change query items.

var ROUTE = "/liebiao/xiangxi";
var CODE_PATTERN = /^(?:[A-Z]{2}|B\$)[A-Za-z0-9]+$/;

function isValidCode(obj) {
    return typeof obj === "string" && CODE_PATTERN.test(obj);
}

// "/liebiao/xiangxi?obj=...&..." with the parameters in the order given, or "" (and a log
// line) when obj is not a code.
function detailUrl(params) {
    if (!params || !isValidCode(params.obj)) {
        console.warn("DetailRoute: refused the detail page for the code",
                     JSON.stringify(params ? params.obj : undefined));
        return "";
    }
    var keys = Object.keys(params);
    var pairs = [];
    for (var i = 0; i < keys.length; ++i) {
        var value = params[keys[i]];
        if (value === undefined || value === null)
            continue;
        pairs.push(keys[i] + "=" + String(value));
    }
    return ROUTE + "?" + pairs.join("&");
}

// Opens the detail page through navigator; false when there is no navigator or the code was
// refused.
function pushDetail(navigator, params) {
    var url = detailUrl(params);
    if (url === "" || !navigator)
        return false;
    navigator.push(url);
    return true;
}
