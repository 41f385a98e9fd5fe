import QtQuick 2.7
import QtQuick.Controls 1.4
import Qt.labs.settings 1.0
import QtWebEngine 1.5
import QtTest 1.1

// The platform modules the screens are written against load on the offscreen platform.
TestCase {
    name: "PlatformModules"

    Settings {
        id: settings
        category: "test"
        property int value: 0
    }

    Component {
        id: buttonComponent
        Button { text: "确定" }
    }

    Component {
        id: profileComponent
        WebEngineProfile { }
    }

    function test_controls1_button() {
        var button = createTemporaryObject(buttonComponent, this)
        verify(button !== null)
        compare(button.text, "确定")
    }

    function test_settings_round_trip() {
        settings.value = 42
        compare(settings.value, 42)
    }

    function test_webengine_profile() {
        var profile = createTemporaryObject(profileComponent, this)
        verify(profile !== null)
    }
}
