import QtQuick 2.7
import QtTest 1.1
import QtWebEngine 1.10
import Zud.ZUDWebEngineProfile 1.0

// A page that navigates to a "zud" command URL: the view sees the load start with the full
// URL, and the page stays where it was.
TestCase {
    name: "ZUDWebEngineProfile"
    when: windowShown
    width: 400
    height: 300

    property var started: []
    property var failed: []
    property var plainStarted: []

    WebEngineView {
        id: view
        width: 400
        height: 300
        profile: ZUDWebEngineProfile { offTheRecord: true; storageName: "zudtest" }
        onLoadingChanged: {
            if (loadRequest.status === WebEngineView.LoadStartedStatus)
                started.push(loadRequest.url.toString());
            else if (loadRequest.status === WebEngineView.LoadFailedStatus)
                failed.push(loadRequest.url.toString());
        }
    }

    WebEngineView {
        id: plainView
        width: 400
        height: 300
        onLoadingChanged: {
            plainStarted.push(loadRequest.status + " " + loadRequest.url.toString());
        }
    }

    function pageTitle(webView) {
        var result = [];
        webView.runJavaScript("document.title + '|' + document.body.textContent", function(r) { result.push(r) });
        tryCompare(result, "length", 1, 5000);
        return result[0];
    }

    function test_command_url_is_seen_at_load_start_and_the_page_stays() {
        view.loadHtml("<html><head><title>before</title></head><body>page</body></html>", "http://localhost/");
        tryCompare(view, "loadProgress", 100, 10000);
        tryVerify(function() { return !view.loading }, 10000);
        started = [];
        failed = [];

        view.runJavaScript("window.location.href = 'zud://close'");
        tryVerify(function() { return started.indexOf("zud://close") >= 0 }, 10000);
        // Left unanswered, the command's navigation never ends: there is no later event of the
        // engine to wait for, so the page gets a moment to be replaced before it is read. Under
        // load this can only miss a late replacement, never fail a sound handler.
        wait(300);
        compare(pageTitle(view), "before|page");
        compare(view.title, "before");
        compare(failed.length, 0, "the handler leaves the request unanswered");
    }

    function test_a_view_with_another_profile_does_not_know_the_scheme() {
        plainView.loadHtml("<html><head><title>plain</title></head><body>x</body></html>", "http://localhost/");
        tryVerify(function() { return !plainView.loading && plainView.loadProgress === 100 }, 10000);
        plainStarted = [];
        plainView.runJavaScript("window.location.href = 'zud://close'");
        // The engine blocks the navigation; no load of the command URL starts.
        tryVerify(function() { return plainStarted.length > 0 && !plainView.loading }, 10000);
        verify(plainStarted.indexOf(WebEngineView.LoadStartedStatus + " zud://close") < 0, JSON.stringify(plainStarted));
    }
}
