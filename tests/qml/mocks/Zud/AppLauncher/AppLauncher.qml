pragma Singleton
import QtQuick 2.0

// Stands in for the native program launcher in QML unit tests: records the programs started and
// lets a test decide which files exist and whether a program runs.
QtObject {
    property string applicationPath: "/opt/qzud3"
    property string webSite: "www.example.invalid"
    property var existingFiles: []
    property bool running: false
    property bool startSucceeds: true
    // Every lauchDetached call: the program.
    property var started: []

    property string copyright: "版权所有 测试"
    function getProductId() { return "322" }
    function getApplicationName() { return "岚湾星桨版" }
    function getApplicationCopyright() { return copyright }
    function getApplicationVersion() { return "1.3.0.0" }
    function getApplicationPath() { return applicationPath }
    function getApplicationWebSite() { return webSite }
    function isFileExits(path) { return existingFiles.indexOf(path) >= 0 }
    function isRunning() { return running }
    function lauchDetached(program) {
        started.push(program);
        return startSucceeds;
    }
    function reset() {
        existingFiles = [];
        running = false;
        startSucceeds = true;
        started = [];
    }
}
