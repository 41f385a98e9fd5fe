.pragma library

// What the web views do when the renderer of their pages ends. The views share one renderer, so
// one end reaches every view; they load again one at a time through one queue, and an end is
// counted against the one page that most likely caused it: the page loading or just loaded in
// its turn, or else the page whose load started last. A page whose count passes the bound is
// left as it is while the others come back; a view in which a form is under way is left too, so
// that the form's address is asked for again, by GET, only once the user shows it again. A left
// page loads again, counted afresh, once it is shown again. A view loads again what it was given
// last, its HTML text or an address, never by the engine's reload, which would send a form again
// without asking.

// Loads again allowed within the window; the next end in the window leaves the page as it is.
var maxLoadsAgain = 3;
var windowMs = 60000;
// How long a page stays up after its load in its turn before the next view loads: a page that
// crashes its renderer as it opens (a script of its own, a frame or an advert loaded after it)
// does so within this, so the end is counted against it and not against the next page; the
// views shown on the screen come first, so hidden pages are the ones that wait for it.
var settleMs = 5000;
// A turn whose load never ends (a page that keeps loading) gives way after this.
var turnLoadMs = 30000;

// The web engine's navigation types (WebEngineView.NavigationType) that matter here.
var typedNavigation = 1;
var formSubmittedNavigation = 2;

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

// A view's record keeps what the view loads again and whether a form is under way in it:
// text, true while what the view was given last is its HTML text; address, else the address it
// was given last, by the program or by a page that showed there (the user's link, a form's
// answer); form, the address (without fragment) to ask for by GET in place of the form under
// way, "" when none: the address a form was last sent to in the view's main frame or any of its
// frames, or where only the page's scripts sent requests with a body (fetch, XMLHttpRequest, a
// beacon), the page's own; formPage, the page (without fragment) that sent a frame's form or a
// script's request, "" for a main frame's form; and asked, the address (without fragment) of the
// main-frame navigation under way, "" when none. A form stays under way until a page at another
// address than form and formPage shows, or the program gives the view a page: whatever its answer
// does, still to come, shown, or a 204, a download or a stop after it; a navigation merely asked
// for changes nothing, since it may show no page.
//
// The engine changes a view's address at once when the program sets it, before its navigation
// is asked for; the address of any other navigation changes when its page commits. While a
// navigation is under way the engine also shows pages that are not the view's: the page before,
// committed late, or turned back to when the navigation is stopped, fails or loses its
// renderer; about:blank for a page given as text. An address change other than the one asked for
// is thus no page of the view's own while a navigation is under way. The engine asks for no
// navigation to a blank page the program sets, but starts its load.

// The address of url without its fragment, which names a place in the same page.
function addressOf(url) {
    var text = String(url);
    var hash = text.indexOf("#");
    return hash < 0 ? text : text.slice(0, hash);
}

function isText(url) {
    return String(url).indexOf("data:") === 0;
}

// True iff address (without fragment) is that of the navigation under way: a text's page is
// asked for before its address is known.
function isAsked(record, address) {
    return address === record.asked || (isText(address) && isText(record.asked));
}

// The view shows a page of its own at url, given by the program or committed. A page at another
// address than the form's ends the form. Returns true iff the view was left until now.
function shows(state, record, url, now) {
    var address = addressOf(url);
    if (address !== record.form && address !== record.formPage)
        endForm(record);
    record.text = isText(address);
    if (!record.text)
        record.address = String(url);
    return pageGiven(state, record, now);
}

// A main-frame navigation of the given type to url was asked for. A form's marks its address;
// one the program asked for by an address is a page the view was given. Returns true iff the
// view was left until now.
function navigationAsked(state, record, type, url, now) {
    if (!record)
        return false;
    record.asked = addressOf(url);
    if (type === formSubmittedNavigation)
        formSent(record, record.asked, "");
    else if (type === typedNavigation && !isText(url))
        return shows(state, record, url, now);
    return false;
}

function formSent(record, address, page) {
    record.form = address;
    record.formPage = page;
}

function endForm(record) {
    formSent(record, "", "");
}

// A request with a body to url was sent by sender ("mainFrame", "subFrame" or "script", as the
// profile tells of every view's requests) of the page whose top address is page; shown is the
// address the view shows. The request is the view's when page is the view's page, shown or
// committing, or, in the main frame, url is the view's navigation under way or its page. A
// script's request marks the view only where no form navigation did (a script's mark is its
// page's own address, form and formPage alike).
function bodySent(record, sender, url, page, shown) {
    if (!record)
        return;
    var address = addressOf(url);
    var top = addressOf(page);
    var current = addressOf(shown);
    if (sender === "mainFrame") {
        if (address !== "" && (address === record.asked || address === current))
            formSent(record, address, "");
        return;
    }
    if (top === "" || (top !== current && top !== record.asked))
        return;
    if (sender === "subFrame")
        formSent(record, address, top);
    else if (record.form === "" || record.form === record.formPage)
        formSent(record, top, top);
}

// The program set the view's address to url, before the engine changes anything: its
// navigation counts as under way from now. Returns true iff the view was left until now.
function addressGiven(state, record, url, now) {
    if (!record || addressOf(url) === "")
        return false;
    record.asked = addressOf(url);
    return shows(state, record, url, now);
}

// The view was given its HTML text. Returns true iff the view was left until now.
function textGiven(state, record, now) {
    if (!record)
        return false;
    record.text = true;
    endForm(record);
    return pageGiven(state, record, now);
}

// The view starts loading its text, before the engine asks for its navigation.
function textLoadStarted(record) {
    if (record)
        record.asked = "data:";
}

// The view's address changed to url. Returns true iff the view was left until now.
function addressChanged(state, record, url, now) {
    var address = addressOf(url);
    if (!record || address === "" || (record.asked !== "" && !isAsked(record, address)))
        return false;
    return shows(state, record, url, now);
}

// A load of the view started at url: a blank page the program set needs no navigation.
// Returns true iff the view was left until now.
function pageLoadStarted(state, record, url, now) {
    if (!record || addressOf(url) !== "about:blank" || record.asked === "about:blank")
        return false;
    record.asked = "about:blank";
    return shows(state, record, url, now);
}

// A load of the view at url ended (loaded, failed or stopped); loading is true while another
// load runs.
function pageLoadEnded(record, url, loading) {
    if (record && (!loading || isAsked(record, addressOf(url))))
        record.asked = "";
}

// After an end, a view given a page of its own, by the program or the user, shows it before
// any of its load is reported: it needs no turn, and a turn's load would take that page's
// place. Returns true iff the view was left until now.
function pageGiven(state, record, now) {
    if (!record.ended)
        return false;
    record.ended = false;
    return loadStarted(state, record, now);
}

// What the view loads in its turn: { text: true } its HTML text, or { address } an address by
// GET: the address its form was sent to while the form is under way (the load, being the
// program's own, ends it), else the address it was given last, or the one it shows (url) when
// none.
function loadAgain(record, url) {
    if (record.form !== "") {
        record.address = record.form;
        record.text = false;
        endForm(record);
        return { text: false, address: record.address };
    }
    if (record.text)
        return { text: true, address: "" };
    return { text: false, address: record.address !== "" ? record.address : String(url) };
}

// The shared state of the views' ends: the queue of views to load again, the view whose turn it
// is (loading or settling since a moment), the view to take the next turn before the others,
// the view whose load started last and the end being reported.
function newRecovery() {
    return { queue: [], current: null, phase: "", since: 0, retry: null, lastStarted: null,
             end: null };
}

// One state per engine: every view of the program shares it, as they share the renderer.
var shared = newRecovery();

// Adds a view: record may hold start(), which loads the view's page again when its turn comes,
// and shown.
function addView(state, record) {
    record.times = [];
    record.left = "";
    record.form = "";
    record.formPage = "";
    record.text = false;
    record.address = "";
    record.asked = "";
    // True from an end until the view's turn or a page of its own.
    record.ended = false;
    if (record.shown === undefined)
        record.shown = true;
    return record;
}

function removeFrom(list, record) {
    var index = list.indexOf(record);
    if (index >= 0)
        list.splice(index, 1);
}

function removeView(state, record, now) {
    if (!record)
        return;
    removeFrom(state.queue, record);
    if (state.lastStarted === record)
        state.lastStarted = null;
    if (state.end && state.end.culprit === record)
        state.end.culprit = null;
    if (state.current === record) {
        state.current = null;
        pump(state, now);
    }
}

// True when no view waits to load again and none is in its turn.
function idle(state) {
    return state.current === null && state.queue.length === 0 && state.end === null;
}

// Starts the next view's turn when none is on: the view the last end was counted against first,
// so that a page that ends every renderer reaches the bound before the others load again, then
// the views shown on the screen, then the rest, each in the order they were queued.
function pump(state, now) {
    if (state.current !== null || state.end !== null || state.queue.length === 0)
        return;
    var next = state.queue[0];
    if (state.retry && state.queue.indexOf(state.retry) >= 0) {
        next = state.retry;
    } else {
        for (var i = 0; i < state.queue.length; ++i) {
            if (state.queue[i].shown) {
                next = state.queue[i];
                break;
            }
        }
    }
    state.retry = null;
    removeFrom(state.queue, next);
    state.current = next;
    state.phase = "loading";
    state.since = now;
    next.ended = false;
    if (next.start)
        next.start();
}

// A load of the view started (its turn's or any other). A left view given a page again comes
// back, counted afresh; a queued view that loads by itself needs no turn. Returns true iff the
// view was left until now.
function loadStarted(state, record, now) {
    state.lastStarted = record;
    if (state.current === record)
        return false;
    removeFrom(state.queue, record);
    var wasLeft = record.left !== "";
    if (wasLeft) {
        record.left = "";
        record.times = [];
    }
    return wasLeft;
}

// A load of the view ended (loaded, failed or stopped). Returns the ms until its turn ends when
// it is the view's turn, -1 otherwise.
function loadEnded(state, record, now) {
    if (state.current !== record || state.phase !== "loading")
        return -1;
    state.phase = "settling";
    state.since = now;
    return settleMs;
}

// Ends the view's turn when its time is up. Returns the ms still to wait, or -1 when it is not
// the view's turn or the turn has just ended.
function tick(state, record, now) {
    if (state.current !== record)
        return -1;
    var limit = state.phase === "loading" ? turnLoadMs : settleMs;
    var elapsed = now - state.since;
    if (elapsed >= 0 && elapsed < limit)
        return limit - elapsed;
    state.current = null;
    pump(state, now);
    return -1;
}

// The view's shown state changed. A left view shown again is queued to load again, counted
// afresh; returns true iff it was.
function setShown(state, record, shown, now) {
    record.shown = shown;
    if (!shown || record.left === "")
        return false;
    record.left = "";
    record.times = [];
    if (state.queue.indexOf(record) < 0 && state.current !== record)
        state.queue.push(record);
    pump(state, now);
    return true;
}

// The view was told that its renderer ended at now. The first report of an end counts it
// against the view in its turn, or else the view whose load started last; every view that
// reports it is queued to load again unless it is left: after the bound, or because a form is
// under way in it, whatever address it shows. Returns the step for the view's log line:
// { reload, count, counted, form, first }, where first asks the caller to call endReported once
// every view has reported (the views are told of one end together).
function rendererEnded(state, record, now) {
    var first = state.end === null;
    if (first) {
        var culprit = state.current !== null ? state.current : state.lastStarted;
        var charge = null;
        if (culprit !== null) {
            charge = nextStep(culprit.times, now);
            state.end = { culprit: culprit, charge: charge, reported: false,
                          times: culprit.times, left: culprit.left };
            culprit.times = charge.times;
            if (!charge.reload)
                culprit.left = "bound";
        } else {
            state.end = { culprit: null, charge: null };
        }
        state.retry = charge && charge.reload ? culprit : null;
        state.current = null;
    }
    var counted = record === state.end.culprit;
    if (counted)
        state.end.reported = true;
    var count = counted ? state.end.charge.count : record.times.length;
    record.ended = true;
    if (record.left === "" && record.form !== "")
        record.left = "form";
    var reload = record.left === "";
    if (reload && state.queue.indexOf(record) < 0)
        state.queue.push(record);
    if (!reload)
        removeFrom(state.queue, record);
    return { reload: reload, count: count, counted: counted, form: record.left === "form",
             first: first };
}

// Every view has reported the end: the views load again in turn. A view the end was counted
// against that was not told of it has its own renderer (a profile of its own): the end was not
// its page's, and is counted against none.
function endReported(state, now) {
    var end = state.end;
    if (end && end.culprit && !end.reported) {
        end.culprit.times = end.times;
        end.culprit.left = end.left;
        state.retry = null;
    }
    state.end = null;
    pump(state, now);
}

function endReportedByAll() {
    endReported(shared, Date.now());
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
    if (step.form)
        return line + "a form led to it, not sent again, left as it is until shown again";
    if (step.reload && step.counted === false)
        return line + "loading it again in turn, not counted against it";
    if (step.reload)
        return line + "loading it again (" + step.count + " of " + maxLoadsAgain + ")";
    return line + "loaded again " + step.count + " times within " + windowMs / 1000
            + " s, left as it is";
}
