import QtQuick 2.7
import "../core"
import "../core/data"
import "../controls"
import "../util"
import "../js/KeyboardSpriteMatch.js" as Match

// The quick-search popup: shortcut commands matched locally and instruments found by the
// keyboard search. Rows are overwritten in place while the user types, so the list never
// flickers between the local matches and the server's answer.
ContextComponent {
    id: kbSprite

    property bool showMask: false
    property bool isAnimation: false
    property int duration: 500
    property int easingInType: Easing.InOutExpo
    property int easingOutType: Easing.InExpo
    property alias radius: panel.radius
    property var appContent: null
    // The button that toggles the popup: a press on it while the popup is shown only closes
    // the popup, so the button's click does not open it again.
    property var toggleItem: null
    // The trimmed input of the last search started.
    property string searchedText: ""
    property real __innerOpacity: 1
    // Rows shown before the current search started, and rows it has written so far.
    property int __preModelCount: 0
    property int __currentModelCount: 0

    readonly property alias listModel: listModel
    readonly property alias listView: listView
    readonly property alias inputText: input.text
    readonly property alias queryTimer: queryTimer
    readonly property alias kbspriteQuery: kbspriteQuery

    // The whole row of each list index, navigation parameters included; the list model holds
    // what the rows show.
    property var __rows: []

    width: theme.keyboardSpriteWidth
    height: theme.keyboardSpriteHeight
    z: 100
    visible: false
    focusAvailable: false

    function show(key) {
        mask.visible = true;
        visible = true;
        kbSprite.forceActiveFocus();
        input.text = key;
        input.forceActiveFocus();
        listView.currentIndex = 0;
        opacity = __innerOpacity;
        scale = 1;
        mask.visible = showMask;
        if (isAnimation) {
            fadeOut.stop();
            fadeIn.start();
        }
    }

    function hide() {
        if (isAnimation) {
            fadeIn.stop();
            fadeOut.start();
        } else {
            __close();
        }
    }

    function __onToggleItem(item, x, y) {
        if (!toggleItem || !toggleItem.visible)
            return false;
        var point = item.mapToItem(toggleItem, x, y);
        return toggleItem.contains(point);
    }

    function __close() {
        mask.visible = false;
        visible = false;
        var navigator = context.pageNavigator;
        if (navigator && navigator.currentPage)
            navigator.currentPage.forceActiveFocus();
    }

    // Writes row over the list row at index, or appends it when the list is shorter.
    function __writeRow(index, row) {
        var shown = { DaiMa: String(row.DaiMa), MingCheng: String(row.MingCheng),
                      ShuXing: row.ShuXing === undefined || row.ShuXing === null
                               ? "" : String(row.ShuXing),
                      Type: Number(row.Type) };
        if (index < listModel.count)
            listModel.set(index, shown);
        else
            listModel.append(shown);
        __rows[index] = row;
    }

    function __removeRows(from, to) {
        for (var i = to; i >= from; --i) {
            listModel.remove(i);
            __rows.splice(i, 1);
        }
    }

    function __isDetailPage() {
        var navigator = context.pageNavigator;
        return !!navigator && !!navigator.currentPage
                && navigator.currentPage.path === appConfig.routePathStockDetail;
    }

    function __onInput(text) {
        var trimmed = text.trim();
        if (trimmed === "") {
            searchedText = "";
            __preModelCount = 0;
            __currentModelCount = 0;
            queryTimer.stop();
            kbspriteQuery.cancel();
            listModel.clear();
            __rows = [];
            return;
        }
        if (trimmed === searchedText)
            return;
        searchedText = trimmed;
        queryTimer.text = trimmed;
        queryTimer.restart();
        __preModelCount = listModel.count;
        __currentModelCount = 0;
        var local = Match.localMatches(appConfig.localKBSprite.keys, trimmed, __isDetailPage());
        for (var i = 0; i < local.length; ++i)
            __writeRow(__currentModelCount++, local[i]);
        if (local.length > 0) {
            __writeRow(__currentModelCount++, Match.separatorRow());
            listView.currentIndex = 0;
        }
    }

    function __onAnswer(data) {
        var first = Array.isArray(data) ? data[0] : undefined;
        var written = false;
        if (first && first.GuanJianZi === searchedText) {
            var group = Array.isArray(first.JieGuo) ? first.JieGuo[0] : undefined;
            var found = group && Array.isArray(group.ShuJu) ? group.ShuJu : [];
            for (var i = 0; i < found.length; ++i) {
                __writeRow(__currentModelCount++, Match.instrumentRow(found[i]));
                written = true;
            }
        }
        if (written)
            listView.currentIndex = 0;
        __removeSurplus();
    }

    // Rows of the previous search beyond those written now go once the answer is in.
    function __removeSurplus() {
        if (__preModelCount > __currentModelCount && __preModelCount === listModel.count)
            __removeRows(__currentModelCount, __preModelCount - 1);
    }

    function __kbspriteGoto(index) {
        hide();
        var row = index >= 0 && index < listModel.count ? __rows[index] : undefined;
        if (!row) {
            UBAUtil.sendUserBehavior(UBAUtil.jianPanBaoTag, "不存在的股票");
            return;
        }
        UBAUtil.sendUserBehavior(UBAUtil.jianPanBaoTag, row.DaiMa);
        if (context.pageNavigator)
            context.pageNavigator.kbspritePush(row);
    }

    function __stepDown() {
        var count = listModel.count;
        var index = listView.currentIndex;
        if (count === 0 || index >= count - 1)
            return;
        var next = index + 1;
        if (listModel.get(next).Type === Match.separatorType)
            next = next + 1 < count ? next + 1 : 0;
        listView.currentIndex = next;
    }

    function __stepUp() {
        var index = listView.currentIndex;
        if (index <= 0)
            return;
        var next = index - 1;
        if (listModel.get(next).Type === Match.separatorType && next > 0)
            --next;
        listView.currentIndex = next;
    }

    Keys.onPressed: {
        switch (event.key) {
        case Qt.Key_Return:
        case Qt.Key_Enter:
            __kbspriteGoto(listView.currentIndex);
            break;
        case Qt.Key_Down:
            __stepDown();
            break;
        case Qt.Key_Up:
            __stepUp();
            break;
        case Qt.Key_Escape:
            hide();
            break;
        default:
            return;
        }
        event.accepted = true;
    }

    Component.onCompleted: {
        __innerOpacity = opacity;
        var root = parent;
        while (root && root.parent)
            root = root.parent;
        if (root && root !== parent)
            parent = root;
    }

    Timer {
        id: queryTimer
        property string text: ""
        interval: text.length >= 6 ? 1 : 50
        repeat: false
        onTriggered: {
            var config = kbSprite.appConfig.localKBSprite;
            kbspriteQuery.params = { input: text, type: config.type, count: config.queryCount,
                                     market: config.markert };
            kbspriteQuery.cancel();
            kbspriteQuery.query();
        }
    }

    DataProvider {
        id: kbspriteQuery
        serviceUrl: "/kbspirit"
        sub: 0
        cacheLevel: 0
        autoQuery: false
        onSuccess: kbSprite.__onAnswer(data)
        onError: {
            console.warn("KeyboardSprite: the keyboard search failed:", error.message);
            kbSprite.__removeSurplus();
        }
    }

    NumberAnimation {
        id: fadeIn
        target: kbSprite
        property: "opacity"
        from: 0
        to: kbSprite.__innerOpacity
        duration: kbSprite.duration
        easing.type: kbSprite.easingInType
    }

    NumberAnimation {
        id: fadeOut
        target: kbSprite
        property: "opacity"
        to: 0
        duration: kbSprite.duration
        easing.type: kbSprite.easingOutType
        onStopped: {
            if (kbSprite.opacity === 0)
                kbSprite.__close();
        }
    }

    MaskLayer {
        id: mask
        visible: false

        // Takes the mask's pointer handling over: a press closes the popup and goes on to
        // what lies beneath, which the mask's own area would swallow.
        MouseArea {
            id: maskArea
            objectName: "maskArea"
            anchors.fill: parent
            hoverEnabled: true
            onPressed: {
                mouse.accepted = kbSprite.__onToggleItem(maskArea, mouse.x, mouse.y);
                kbSprite.hide();
            }
            onWheel: wheel.accepted = true
        }

        Component.onCompleted: {
            for (var i = 0; i < children.length; ++i) {
                var child = children[i];
                if (child.objectName !== "maskArea" && child.hasOwnProperty("pressAndHoldInterval"))
                    child.enabled = false;
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        onPressed: {
            kbSprite.forceActiveFocus();
            mouse.accepted = false;
        }
    }

    Rectangle {
        id: panel
        anchors.fill: parent
        border.width: 2
        border.color: kbSprite.theme.keyboardSpriteBoderColor
        color: kbSprite.theme.backgroundColor
        clip: true

        EditLabel {
            id: input
            objectName: "input"
            x: 3
            y: 3
            width: panel.width - 6
            height: kbSprite.theme.keyboardSpriteInputHeight
            border.width: 1
            color: kbSprite.theme.keyboardSpriteInputBackgroundColor
            textHint: "代码/名称/简拼"
            maximumLength: 30
            textFont.capitalization: Font.AllUppercase
            onInputTextChanged: kbSprite.__onInput(text)
        }

        ListView {
            id: listView
            anchors.top: input.bottom
            anchors.topMargin: 3
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 3
            x: input.x
            width: input.width
            clip: true
            model: ListModel { id: listModel }
            currentIndex: 0
            snapMode: ListView.SnapToItem
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationWraps: true
            highlightMoveDuration: 0
            delegate: Item {
                id: row
                readonly property bool isSeparator: model.Type === Match.separatorType
                width: listView.width
                height: isSeparator ? 1 : 26

                Rectangle {
                    anchors.fill: parent
                    visible: !row.isSeparator
                    color: row.ListView.isCurrentItem ? kbSprite.theme.keyboardSpriteHighlightColor
                                                      : "transparent"
                }
                Rectangle {
                    anchors.fill: parent
                    visible: row.isSeparator
                    color: kbSprite.theme.keyboardSpriteSeparatorLineColor
                }
                Text {
                    id: code
                    textFormat: Text.PlainText
                    visible: !row.isSeparator
                    x: 4
                    width: 70
                    height: parent.height
                    elide: Text.ElideRight
                    text: model.DaiMa
                    color: model.Type === 0 ? kbSprite.theme.keyboardSpriteCodeColor
                                            : kbSprite.theme.textColor
                }
                Text {
                    id: name
                    textFormat: Text.PlainText
                    visible: !row.isSeparator
                    anchors.left: code.right
                    anchors.leftMargin: 6
                    width: 150
                    height: parent.height
                    elide: Text.ElideRight
                    text: model.MingCheng
                }
                Text {
                    textFormat: Text.PlainText
                    visible: !row.isSeparator
                    anchors.left: name.right
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    height: parent.height
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: model.ShuXing
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: !row.isSeparator
                    onClicked: listView.currentIndex = index
                    onDoubleClicked: {
                        listView.currentIndex = index;
                        kbSprite.__kbspriteGoto(index);
                    }
                }
            }
        }

        VScrollBar {
            anchors.top: listView.top
            anchors.bottom: listView.bottom
            anchors.right: listView.right
            flicker: listView
        }
    }
}
