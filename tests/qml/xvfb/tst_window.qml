import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1

// A real top-level window is mapped and exposed under Xvfb.
TestCase {
    name: "RealWindow"
    when: windowShown

    Window {
        id: window
        title: "岚湾-星桨版"
        width: 320
        height: 200
        visible: true
        Rectangle { anchors.fill: parent; color: "red" }
    }

    function test_window_is_exposed() {
        tryVerify(function() { return window.active || window.visibility !== Window.Hidden }, 5000)
        compare(window.title, "岚湾-星桨版")
        verify(window.width > 0 && window.height > 0)
    }
}
