pragma Singleton
import QtQuick 2.0
import "./"
import "../core/data"

// The full path names of blocks and market lists, which requests name as block selectors. A fixed
// table to start with, the members of two block lists after login, and names derived on demand.
QtObject {
    id: blockUtil

    // Code -> full block path.
    readonly property var blockFullNameCache: ({
        "SH000001": "股票/市场分类/上证AB股",
        "SZ399001": "股票/市场分类/深证AB股",
        "SZ399006": "股票/市场分类/创业板",
        "60": "市场/沪深市场/沪深A股",
        "61": "市场/沪深市场/上证A股",
        "63": "市场/沪深市场/深证A股",
        "67": "市场/沪深市场/创业板",
        "69": "市场/沪深市场/中小板块",
        "st": "市场/沪深市场/沪深ST",
        "SH": "市场/沪深市场/上证A股",
        "SZ": "市场/沪深市场/深证A股",
        "SHINX": "市场/沪深市场/上证指数",
        "SZINX": "市场/沪深市场/深证指数",
        "ZongHe": "股票/岚湾自定义/板块综合",
        "HangYe": "股票/岚湾自定义/行业板块",
        "ReMen": "股票/岚湾自定义/热门概念",
        "QiTa": "股票/岚湾自定义/其它概念",
        "ETFFund": "市场/基金/ETF基金无申购赎回",
        "ClosedFund": "市场/基金/封闭基金",
        "LofFund": "市场/基金/LOF基金",
        "GradingFundA": "市场/基金/分级A",
        "GradingFundB": "市场/基金/分级B",
        "T0Fund": "市场/基金/T+0基金"
    })

    function _cached(obj) {
        return Object.prototype.hasOwnProperty.call(blockFullNameCache, obj)
                ? blockFullNameCache[obj] : undefined;
    }

    // "a/b/c" and a member name N give "a/b/指数板块/c/N".
    function _memberPath(listPath, name) {
        var cut = listPath.lastIndexOf("/");
        return listPath.substring(0, cut + 1) + "指数板块/" + listPath.substring(cut + 1) + "/" + name;
    }

    // The full name of a block code from its short name; nothing for codes that are no blocks.
    function _derivedFullName(obj, name) {
        if (obj.indexOf("B$994") === 0)
            return _memberPath(blockFullNameCache["QiTa"], name);
        if (obj.indexOf("B$") === 0)
            return _memberPath(blockFullNameCache["ZongHe"], name);
        return undefined;
    }

    function getBlockName(obj, callback) {
        return StockUtil.getStockName(obj, callback);
    }

    // The cached full name, or nothing. callback gets it at once when cached, else once the
    // block's short name is known and a full name can be formed from it.
    function getBlockFullName(obj, callback) {
        var fullName = _cached(obj);
        if (fullName !== undefined) {
            if (typeof callback === "function")
                callback(fullName);
            return fullName;
        }
        getBlockName(obj, function(name) {
            var derived = blockUtil._derivedFullName(obj, String(name));
            if (derived === undefined)
                return;
            blockUtil.blockFullNameCache[obj] = derived;
            if (typeof callback === "function")
                callback(derived);
        });
        return _cached(obj);
    }

    // Caches the members of the block overview and of the other concepts; called once after the
    // first login. Failed queries are ignored.
    function init() {
        var lists = ["ZongHe", "QiTa"];
        for (var i = 0; i < lists.length; ++i)
            _queryMembers(blockFullNameCache[lists[i]]);
    }

    function _queryMembers(listPath) {
        DataChannel.query("/stkdata", { gql: "block=" + listPath, field: "ZhongWenJianCheng" },
                          function(rows) {
            if (rows instanceof Error || !Array.isArray(rows))
                return;
            for (var i = 0; i < rows.length; ++i) {
                var row = rows[i];
                if (!row || typeof row.Obj !== "string" || row.Obj === ""
                        || typeof row.ZhongWenJianCheng !== "string")
                    continue;
                blockUtil.blockFullNameCache[row.Obj] = blockUtil._memberPath(listPath,
                                                                          row.ZhongWenJianCheng);
            }
        });
    }

    // An item that follows its parent's code and shows the block's short and full names.
    property Component blockName: Component {
        Item {
            id: blockNameItem

            property string objProperty: "obj"
            property string obj: parent && parent[objProperty] ? String(parent[objProperty]) : ""
            property string name: ""
            property string fullName: ""

            // Answers for a code the item no longer follows are dropped.
            function lookUp() {
                name = "";
                fullName = "";
                var asked = obj;
                blockUtil.getBlockName(asked, function(shortName) {
                    if (blockNameItem.obj !== asked)
                        return;
                    blockNameItem.name = String(shortName);
                    blockUtil.getBlockFullName(asked, function(full) {
                        if (blockNameItem.obj === asked)
                            blockNameItem.fullName = full;
                    });
                });
            }

            onObjChanged: lookUp()
            Component.onCompleted: lookUp()
        }
    }
}
