import QtQuick 2.0
import QtQuick.Layouts 1.3
import "../core"
import "../core/data"
import "../controls"
import "../util"
import "../js/TableWorker.js" as TableWorker
import "../js/Util.js" as Util
import "../js/QuotePanels.js" as QuotePanels

// The two-column grid of labelled quote values of one instrument, by instrument kind, with the
// plate rows of an index or plate. Values are formatted as the quote tables format them.
ContextComponent {
    id: root

    property string obj: ""
    property var stock: StockUtil.stock.createObject(root)
    property int type: stock.type
    property var dynaData: ({})
    property bool mini: false
    // The subscription to follow; without one the grid makes its own.
    property var dataProvider: null
    // The plate statistics of the shown plate or index path.
    property var blockStat: ({})
    property var block: BlockUtil.blockName.createObject(root)
    property string blockFullName: block.fullName

    readonly property var fields: QuotePanels.gridFields(type, mini)
    property var _formatted: ({})
    property var cells: QuotePanels.gridCells(type, fields, _formatted)
    property var _ownProvider: null

    focusAvailable: false
    implicitHeight: type === -1 ? 0 : content.implicitHeight
    height: implicitHeight

    function colourOf(role) {
        switch (role) {
        case "up": return theme.dynaComponentUpColor;
        case "down": return theme.dynaComponentDownColor;
        case "fix": return theme.dynaComponentFixColor;
        case "dyna": return theme.dynaComponentDynaColor;
        default: return theme.dynaComponentColor;
        }
    }

    // The snapshot, merged for an index or plate with its statistics, which win.
    function _shownData() {
        if (type !== 0)
            return dynaData || {};
        var merged = {};
        var sources = [dynaData || {}, blockStat || {}];
        for (var s = 0; s < sources.length; ++s) {
            var keys = Object.keys(sources[s]);
            for (var k = 0; k < keys.length; ++k)
                merged[keys[k]] = sources[s][keys[k]];
        }
        return merged;
    }

    function refresh() {
        _formatted = TableWorker.formatData(_shownData(), _formatted,
                                            QuotePanels.gridColumns(fields));
    }

    function onAnswer(data) {
        if (Array.isArray(data) && data.length > 0 && data[0])
            dynaData = data[0];
    }

    onDynaDataChanged: refresh()
    onBlockStatChanged: refresh()
    onFieldsChanged: refresh()
    onObjChanged: {
        dynaData = {};
        _formatted = {};
        refresh();
        if (_ownProvider)
            _ownProvider.obj = obj;
    }
    property var _followed: null
    property bool _completed: false

    function _follow(provider) {
        if (_followed === provider)
            return;
        if (_followed)
            _followed.success.disconnect(onAnswer);
        _followed = provider;
        if (provider)
            provider.success.connect(onAnswer);
    }

    onDataProviderChanged: {
        if (_completed)
            _follow(dataProvider);
    }

    Component.onCompleted: {
        _completed = true;
        if (!dataProvider) {
            _ownProvider = ownProviderComponent.createObject(root);
            _ownProvider.obj = obj;
        }
        _follow(dataProvider || _ownProvider);
    }

    Component {
        id: ownProviderComponent
        BaseObjDataProvider {
            serviceUrl: "/stkdata"
            sub: 1
            params: ({ field: QuotePanels.QUOTE_FIELDS.join(",") })
        }
    }

    // The statistics of the plate path, once per path.
    DataProvider {
        id: blockStatProvider
        serviceUrl: "/blockstat"
        autoQuery: false
        onSuccess: {
            if (Array.isArray(data) && data.length > 0 && data[0])
                root.blockStat = data[0];
        }
    }

    onBlockFullNameChanged: {
        blockStat = {};
        blockStatProvider.cancel();
        if (blockFullName === "")
            return;
        blockStatProvider.params = { gql: "block=" + blockFullName,
                                     field: "PingJunJingTaiShiYingLv,ZongShiZhi,ZhangDiePing,ZiJinJingE" };
        blockStatProvider.query();
    }

    Column {
        id: content
        width: parent.width
        visible: root.type !== -1

        GridLayout {
            id: grid
            x: theme.dynaComponentLeftMargin
            width: parent.width - theme.dynaComponentLeftMargin - theme.dynaComponentRightMargin
            columns: 2
            rowSpacing: theme.dynaComponentRowSpace
            columnSpacing: theme.dynaComponentColumnSpace

            Repeater {
                // Cells stay while only their values change.
                model: root.cells.length
                delegate: RowLayout {
                    readonly property var cell: root.cells[index] || ({})
                    objectName: "dynaCell_" + cell.field
                    property alias titleText: titleLabel.text
                    property alias valueText: valueLabel.text
                    property alias valueColor: valueLabel.color
                    Layout.preferredWidth: grid.width / 2
                    Layout.preferredHeight: theme.dynaComponentRowPreferredHeight
                    spacing: 0
                    Text {
                        id: titleLabel
                        textFormat: Text.PlainText
                        Layout.preferredWidth: theme.dynaLabelPreferredWidth
                        // A long title pushes the value, which shrinks its font to fit.
                        Layout.minimumWidth: implicitWidth
                        Layout.fillHeight: true
                        text: cell.title
                        color: theme.dynaLabelColor
                        font.pixelSize: theme.dynaLabelFontSize
                        font.weight: theme.dynaLabelFontWeight
                        font.family: theme.dynaLabelFontFamily
                    }
                    Text {
                        id: valueLabel
                        Layout.preferredWidth: theme.dynaValuePreferredWidth
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        horizontalAlignment: Text.AlignRight
                        textFormat: Text.PlainText
                        text: cell.text
                        color: root.colourOf(cell.colour)
                        font.pixelSize: theme.dynaComponentFontSize
                        font.weight: theme.dynaComponentFontWeight
                        font.family: theme.dynaComponentFontFamily
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 8
                    }
                }
            }
        }

        // Fund flow and rise/fall counts of an index or plate.
        Column {
            id: plateRows
            visible: root.type === 0
            width: parent.width
            readonly property var stat: root.blockStat || {}
            readonly property bool inflow: typeof stat.ZiJinJingE === "number"
                                           && stat.ZiJinJingE >= 0
            readonly property var counts: stat.ZhangDiePing || {}

            function countText(value) {
                return typeof value === "number" ? value.toFixed(0) : "--";
            }

            Rectangle {
                x: Qt.platform.os === "osx" ? 2 : 0
                width: parent.width - 2 * x
                height: 1
                color: "#EEEEEE"
            }
            Row {
                x: theme.dynaComponentLeftMargin
                height: theme.dynaComponentRowPreferredHeight
                spacing: theme.dynaComponentColumnSpace
                Text {
                    textFormat: Text.PlainText
                    height: parent.height
                    text: "资金"
                    color: theme.dynaLabelColor
                    font.pixelSize: theme.dynaLabelFontSize
                    font.weight: theme.dynaLabelFontWeight
                    font.family: theme.dynaLabelFontFamily
                }
                Text {
                    objectName: "flowDirection"
                    textFormat: Text.PlainText
                    height: parent.height
                    text: plateRows.inflow ? "净流入" : "净流出"
                    color: plateRows.inflow ? theme.dynaComponentUpColor
                                            : theme.dynaComponentDownColor
                    font.pixelSize: theme.dynaComponentFontSize
                    font.weight: theme.dynaComponentFontWeight
                    font.family: theme.dynaComponentFontFamily
                }
                Text {
                    objectName: "flowValue"
                    textFormat: Text.PlainText
                    height: parent.height
                    text: typeof plateRows.stat.ZiJinJingE === "number"
                          ? Util.formatStockText(Math.abs(plateRows.stat.ZiJinJingE), 2, "万/亿")
                          : "--"
                    color: plateRows.inflow ? theme.dynaComponentUpColor
                                            : theme.dynaComponentDownColor
                    font.pixelSize: theme.dynaComponentFontSize
                    font.weight: theme.dynaComponentFontWeight
                    font.family: theme.dynaComponentFontFamily
                }
            }
            Rectangle {
                x: Qt.platform.os === "osx" ? 2 : 0
                width: parent.width - 2 * x
                height: 1
                color: "#EEEEEE"
            }
            Row {
                id: countRow
                x: theme.dynaComponentLeftMargin
                height: theme.dynaComponentRowPreferredHeight
                spacing: theme.dynaComponentColumnSpace
                Repeater {
                    model: [
                        { title: "涨", value: plateRows.counts.ShangZhangJiaShu, role: "up" },
                        { title: "跌", value: plateRows.counts.XiaDieJiaShu, role: "down" },
                        { title: "平", value: plateRows.counts.PingPanJiaShu, role: "flat" }
                    ]
                    delegate: Row {
                        height: countRow.height
                        spacing: 2
                        Text {
                            textFormat: Text.PlainText
                            height: parent.height
                            text: modelData.title
                            color: theme.dynaLabelColor
                            font.pixelSize: theme.dynaLabelFontSize
                            font.weight: theme.dynaLabelFontWeight
                            font.family: theme.dynaLabelFontFamily
                        }
                        Text {
                            objectName: "count_" + modelData.role
                            textFormat: Text.PlainText
                            width: 50
                            height: parent.height
                            text: plateRows.countText(modelData.value)
                            color: root.colourOf(modelData.role)
                            font.pixelSize: theme.dynaComponentFontSize
                            font.weight: theme.dynaComponentFontWeight
                            font.family: theme.dynaComponentFontFamily
                        }
                    }
                }
            }
        }
    }
}
