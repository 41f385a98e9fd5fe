import QtQuick 2.7
import QtTest 1.1
import "qrc:/zud/controls"

// The styled scroll view and the virtual list over a flickable.
TestCase {
    name: "ScrollView"
    visible: true
    width: 400
    height: 400
    when: windowShown

    ScrollView {
        id: view
        verticalScrollBarStep: 30
        Rectangle { width: 1000; height: 1000 }
    }

    ScrollList {
        id: scrollList
        y: 300
        width: 200
        height: 96
        fixPosition: "bottom"
        Text { text: itemModelData + "@" + itemIndex }
    }

    function test_steps_reach_the_bars_and_the_wheel() {
        compare(view.__verticalScrollBar.singleStep, 30);
        compare(view.__horizontalScrollBar.singleStep, 20);
        compare(view.wheelAreaScrollSpeed, 30);
        view.verticalScrollBarStep = 25;
        view.horizontalScrollBarStep = 40;
        compare(view.__verticalScrollBar.singleStep, 25);
        compare(view.__horizontalScrollBar.singleStep, 40);
        compare(view.wheelAreaScrollSpeed, 25);
        compare(view.flickableItem.boundsBehavior, Flickable.StopAtBounds);
    }

    function test_virtual_list_shows_the_rows_at_its_position() {
        var model = [];
        for (var i = 0; i < 100; ++i)
            model.push(i);
        scrollList.model = model;
        compare(scrollList.showCount, 4);
        compare(scrollList.flickableItem.contentHeight, 2400);
        compare(scrollList.showData, [0, 1, 2, 3]);
        scrollList.flickableItem.contentY = 240;
        compare(scrollList.showData, [10, 11, 12, 13]);
        verify(scrollList.scrollBar.visible);
    }

    function test_virtual_list_pinned_to_the_bottom_follows_growth() {
        var model = [];
        for (var i = 0; i < 10; ++i)
            model.push(i);
        scrollList.model = model;
        scrollList.flickableItem.contentY = 240 - 96;
        model.push(10);
        scrollList.model = model.slice();
        compare(scrollList.flickableItem.contentY, 264 - 96);
        scrollList.flickableItem.contentY = 0;
        scrollList.model = model.concat([11]);
        compare(scrollList.flickableItem.contentY, 0);
    }
}
