import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import "qrc:/zud/controls"
import "qrc:/zud/components/zudTable"

// Slider maths and wheel rules of the pixel scroll bars, the row-paged list and its bar, the
// styled scroll view and the virtual list.
TestCase {
    id: testCase
    name: "ScrollBars"
    when: windowShown

    function rows(count) {
        var result = [];
        for (var i = 0; i < count; ++i)
            result.push({ name: "row" + i });
        return result;
    }

    Window {
        id: window
        width: 400
        height: 500
        visible: true

        ScrollBarList {
            id: pagedList
            width: 200
            height: 300
            rowHeight: 30
            delegate: Text { text: modelData.name }
        }

        Item {
            id: holder
            x: 250
            width: 20
            height: 400
            property int rowCount: 1000
            property int visibleRowCount: 20
            property int currentPageRowIndex: 0
            property bool isMousePressAndHold: false
            TableVScrollBar { id: tableBar; height: 400; tableViewHolder: holder }
        }

        Flickable {
            id: flick
            x: 300
            width: 80
            height: 200
            contentWidth: 80
            contentHeight: 800
            Rectangle { width: 80; height: 800 }
        }
        VScrollBar { id: vbar; flicker: flick }
        HScrollBar { id: hbar; flicker: flick }
    }

    SignalSpy { id: clickSpy; target: pagedList; signalName: "itemClick" }

    function init() {
        pagedList.model = rows(50);
        pagedList._isMac = false;
        pagedList._lastWheelTime = -1e12;
        pagedList.currentPageRowIndex = 0;
        clickSpy.clear();
        flick.contentY = 0;
    }

    function test_wheel_rules_data() {
        return [
            { tag: "one notch down moves one row", mac: false, start: 0, angles: [-120], index: 1 },
            { tag: "one notch up moves back", mac: false, start: 5, angles: [120], index: 4 },
            { tag: "half a notch elsewhere moves nothing", mac: false, start: 0, angles: [-60], index: 0 },
            { tag: "macOS small angle divides by -2", mac: true, start: 0, angles: [-4], index: 2 },
            { tag: "macOS full notch divides by -120", mac: true, start: 0, angles: [-240], index: 2 },
            { tag: "stays at the last first row", mac: false, start: 40, angles: [-120], index: 40 },
            { tag: "stays at the top", mac: false, start: 0, angles: [360], index: 0 },
            { tag: "horizontal only is ignored", mac: false, start: 3, angles: [0], index: 3 }
        ];
    }

    function test_wheel_rules(data) {
        pagedList._isMac = data.mac;
        pagedList.currentPageRowIndex = data.start;
        for (var i = 0; i < data.angles.length; ++i)
            pagedList.handleWheel(data.angles[i], 1000 * (i + 1));
        compare(pagedList.currentPageRowIndex, data.index);
    }

    function test_wheel_events_within_60_ms_are_dropped() {
        verify(pagedList.handleWheel(-120, 1000));
        verify(!pagedList.handleWheel(-120, 1030));
        compare(pagedList.currentPageRowIndex, 1);
        verify(pagedList.handleWheel(-120, 1060));
        compare(pagedList.currentPageRowIndex, 2);
    }

    function test_real_wheel_event_reaches_the_list() {
        // How close notches are dropped is test_wheel_events_within_60_ms_are_dropped's, on its
        // own clock: here only that real events arrive, more than 60 ms apart (the first one's
        // time is moved back by those 60 ms rather than waited out).
        mouseWheel(pagedList, 50, 50, 0, -120);
        compare(pagedList.currentPageRowIndex, 1);
        pagedList._lastWheelTime -= 60;
        mouseWheel(pagedList, 50, 50, 0, -120);
        compare(pagedList.currentPageRowIndex, 2);
    }

    function test_short_list_keeps_first_row_and_clicks_below_choose_nothing() {
        pagedList.model = rows(5);
        pagedList.handleWheel(-120, 1000);
        compare(pagedList.currentPageRowIndex, 0);
        mouseClick(pagedList.scrollBar, 5, 290);
        compare(pagedList.currentPageRowIndex, 0);
        mouseClick(pagedList, 50, 6 * 30 + 5);
        compare(clickSpy.count, 0);
        mouseClick(pagedList, 50, 4 * 30 + 5);
        compare(clickSpy.count, 1);
        compare(clickSpy.signalArguments[0][1], 4);
        compare(pagedList.focusData, pagedList.model[4]);
    }

    function test_click_chooses_the_row_under_the_pointer_from_the_first_row() {
        pagedList.currentPageRowIndex = 10;
        mouseClick(pagedList, 50, 2 * 30 + 10);
        compare(clickSpy.count, 1);
        compare(clickSpy.signalArguments[0][1], 12);
        compare(clickSpy.signalArguments[0][0].name, "row12");
        compare(pagedList.listView.currentIndex, 12);
        compare(pagedList.listView.itemAtIndex(12).item.text, "row12", "rows read modelData");
    }

    function test_first_row_moves_slider_and_list() {
        pagedList.currentPageRowIndex = 40;
        var bar = pagedList.scrollBar;
        fuzzyCompare(bar.slider.y, bar.height - bar.slider.height, 1e-6);
        compare(pagedList.listView.indexAt(5, pagedList.listView.contentY + 5), 40);
    }

    function test_track_click_centres_the_slider_and_picks_the_row() {
        var bar = pagedList.scrollBar;
        mouseClick(bar, 5, bar.height - 1);
        compare(pagedList.currentPageRowIndex, 40);
        mouseClick(bar, 5, 1);
        compare(pagedList.currentPageRowIndex, 0);
    }

    function test_slider_drag_sets_press_and_hold() {
        var bar = pagedList.scrollBar;
        mousePress(bar, 5, 5);
        verify(pagedList.isMousePressAndHold);
        mouseMove(bar, 5, 60);
        mouseMove(bar, 5, 120);
        mouseRelease(bar, 5, 120);
        verify(!pagedList.isMousePressAndHold);
        verify(pagedList.currentPageRowIndex > 0);
    }

    function test_table_bar_slider_maths() {
        holder.rowCount = 1000;
        holder.visibleRowCount = 20;
        holder.currentPageRowIndex = 0;
        tableBar.recalcSlider();
        compare(tableBar.slider.height, 20);
        fuzzyCompare(tableBar._step, 380 / 980, 1e-9);
        tableBar.updateSliderPosition(980);
        fuzzyCompare(tableBar.slider.y, 380, 1e-6);
        tableBar.updateSliderPosition(2000);
        fuzzyCompare(tableBar.slider.y, 380, 1e-6);
        tableBar._moveSlider(tableBar._step * 490);
        compare(holder.currentPageRowIndex, 490);

        holder.rowCount = 100;
        holder.visibleRowCount = 20;
        tableBar.recalcSlider();
        compare(tableBar.slider.height, 80);
        holder.rowCount = 10;
        tableBar.recalcSlider();
        compare(tableBar.slider.height, 400);
        compare(tableBar._step, 0);
        tableBar._moveSlider(200);
        compare(holder.currentPageRowIndex, 0);
        holder.rowCount = 0;
        tableBar.recalcSlider();
        compare(tableBar.slider.height, 20);
    }

    function test_flickable_bars_follow_and_drive_the_view() {
        verify(vbar.visible);
        verify(!hbar.visible, "content as wide as the view needs no bar");
        compare(vbar.width, 10);
        fuzzyCompare(vbar.children[0].height, 200 * 0.25, 1e-6);
        flick.contentY = 300;
        fuzzyCompare(vbar.children[0].y, 300 / 800 * 200, 1e-6);
        flick.contentY = 0;
        var slider = vbar.children[0];
        mousePress(slider, 5, 5);
        mouseMove(slider, 5, 25);
        mouseMove(slider, 5, 45);
        mouseRelease(slider, 5, 45);
        fuzzyCompare(flick.contentY, slider.y / 200 * 800, 1e-6);
        verify(flick.contentY > 0);
    }

    function test_flickable_bar_hidden_when_content_fits() {
        flick.contentHeight = 100;
        verify(!vbar.visible);
        flick.contentHeight = 800;
        verify(vbar.visible);
    }
}
