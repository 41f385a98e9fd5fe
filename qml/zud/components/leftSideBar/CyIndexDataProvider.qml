import QtQuick 2.7
import "../../core/common"

// The common indexes, from the configuration: nothing to ask for.
Item {
    property string dataSource: ApplicationConfigure.requestObjsCyinx
    readonly property var model: dataSource.split(",").filter(function(code) {
        return code !== "";
    }).map(function(code) {
        return { Obj: code, ZhongWenJianCheng: "" };
    })
}
