import QtQuick 2.0

// A data provider about one instrument: it asks once obj is set, and again whenever obj changes.
DataProvider {
    property var obj

    autoQuery: false

    onObjChanged: {
        if (!obj) {
            cancel();
            return;
        }
        if (!params)
            params = {};
        params.obj = obj;
        cancel();
        query();
    }
}
