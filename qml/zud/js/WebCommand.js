.pragma library

// What a web view does with a URL whose load starts: "zud://" command URLs of the pages, PDF
// links sent to the viewer page beside the program, and the stock links of mobile news pages.
// A plain function of the URL text, so the rules are tested without a view.

// Parameters of a query: pieces split at "&", each at "=": the name before the first "=", the
// value between the first and a second "=" (absent without "=").
function parseParameters(query) {
    var parameters = {};
    var pieces = query.split("&");
    for (var i = 0; i < pieces.length; ++i) {
        var parts = pieces[i].split("=");
        if (parts.length > 1)
            parameters[parts[0]] = parts[1];
        else if (!(parts[0] in parameters))
            parameters[parts[0]] = undefined;
    }
    return parameters;
}

function isHttp(url) {
    var text = String(url);
    return text.indexOf("http://") === 0 || text.indexOf("https://") === 0;
}

function _viewStock(parameters) {
    var label = parameters.LABEL === undefined ? "" : parameters.LABEL;
    var instrument = label.substring(0, 8).toUpperCase();
    switch (parameters.PAGE) {
    case "分时走势":
        return { action: "stock", parameters: label !== ""
                 ? { type: 3, chart: "min", obj: instrument } : { type: 3, chart: "min" } };
    case "K线走势": {
        var chart = { type: 3, chart: "kline",
                      period: parameters.PERIOD ? parameters.PERIOD : "1day" };
        if (label !== "")
            chart.obj = instrument;
        return { action: "stock", parameters: chart };
    }
    case "基本资料":
        return { action: "stock", parameters: { type: 3, chart: "f10", obj: instrument } };
    case "添加自选":
        return label !== "" ? { action: "portfolio", obj: label } : { action: "none" };
    default:
        return { action: "none" };
    }
}

// The action for url (text): null for a load that goes on as it is, else an object whose action
// is "none" (a command that does nothing), "stock" (parameters of the detail route),
// "portfolio" (obj), "newsWindow" (link), "openUrl" (url), "trade", "close" or "load" (url, the
// address to load instead). pdfViewerUrl is the viewer page's address up to "file=".
function commandOf(url, pdfViewerUrl) {
    var text = String(url);
    var lower = text.toLowerCase();
    if (lower.indexOf("zud://") === 0) {
        var parts = text.split("?");
        var path = parts[0].toLowerCase();
        var query = parts.length > 1 ? parts[1] : "";
        var parameters = parseParameters(query);
        var words = query.replace(/'/g, "");
        if (path.indexOf("viewstock") >= 0)
            return _viewStock(parameters);
        if (path.indexOf("filemgr") >= 0) {
            return parameters.LINK ? { action: "newsWindow", link: parameters.LINK }
                                   : { action: "none" };
        }
        if (path.indexOf("shellexe") >= 0) {
            var split = words.split(" ");
            if (split[0] === "iexplore.exe" && split.length > 1 && isHttp(split[1]))
                return { action: "openUrl", url: split[1] };
            return { action: "none" };
        }
        if (path.indexOf("cmd") >= 0)
            return words === "委托" ? { action: "trade" } : { action: "none" };
        if (path.indexOf("close") >= 0)
            return { action: "close" };
        return { action: "none" };
    }
    if (!isHttp(lower))
        return null;
    if (/\.pdf$/.test(lower))
        return { action: "load", url: pdfViewerUrl + text };
    if (lower.indexOf("@min=") >= 0) {
        var marked = parseParameters(lower.substring(lower.indexOf("@") + 1));
        return { action: "stock",
                 parameters: { type: 3, chart: "min", obj: String(marked.min).toUpperCase() } };
    }
    return null;
}
