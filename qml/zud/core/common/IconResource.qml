import QtQuick 2.0

// A three-state icon: the picture shown normally, under the pointer and while pressed. An
// empty address means the default picture is shown in that state.
QtObject {
    property url defaultIcon
    property url hoverIcon
    property url pressIcon
}
