.pragma library

// What a web view does when the renderer of its page ends: it loads the page again, unless the
// page has ended its renderer that often of late that loading it again would only end the next.

// Loads again allowed within the window; the next end in the window leaves the page as it is.
var maxLoadsAgain = 3;
var windowMs = 60000;

var statusNames = ["normal", "abnormal", "crashed", "killed"];

// The view's next step after an abnormal end at now (ms): { reload, count, times }, where times
// are the moments of the loads again still within the window (the view keeps them for the
// next end) and count is this load's number among them.
function nextStep(times, now) {
    var recent = (times || []).filter(function(time) {
        return time <= now && now - time < windowMs;
    });
    if (recent.length >= maxLoadsAgain)
        return { reload: false, count: recent.length, times: recent };
    recent.push(now);
    return { reload: true, count: recent.length, times: recent };
}

// The page as the log may name it: scheme, host and path, without user, query or fragment,
// which can hold a token; a page built from HTML text is named by its scheme alone.
function pageForLog(url) {
    var text = String(url === undefined || url === null ? "" : url);
    var parts = /^([A-Za-z][A-Za-z0-9+.\-]*):(?:\/\/([^\/?#]*))?([^?#]*)/.exec(text);
    if (!parts)
        return "(none)";
    var scheme = parts[1].toLowerCase();
    if (scheme === "data")
        return "data:";
    var page = scheme + ":";
    if (parts[2] !== undefined)
        page += "//" + parts[2].replace(/^.*@/, "");
    page += parts[3];
    return page.length > 200 ? page.slice(0, 200) + "..." : page;
}

// The log line of an end (status as the web engine gives it) and of the step taken.
function logLine(status, exitCode, url, step) {
    var name = statusNames[status] !== undefined ? statusNames[status] : "status " + status;
    var line = "Web page renderer ended (" + name + ", exit code " + exitCode + "), page "
            + pageForLog(url) + "; ";
    if (step.reload)
        return line + "loading it again (" + step.count + " of " + maxLoadsAgain + ")";
    return line + "loaded again " + step.count + " times within " + windowMs / 1000
            + " s, left as it is";
}
