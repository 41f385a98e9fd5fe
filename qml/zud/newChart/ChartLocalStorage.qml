pragma Singleton
import QtQuick 2.0
import "../core/data"

// The chart series of the run, by key: kept in memory until the process ends, never copied,
// never written to disk.
Storage {
    readonly property var cache: ({})

    function getItem(key) {
        return Object.prototype.hasOwnProperty.call(cache, key) ? cache[key] : undefined
    }

    function setItem(key, value) {
        cache[key] = value
    }
}
