.pragma library

// The item as its window draws it now, grabbed once the display has exposed that window: the
// render thread draws a window only from then on, and a grab before it holds nothing. Exposure
// waits on the display server and on a loaded machine's scheduler, so the bound only reports a
// window that never shows. testCase is the calling TestCase, screenGrab a TestScreenGrab.
function exposedGrab(testCase, screenGrab, item, message) {
    var image = null;
    testCase.tryVerify(function() {
        if (!screenGrab.isExposed(item))
            return false;
        image = testCase.grabImage(item);
        return image !== null && image.width > 0 && image.height > 0;
    }, 60000, message);
    return image;
}
