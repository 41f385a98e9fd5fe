pragma Singleton
import Qt.labs.settings 1.0

// The persistent settings of group "trade": the user's order-entry programs.
Settings {
    category: "trade"

    // The name of the program started by default.
    property string defaultTradeName: ""
    // JSON text of an array of {name, path}.
    property string tradeList: "[]"
}
