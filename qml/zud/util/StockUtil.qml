pragma Singleton
import QtQuick 2.0
import "../core/data"

// What an instrument is: name, type, margin mark, trading unit, tradable shares, price precision
// and previous close. One cache of static rows for the run; every lookup that misses it within
// one turn of the event loop joins one /stkdata request.
QtObject {
    id: stockUtil

    // Code -> row. The quote table stores its quote rows here too, so a row may hold more fields,
    // and a code may be present before its static row was asked for.
    readonly property var stockCache: ({})
    // Codes waiting for the next batch, each once, in call order.
    property var _objs: []
    // The batch that gathers this turn's misses, until it sends its request.
    property QtObject request: null

    readonly property string _fields: ["ZhongWenJianCheng", "LeiXing", "RongZiRongQuanBiaoJi",
                                       "ChengJiaoLiangDanWei", "LiuTongAGu", "XiaoShuWei",
                                       "ZuoShou"].join(",")

    // One batch: sends when its timer fires in the next turn of the event loop, answers its
    // callbacks and is dropped a second later. A failed batch calls nothing and is dropped.
    property Component requestStock: Component {
        QtObject {
            id: batch

            // {obj, callback} in call order.
            property var callbacks: []

            property DataProvider provider: DataProvider {
                serviceUrl: "/stkdata"
                autoQuery: false
                onSuccess: batch.answer(data)
                onError: batch.destroy()
            }

            property Timer timer: Timer {
                interval: 0
                running: true
                onTriggered: batch.send()
            }

            function send() {
                provider.params = { obj: stockUtil._objs, field: stockUtil._fields };
                stockUtil._objs = [];
                stockUtil.request = null;
                provider.query();
            }

            function answer(rows) {
                stockUtil._store(rows);
                for (var i = 0; i < callbacks.length; ++i) {
                    try {
                        callbacks[i].callback(stockUtil._cached(callbacks[i].obj));
                    } catch (e) {
                        console.warn("StockUtil: a callback for", callbacks[i].obj, "failed:", e);
                    }
                }
                batch.destroy(1000);
            }

            // A closed or failed channel forgets the request without answering it.
            property Connections channelEvents: Connections {
                target: DataChannel
                function onClose() { batch.abandon() }
                function onError() { batch.abandon() }
            }

            function abandon() {
                if (provider.isRequested)
                    batch.destroy();
            }
        }
    }

    // Nothing is asked for these.
    function _mayAsk(obj) {
        return typeof obj === "string" && obj !== "" && obj !== "CYINX" && obj !== "B$";
    }

    function _cached(obj) {
        return Object.prototype.hasOwnProperty.call(stockCache, obj) ? stockCache[obj] : undefined;
    }

    // A row the quote table stored first keeps its fields; the static ones it lacks are added.
    function _store(rows) {
        if (!Array.isArray(rows))
            return;
        for (var i = 0; i < rows.length; ++i) {
            var row = rows[i];
            if (!row || typeof row !== "object" || typeof row.Obj !== "string" || row.Obj === "")
                continue;
            var existing = _cached(row.Obj);
            if (existing === undefined || existing === null || typeof existing !== "object") {
                stockCache[row.Obj] = row;
                continue;
            }
            var keys = Object.keys(row);
            for (var k = 0; k < keys.length; ++k) {
                if (!Object.prototype.hasOwnProperty.call(existing, keys[k]))
                    existing[keys[k]] = row[keys[k]];
            }
        }
    }

    // The cached row of obj, or nothing. callback gets the row at once when it is cached, else
    // once the batch has been answered (nothing when the answer had no row for obj).
    function getStock(obj, callback) {
        if (!_mayAsk(obj))
            return undefined;
        var row = _cached(obj);
        if (row !== undefined) {
            if (typeof callback === "function")
                callback(row);
            return row;
        }
        if (_objs.indexOf(obj) < 0)
            _objs.push(obj);
        if (request === null)
            request = requestStock.createObject(stockUtil);
        if (typeof callback === "function")
            request.callbacks.push({ obj: obj, callback: callback });
        return undefined;
    }

    function _getField(obj, field, callback) {
        var row = getStock(obj, function(answered) {
            if (typeof callback === "function" && stockUtil._hasField(answered, field))
                callback(answered[field]);
        });
        return _hasField(row, field) ? row[field] : undefined;
    }

    function _hasField(row, field) {
        return !!row && typeof row === "object" && row[field] !== undefined && row[field] !== null;
    }

    // The short name, at once when cached; callback gets it only when the row has one.
    function getStockName(obj, callback) {
        return _getField(obj, "ZhongWenJianCheng", callback);
    }

    // The instrument type (LeiXing), like getStockName.
    function getStockType(obj, callback) {
        return _getField(obj, "LeiXing", callback);
    }

    // An item that follows its parent's code and shows what the instrument is. Until a row
    // arrives, and when the answer has none, it keeps its previous values.
    property Component stock: Component {
        Item {
            id: stockItem

            // The name of the parent's property that holds the code.
            property string objProperty: "obj"
            property string obj: parent && parent[objProperty] ? String(parent[objProperty]) : ""
            property string code: obj.substring(2)
            property string prefix: obj.substring(0, 2)
            property string name: "--"
            property int type: -1
            property bool financing: false
            property int volumeUnit: 100
            property int precision: 2
            property real share: 0
            property real lastClose: 0
            property bool isFund: [2, 10, 11, 17, 18, 19, 20, 21, 22, 23, 24].indexOf(type) >= 0

            function present(value) {
                return value !== undefined && value !== null && value !== "";
            }

            function number(value, fallback) {
                var n = Number(value);
                return present(value) && isFinite(n) ? n : fallback;
            }

            function apply(row) {
                name = row.ZhongWenJianCheng ? String(row.ZhongWenJianCheng) : "--";
                type = number(row.LeiXing, 1);
                financing = number(row.RongZiRongQuanBiaoJi, 0) === 1;
                volumeUnit = number(row.ChengJiaoLiangDanWei, 0) || 1;
                precision = number(row.XiaoShuWei, 0) || 2;
                share = number(row.LiuTongAGu, 0) * 10000;
                lastClose = number(row.ZuoShou, 0);
            }

            // Answers for a code the item no longer follows, or once the item went with its
            // holder, are dropped.
            function lookUp() {
                var asked = obj;
                if (asked === "")
                    return;
                stockUtil.getStock(asked, function(row) {
                    if (stockItem && row && typeof row === "object" && stockItem.obj === asked)
                        stockItem.apply(row);
                });
            }

            onObjChanged: lookUp()
            Component.onCompleted: lookUp()

            // A lookup lost with the connection calls nobody: asked again once the channel is
            // back, else the item stays unknown for as long as it shows its code.
            property Connections _reconnect: Connections {
                target: DataChannel
                function onReconnect() {
                    if (stockItem.type === -1)
                        stockItem.lookUp();
                }
            }
        }
    }
}
