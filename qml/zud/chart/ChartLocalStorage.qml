pragma Singleton
import QtQuick 2.0
import "../core/data"

// The compact charts' cache for the whole run, in memory only. Values are kept as given, not
// copied, so a provider that updates its cache in place is seen by every later reader.
Storage {
    property var cache: ({})

    function getItem(key) {
        return Object.prototype.hasOwnProperty.call(cache, key) ? cache[key] : undefined
    }

    function setItem(key, value) {
        cache[key] = value
    }
}
