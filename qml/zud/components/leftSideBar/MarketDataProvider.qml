import QtQuick 2.7
import "../../core/data"
import "../../util"

// The list of a market, plate group, plate or fund market, asked once per change of its
// parameters; pushes do not reorder it.
Item {
    id: root

    property var model: []
    property string obj: ""
    property bool desc: true
    property string orderBy: ""
    property string market: ""
    property int type: 0
    property string blockName: ""
    readonly property var dpParam: {
        var params = { mode: 2, field: "ZhongWenJianCheng", orderBy: orderBy,
                       gql: "block=" + blockName };
        if (desc)
            params.desc = true;
        return params;
    }
    readonly property alias request: request

    property string _sentKey: ""

    // A path not known yet is waited for; nothing is asked without one.
    function _lookUpPath() {
        var asked = market;
        if ([0, 4, 5, 6].indexOf(type) < 0 || asked === "") {
            blockName = "";
            return;
        }
        var known = BlockUtil.getBlockFullName(asked, function(path) {
            if (root.market === asked)
                root.blockName = path;
        });
        blockName = known !== undefined ? known : "";
    }

    function _send() {
        if (blockName === "") {
            request.cancel();
            _sentKey = "";
            return;
        }
        var key = JSON.stringify(dpParam) + "|" + type;
        if (key === _sentKey)
            return;
        _sentKey = key;
        request.params = dpParam;
        request.cancel();
        request.query();
    }

    onMarketChanged: _lookUpPath()
    onTypeChanged: {
        _lookUpPath();
        // Same parameters, new kind of list: asked again.
        _sentKey = "";
        Qt.callLater(_send);
    }
    onDpParamChanged: Qt.callLater(_send)
    Component.onCompleted: {
        _lookUpPath();
        _send();
    }

    DataProvider {
        id: request
        serviceUrl: "/stkdata"
        autoQuery: false
        onSuccess: if (Array.isArray(data)) root.model = data
    }
}
