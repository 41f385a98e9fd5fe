import QtQuick 2.7
import "../core"
import "../core/data"
import "../controls"
import "../js/StatusbarIndex.js" as StatusbarIndex

// The bottom bar of the main window: three index tickers fed by one subscription, the chart
// pop-up of a hovered ticker, and on the right the search button, the network state and the
// clock.
ContextComponent {
    id: statusbar

    property var floatContent: null
    property var keyboardSprite: null
    property bool isNetworkConnecting: false
    // Shown as healthy only while data flows for the session: a link that is up again, or whose
    // session the gateway refused, is not healthy until a request is answered.
    readonly property bool isLinkHealthy: isNetworkConnecting && !DataChannel.awaitingSession
    property bool __isFirstStarted: true

    readonly property alias tickerModel: tickerModel
    readonly property alias indexQuery: indexQuery
    readonly property alias tickerArea: tickerArea
    readonly property alias clockText: clock.text
    readonly property alias searchButton: searchButton
    readonly property alias hideTimer: hideTimer
    // The chart pop-up while it is shown.
    property var popup: null

    // Widths of a ticker with two, three, four and five cells.
    readonly property int w2: theme.statusbarIndexNameWidth + theme.statusbarIndexValueWidth
    readonly property int w3: w2 + theme.statusbarIndexDiffWidth
    readonly property int w4: w3 + theme.statusbarIndexPersentWidth
    readonly property int w5: w4 + theme.statusbarIndexAmountWidth
    readonly property int tickerWidth: StatusbarIndex.tickerWidth(tickerArea.width,
                                                                  [w2, w3, w4, w5])

    height: theme.statusbarHeight
    focusAvailable: false

    onOpen: {
        if (__isFirstStarted) {
            __isFirstStarted = false;
            isNetworkConnecting = true;
        }
    }
    onDisconnect: {
        isNetworkConnecting = false;
        indexQuery.cancel();
    }
    onReconnect: {
        isNetworkConnecting = true;
        indexQuery.query();
    }

    function toggleSearch() {
        if (!keyboardSprite)
            return;
        if (keyboardSprite.visible)
            keyboardSprite.hide();
        else
            keyboardSprite.show("");
    }

    function showLoginWindow() {
        var mainWindow = context.mainWindow;
        if (mainWindow && mainWindow.loginWindow)
            mainWindow.loginWindow.show();
    }

    function __answer(envelope) {
        var records = envelope && Array.isArray(envelope.Data) ? envelope.Data : [];
        for (var i = 0; i < records.length; ++i) {
            var record = records[i];
            if (!record)
                continue;
            for (var row = 0; row < tickerModel.count; ++row) {
                if (tickerModel.get(row).code === record.Obj) {
                    var values = StatusbarIndex.rowValues(record);
                    var keys = Object.keys(values);
                    for (var k = 0; k < keys.length; ++k)
                        tickerModel.setProperty(row, keys[k], values[keys[k]]);
                    break;
                }
            }
        }
    }

    function __enterTicker(ticker) {
        if (popup && popup.visible && popup.obj === ticker.code)
            hideTimer.stop();
        ticker.showTimer.start();
    }

    function __leaveTicker(ticker) {
        ticker.showTimer.stop();
        hideTimer.start();
    }

    function __showPopup(ticker) {
        if ((popup && popup.visible) || !floatContent)
            return;
        if (popup)
            popup.destroy();
        var corner = floatContent.mapFromItem(ticker, 0, 0);
        popup = popupComponent.createObject(floatContent, {
            x: corner.x + 4,
            y: corner.y - theme.statusbarPopRectHeight,
            obj: ticker.code
        });
        popup.visible = true;
    }

    function __hidePopup() {
        if (!popup)
            return;
        popup.visible = false;
        popup.destroy();
        popup = null;
    }

    function __openPopupChart() {
        hideTimer.start();
        if (popup && context.pageNavigator)
            context.pageNavigator.push(appConfig.routePathStockDetail,
                                       { market: "", type: 2, obj: popup.obj, chart: "min" });
    }

    Component.onCompleted: {
        indexQuery.params = { obj: "SH000001,SZ399001,SZ399006",
                              field: "ZuiXinJia,ZhangFu,ZhangDie,ZuoShou,ChengJiaoE" };
        indexQuery.query();
    }

    DataProvider {
        id: indexQuery
        serviceUrl: "/stkdata"
        sub: 1
        direct: true
        autoQuery: false
        onSuccess: statusbar.__answer(data)
        onError: console.warn("Statusbar: the index subscription failed:", error.message)
    }

    ListModel {
        id: tickerModel
        ListElement { name: "上证指数"; code: "SH000001"; zuiXin: 0; zuoShou: 0; zhangDie: 0; zhangFu: 0; chengJiaoE: 0 }
        ListElement { name: "深证成指"; code: "SZ399001"; zuiXin: 0; zuoShou: 0; zhangDie: 0; zhangFu: 0; chengJiaoE: 0 }
        ListElement { name: "创业板指"; code: "SZ399006"; zuiXin: 0; zuoShou: 0; zhangDie: 0; zhangFu: 0; chengJiaoE: 0 }
    }

    Timer {
        id: hideTimer
        interval: 100
        repeat: false
        onTriggered: statusbar.__hidePopup()
    }

    Component {
        id: popupComponent
        Rectangle {
            id: popupRect
            property string obj: ""
            width: statusbar.theme.statusbarPopRectWidth
            height: statusbar.theme.statusbarPopRectHeight
            z: 100
            visible: false
            // Keeps the chart, and its pointer areas, inside the pop-up.
            clip: true
            color: "white"
            border.width: 1
            border.color: statusbar.theme.borderColor

            Loader {
                id: chartLoader
                anchors.fill: parent
                anchors.margins: 1
                source: "MiniChartComponent.qml"
                onLoaded: item.obj = Qt.binding(function() { return popupRect.obj })
            }
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                onEntered: hideTimer.stop()
                onExited: hideTimer.start()
                onClicked: statusbar.__openPopupChart()
            }
        }
    }

    Item {
        id: tickerArea
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: Math.max(0, Math.min(3 * statusbar.w5, statusbar.width - rightGroup.width))
        clip: true

        Row {
            visible: statusbar.tickerWidth > 0
            height: parent.height
            Repeater {
                model: tickerModel
                Item {
                    id: ticker
                    objectName: "ticker" + index
                    property string code: model.code
                    property alias showTimer: showTimer
                    width: statusbar.tickerWidth
                    height: tickerArea.height
                    clip: true

                    Timer {
                        id: showTimer
                        interval: 500
                        repeat: false
                        onTriggered: statusbar.__showPopup(ticker)
                    }

                    Row {
                        height: parent.height
                        Item {
                            width: statusbar.theme.statusbarIndexNameWidth
                            height: parent.height
                            Text {
                                objectName: "name"
                                textFormat: Text.PlainText
                                x: 5
                                width: parent.width - 5
                                height: parent.height
                                text: model.name + ":"
                            }
                        }
                        Label {
                            objectName: "price"
                            width: statusbar.theme.statusbarIndexValueWidth
                            height: parent.height
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.family: statusbar.theme.fontFamily
                            font.pixelSize: statusbar.theme.fontSize
                            value: model.zuiXin
                            baseValue: model.zuoShou
                            isAutoFormat: true
                            hasSuffix: true
                        }
                        Label {
                            objectName: "change"
                            width: statusbar.theme.statusbarIndexDiffWidth
                            height: parent.height
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.family: statusbar.theme.fontFamily
                            font.pixelSize: statusbar.theme.fontSize
                            value: model.zhangDie
                            hasSign: true
                            isAutoFormat: true
                        }
                        Label {
                            objectName: "percent"
                            width: statusbar.theme.statusbarIndexPersentWidth
                            height: parent.height
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.family: statusbar.theme.fontFamily
                            font.pixelSize: statusbar.theme.fontSize
                            value: model.zhangFu / 100
                            unit: "%"
                            hasSign: true
                            isAutoFormat: true
                        }
                        Label {
                            objectName: "amount"
                            width: statusbar.theme.statusbarIndexAmountWidth
                            height: parent.height
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.family: statusbar.theme.fontFamily
                            font.pixelSize: statusbar.theme.fontSize
                            value: model.chengJiaoE
                            unit: "万/亿"
                            normalColor: isNaN(value) ? statusbar.theme.normalColor
                                                      : statusbar.theme.volColor
                        }
                    }

                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        acceptedButtons: Qt.NoButton
                        onEntered: statusbar.__enterTicker(ticker)
                        onExited: statusbar.__leaveTicker(ticker)
                    }
                }
            }
        }
    }

    Item {
        id: rightGroup
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: statusbar.theme.statusbarTimerWidth + 3 * statusbar.theme.statusbarButtonWidth + 2

        Row {
            anchors.right: parent.right
            height: parent.height
            layoutDirection: Qt.RightToLeft

            Text {
                id: clock
                objectName: "clock"
                textFormat: Text.PlainText
                width: statusbar.theme.statusbarTimerWidth
                height: parent.height
                horizontalAlignment: Text.AlignHCenter
                text: Qt.formatTime(new Date(), "hh:mm:ss")
            }
            Item {
                width: statusbar.theme.statusbarButtonWidth
                height: parent.height
                Image {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    source: statusbar.theme.iconTimer.defaultIcon
                }
            }
            SeparatorLine {
                y: 2
                length: statusbar.height - 4
            }
            Item {
                id: networkButton
                objectName: "networkButton"
                readonly property var iconRes: statusbar.isLinkHealthy
                                               ? statusbar.theme.iconNetwork
                                               : statusbar.theme.iconNetworkOffline
                readonly property bool hovered: networkArea.containsMouse
                width: statusbar.theme.statusbarButtonWidth
                height: parent.height
                Image {
                    objectName: "networkIcon"
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    source: networkButton.hovered && String(networkButton.iconRes.hoverIcon) !== ""
                            ? networkButton.iconRes.hoverIcon : networkButton.iconRes.defaultIcon
                }
                MouseArea {
                    id: networkArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onDoubleClicked: statusbar.showLoginWindow()
                }
                Rectangle {
                    objectName: "networkHint"
                    visible: networkButton.hovered
                    x: 0
                    y: -(hintText.height + 2)
                    width: hintText.width + 10
                    height: hintText.height + 4
                    radius: 3
                    border.width: 1
                    border.color: statusbar.theme.indicatorBorderColor
                    color: statusbar.theme.indicatorBackgroundColor
                    Text {
                        id: hintText
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        width: implicitWidth
                        height: implicitHeight
                        color: statusbar.theme.indicatorTextColor
                        text: statusbar.isLinkHealthy ? "网络连接正常" : "网络已断开"
                    }
                }
            }
            SeparatorLine {
                y: 2
                length: statusbar.height - 4
            }
            IconButton {
                id: searchButton
                objectName: "searchButton"
                width: statusbar.theme.statusbarButtonWidth
                height: parent.height
                iconSize: Qt.size(24, 24)
                iconRes: statusbar.theme.iconSearch
                onClickTriggered: statusbar.toggleSearch()
            }
        }
    }

    Timer {
        interval: 1000
        repeat: true
        running: true
        onTriggered: clock.text = Qt.formatTime(new Date(), "hh:mm:ss")
    }
}
