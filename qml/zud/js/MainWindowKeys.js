.pragma library

// The terminal's global keys: what the main window does with a key press that the focused page
// left unaccepted. The window's parts come in as one object, so tests can hand in stand-ins:
//   sprite        the quick-search popup (visible, show(key), hide())
//   navigator     the page navigator (currentPage, push(url, parameters), esc())
//   appConfig     the configuration tables (route paths, localKBSprite)
//   mainWindow    the window (showMinimized())
//   tradeControl  the order-entry control (doTrade(isSetting))
//   toolbar       the tool bar (navigatorBack())

// Qt's key codes and modifier bits, as in Qt::Key and Qt::KeyboardModifier.
var keyDigit0 = 0x30;
var keyDigit9 = 0x39;
var keyA = 0x41;
var keyZ = 0x5a;
var keyEscape = 0x01000000;
var keyBackspace = 0x01000003;
var keyPause = 0x01000008;
var keyF3 = 0x01000032;
var keyF4 = 0x01000033;
var keyF6 = 0x01000035;
var keyF10 = 0x01000039;
var keyF12 = 0x0100003b;
var shiftModifier = 0x02000000;
var controlModifier = 0x04000000;
var altModifier = 0x08000000;

function _isLetterOrDigit(key) {
    return (key >= keyDigit0 && key <= keyDigit9) || (key >= keyA && key <= keyZ);
}

// The character that opens the popup: the event's text when it is a letter or a digit, else the
// key code's character (with Control, X11 gives a control character as the text).
function characterOf(key, text) {
    if (typeof text === "string" && text.length === 1 && /[0-9A-Za-z]/.test(text))
        return text;
    return String.fromCharCode(key);
}

// True iff the popup may open on a letter or a digit with these modifiers: never with exactly
// Shift, Alt or Control, but with none, with the keypad's or with any two together.
function opensPopup(key, modifiers) {
    if (!_isLetterOrDigit(key))
        return false;
    return modifiers !== shiftModifier && modifiers !== altModifier
            && modifiers !== controlModifier;
}

function _shortcutParams(appConfig, code) {
    var keys = appConfig.localKBSprite.keys;
    for (var i = 0; i < keys.length; ++i) {
        if (keys[i].DaiMa === code)
            return keys[i].Params;
    }
    return undefined;
}

// Escape: closes the popup when it is open, else returns to the last first-level page.
function pressEsc(sprite, navigator) {
    if (sprite && sprite.visible)
        sprite.hide();
    else if (navigator)
        navigator.esc();
}

// Acts on the key and returns true iff it was one of the global keys.
function handleKey(event, parts) {
    var key = event.key;
    if (opensPopup(key, event.modifiers)) {
        if (!parts.sprite.visible)
            parts.sprite.show(characterOf(key, event.text));
        return true;
    }
    var config = parts.appConfig;
    var navigator = parts.navigator;
    switch (key) {
    case keyF10:
        var page = navigator.currentPage;
        var obj = page && page.obj !== undefined && page.obj !== null ? String(page.obj) : "";
        if (obj === "")
            return false;
        navigator.push(config.routePathStockDetail, { chart: "f10", obj: obj });
        return true;
    case keyPause:
        parts.mainWindow.showMinimized();
        return true;
    case keyF3:
    case keyF4:
        var params = _shortcutParams(config, key === keyF3 ? "03" : "04");
        if (params === undefined)
            return false;
        navigator.push(config.routePathStockDetail, params);
        return true;
    case keyF6:
        navigator.push(config.routePathSelfStock, { type: 1 });
        return true;
    case keyF12:
        parts.tradeControl.doTrade(false);
        return true;
    case keyEscape:
        pressEsc(parts.sprite, navigator);
        return true;
    case keyBackspace:
        parts.toolbar.navigatorBack();
        return true;
    default:
        return false;
    }
}
