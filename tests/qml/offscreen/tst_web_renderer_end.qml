import QtQuick 2.7
import QtTest 1.1
import "qrc:/zud/js/WebRendererEnd.js" as WebRendererEnd

// What a web view does when its renderer ends, as the pure functions it calls: the bound on
// loading a page again, the one queue through which the views that share the renderer load again
// and the page each end is counted against, driven by the clock the caller gives; what a view
// loads again, and whether a form under way leaves it until shown again; and the page named in
// the log.
TestCase {
    name: "WebRendererEnd"

    // Runs ends at the given moments (ms) through one view's record; returns the steps taken.
    function run(moments) {
        var times = [];
        return moments.map(function(now) {
            var step = WebRendererEnd.nextStep(times, now);
            times = step.times;
            return step.reload;
        });
    }

    function test_bound_data() {
        return [
            { tag: "three ends within the window load again, the fourth does not",
              moments: [0, 1000, 2000, 3000], reloads: [true, true, true, false] },
            { tag: "left pages stay left while the window lasts",
              moments: [0, 1, 2, 3, 59999], reloads: [true, true, true, false, false] },
            { tag: "a load that has left the window no longer counts",
              moments: [0, 1000, 2000, 60000, 61000, 61999],
              reloads: [true, true, true, true, true, false] },
            { tag: "ends far apart always load again",
              moments: [0, 60000, 120000, 180000, 240000], reloads: [true, true, true, true, true] },
            { tag: "a clock set back forgets the loads ahead of it",
              moments: [50000, 50001, 50002, 1000], reloads: [true, true, true, true] }
        ];
    }
    function test_bound(data) {
        compare(WebRendererEnd.maxLoadsAgain, 3);
        compare(WebRendererEnd.windowMs, 60000);
        compare(run(data.moments), data.reloads);
    }

    // Plays a script of events on views named by letters, each "<ms> <event> <views...>":
    // start and loaded (a load of the view started or ended), end (the views told of one end, in
    // that order), tick (the timer of the view in its turn), show, hide, remove, form (a form's
    // answer shown in the view), goto (the program set the address named after it) and turn (the
    // engine turned the view's address to the one named after it). Returns
    // the views in the order their turns came, what each report of an end made of its view
    // ("a: again 1" counted against it, "a: in turn" not counted, "a: left 3" after the bound,
    // "a: form") and the views left at the end.
    function play(script) {
        var state = WebRendererEnd.newRecovery();
        var views = {};
        var result = { turns: [], reports: [], left: [] };
        function view(name) {
            if (!views[name]) {
                views[name] = WebRendererEnd.addView(state, {
                    name: name,
                    url: "http://h.test/" + name,
                    start: function() { result.turns.push(name) }
                });
            }
            return views[name];
        }
        script.forEach(function(line) {
            var words = line.split(" ");
            var now = Number(words[0]);
            var names = words.slice(2);
            switch (words[1]) {
            case "start":
                WebRendererEnd.loadStarted(state, view(names[0]), now);
                break;
            case "loaded":
                WebRendererEnd.loadEnded(state, view(names[0]), now);
                WebRendererEnd.pageLoadEnded(view(names[0]), view(names[0]).url, false);
                break;
            case "end":
                names.forEach(function(name) {
                    var step = WebRendererEnd.rendererEnded(state, view(name), now);
                    result.reports.push(name + ": " + (step.form ? "form"
                        : !step.reload ? "left " + step.count
                        : step.counted ? "again " + step.count : "in turn"));
                });
                WebRendererEnd.endReported(state, now);
                break;
            case "tick":
                WebRendererEnd.tick(state, state.current, now);
                break;
            case "show":
            case "hide":
                WebRendererEnd.setShown(state, view(names[0]), words[1] === "show", now);
                break;
            case "remove":
                WebRendererEnd.removeView(state, view(names[0]), now);
                break;
            case "goto":
            case "turn":
                var given = view(names[0]);
                given.url = "http://h.test/" + names[1];
                WebRendererEnd.addressChanged(state, given, given.url, now);
                if (words[1] === "goto")
                    WebRendererEnd.navigationAsked(state, given, WebRendererEnd.typedNavigation,
                                                   given.url, now);
                break;
            case "form":
                var sender = view(names[0]);
                sender.url = "http://h.test/posted";
                WebRendererEnd.navigationAsked(state, sender,
                                               WebRendererEnd.formSubmittedNavigation,
                                               sender.url, now);
                WebRendererEnd.addressChanged(state, sender, sender.url, now);
                break;
            default:
                fail("no event " + words[1]);
            }
        });
        for (var name in views)
            if (views[name].left !== "")
                result.left.push(name);
        return result;
    }

    function test_queue_data() {
        var settle = WebRendererEnd.settleMs;
        var limit = WebRendererEnd.turnLoadMs;
        return [
            { tag: "an end with no turn on counts against the view whose load started last, "
                   + "which loads again first; the next only once it has loaded and stayed up",
              script: ["0 start a", "0 loaded a", "10 start b", "20 loaded b", "100 end a b",
                       "110 start b", "200 loaded b", (199 + settle) + " tick",
                       (200 + settle) + " tick"],
              turns: ["b", "a"], reports: ["a: in turn", "b: again 1"], left: [] },
            { tag: "a page that ends the renderer at each load is left after the bound and the "
                   + "view beside it, never counted, loads again",
              script: ["0 start a", "0 start b", "1 end a b", "2 start b", "3 loaded b",
                       "4 end b", "5 start b", "6 loaded b", "7 end b", "8 start b", "9 loaded b",
                       "10 end b", "11 start a", "12 loaded a", (12 + settle) + " tick"],
              turns: ["b", "b", "b", "a"],
              reports: ["a: in turn", "b: again 1", "b: again 2", "b: again 3", "b: left 3"],
              left: ["b"] },
            { tag: "an end while a view loads in its turn counts against it, even when another "
                   + "view's load started later",
              script: ["0 start a", "0 start b", "1 end a b", "2 start b", "3 start c",
                       "4 end b c"],
              turns: ["b", "b"],
              reports: ["a: in turn", "b: again 1", "b: again 2", "c: in turn"], left: [] },
            { tag: "an end once a view has stayed up its time counts against the next in turn",
              script: ["0 start a", "0 start b", "1 end a b", "2 start b", "3 loaded b",
                       (3 + settle) + " tick", (4 + settle) + " start a", (5 + settle) + " end a b"],
              turns: ["b", "a", "a"],
              reports: ["a: in turn", "b: again 1", "a: again 1", "b: in turn"], left: [] },
            { tag: "a turn whose load never ends gives way after its limit",
              script: ["0 start a", "0 start b", "1 end a b", "2 start b",
                       (limit) + " tick", (limit + 1) + " tick"],
              turns: ["b", "a"], reports: ["a: in turn", "b: again 1"], left: [] },
            { tag: "views shown on the screen load again before hidden ones",
              script: ["0 hide a", "0 start a", "0 start b", "0 start c", "1 end a b c",
                       "2 loaded c", (2 + settle) + " tick", "3 loaded b",
                       (3 + 2 * settle) + " tick"],
              turns: ["c", "b", "a"], reports: ["a: in turn", "b: in turn", "c: again 1"],
              left: [] },
            { tag: "an end the view whose load started last was not told of (it has a renderer "
                   + "of its own) counts against none",
              script: ["0 start a", "0 start s", "1 end a", "2 start a", "3 loaded a",
                       (3 + settle) + " tick", (4 + settle) + " start s", (5 + settle) + " end a",
                       (6 + settle) + " start a", (7 + settle) + " loaded a",
                       (7 + 2 * settle) + " tick", (8 + 2 * settle) + " start s",
                       (9 + 2 * settle) + " end s"],
              turns: ["a", "a", "s"], reports: ["a: in turn", "a: in turn", "s: again 1"],
              left: [] },
            { tag: "no view loaded yet: the end counts against none",
              script: ["1 end a b"], turns: ["a"], reports: ["a: in turn", "b: in turn"],
              left: [] },
            { tag: "a view removed in its turn hands it on",
              script: ["0 start a", "0 start b", "1 end a b", "2 remove b"],
              turns: ["b", "a"], reports: ["a: in turn", "b: again 1"], left: [] },
            { tag: "a view that loads a page by itself while queued needs no turn",
              script: ["0 start a", "0 start b", "0 start c", "1 end a b c", "2 start a",
                       "3 loaded c", (3 + settle) + " tick"],
              turns: ["c", "b"], reports: ["a: in turn", "b: in turn", "c: again 1"], left: [] },
            { tag: "a queued view given a page of its own needs no turn, before its load "
                   + "starts: its turn would load the page before in the new one's place",
              script: ["0 start a", "0 start b", "0 start c", "1 end a b c", "2 goto a other",
                       "3 loaded c", (3 + settle) + " tick"],
              turns: ["c", "b"], reports: ["a: in turn", "b: in turn", "c: again 1"], left: [] },
            { tag: "a view whose address the engine turns back to the page before, its "
                   + "navigation under way, still loads in its turn",
              script: ["0 start a", "0 goto a other", "0 start b", "1 end a b", "2 turn a same",
                       "3 loaded b", (3 + settle) + " tick"],
              turns: ["b", "a"], reports: ["a: in turn", "b: again 1"], left: [] },
            { tag: "a view that had its turn takes the next end's turn again after a page of "
                   + "its own",
              script: ["0 start a", "1 end a", "2 goto a other", "3 start a", "4 loaded a",
                       (4 + settle) + " tick", "5 end a"],
              turns: ["a", "a"], reports: ["a: again 1", "a: again 2"], left: [] },
            { tag: "a page a form led to, given a page of its own, is no longer left",
              script: ["0 start p", "0 form p", "0 start b", "1 end p b", "2 goto p other"],
              turns: ["b"], reports: ["p: form", "b: again 1"], left: [] },
            { tag: "a page a form led to is not loaded again until it is shown again",
              script: ["0 start p", "0 form p", "0 start b", "1 end p b", "2 hide p", "3 show p",
                       "4 loaded b", (4 + settle) + " tick"],
              turns: ["b", "p"], reports: ["p: form", "b: again 1"], left: [] },
            { tag: "a page a form led to that is left after the bound loads when shown again",
              script: ["0 start p", "1 end p", "2 start p", "3 end p", "4 start p", "5 end p",
                       "6 start p", "7 loaded p", (7 + settle) + " tick", (8 + settle) + " form p",
                       (9 + settle) + " end p", (10 + settle) + " hide p",
                       (11 + settle) + " show p"],
              turns: ["p", "p", "p", "p"],
              reports: ["p: again 1", "p: again 2", "p: again 3", "p: left 3"], left: [] },
            { tag: "a page a form led to is left even when the end counts against it",
              script: ["0 start b", "0 form p", "0 start p", "1 end p b"],
              turns: ["b"], reports: ["p: form", "b: in turn"], left: ["p"] },
            { tag: "a left view stays left while hidden; shown again it loads, counted afresh",
              script: ["0 start a", "1 end a", "2 start a", "3 end a", "4 start a", "5 end a",
                       "6 start a", "7 end a", "8 hide a", "9 show a", "10 start a", "11 end a"],
              turns: ["a", "a", "a", "a", "a"],
              reports: ["a: again 1", "a: again 2", "a: again 3", "a: left 3", "a: again 1"],
              left: [] },
            { tag: "a left view given a page again comes back, counted afresh",
              script: ["0 start a", "1 end a", "2 start a", "3 end a", "4 start a", "5 end a",
                       "6 start a", "7 end a", "8 start a", "9 end a"],
              turns: ["a", "a", "a", "a"],
              reports: ["a: again 1", "a: again 2", "a: again 3", "a: left 3", "a: again 1"],
              left: [] },
            { tag: "ends a window apart load again without a bound",
              script: ["0 start a", "1 end a", "60001 start a", "60002 end a",
                       "120003 start a", "120004 end a", "180005 start a", "180006 end a",
                       "240007 start a", "240008 end a"],
              turns: ["a", "a", "a", "a", "a"],
              reports: ["a: again 1", "a: again 1", "a: again 1", "a: again 1", "a: again 1"],
              left: [] }
        ];
    }
    function test_queue(data) {
        compare(WebRendererEnd.settleMs, 5000);
        var result = play(data.script);
        compare(result.turns, data.turns, "turns");
        compare(result.reports, data.reports, "reports");
        compare(result.left, data.left, "left");
    }

    // Plays the events of one view's main frame, in the order the engine reports them, each
    // "ask <type> <address>" (a navigation of that type asked for), "url <address>" (the view's
    // address changed), "start <address>" and "loaded <address>" (a load started or ended),
    // "give <address>" (the program set the address, before the engine changed anything), "body
    // <sender> <address> <page>" (the profile told of a request with a body to address, sent by
    // sender of the page at the top address page) or "text" (the program gave the view its HTML
    // text, which starts loading), and returns what
    // a renderer end makes of the view then: "at once: <what>" when it loads again in its turn,
    // <what> being "text" or an address, or "left, shown again: GET <address>" when it waits
    // with the notice until shown again and then loads the form's address. Never a reload.
    function afterEnd(events) {
        var types = { link: 0, typed: WebRendererEnd.typedNavigation,
                      form: WebRendererEnd.formSubmittedNavigation, back: 3, reload: 4,
                      other: 5, redirect: 6 };
        var at = function(name) {
            return name === "about:blank" || name.indexOf("data:") === 0 ? name
                                                                         : "http://h.test/" + name;
        };
        var state = WebRendererEnd.newRecovery();
        var record = WebRendererEnd.addView(state, {});
        var shown = "";
        events.forEach(function(event) {
            var words = event.split(" ");
            var url = words[words.length - 1];
            if (url !== "about:blank" && url.indexOf("data:") !== 0)
                url = "http://h.test/" + url;
            if (words[0] === "ask") {
                WebRendererEnd.navigationAsked(state, record, types[words[1]], url, 0);
            } else if (words[0] === "url") {
                shown = url;
                WebRendererEnd.addressChanged(state, record, url, 0);
            } else if (words[0] === "start") {
                WebRendererEnd.pageLoadStarted(state, record, url, 0);
            } else if (words[0] === "loaded") {
                WebRendererEnd.pageLoadEnded(record, url, false);
            } else if (words[0] === "give") {
                WebRendererEnd.addressGiven(state, record, url, 0);
                shown = url;
            } else if (words[0] === "body") {
                WebRendererEnd.bodySent(record, words[1], at(words[2]), at(words[3]), shown);
            } else if (words[0] === "text") {
                WebRendererEnd.textGiven(state, record, 0);
                WebRendererEnd.textLoadStarted(record);
            } else {
                fail("no event " + words[0]);
            }
        });
        var step = WebRendererEnd.rendererEnded(state, record, 1);
        var again = WebRendererEnd.loadAgain(record, shown);
        var what = again.text ? "text" : again.address.replace("http://h.test/", "");
        return step.form ? "left, shown again: GET " + what : "at once: " + what;
    }

    // Each row is the engine's own order of events, as a real view reported them.
    function test_after_an_end_data() {
        // The form's page, loaded by the address the program set.
        var page = ["url page", "ask typed page", "loaded page"];
        // The form's answer shown, loading.
        var answered = page.concat(["ask form answer", "url answer"]);
        // A text shown.
        var text = ["text", "ask typed data:,t", "url data:,t", "loaded data:,t"];
        return [
            { tag: "a page reached by its address", events: page, then: "at once: page" },
            { tag: "a form asked for, its answer still to come: never the page that sent it",
              events: page.concat(["ask form answer"]), then: "left, shown again: GET answer" },
            { tag: "a form's answer shown, loading", events: answered,
              then: "left, shown again: GET answer" },
            { tag: "a form's answer loaded", events: answered.concat(["loaded answer"]),
              then: "left, shown again: GET answer" },
            { tag: "a form sent to its own address, whether its answer takes the page's entry "
                   + "as it opens or a new one: the address does not change",
              events: page.concat(["ask form page"]), then: "left, shown again: GET page" },
            { tag: "a place in the answer", events: answered.concat(["url answer#part"]),
              then: "left, shown again: GET answer" },
            { tag: "a reload of the answer, which the page or the user asked for",
              events: answered.concat(["ask reload answer"]),
              then: "left, shown again: GET answer" },
            { tag: "a reload of a page no form was sent in",
              events: page.concat(["ask reload page"]), then: "at once: page" },
            { tag: "a form answered by a download or a 204: the page that sent it stays",
              events: page.concat(["ask form download"]),
              then: "left, shown again: GET download" },
            { tag: "a link from the answer that showed no page yet, or none (a 204, a download, a "
                   + "stop)", events: answered.concat(["ask link nocontent"]),
              then: "left, shown again: GET answer" },
            { tag: "a server's redirect of the form: its target committed at another address",
              events: page.concat(["ask form moved", "ask redirect done", "url done"]),
              then: "at once: done" },
            { tag: "a link from the answer to a page at another address",
              events: answered.concat(["ask link next", "url next"]), then: "at once: next" },
            { tag: "the answer leads on by script or by a refresh of its own",
              events: answered.concat(["ask redirect next", "url next"]),
              then: "at once: next" },
            { tag: "back to the answer after a page at another address: going back sent no form",
              events: answered.concat(["ask link next", "url next", "loaded next",
                                       "ask back answer", "url answer"]),
              then: "at once: answer" },
            { tag: "a text the program gave after the answer",
              events: answered.concat(text), then: "at once: text" },
            { tag: "a blank page the program set after the answer loaded, for which the engine "
                   + "asks for no navigation", events: answered.concat(["loaded answer",
                                                                       "url about:blank"]),
              then: "at once: about:blank" },
            { tag: "a blank page the program set while the answer still loads: its load starts",
              events: answered.concat(["url about:blank", "start about:blank"]),
              then: "at once: about:blank" },
            { tag: "the page the form was sent from set again by the program, after a blank page",
              events: page.concat(["ask form page", "url about:blank", "start about:blank",
                                   "loaded about:blank", "url page", "ask typed page"]),
              then: "at once: page" },
            { tag: "the same before the blank page loaded, whose load the engine reports late",
              events: page.concat(["ask form page", "url about:blank", "url page",
                                   "start about:blank", "ask typed page", "url about:blank"]),
              then: "at once: page" },
            { tag: "an address the program set, pending, the engine turning the address back to "
                   + "the page shown", events: page.concat(["url other", "ask typed other",
                                                            "url page"]),
              then: "at once: other" },
            { tag: "a text given after a page, its page not committed: no address shown",
              events: page.concat(["text", "ask typed data:,t"]), then: "at once: text" },
            { tag: "a text given after a page, the engine turning the address back to that page",
              events: page.concat(["text", "ask typed data:,t", "url page"]),
              then: "at once: text" },
            { tag: "a text given, the engine showing about:blank for its load, stopped or cut",
              events: page.concat(["text", "url about:blank"]), then: "at once: text" },
            { tag: "a link from the text's page to a page at another address, committed",
              events: text.concat(["ask link next", "url next"]), then: "at once: next" },
            { tag: "a link from the text's page merely asked for (a 204, a download)",
              events: text.concat(["ask link nocontent"]), then: "at once: text" },
            { tag: "a link from the text's page to the page shown before the text",
              events: page.concat(text, ["ask link page", "url page"]), then: "at once: page" },
            { tag: "an address the program set after the text, not committed yet",
              events: text.concat(["url other", "ask typed other"]), then: "at once: other" },
            { tag: "an address the program set, the engine turning the address back to the page "
                   + "before its navigation was asked for",
              events: page.concat(["give other", "url other", "url page"]),
              then: "at once: other" },
            { tag: "an address the program set after the text, its navigation not asked for yet",
              events: text.concat(["give other", "url other"]), then: "at once: other" },
            { tag: "a form posted into a frame of the page: its address, never the page",
              events: page.concat(["body subFrame answer page"]),
              then: "left, shown again: GET answer" },
            { tag: "a frame's form, then a link to a page at another address",
              events: page.concat(["body subFrame answer page", "ask link next", "url next"]),
              then: "at once: next" },
            { tag: "a frame's form, then the page loaded again at its address",
              events: page.concat(["body subFrame answer page", "ask reload page", "url page"]),
              then: "left, shown again: GET answer" },
            { tag: "a frame's form, then an address the program set",
              events: page.concat(["body subFrame answer page", "give next"]),
              then: "at once: next" },
            { tag: "a frame's form, then a text the program gave",
              events: page.concat(["body subFrame answer page"], text), then: "at once: text" },
            { tag: "a script's request with a body: the page again, as a reload the user asks for",
              events: page.concat(["body script api page"]), then: "left, shown again: GET page" },
            { tag: "a script's request of a page still committing, then its commit",
              events: page.concat(["ask link next", "body script api next", "url next"]),
              then: "left, shown again: GET next" },
            { tag: "a script's request after a frame's form: the form's address",
              events: page.concat(["body subFrame answer page", "body script api page"]),
              then: "left, shown again: GET answer" },
            { tag: "a frame's form after a script's request: the form's address",
              events: page.concat(["body script api page", "body subFrame answer page"]),
              then: "left, shown again: GET answer" },
            { tag: "a request of another view's page", events: page.concat([
                  "body subFrame answer other", "body script api other"]),
              then: "at once: page" },
            { tag: "a main frame's request with a body for its navigation under way (a page "
                   + "opened for a form sent to a new window)",
              events: page.concat(["ask other posted", "body mainFrame posted posted"]),
              then: "left, shown again: GET posted" },
            { tag: "a main frame's request with a body of another view",
              events: page.concat(["body mainFrame elsewhere elsewhere"]),
              then: "at once: page" }
        ];
    }
    function test_after_an_end(data) {
        compare(afterEnd(data.events), data.then);
    }

    // Shown again, a view left with its form under way loads the form's address; that load is
    // the program's own, so the next end loads again at once.
    function test_form_address_loaded_once_shown_again() {
        var state = WebRendererEnd.newRecovery();
        var loads = [];
        var record = WebRendererEnd.addView(state, {
            start: function() {
                var again = WebRendererEnd.loadAgain(record, "http://h.test/page");
                loads.push(again.address);
                WebRendererEnd.navigationAsked(state, record, WebRendererEnd.typedNavigation,
                                               again.address, 0);
            }
        });
        WebRendererEnd.addressChanged(state, record, "http://h.test/page", 0);
        WebRendererEnd.navigationAsked(state, record, WebRendererEnd.formSubmittedNavigation,
                                       "http://h.test/answer", 0);
        verify(WebRendererEnd.rendererEnded(state, record, 1).form);
        WebRendererEnd.endReported(state, 1);
        compare(loads, []);
        WebRendererEnd.setShown(state, record, false, 2);
        verify(WebRendererEnd.setShown(state, record, true, 3));
        compare(loads, ["http://h.test/answer"]);
        WebRendererEnd.loadStarted(state, record, 4);
        WebRendererEnd.loadEnded(state, record, 5);
        WebRendererEnd.tick(state, record, 5 + WebRendererEnd.settleMs);
        verify(WebRendererEnd.idle(state));
        var step = WebRendererEnd.rendererEnded(state, record, 6 + WebRendererEnd.settleMs);
        verify(step.reload && !step.form);
    }

    function test_page_for_log_data() {
        return [
            { tag: "query with a token dropped", url: "http://h.test:8088/top?client=9&token=abc",
              page: "http://h.test:8088/top" },
            { tag: "fragment dropped", url: "https://h.test/a/b.html#token=abc",
              page: "https://h.test/a/b.html" },
            { tag: "user and password dropped", url: "http://user:pw@h.test/p",
              page: "http://h.test/p" },
            { tag: "scheme in lower case", url: "HTTP://H.test/P", page: "http://H.test/P" },
            { tag: "page text of HTML left out",
              url: "data:text/html;charset=UTF-8,%3Chtml%3Etoken%3Dabc", page: "data:" },
            { tag: "blank page", url: "about:blank", page: "about:blank" },
            { tag: "local file", url: "file:///opt/app/viewer.html?file=http://h/x.pdf",
              page: "file:///opt/app/viewer.html" },
            { tag: "no page yet", url: "", page: "(none)" },
            { tag: "long path cut", url: "http://h.test/" + new Array(301).join("p"),
              page: ("http://h.test/" + new Array(301).join("p")).slice(0, 200) + "..." }
        ];
    }
    function test_page_for_log(data) {
        compare(WebRendererEnd.pageForLog(data.url), data.page);
    }

    function test_log_line_data() {
        return [
            { tag: "abnormal end, loading again", status: 1, exitCode: 1,
              step: { reload: true, count: 1 },
              line: "Web page renderer ended (abnormal, exit code 1), page http://h.test/a; "
                    + "loading it again (1 of 3)" },
            { tag: "crashed, loading again", status: 2, exitCode: 11,
              step: { reload: true, count: 3 },
              line: "Web page renderer ended (crashed, exit code 11), page http://h.test/a; "
                    + "loading it again (3 of 3)" },
            { tag: "killed, left", status: 3, exitCode: 9, step: { reload: false, count: 3 },
              line: "Web page renderer ended (killed, exit code 9), page http://h.test/a; "
                    + "loaded again 3 times within 60 s, left as it is" },
            { tag: "a status the engine may add later", status: 7, exitCode: 0,
              step: { reload: true, count: 1 },
              line: "Web page renderer ended (status 7, exit code 0), page http://h.test/a; "
                    + "loading it again (1 of 3)" },
            { tag: "counted against another page", status: 3, exitCode: 9,
              step: { reload: true, count: 0, counted: false },
              line: "Web page renderer ended (killed, exit code 9), page http://h.test/a; "
                    + "loading it again in turn, not counted against it" },
            { tag: "a page a form led to", status: 2, exitCode: 11,
              step: { reload: false, count: 1, counted: true, form: true },
              line: "Web page renderer ended (crashed, exit code 11), page http://h.test/a; "
                    + "a form led to it, not sent again, left as it is until shown again" }
        ];
    }
    function test_log_line(data) {
        compare(WebRendererEnd.logLine(data.status, data.exitCode, "http://h.test/a?token=t",
                                       data.step), data.line);
    }
}
