import QtQuick 2.12
import QtQuick.Layouts 1.3
import QtQuick.Controls 1.4
import "../core"
import "../core/common"
import "../core/data"
import "../controls"
import "../util"
import "../components"
// Both chart folders define types of the same names; the later import wins.
import "../chart"
import "../newChart"

// One instrument: the list it came from on the left, the minute chart, the candles or the
// company data in the middle with news and queues below, the quote side bar on the right.
// The page is created once and every push re-uses it, so its view state carries over.
BasePage {
    id: page

    property alias obj: leftSideBar.obj
    property alias orderBy: leftSideBar.orderBy
    property alias desc: leftSideBar.desc
    property alias market: leftSideBar.market
    property alias type: leftSideBar.type
    // "min", "kline" or "f10".
    property string chart: "min"
    property string period: "1day"
    property bool showLeftSideBar: true
    property bool showRightSideBar: true
    property bool showBottomPanel: true
    property bool showF10RightSideBar: false
    property bool showF10BottomPanel: false
    property var historyMinParams: klineLoader && klineLoader.item
                                   ? klineLoader.item.historyMinParams : null
    property var stock: StockUtil.stock.createObject(page)
    property color titleTextColor: '#294683'

    readonly property alias leftSideBar: leftSideBar
    readonly property alias rightSideBar: rightSideBar
    readonly property alias bottomPanel: bottomPanel
    readonly property alias mainPanel: mainPanel
    readonly property alias wheelTimer: wheelTimer
    // The chart area's parts, set when the main panel has built it.
    property Item chartArea: null
    property Loader klineLoader: null
    property Loader minLoader: null
    property Loader f10Loader: null
    readonly property var klineCanvas: klineLoader ? klineLoader.item : null
    readonly property var minCanvas: minLoader ? minLoader.item : null
    readonly property var f10View: f10Loader ? f10Loader.item : null
    readonly property var newsView: newsLoader.item

    readonly property var periodCycle: ["1min", "5min", "15min", "30min", "60min", "1day", "week",
                                        "month", "season", "halfyear", "year"]
    readonly property var periodTexts: ({
        "1min": "1分钟", "5min": "5分钟", "15min": "15分钟", "30min": "30分钟", "60min": "60分钟",
        "week": "周K", "month": "月K", "season": "季K", "halfyear": "半年K", "year": "年K"
    })
    // The period of the period button's current menu item.
    property string currentMenuPeriod: "15min"
    readonly property var periodMenuItems: periodCycle.filter(function(p) {
        return p !== "1day";
    }).map(function(p) {
        return { text: periodTexts[p], period: p, checked: chart === "kline" && period === p };
    })

    readonly property bool hasCompanyData: [1, 2, 10, 11].indexOf(stock.type) >= 0
    readonly property var mainIndexes: ['SH000001', 'SZ399001', 'SZ399006']
    readonly property bool bottomPanelShown: !stock.isFund
                                             && !(stock.type === 0 && mainIndexes.indexOf(obj) < 0)
    // The chart whose menu and stock-pick buttons the header shows; none in the F10 view.
    readonly property var visibleChart: chart === "kline" ? klineCanvas
                                                          : chart === "min" ? minCanvas : null
    readonly property var customButtons: visibleChart && visibleChart.customButtons
                                         ? visibleChart.customButtons : []
    // The header's stock-pick buttons: replaced only when the list itself changes, so that a
    // chart that builds its list again as its parts show keeps its buttons and their requests.
    property var pickButtons: []
    property string _pickButtonsKey: ""
    function _followPickButtons() {
        var key = JSON.stringify(customButtons.map(function(entry) {
            return [entry.name, entry.text, entry.params];
        }));
        if (key === _pickButtonsKey)
            return;
        _pickButtonsKey = key;
        pickButtons = customButtons;
    }
    onCustomButtonsChanged: _followPickButtons()
    readonly property var showMenuItems: visibleChart && visibleChart.showMenuItems
                                         ? visibleChart.showMenuItems : []
    readonly property bool _f10Shown: visible && chart === "f10"

    title: "${stock[" + obj + "].name}"

    function switchMinKline() {
        chart = chart === "kline" ? "min" : "kline";
    }

    function cyclePeriod() {
        if (chart === "min") {
            period = "1min";
            chart = "kline";
        } else if (chart === "kline" && period !== "year") {
            var at = periodCycle.indexOf(period);
            period = periodCycle[Math.min(at + 1, periodCycle.length - 1)];
        } else {
            chart = "min";
        }
    }

    function showPeriod(p) {
        period = p;
        chart = "kline";
    }

    function choosePeriodItem(entry) {
        currentMenuPeriod = entry.period;
        showPeriod(entry.period);
    }

    function _followPeriod() {
        if (chart === "kline" && periodTexts[period] !== undefined)
            currentMenuPeriod = period;
    }

    function toggleRightSideBar() {
        if (chart === "f10")
            showF10RightSideBar = !showF10RightSideBar;
        else
            showRightSideBar = !showRightSideBar;
    }

    function _setWebViewState(selected) {
        var mainWindow = ApplicationContext.mainWindow;
        if (mainWindow)
            mainWindow.isSelectedWebViewState = selected;
    }

    // Only the panel's own collapse button stores a state, in the memory of the view shown.
    function _storePanelState(expanded) {
        if (chart === "f10")
            showF10BottomPanel = expanded;
        else
            showBottomPanel = expanded;
    }

    function _wheel(delta) {
        if (wheelTimer.running)
            return;
        wheelTimer.start();
        if (delta > 5)
            leftSideBar.listView.prevOne();
        else if (delta < -5)
            leftSideBar.listView.nextOne();
    }

    function _openF10() {
        if (context && context.pageNavigator)
            context.pageNavigator.push(ApplicationConfigure.routePathStockDetail,
                                       { chart: "f10", obj: obj });
    }

    onObjChanged: if (obj !== "") HistoryUtil.add({ obj: obj })
    onChartChanged: _followPeriod()
    onPeriodChanged: _followPeriod()
    // A kind not known yet (-1) decides nothing; once known it may close the F10 view.
    function _leaveF10WithoutCompanyData() {
        if (chart === "f10" && stock.type !== -1 && !hasCompanyData)
            chart = "min";
    }
    on_F10ShownChanged: {
        if (_f10Shown) {
            bottomPanel.showContent = showF10BottomPanel;
        } else {
            _setWebViewState(false);
            bottomPanel.showContent = showBottomPanel;
        }
    }
    onAfterActive: _leaveF10WithoutCompanyData()
    // Shown when the channel broke and not hidden since: the page's requests are the failed
    // ones a reconnect must renew. Requests made after a hide went out with the new channel.
    property bool _shownThroughLoss: false
    onDisconnect: _shownThroughLoss = visible
    onVisibleChanged: if (!visible) _shownThroughLoss = false
    onReconnect: {
        if (!_shownThroughLoss)
            return;
        visible = false;
        visible = true;
    }

    Keys.onPressed: {
        switch (event.key) {
        case Qt.Key_PageDown:
            leftSideBar.listView.nextOne();
            event.accepted = true;
            break;
        case Qt.Key_PageUp:
            leftSideBar.listView.prevOne();
            event.accepted = true;
            break;
        case Qt.Key_Return:
        case Qt.Key_Enter:
        case Qt.Key_F5:
            if (chart === "f10")
                chart = "min";
            else
                switchMinKline();
            event.accepted = true;
            break;
        case Qt.Key_F8:
            cyclePeriod();
            event.accepted = true;
            break;
        case Qt.Key_F10:
            // The main window pushes the same route again on its own.
            _openF10();
            event.accepted = false;
            break;
        }
    }

    Connections {
        target: page.stock
        function onTypeChanged() {
            page._leaveF10WithoutCompanyData();
        }
    }

    Timer {
        id: wheelTimer
        interval: 500
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.preferredWidth: page.showLeftSideBar ? 200 : 0
            Layout.fillHeight: true
            clip: true

            LeftSideBar {
                id: leftSideBar
                width: 200
                height: parent.height
            }
        }

        RectangleWithBorder {
            Layout.fillWidth: true
            Layout.fillHeight: true
            border.color: '#aec1da'
            leftBorder: page.showLeftSideBar ? 1 : 0
            rightBorder: rightSideBar.visible ? 1 : 0

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                Panel {
                    id: mainPanel
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    closeButtonEnable: false
                    bottomBorder: 1
                    header: chartHeader
                    content: chartContent
                }

                TabPanel {
                    id: bottomPanel
                    objectName: "bottomPanel"
                    Layout.fillWidth: true
                    Layout.preferredHeight: height
                    visible: page.bottomPanelShown
                    fixedHeight: 150
                    onContentVisibleChanged: page._storePanelState(contentVisible)

                    Rectangle {
                        property string title: page.stock.type === 1 && UserService.isLevel2
                                               ? "买卖队列" : ""
                        color: page.theme.backgroundColor
                        BuySellQueueComponent {
                            id: queue
                            anchors.fill: parent
                            obj: page.obj
                        }
                    }

                    Rectangle {
                        property string title: "资讯"
                        color: page.theme.backgroundColor
                        Loader {
                            id: newsLoader
                            anchors.fill: parent
                            source: "../components/NewsComponent.qml"
                            onLoaded: item.obj = Qt.binding(function() { return page.obj })
                        }
                    }

                    Rectangle {
                        property string title: page.stock.type === 1 ? "关联报价" : ""
                        color: page.theme.backgroundColor
                        RelatedQuoteComponent {
                            anchors.fill: parent
                            obj: page.obj
                        }
                    }
                }
            }
        }

        RightSideBar {
            id: rightSideBar
            Layout.preferredWidth: 260
            Layout.fillHeight: true
            visible: page.chart === "f10" ? page.showF10RightSideBar : page.showRightSideBar
            obj: page.obj
            sideBarType: 2
            market: page.market
            marketType: page.type
        }
    }

    Component {
        id: chartHeader

        RowLayout {
            spacing: 0

            // The buttons give way to the side-bar toggle on a narrow chart: they are cut at
            // the right, the toggle stays reachable.
            Item {
                objectName: "headerButtons"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true

                // Every button keeps its width: on a narrow chart the row runs past the cut
                // rather than squeezing them.
                RowLayout {
                    anchors.fill: parent
                    spacing: 0

                    PanelIconButton {
                        Layout.minimumWidth: implicitWidth
                        objectName: "leftHideButton"
                        Layout.fillHeight: true
                        imageRes: page.theme.iconLeftHide
                        onClickTriggered: page.showLeftSideBar = !page.showLeftSideBar
                    }

                    Text {
                        objectName: "titleText"
                        textFormat: Text.PlainText
                        Layout.minimumWidth: 150
                        Layout.leftMargin: 6
                        Layout.alignment: Qt.AlignVCenter
                        text: page.stock.name + " " + page.stock.code
                        color: page.titleTextColor
                        font.family: page.theme.fontFamily
                        font.pixelSize: page.theme.fontSize
                    }

                    PanelButton {
                        Layout.minimumWidth: implicitWidth
                        Layout.fillHeight: true
                        objectName: "minButton"
                        text: "分时"
                        checked: page.chart === "min"
                        onClickTriggered: page.chart = "min"
                    }

                    PanelButton {
                        Layout.minimumWidth: implicitWidth
                        Layout.fillHeight: true
                        objectName: "dayButton"
                        text: "日K"
                        checked: page.chart === "kline" && page.period === "1day"
                        onClickTriggered: page.showPeriod("1day")
                    }

                    PanelButton {
                        Layout.minimumWidth: implicitWidth
                        Layout.fillHeight: true
                        objectName: "periodButton"
                        function _current() {
                            return page.periodMenuItems.filter(function(entry) {
                                return entry.period === page.currentMenuPeriod;
                            })[0];
                        }

                        menuItems: page.periodMenuItems
                        currentItem: _current()
                        clickOpenMenu: false
                        text: page.periodTexts[page.currentMenuPeriod]
                        checked: page.chart === "kline" && page.period === page.currentMenuPeriod
                        // A chosen menu item and a click on the button both give their entry.
                        onClickTriggered: {
                            page.choosePeriodItem(data);
                            currentItem = Qt.binding(_current);
                        }

                        MouseArea {
                            // The drop-down mark opens the menu; the text shows the current period.
                            anchors.right: parent.right
                            width: 16
                            height: parent.height
                            onClicked: parent.showPopMenu()
                        }
                    }

                    PanelButton {
                        Layout.minimumWidth: implicitWidth
                        Layout.fillHeight: true
                        objectName: "f10Button"
                        visible: page.hasCompanyData
                        text: "个股资料"
                        checked: page.chart === "f10"
                        onClickTriggered: page.chart = "f10"
                    }

                    Item {
                        Layout.fillWidth: true
                    }

                    Repeater {
                        model: page.pickButtons
                        // The chart's own entry: the model's copy of it has lost its functions.
                        delegate: SelectStockButton {
                            Layout.minimumWidth: implicitWidth
                            readonly property var entry: page.pickButtons[index]
                            Layout.fillHeight: true
                            objectName: "pickButton_" + entry.name
                            name: entry.name
                            text: entry.text
                            params: entry.params
                            adapt: entry.adapt
                            onClickTriggered: entry.triggered(entry)
                        }
                    }

                    PanelButton {
                        Layout.minimumWidth: implicitWidth
                        Layout.fillHeight: true
                        id: showButton
                        objectName: "showButton"
                        visible: page.showMenuItems.length > 0
                        text: "显示"
                        onClickTriggered: showMenu.popup()

                        PopMenu {
                            id: showMenu
                            objectName: "showMenu"
                            checkableStyle: true

                            Instantiator {
                                model: page.showMenuItems
                                // The chart's own entry: the model's copy of it has lost its
                                // functions.
                                delegate: MenuItem {
                                    readonly property var entry: page.showMenuItems[index]
                                    text: entry ? entry.text : ""
                                    checkable: true
                                    checked: !!entry && !!entry.checked
                                    onTriggered: if (entry) entry.triggered()
                                }
                                onObjectAdded: showMenu.insertItem(index, object)
                                onObjectRemoved: showMenu.removeItem(object)
                            }
                        }
                    }
                }
            }

            PanelIconButton {
                Layout.minimumWidth: implicitWidth
                objectName: "rightHideButton"
                Layout.fillHeight: true
                imageRes: page.theme.iconRightHide
                onClickTriggered: page.toggleRightSideBar()
            }
        }
    }

    Component {
        id: chartContent

        Item {
            ContextComponent {
                id: chartArea
                objectName: "chartArea"
                anchors.fill: parent
                focusAvailable: false

                Component.onCompleted: {
                    page.klineLoader = klineLoader;
                    page.minLoader = minLoader;
                    page.f10Loader = f10Loader;
                    page.chartArea = chartArea;
                }
                contextMenuItems: [
                    createMenuItem(portfolioContextMenuItem, { obj: page.obj }),
                    createMenuItem(f10ContextMenuItem, { obj: page.obj })
                ].concat(page.showMenuItems)

                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton
                    onWheel: page._wheel(wheel.angleDelta.y)
                    onDoubleClicked: page.switchMinKline()
                }

                MouseArea {
                    objectName: "f10Area"
                    anchors.fill: parent
                    visible: page.chart === "f10"
                    enabled: visible
                    hoverEnabled: visible
                    acceptedButtons: Qt.NoButton
                    onEntered: page._setWebViewState(true)
                    onExited: page._setWebViewState(false)

                    Loader {
                        id: f10Loader
                        anchors.fill: parent
                        active: page.chart === "f10" || status === Loader.Ready
                        source: "../components/F10.qml"
                        onLoaded: item.obj = Qt.binding(function() { return page.obj })
                    }
                }

                Loader {
                    id: klineLoader
                    anchors.fill: parent
                    visible: page.chart === "kline"
                    active: visible || status === Loader.Ready
                    sourceComponent: KlineCanvas {
                        obj: page.obj
                        period: page.period
                    }
                }

                Loader {
                    id: minLoader
                    anchors.fill: parent
                    visible: page.chart === "min"
                    active: visible || status === Loader.Ready
                    sourceComponent: MinCanvas {
                        obj: page.obj
                    }
                }
            }
        }
    }

    HistoryMinCanvas {
        objectName: "historyMin"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: 600
        height: 400
        historyMinParams: page.historyMinParams
    }
}
