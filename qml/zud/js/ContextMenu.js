.pragma library

// The default context menu of the base component, built from plain item descriptions: text,
// checkable, checked and visible (plain values or functions) and triggered. Shared by every
// component of one engine, so that a component that never shows a menu pays nothing for it.

// The properties of a menu item from its description. A function is called with the description
// as this and first argument, the key and the component, and its result is taken as it is; a
// plain value is taken unless it is false, 0, empty or absent, so only a function can make an item
// uncheckable or hidden. The keys are taken in this order, so a function may note something in
// the description for a later one, or for triggered, to read.
function resolveItem(description, component) {
    var resolved = { text: "", checkable: true, checked: false, visible: true };
    var keys = ["text", "checkable", "checked", "visible"];
    for (var i = 0; i < keys.length; ++i) {
        var value = description[keys[i]];
        if (typeof value === "function")
            resolved[keys[i]] = value.call(description, description, keys[i], component);
        else if (value)
            resolved[keys[i]] = value;
    }
    return resolved;
}

function triggerOf(description) {
    return function() {
        if (typeof description.triggered === "function")
            description.triggered.call(description, description);
    };
}

// Adds one item per description to menu, in order; later changes of the descriptions do not
// reach the menu. Entries that are no objects make no item.
function buildItems(menu, descriptions, component) {
    if (!descriptions || typeof descriptions.length !== "number")
        return;
    for (var i = 0; i < descriptions.length; ++i) {
        var description = descriptions[i];
        if (!description || typeof description !== "object")
            continue;
        var resolved = resolveItem(description, component);
        var item = menu.addItem(resolved.text === undefined || resolved.text === null
                                ? "" : String(resolved.text));
        item.checkable = !!resolved.checkable;
        item.checked = !!resolved.checked;
        item.visible = !!resolved.visible;
        item.triggered.connect(triggerOf(description));
    }
}
