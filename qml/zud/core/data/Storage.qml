import QtQuick 2.0

// The persistent result store of a data provider: derived stores override both functions.
QtObject {
    function getItem(key) {
        return undefined;
    }

    function setItem(key, value) {
    }
}
