pragma Singleton
import QtQuick 2.0
import Qt.labs.settings 1.0

// The recently viewed instruments, newest first, the same for every user of the machine.
QtObject {
    id: historyUtil

    property Settings history: Settings {
        category: "history"
        property string list: "[]"
    }

    // The stored list; an empty one when the stored text is no JSON array.
    property var list: _parse(history.list)

    function _parse(text) {
        try {
            var parsed = JSON.parse(text);
            return Array.isArray(parsed) ? parsed : [];
        } catch (e) {
            return [];
        }
    }

    function _code(entry) {
        if (typeof entry === "string")
            return entry;
        return entry && entry.obj !== undefined && entry.obj !== null ? String(entry.obj) : "";
    }

    function _sameCode(entry, code) {
        return _code(entry).toUpperCase() === String(code).toUpperCase();
    }

    // Puts stock first, without another entry of its code.
    function add(stock) {
        if (!stock || !stock.obj)
            return;
        saveList([stock].concat(list.filter(function(entry) {
            return !historyUtil._sameCode(entry, stock.obj);
        })));
    }

    // stock is a code or an object with obj; every entry of that code goes.
    function remove(stock) {
        var code = _code(stock);
        if (code === "")
            return;
        saveList(list.filter(function(entry) { return !historyUtil._sameCode(entry, code) }));
    }

    function getList() {
        return list;
    }

    // Stores the newest 100 entries.
    function saveList(newList) {
        history.list = JSON.stringify((Array.isArray(newList) ? newList : []).slice(0, 100));
    }
}
