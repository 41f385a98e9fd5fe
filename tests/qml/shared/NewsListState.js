.pragma library

// What a news list (NewsList) has scheduled: a timer of its own running means it will ask again
// without any answer.
function scheduled(testCase, list) {
    return testCase.findChild(list, "firstTimer").running
            || testCase.findChild(list, "lazyTimer").running;
}

// Waits until list has stopped loading: nothing scheduled and no request on its way, so it asks
// nothing more.
function waitUntilStopped(testCase, list) {
    testCase.tryVerify(function() { return list.xhr === null && !scheduled(testCase, list) },
                       20000, "the list stopped loading");
}
