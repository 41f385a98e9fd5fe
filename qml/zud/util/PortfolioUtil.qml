pragma Singleton
import QtQuick 2.0
import Qt.labs.settings 1.0
import "../core/data"
import "../core/common"

// The logged-in user's portfolio: stored per user, downloaded after login and after every
// confirmed upload, uploaded after every local change. Screens show getList() and ask
// inPortfolios().
QtObject {
    id: portfolioUtil

    // The list as last downloaded (codes in upper case); null until then and whenever a new
    // download is wanted.
    property var remoteList: null
    // The stored list of the current user's group.
    property var localList: []
    property var list: remoteList !== null ? remoteList : localList
    // What the screens show and request: the mainland markets, blocks and the common indexes.
    property var filterList: _filter(list)
    // null while nobody is logged in.
    property var userName: UserService.userName === undefined ? null : UserService.userName
    // Set true to start an upload.
    property bool dirty: false
    // The pending upload timer of the last save.
    property var lastTimer: null

    readonly property string _defaultList: JSON.stringify([
        { obj: "SH000001" }, { obj: "SZ399001" }, { obj: "SZ399006" }, { obj: "SH600000" }
    ])

    // The key list of group "portfolio." + user id, read and written by value: a settings
    // property would keep the previous user's list when the group moves to one without the key.
    property Settings portfolio: Settings {}
    property string _group: "portfolio." + UserService.userId

    property DataProvider _download: DataProvider {
        serviceUrl: "/selfstocksync"
        autoQuery: portfolioUtil.remoteList === null && portfolioUtil.userName !== null
        // Follows autoQuery, so the parameters appear only once autoQuery is true.
        params: autoQuery ? { type: 106, username: portfolioUtil.userName } : undefined
        onSuccess: portfolioUtil._takeDownload(data)
        onError: console.error("获取自选股失败")
    }

    function _parse(text) {
        try {
            var parsed = JSON.parse(text);
            return Array.isArray(parsed) ? parsed : [];
        } catch (e) {
            return [];
        }
    }

    function _code(entry) {
        if (typeof entry === "string")
            return entry;
        return entry && entry.obj !== undefined && entry.obj !== null ? String(entry.obj) : "";
    }

    function _sameCode(entry, code) {
        return _code(entry).toUpperCase() === String(code).toUpperCase();
    }

    function _filter(entries) {
        var indexes = ApplicationConfigure.requestObjsCyinx;
        return entries.filter(function(entry) {
            var code = portfolioUtil._code(entry).toUpperCase();
            if (code === "")
                return false;
            return code.indexOf("SH") === 0 || code.indexOf("SZ") === 0 || code.indexOf("B$") === 0
                    || indexes.indexOf(code) >= 0;
        });
    }

    function _readLocalList() {
        portfolio.category = _group;
        localList = _parse(portfolio.value("list", _defaultList));
    }

    function _store(entries) {
        var text = JSON.stringify(entries);
        portfolio.setValue("list", text);
        localList = _parse(text);
    }

    function _takeDownload(answer) {
        var first = Array.isArray(answer) ? answer[0] : undefined;
        if (!first || typeof first !== "object" || Number(first.CaoZuoJieGuo) !== 0) {
            console.error("获取自选股失败");
            return;
        }
        var entries = Array.isArray(first.ZiXuanGuLieBiao) ? first.ZiXuanGuLieBiao : [];
        var downloaded = [];
        for (var i = 0; i < entries.length; ++i) {
            if (entries[i] && entries[i].Obj !== undefined && entries[i].Obj !== null)
                downloaded.push({ obj: String(entries[i].Obj).toUpperCase() });
        }
        _store(downloaded);
        remoteList = downloaded;
    }

    // Drops the downloaded list, which downloads it again while a user is logged in.
    function _requestDownload() {
        if (remoteList !== null) {
            remoteList = null;
        } else if (_download.autoQuery) {
            _download.cancel();
            _download.query();
        }
    }

    function _upload() {
        if (userName === null)
            return;
        var objs = [];
        for (var i = 0; i < localList.length; ++i) {
            var code = _code(localList[i]);
            if (code !== "")
                objs.push(code);
        }
        var params = { type: 105, action: 2, username: userName, objsdesc: 1, objs: objs };
        DataChannel.query("/selfstocksync", params, function(answer) {
            var first = Array.isArray(answer) ? answer[0] : undefined;
            if (answer instanceof Error || !first || typeof first !== "object"
                    || Number(first.CaoZuoJieGuo) !== 0) {
                console.error("更新自选股失败");
                return;
            }
            portfolioUtil._requestDownload();
        });
    }

    onDirtyChanged: {
        if (!dirty)
            return;
        dirty = false;
        _upload();
    }

    on_GroupChanged: _readLocalList()

    onUserNameChanged: {
        if (lastTimer !== null) {
            lastTimer.stop();
            lastTimer.destroy();
            lastTimer = null;
        }
        remoteList = null;
    }

    // Stores the first 100 entries and uploads them once all changes of this turn of the event
    // loop are in; nothing while nobody is logged in.
    function saveList(newList) {
        if (userName === null)
            return;
        _store((Array.isArray(newList) ? newList : []).slice(0, 100));
        // A download still unanswered would bring back the list before this change; the upload's
        // confirmation downloads again.
        _download.cancel();
        if (lastTimer !== null) {
            lastTimer.stop();
            lastTimer.destroy();
        }
        lastTimer = DataChannel.setTimeout(function() {
            portfolioUtil.lastTimer = null;
            portfolioUtil.dirty = true;
        }, 1);
    }

    // Puts stock first, without another entry of its code.
    function add(stock) {
        if (!stock || !stock.obj)
            return;
        saveList([stock].concat(localList.filter(function(entry) {
            return !portfolioUtil._sameCode(entry, stock.obj);
        })));
    }

    // stock is a code or an object with obj; every entry of that code goes.
    function remove(stock) {
        var code = _code(stock);
        if (code === "")
            return;
        saveList(localList.filter(function(entry) {
            return !portfolioUtil._sameCode(entry, code);
        }));
    }

    // After a drag: srcObj goes behind destObj, or in front of it when isFront and destObj is the
    // first entry.
    function move(srcObj, destObj, isFront) {
        if (!srcObj || !destObj)
            return;
        var entries = list.slice();
        var from = -1;
        for (var i = 0; i < entries.length && from < 0; ++i) {
            if (_sameCode(entries[i], srcObj))
                from = i;
        }
        if (from < 0)
            return;
        var moved = entries.splice(from, 1)[0];
        var to = 0;
        for (var j = 0; j < entries.length; ++j) {
            if (_sameCode(entries[j], destObj)) {
                to = j;
                break;
            }
        }
        entries.splice(isFront === true && to === 0 ? 0 : to + 1, 0, moved);
        saveList(entries);
    }

    function getList() {
        return filterList;
    }

    function inPortfolios(obj) {
        if (!obj)
            return false;
        return list.some(function(entry) { return portfolioUtil._sameCode(entry, obj) });
    }

    function requestRemoteList() {
        _requestDownload();
    }

    Component.onCompleted: _readLocalList()
}
