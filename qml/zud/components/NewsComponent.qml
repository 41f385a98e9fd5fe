import QtQuick 2.0
import "./"
import "../core"
import "../util"
import "../js/NewsFeed.js" as NewsFeed

// The news tab of the detail page: the two news lists of a stock or of a news-centre index side
// by side; other instruments show none. A new code rebuilds both lists from scratch.
ContextComponent {
    id: newsComponent

    property string obj: ""
    // LeiXing of obj: 1 a stock, 0 an index or block; -1 until it has arrived.
    property int stockType: -1
    // The feed's base address; empty when no mobile news host is set.
    property string serviceUrl: ""
    // The two lists' definitions for obj, or null.
    property var definitions: null
    // What the lists are made from; changes only while there are none, so that a list never
    // follows a new code.
    property var _current: null
    property Component newsWindowComponent: null

    function _lookUpType() {
        stockType = -1;
        var asked = obj;
        if (asked === "") {
            _rebuild();
            return;
        }
        // The component may be gone with its window before the answer.
        var type = StockUtil.getStockType(asked, function(answered) {
            if (newsComponent && newsComponent.obj === asked && newsComponent.stockType !== Number(answered)) {
                newsComponent.stockType = Number(answered);
                newsComponent._rebuild();
            }
        });
        if (type !== undefined)
            stockType = Number(type);
        _rebuild();
    }

    function _rebuild() {
        lists.active = false;
        definitions = NewsFeed.listDefinitions(obj, stockType);
        if (definitions) {
            serviceUrl = WebHosts.address(WebHosts.mobileNews, "/wap/data/ipad/stock/");
            _current = { obj: obj, stockType: stockType, serviceUrl: serviceUrl,
                         left: definitions.left, right: definitions.right };
            lists.active = true;
        }
    }

    // Opens the item in the shared news window, made on first use.
    function showNews(news, newsType) {
        SingletonNewsWindow.show(news, newsType, obj, newsWindowComponent);
    }

    onObjChanged: _lookUpType()
    Component.onCompleted: _lookUpType()

    Loader {
        id: lists
        anchors.fill: parent
        active: false
        sourceComponent: Item {
            readonly property alias leftNews: leftList
            readonly property alias rightNews: rightList

            NewsList {
                id: leftList
                objectName: "leftNewsList"
                width: Math.floor(parent.width / 2)
                height: parent.height
                serviceUrl: newsComponent._current.serviceUrl
                stockType: newsComponent._current.stockType
                timeFormat: newsComponent._current.left.timeFormat
                params: ({ obj: newsComponent._current.obj, type: newsComponent._current.left.type,
                           count: newsComponent._current.left.count })
                onClick: newsComponent.showNews(itemData, newsType)

                Rectangle {
                    anchors.right: parent.right
                    width: 1
                    height: parent.height
                    color: newsComponent.theme.borderColor
                }
            }
            NewsList {
                id: rightList
                objectName: "rightNewsList"
                anchors.left: leftList.right
                anchors.right: parent.right
                height: parent.height
                serviceUrl: newsComponent._current.serviceUrl
                stockType: newsComponent._current.stockType
                timeFormat: newsComponent._current.right.timeFormat
                params: ({ obj: newsComponent._current.obj, type: newsComponent._current.right.type,
                           count: newsComponent._current.right.count })
                onClick: newsComponent.showNews(itemData, newsType)
            }
        }
    }

    // The lists for tests and the detail page: null while there are none.
    readonly property var leftList: lists.item ? lists.item.leftNews : null
    readonly property var rightList: lists.item ? lists.item.rightNews : null
}
