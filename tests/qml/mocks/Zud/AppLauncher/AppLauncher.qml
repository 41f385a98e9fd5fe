pragma Singleton
import QtQuick 2.0

// Stands in for the native program launcher in QML unit tests.
QtObject {
    function getProductId() { return "322" }
    function getApplicationVersion() { return "1.3.0.0" }
}
