import QtWebEngine 1.2

// Stands in for the native web profile in QML unit tests: the same settings, no command scheme.
WebEngineProfile {}
