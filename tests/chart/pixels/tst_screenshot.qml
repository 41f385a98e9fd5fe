import QtQuick 2.0
import QtTest 1.2
import ChartTest 1.0

// The test screen with an overlay, a sub-chart, the tab bar and the cross-line on, written as
// a PNG for a look by eye; the checks make sure that everything named is really on it.
Rectangle {
    id: root
    width: 900
    height: 520
    color: "white"

    TestScreen {
        id: screen
        anchors.fill: parent
    }

    TestCase {
        name: "TestScreenShot"
        when: windowShown

        function test_screen_with_crossline() {
            var bar = screen.indicatorTabBar
            verify(bar)
            // The MA and MACD tabs, each as wide as the theme's tab.
            mouseClick(bar, bar.tabBarTabWidth / 2, bar.height / 2)
            mouseClick(bar, bar.tabBarTabWidth * 1.5, bar.height / 2)
            compare(bar.checkedTabs.length, 2)
            mousePress(screen, 400, 150)
            mouseRelease(screen, 400, 150)
            mouseMove(screen, 401, 150)
            mouseMove(screen, 402, 152)
            verify(screen._enableCrossline)
            tryVerify(function () { return screen.tooltipComponentModel.length === 2 }, 3000)
            waitForRendering(screen, 3000)
            wait(200)
            var image = grabImage(root)
            image.save(screenshotDir + "/chart_test_screen.png")
            // The cross-line's label box in the left strip at the pointer's height.
            var label = image.pixel(3, 152)
            verify(label.b > 0.6 && label.r < 0.4, "value label box: " + label)
            // The time label box on the time strip below the charts, centred on the pointer.
            var strip = screen.chartContainer.height
            var timeLabel = image.pixel(360, strip + 3)
            verify(timeLabel.b > 0.6 && timeLabel.r < 0.4, "time label box: " + timeLabel)
        }
    }
}
