import QtQuick 2.7
import QtTest 1.1
import "qrc:/zud/js/WebRendererEnd.js" as WebRendererEnd

// What a web view does when its renderer ends, as the pure functions it calls: the bound on
// loading a page again, driven by the clock the caller gives, and the page named in the log.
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
                    + "loading it again (1 of 3)" }
        ];
    }
    function test_log_line(data) {
        compare(WebRendererEnd.logLine(data.status, data.exitCode, "http://h.test/a?token=t",
                                       data.step), data.line);
    }
}
