import QtQuick 2.7
import QtTest 1.1
import "qrc:/zud/core/data"
import "qrc:/zud/js/venders/bezier-easing.js" as BezierEasing

// The resource trees are registered before the tests run and resolve into each other under /zud/.
TestCase {
    name: "ResourceTrees"

    function test_documents_of_each_tree_load_by_resource_url_data() {
        return [
            { tag: "login window", url: "qrc:/zud/components/Login.qml" },
            { tag: "data channel", url: "qrc:/zud/core/data/DataChannel.qml" },
            { tag: "data provider", url: "qrc:/zud/core/data/DataProvider.qml" },
            { tag: "instrument provider", url: "qrc:/zud/core/data/BaseObjDataProvider.qml" },
            { tag: "result store", url: "qrc:/zud/core/data/Storage.qml" },
            // Screens tree document importing the scripts tree by relative path.
            { tag: "account service", url: "qrc:/zud/core/data/UserService.qml" }
        ];
    }

    function test_documents_of_each_tree_load_by_resource_url(data) {
        var component = Qt.createComponent(data.url);
        compare(component.status, Component.Ready, component.errorString());
    }

    function test_folder_singletons_are_one_instance_per_engine() {
        var other = Qt.createQmlObject(
                'import QtQuick 2.0; import "qrc:/zud/core/data"; QtObject { property var channel: DataChannel }',
                this);
        verify(other.channel === DataChannel);
        other.destroy();
    }

    function test_bezier_library_is_offered_as_bezier() {
        var linear = BezierEasing.bezier(0, 0, 1, 1);
        compare(linear(0.25), 0.25);
        var inQuint = BezierEasing.bezier(0.755, 0.050, 0.855, 0.060);
        verify(inQuint(0.5) < 0.1);
        compare(inQuint(1), 1);
    }

    function test_libraries_leave_the_global_object_alone() {
        compare(typeof moment, "undefined");
        compare(typeof BezierEasing.BezierEasing, "undefined");
        compare(typeof module, "undefined");
    }
}
