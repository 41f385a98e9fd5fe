import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import ZudTest 1.0
import "qrc:/zud/controls"
import "qrc:/zud/components"

// Rows made by a repeater outlive the item that holds them when a screen is torn down in another
// order: their bindings still run once they have no parent, and must not throw.
TestCase {
    id: testCase
    // Guarded: null once the object a test destroys is gone.
    property QtObject going: null
    name: "DelegateTeardown"
    when: windowShown

    TestLogCapture { id: logCapture }

    Window {
        id: stage
        width: 400
        height: 600
        visible: true
    }

    Component {
        id: tabBarOf
        TabBar {
            width: 300
            height: 24
            tabs: [{ tabTitle: "A" }, { tabTitle: "B" }, { tabTitle: "C" }]
        }
    }
    Component {
        id: financeOf
        FinanceComponent { width: 260; height: 200 }
    }
    Component {
        id: alertsOf
        DxSpiritComponent { width: 260; height: 200 }
    }
    Component {
        id: alertPanelOf
        DxSpiritListView { width: 260; height: 300 }
    }
    Component {
        id: dynaOf
        DynaComponent { width: 260 }
    }

    // The first item under root (its window's content for a window) that holds a property.
    function findWith(root, property) {
        var items = [root.contentItem || root];
        while (items.length > 0) {
            var item = items.shift();
            if (item[property] !== undefined)
                return item;
            for (var i = 0; i < item.children.length; ++i)
                items.push(item.children[i]);
        }
        return null;
    }

    // Each case names how to reach one row: by its object name, or, for rows without one, a
    // property only the row has; up is how many parents up from there the row is.
    function test_row_outlives_its_holder_data() {
        return [
            { tag: "tab bar", component: tabBarOf, property: "tabIndex", up: 0 },
            { tag: "finance rows", component: financeOf, name: "financeRow0", up: 0 },
            { tag: "alert rows", component: alertsOf, name: "alertRow0", up: 0 },
            { tag: "alert setting buttons", component: alertPanelOf, dialog: "settingDialog",
              name: "dialogButton0", up: 0 },
            { tag: "plate counts", component: dynaOf, name: "count_up", up: 1 }
        ];
    }

    function test_row_outlives_its_holder(data) {
        var screen = createTemporaryObject(data.component, stage.contentItem);
        verify(screen);
        var root = data.dialog ? findChild(screen, data.dialog) : screen;
        verify(root, "the dialog");
        var row = data.name ? findChild(root.contentItem || root, data.name)
                            : findWith(root, data.property);
        verify(row, "a row");
        for (var i = 0; i < data.up; ++i)
            row = row.parent;
        var holder = row.parent;
        verify(holder, "the row's holder");
        logCapture.start();
        going = row;
        holder.destroy();
        tryVerify(function() { return !row.parent }, 10000, "the holder went first");
        tryVerify(function() { return going === null }, 10000, "the row gone after it");
        var log = logCapture.stop();
        compare(log.filter(function(line) { return line.indexOf("TypeError") >= 0 }), []);
    }
}
