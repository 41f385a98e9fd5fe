import QtQuick 2.0
import "../core"
import "../controls"
import "../js/NewsFeed.js" as NewsFeed
import "../js/Util.js" as Util

// One news list of an instrument: reads the pages of its files of the mobile news feed one at a
// time, merges their items, sorts them by time and shows them. A click hands the item on (or,
// for a morning report, the address of its PDF).
ContextComponent {
    id: newsList

    // The feed's base address, up to the instrument folders.
    property string serviceUrl: ""
    // obj: the code; type: the first-page files in loading order; count: pages of each file.
    property var params: ({ obj: "", type: [], count: [] })
    // 1 a stock, 0 a news-centre index; lists of other types load nothing.
    property int stockType: -1
    // The time column's pattern; empty: "HH:mm" for today, "MM-DD" for other days.
    property string timeFormat: ""
    property string obj: params && params.obj ? String(params.obj) : ""
    // The rows shown.
    property var rows: []
    // The id of the last clicked item, whose row is marked.
    property string selectedId: ""
    property color selectedColor: theme.stockListRowHoverColor

    property int __requestedIndex: 0
    property string __requestNextPageUrl: ""
    property var __resultWithOutSort: []
    property int __lazyInterval: 1000
    property int __firtLoadCount: 20
    // The page request in flight.
    property var xhr: null
    // The morning report text in flight.
    property var _reportXhr: null

    signal click(var itemData, int index, int newsType)

    function _files() {
        return params && Array.isArray(params.type) ? params.type : [];
    }

    function _pageCount(index) {
        var counts = params && Array.isArray(params.count) ? params.count : [];
        return Number(counts[index]);
    }

    function _fileAddress(index) {
        return serviceUrl + NewsFeed.folderOf(obj) + _files()[index];
    }

    function _start() {
        if (obj !== "" && serviceUrl !== "" && (stockType === 0 || stockType === 1))
            firstTimer.restart();
    }

    function _fail(url) {
        console.log(url, obj, "返回为空或请求出现异常");
        xhr = null;
    }

    function _request(url) {
        if (!NewsFeed.isHttp(url)) {
            _fail(url);
            return;
        }
        var request = Util.ajaxGet(url, function(answer) {
            if (newsList.xhr !== request)
                return;
            newsList._answer(url, answer);
        });
        xhr = request;
    }

    function show() {
        rows = NewsFeed.sortByTime(__resultWithOutSort);
    }

    function _goOn() {
        xhr = null;
        lazyTimer.interval = __lazyInterval;
        lazyTimer.restart();
    }

    function _answer(url, answer) {
        if (answer instanceof Error) {
            _fail(url);
            return;
        }
        var pages;
        try {
            pages = JSON.parse(answer);
        } catch (e) {
            _fail(url);
            return;
        }
        if (!Array.isArray(pages) || pages.length === 0 || !pages[0]
                || typeof pages[0] !== "object") {
            xhr = null;
            return;
        }
        var page = pages[0];
        var data = Array.isArray(page.data) ? page.data : [];
        if (data.length === 0) {
            console.log("个股资讯收到了空数据,不处理");
        } else {
            Array.prototype.push.apply(__resultWithOutSort, data);
            if (__resultWithOutSort.length <= __firtLoadCount)
                show();
        }
        var next = page.header && page.header.nextPage ? String(page.header.nextPage) : "";
        if (next !== "" && NewsFeed.pageNumberOf(next) <= _pageCount(__requestedIndex)) {
            if (!NewsFeed.isHttp(next)) {
                _fail(next);
                return;
            }
            __requestNextPageUrl = next;
            _goOn();
            return;
        }
        if (__requestedIndex >= _files().length - 1) {
            xhr = null;
            show();
            return;
        }
        ++__requestedIndex;
        __requestNextPageUrl = _fileAddress(__requestedIndex);
        _goOn();
    }

    function _itemClicked(item, index) {
        if (!item)
            return;
        selectedId = item.id === undefined ? "" : String(item.id);
        if (stockType === 0 && String(item.type) === "2") {
            var url = item.url === undefined ? "" : String(item.url);
            if (!NewsFeed.isHttp(url))
                return;
            if (_reportXhr)
                _reportXhr.cancel = true;
            var request = Util.ajaxGet(url, function(text) {
                if (newsList._reportXhr !== request)
                    return;
                newsList._reportXhr = null;
                if (text instanceof Error)
                    return;
                var pdf = NewsFeed.pdfAddressOf(text);
                if (pdf !== "")
                    newsList.click(pdf, index, 2);
            });
            _reportXhr = request;
            return;
        }
        click(item, index, 1);
    }

    onObjChanged: _start()
    onStockTypeChanged: _start()
    onServiceUrlChanged: _start()
    Component.onCompleted: _start()

    Component.onDestruction: {
        if (xhr)
            xhr.cancel = true;
        if (_reportXhr)
            _reportXhr.cancel = true;
        xhr = null;
        _reportXhr = null;
        rows = [];
    }

    Timer {
        id: firstTimer
        objectName: "firstTimer"
        interval: 200
        onTriggered: {
            if (newsList._files().length === 0)
                return;
            newsList.__requestedIndex = 0;
            newsList._request(newsList._fileAddress(0));
        }
    }

    Timer {
        id: lazyTimer
        objectName: "lazyTimer"
        onTriggered: {
            newsList.__lazyInterval = 100;
            newsList._request(newsList.__requestNextPageUrl);
        }
    }

    ScrollBarList {
        id: list
        anchors.fill: parent
        rowHeight: 30
        model: newsList.rows
        onItemClick: newsList._itemClicked(itemData, index)
        delegate: Rectangle {
            color: modelData && newsList.selectedId !== ""
                   && String(modelData.id) === newsList.selectedId
                   ? newsList.selectedColor : "transparent"

            Item {
                anchors.fill: parent
                anchors.leftMargin: 4
                anchors.rightMargin: 4
                anchors.topMargin: 2
                anchors.bottomMargin: 2

                Text {
                    id: kind
                    width: 40
                    height: parent.height
                    text: modelData ? NewsFeed.kindLabel(modelData.type, newsList.stockType) : ""
                }
                Text {
                    id: time
                    anchors.right: parent.right
                    height: parent.height
                    horizontalAlignment: Text.AlignRight
                    text: modelData ? NewsFeed.rowTime(modelData.otime, newsList.timeFormat) : ""
                }
                Text {
                    anchors.left: kind.right
                    anchors.right: time.left
                    anchors.rightMargin: 4
                    height: parent.height
                    elide: Text.ElideRight
                    text: modelData && modelData.title !== undefined ? String(modelData.title) : ""
                }
            }
        }
    }
}
