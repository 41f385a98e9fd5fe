pragma Singleton
import QtQuick 2.0
import "../themes"

// Holds the theme in use and switches it by name.
QtObject {
    property var themes: ({ light: Light, dark: Dark })
    property QtObject currentTheme: Light
    // Chooses the text rendering of the controls; the theme's image suffix has its own rule.
    property bool isRetina: Qt.application.screens.length > 0
                            && Qt.application.screens[0].devicePixelRatio > 1

    // A name that is not in themes leaves the theme as it is.
    function changeTheme(name) {
        if (typeof name === "string" && Object.prototype.hasOwnProperty.call(themes, name))
            currentTheme = themes[name];
    }
}
