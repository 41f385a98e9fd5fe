pragma Singleton
import QtQuick 2.0
import "./"
import "data"

// Where the shared objects of the screens meet.
QtObject {
    // The page navigator and the main window; the main window sets both when it is created.
    property var pageNavigator: null
    property var themeManager: ThemeManager
    property var dataChannel: DataChannel
    property var setting: GlobalSetting
    property var mainWindow: null
    // The one news window of all news links, created on first use and kept for the run.
    property var commonNewsWindow: null
}
