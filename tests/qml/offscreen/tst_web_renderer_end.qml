import QtQuick 2.7
import QtTest 1.1
import "qrc:/zud/js/WebRendererEnd.js" as WebRendererEnd

// What a web view does when its renderer ends, as the pure functions it calls: the bound on
// loading a page again, the one queue through which the views that share the renderer load again
// and the page each end is counted against, driven by the clock the caller gives; which pages a
// form led to; and the page named in the log.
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
    // answer shown in the view) and goto (the view given the address named after it). Returns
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
                break;
            case "end":
                names.forEach(function(name) {
                    var step = WebRendererEnd.rendererEnded(state, view(name), now,
                                                            view(name).url);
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
                var given = view(names[0]);
                given.url = "http://h.test/" + names[1];
                WebRendererEnd.addressChanged(given, given.url);
                WebRendererEnd.addressSet(state, given, given.url, now);
                break;
            case "form":
                view(names[0]).url = "http://h.test/posted";
                WebRendererEnd.navigationAsked(view(names[0]),
                                               WebRendererEnd.formSubmittedNavigation,
                                               view(names[0]).url);
                WebRendererEnd.addressChanged(view(names[0]), view(names[0]).url);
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
            { tag: "a view given the page it showed at the end still loads in its turn",
              script: ["0 start a", "0 start b", "0 goto a same", "1 end a b", "2 goto a same",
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

    // Plays the engine's events for one view's main frame that the view hears of, in the order
    // the engine reports them, each "ask <type> <address>" (a navigation of that type asked for)
    // or "url <address>" (the view's address changed), and returns what a renderer end would make
    // of the page shown then: "form" when it waits until shown again, "again" when it loads
    // again at once. Either way it loads by its address, so a wrong answer sends no form.
    function formAfter(events) {
        var types = { form: WebRendererEnd.formSubmittedNavigation, link: 0, typed: 1, back: 3,
                      reload: WebRendererEnd.reloadNavigation, redirect: 6 };
        var state = WebRendererEnd.newRecovery();
        var record = WebRendererEnd.addView(state, {});
        var shown = "";
        events.forEach(function(event) {
            var words = event.split(" ");
            var url = words[words.length - 1];
            if (url !== "" && url !== "about:blank")
                url = "http://h.test/" + url;
            if (words[0] === "ask") {
                WebRendererEnd.navigationAsked(record, types[words[1]], url);
            } else if (words[0] === "url") {
                shown = url;
                WebRendererEnd.addressChanged(record, url);
            } else {
                fail("no event " + words[0]);
            }
        });
        return WebRendererEnd.rendererEnded(state, record, 1, shown).form ? "form" : "again";
    }

    // Each row is the engine's own order of events, as a real view reported them.
    function test_form_led_to_the_page_data() {
        // The form's page, loaded by its address.
        var page = ["url page", "ask typed page"];
        // The form's answer shown, loading or loaded, stopped or failed with an error page: a
        // load's end changes nothing.
        var answered = page.concat(["ask form answer", "url answer"]);
        return [
            { tag: "a page reached by its address", events: page, page: "again" },
            { tag: "a form asked for, its answer not come yet: the engine drops the navigation at "
                   + "the end", events: page.concat(["ask form answer"]), page: "again" },
            { tag: "a form's answer shown", events: answered, page: "form" },
            { tag: "a form sent to its own address, whether its answer takes the page's entry "
                   + "as it opens or a new one: the address does not change",
              events: page.concat(["ask form page"]), page: "form" },
            { tag: "a place in the answer", events: answered.concat(["url answer#part"]),
              page: "form" },
            { tag: "a reload of the answer, which the page or the user asked for",
              events: answered.concat(["ask reload answer"]), page: "form" },
            { tag: "a reload of a page no form led to",
              events: page.concat(["ask reload page"]), page: "again" },
            { tag: "a form answered by a download or a 204: the form's page stays",
              events: page.concat(["ask form download"]), page: "again" },
            { tag: "a server's redirect of the form: its target loads by its address at once",
              events: page.concat(["ask form moved", "ask redirect done", "url done"]),
              page: "again" },
            { tag: "a link from the answer to an ordinary page",
              events: answered.concat(["ask link next", "url next"]), page: "again" },
            { tag: "a link from the answer that showed no page yet, or none (a 204, a download, a "
                   + "stop): the answer loads by its address at once",
              events: answered.concat(["ask link nocontent"]), page: "again" },
            { tag: "the answer leads on by script or by a refresh of its own",
              events: answered.concat(["ask redirect next", "url next"]), page: "again" },
            { tag: "back to the answer: going back sent no form",
              events: answered.concat(["ask link next", "url next", "ask back answer",
                                       "url answer"]), page: "again" },
            { tag: "a page given as text after the answer",
              events: answered.concat(["url ", "ask typed text", "url text"]), page: "again" },
            { tag: "a blank page the program set after the answer, for which the engine asks "
                   + "for no navigation", events: answered.concat(["url about:blank"]),
              page: "again" },
            { tag: "the form's own address set again by the program before the engine asks for "
                   + "its navigation", events: page.concat(["ask form page", "url about:blank",
                                                             "url page"]), page: "again" }
        ];
    }
    function test_form_led_to_the_page(data) {
        compare(formAfter(data.events), data.page);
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
