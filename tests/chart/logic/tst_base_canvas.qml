import QtQuick 2.0
import QtTest 1.2
import ChartTest 1.0
import "qrc:/zud/newChart"

// The host canvas: sorting and layout of its charts, the paint pass, pointer, keys and the
// indicator tab bar.
Item {
    id: root
    width: 400
    height: 330

    property var drawLog: []

    TestCanvas {
        id: host
        anchors.fill: parent

        TestChart {
            id: mainChart
            objectName: "mainChart"
            canvas: host
            chartType: chart_type_main
            drawLog: root.drawLog
            xAxis: TestTimeAxis { canvas: host }
            tooltipComponentModel: [{ text: "open" }]
        }
        TestChart {
            id: volumeChart
            objectName: "volumeChart"
            canvas: host
            drawLog: root.drawLog
            customButtons: [{ name: "yitu" }]
        }
        TestIndicatorChart {
            id: maChart
            objectName: "maChart"
            canvas: host
            chartType: chart_type_attach
            indicatorChart: true
            drawLog: root.drawLog
        }
        TestIndicatorChart {
            id: nineChart
            objectName: "nineChart"
            canvas: host
            chartType: chart_type_attach
            indicatorChart: true
            drawLog: root.drawLog
        }
        TestIndicatorChart {
            id: macdChart
            objectName: "macdChart"
            canvas: host
            indicatorChart: true
            drawLog: root.drawLog
            tooltipComponentModel: [{ text: "diff" }]
        }
        TestIndicatorChart {
            id: kdjChart
            objectName: "kdjChart"
            canvas: host
            indicatorChart: true
            drawLog: root.drawLog
        }
        Item {
            id: notAChart
            objectName: "xAxisStrip"
        }
    }

    TestCase {
        name: "BaseCanvas"
        when: windowShown

        readonly property var surface: host.crossLineCanvas.parent

        function init() {
            host.indicatorTabBar.checkedTabs = []
            host.indicatorTabBar.currentIndex = -1
            host._enableCrossline = false
            host._mouseX = -1
            host._mouseY = -1
            mainChart.xAxis.moves = []
            host.forceActiveFocus()
        }

        function paintOnce() {
            var before = host.redrawCount
            host.requestPaint()
            tryVerify(function () { return host.redrawCount > before }, 3000)
        }

        function test_sorting() {
            compare(host.chartArray.length, 6, "the strip is not a chart")
            compare(host.mainChart, mainChart)
            compare(host.attachCharts, [maChart, nineChart])
            compare(host.commonCharts, [volumeChart, macdChart, kdjChart])
        }

        // The tab buttons on screen, left to right: title, left edge and width.
        function shownTabs() {
            var found = []
            var walk = function (item) {
                for (var i = 0; i < item.children.length; ++i) {
                    var child = item.children[i]
                    if (child.tabName !== undefined && child.visible && child.width > 0) {
                        var at = child.mapToItem(host.indicatorTabBar, 0, 0)
                        found.push({ title: child.tabName, x: at.x, width: child.width })
                    } else {
                        walk(child)
                    }
                }
            }
            walk(host.indicatorTabBar)
            return found.sort(function (a, b) { return a.x - b.x })
        }

        function clickTab(title) {
            var tabs = shownTabs().filter(function (tab) { return tab.title === title })
            compare(tabs.length, 1, "one shown tab " + title)
            mouseClick(host.indicatorTabBar, tabs[0].x + tabs[0].width / 2,
                       host.indicatorTabBar.height / 2)
        }

        function test_tab_bar_shows_one_tab_per_indicator() {
            var bar = host.indicatorTabBar
            compare(bar.tabs, [maChart, nineChart, macdChart, kdjChart])
            compare(bar.height, 24)
            compare(bar.y, host.height - 24)
            compare(bar.currentIndex, -1, "no tab chosen at start")
            compare(shownTabs(), [{ title: "maChart", x: 0, width: 60 },
                                  { title: "nineChart", x: 60, width: 60 },
                                  { title: "macdChart", x: 120, width: 60 },
                                  { title: "kdjChart", x: 180, width: 60 }])
            nineChart.tabVisible = false
            compare(shownTabs().map(function (tab) { return tab.title }),
                    ["maChart", "macdChart", "kdjChart"], "a hidden tab takes no room")
            // The row lays its tabs out again on the next polish.
            tryVerify(function () { return shownTabs()[1].x === 60 }, 3000, "MACD moves left")
            nineChart.tabVisible = true
        }

        function test_tab_bar_takes_no_room_without_visible_tabs() {
            var charts = [maChart, nineChart, macdChart, kdjChart]
            charts.forEach(function (chart) { chart.tabVisible = false })
            compare(host.indicatorTabBar.height, 0)
            compare(host.chartContainer.height, host.height - host.xAxisHeight)
            charts.forEach(function (chart) { chart.tabVisible = true })
            compare(host.indicatorTabBar.height, 24)
        }

        function test_indicators_start_hidden_and_follow_the_tabs() {
            verify(!macdChart.visible)
            clickTab("macdChart")
            verify(macdChart.visible)
            compare(host.indicatorTabBar.currentIndex, 2)
            compare(host.visibleCharts, [mainChart, volumeChart, macdChart])
            clickTab("macdChart")
            verify(!macdChart.visible, "a second click unchecks")
            compare(host.indicatorTabBar.currentIndex, -1)
        }

        function test_hidden_tab_hides_its_checked_chart() {
            clickTab("kdjChart")
            verify(kdjChart.visible)
            kdjChart.tabVisible = false
            verify(!kdjChart.visible)
            kdjChart.tabVisible = true
            verify(kdjChart.visible)
        }

        function test_one_indicator_per_kind() {
            var bar = host.indicatorTabBar
            clickTab("kdjChart")
            clickTab("macdChart")
            compare(bar.checkedTabs, [macdChart], "checking MACD unchecks KDJ")
            verify(!kdjChart.visible)
            clickTab("maChart")
            compare(bar.checkedTabs, [maChart, macdChart], "a common and an overlay together")
            clickTab("nineChart")
            compare(bar.checkedTabs, [nineChart, macdChart], "the newest overlay wins")
            verify(!maChart.visible)
            verify(nineChart.visible)
            clickTab("nineChart")
            compare(bar.checkedTabs, [macdChart], "a second click unchecks")
        }

        function test_filter_table() {
            var rows = [
                { tabs: [], kept: [] },
                { tabs: [kdjChart], kept: [kdjChart] },
                { tabs: [kdjChart, maChart, macdChart], kept: [macdChart, maChart] },
                { tabs: [mainChart, volumeChart], kept: [volumeChart, mainChart] },
            ]
            for (var i = 0; i < rows.length; ++i)
                compare(host._filterCheckedTabs(rows[i].tabs), rows[i].kept, "row " + i)
        }

        function test_close_unchecks_the_tab() {
            clickTab("macdChart")
            verify(macdChart.visible)
            macdChart.close()
            verify(!macdChart.visible)
            compare(host.indicatorTabBar.currentIndex, -1)
            compare(host.indicatorTabBar.checkedTabs, [])
        }

        function test_flex_and_height_per_chart() {
            // Main area flex counted through the main chart (1) plus the volume chart (1).
            var column = host.chartContainer.height
            compare(host.chartContainer.height, host.height - host.xAxisHeight - 24)
            compare(host.visibleChartFlexCount, 2)
            compare(host.heightPerChart, column / 2)
            volumeChart.flex = 3
            compare(host.visibleChartFlexCount, 4)
            compare(volumeChart.height, column / 4 * 3)
            volumeChart.flex = 1
            mainChart.availability = false
            volumeChart.visible = false
            compare(host.visibleChartFlexCount, 1, "no main or common chart counts as 1")
            compare(host.heightPerChart, column)
            mainChart.availability = true
            volumeChart.visible = true
        }

        function test_tooltip_rows_and_buttons_follow_visible_charts() {
            compare(host.tooltipComponentModel, [{ text: "open" }])
            compare(host.customButtons, [{ name: "yitu" }])
            clickTab("macdChart")
            compare(host.tooltipComponentModel, [{ text: "open" }, { text: "diff" }])
        }

        function test_normalization() {
            compare(host.devicePixelRatio, 1)
            var rows = [[10, 10.5], [10.2, 10.5], [10.99, 10.5], [-0.5, -0.5], [0, 0.5]]
            for (var i = 0; i < rows.length; ++i)
                compare(host._normalizeDrawLinePoint(rows[i][0]), rows[i][1], "point " + rows[i][0])
            compare(host._normalizeSize(-16.5), -17)
            compare(host._normalizeSize(16.5), 16)
        }

        function test_draw_ignores_unknown_and_missing_figures() {
            host.draw(null)
            host.draw(undefined)
            host.draw({ name: "Spiral" })
            host.draw({ name: "Line", x1: 0, y1: 0, x2: 5, y2: 5, lineWidth: 1, style: "red" })
            verify(host.ctx._take() !== null, "a known figure records")
            compare(host.ctx._take(), null)
        }

        function test_paint_order_and_once_per_paint() {
            mainChart.figures = [{ name: "Line", x1: 0, y1: 0, x2: 9, y2: 0, lineWidth: 1,
                                   style: "#000000" }]
            volumeChart.figures = mainChart.figures
            paintOnce()
            root.drawLog.length = 0
            mainChart.isDirty = true
            volumeChart.isDirty = true
            paintOnce()
            compare(root.drawLog, ["mainChart", "volumeChart"], "declaration order")
            var before = mainChart.recomputeCount
            paintOnce()
            compare(mainChart.recomputeCount, before, "clean charts replay their figures")
            compare(mainChart.redrawCount, host.redrawCount)
            // A chart reached twice in one paint draws once.
            var count = host.redrawCount
            mainChart.isDirty = true
            mainChart.redraw()
            compare(mainChart.recomputeCount, before, "already drawn in this paint")
            verify(mainChart.isDirty)
        }

        // A chart dirtied while the frame draws gets another frame only when it had drawn already.
        function test_charts_dirtied_during_a_frame() {
            paintOnce()
            var hooked = true
            var volumeBefore = volumeChart.recomputeCount
            mainChart.drawLog = { push: function () {
                if (hooked) {
                    hooked = false
                    volumeChart.figures = []
                }
            } }
            mainChart.isDirty = true
            paintOnce()
            var frames = host.redrawCount
            wait(50)
            compare(host.redrawCount, frames, "drawn later in the same frame: no second frame")
            compare(volumeChart.recomputeCount, volumeBefore + 1)
            verify(!volumeChart.isDirty)
            mainChart.drawLog = root.drawLog
            hooked = true
            var mainBefore = mainChart.recomputeCount
            volumeChart.drawLog = { push: function () {
                if (hooked) {
                    hooked = false
                    mainChart.figures = []
                }
            } }
            volumeChart.isDirty = true
            paintOnce()
            tryVerify(function () { return mainChart.recomputeCount === mainBefore + 1 }, 3000,
                      "drawn earlier in the frame: one more frame redraws it")
            verify(!mainChart.isDirty)
            volumeChart.drawLog = root.drawLog
        }

        function test_replays_keep_one_native_list_per_chart() {
            mainChart.figures = [{ name: "Rect", x: 0, y: 0, width: 5, height: 5,
                                   strokeStyle: "#000000", lineWidth: 1 }]
            paintOnce()
            var lists = mainChart._nativeLists
            compare(lists.length, 1)
            var kept = surface.keptListCount()
            paintOnce()
            compare(mainChart._nativeLists, lists, "the replay sent nothing new")
            compare(surface.keptListCount(), kept)
            mainChart.figures = []
            paintOnce()
            compare(mainChart._nativeLists, [])
            compare(surface.keptListCount(), kept - 1, "the old list is released")
        }

        function test_escape_is_accepted_only_with_the_crossline_on() {
            var seen = []
            host.afterEscape = function (event) { seen.push(event.accepted) }
            keyClick(Qt.Key_Escape)
            compare(seen, [false])
            host._enableCrossline = true
            keyClick(Qt.Key_Escape)
            compare(seen, [false, true])
            verify(!host._enableCrossline)
            host.afterEscape = null
        }

        function test_left_and_right_with_the_crossline_off_start_at_the_edges() {
            keyClick(Qt.Key_Left)
            verify(host._enableCrossline)
            compare(mainChart.xAxis.moves, ["left-start"])
            keyClick(Qt.Key_Left)
            compare(mainChart.xAxis.moves, ["left-start", "left"])
            host._enableCrossline = false
            keyClick(Qt.Key_Right)
            compare(mainChart.xAxis.moves, ["left-start", "left", "right-start"])
        }

        function test_before_hook_returning_false_stops_the_key() {
            host.beforeLeft = function (event) { return false }
            keyClick(Qt.Key_Left)
            verify(!host._enableCrossline)
            compare(mainChart.xAxis.moves, [])
            host.beforeLeft = null
        }

        function test_pointer_move_repaints_only_the_crossline_surface() {
            mousePress(host, 100, 50)
            mouseRelease(host, 100, 50)
            verify(host._enableCrossline, "a press switches the cross-line on")
            paintOnce()
            var count = host.redrawCount
            var crossFrames = host.crossLineCanvas.framesPainted
            mouseMove(host, 149, 60)
            mouseMove(host, 150, 60)
            compare(host.mouseX, 150)
            compare(host.mouseY, 60)
            tryVerify(function () { return host.crossLineCanvas.framesPainted > crossFrames }, 3000)
            wait(50)
            compare(host.redrawCount, count)
        }

        function test_leaving_hides_both_halves_and_keeps_the_switch() {
            host._enableCrossline = true
            mouseMove(host, 160, 65)
            mouseMove(host, 170, 70)
            compare(mainChart.xAxis.getXAxisCrossLine().position, 170)
            mouseMove(host, 200, host.height - 5)
            compare(host.mouseX, -1)
            compare(mainChart.xAxis.getXAxisCrossLine(), null)
            compare(mainChart.yAxis.getYAxisCrossLine(), null)
            verify(host._enableCrossline)
        }

        function test_main_area_wires_its_charts() {
            var area = host.chartContainer.children[0]
            compare(mainChart.parent, area)
            compare(maChart.parent, area)
            compare(mainChart.yAxis, area.yAxis)
            compare(maChart.yAxis, area.yAxis)
            verify(volumeChart.yAxis !== area.yAxis)
            compare(mainChart.separatorLineWidth, 0)
            compare(mainChart.topComponent, null)
            compare(volumeChart.parent, host.chartContainer.children[1])
        }
    }
}
