pragma Singleton
import Qt.labs.settings 1.0

// The persistent settings of group "global".
Settings {
    category: "global"

    // The theme the main window applies when it is created.
    property string theme: "light"
}
