pragma Singleton
import QtQuick 2.0

// A stand-in for a second look: it holds two values only and is not usable as a theme.
QtObject {
    property color backgroundColor: "blue"
    property color textColor: "#fff"
}
