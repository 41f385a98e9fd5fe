import QtQuick 2.0

// The base of every chart on a host canvas: kind, height share, data, the shared time axis and
// its own value axis, header row, tooltip rows, separator line and the per-paint order (axes,
// then figures). Supplies the default tick and range functions the axes call.
Drawable {
    id: baseChart

    readonly property int chart_type_common: 0
    readonly property int chart_type_main: 1
    readonly property int chart_type_attach: 2

    property int flex: 1
    property bool availability: true
    property int chartType: chart_type_common
    property var dataProvider: null
    property var chartData: dataProvider ? dataProvider.chartData : []
    property var xAxis: canvas && canvas.mainChart && canvas.mainChart !== baseChart
                        ? canvas.mainChart.xAxis : null
    property var yAxis: ownYAxis
    property bool axisDirty: !!((xAxis && xAxis.isDirty) || (yAxis && yAxis.isDirty))
    property var topComponentModel: []
    property Component topComponent: defaultTopComponent
    property alias topComponentLoader: topComponentLoader
    readonly property real topComponentHeight: topComponentLoader.visible
                                               ? topComponentLoader.height : 0
    property var tooltipComponentModel: []
    property int separatorLineWidth: 1
    property bool skip: false
    property string skipTip: ""

    objectName: "BaseChart"
    width: parent ? parent.width : 0
    height: {
        var h = canvas ? canvas.heightPerChart * flex : 0
        return isNaN(h) ? 0 : h
    }

    onAxisDirtyChanged: {
        isDirty = axisDirty || isDirty
        if (isDirty && canvas)
            canvas.requestPaint()
    }

    function redraw() {
        if (skip || !visible || !canvas || redrawCount === canvas.redrawCount)
            return
        redrawCount = canvas.redrawCount
        if (xAxis)
            xAxis.redraw()
        if (yAxis)
            yAxis.redraw()
        _drawFigures()
    }

    // True when `a` and `b` hold the same rows in the same order.
    function _sameRows(a, b) {
        if (!a || !b || a.length !== b.length)
            return false
        for (var i = 0; i < a.length; ++i) {
            if (a[i] !== b[i])
                return false
        }
        return true
    }

    function getYTicks(max, min, yOffset, height, minHeightPerTick) {
        if (max === Number.MIN_VALUE) {
            max = 0
            min = 0
        }
        var count = Math.floor(height / minHeightPerTick)
        var ticks = []
        if (!(count > 0))
            return ticks
        var spacing = height / count
        var step = (max - min) / count
        for (var i = 0; i < count; ++i) {
            var value = max - step * i
            ticks.push({ position: yOffset + spacing * i, value: value,
                         label: getYTickLabel(value) })
        }
        return ticks
    }

    function getYTickLabel(value) {
        return value
    }

    function getXTicks(pixelPer, xOffset, eachDataCallback) {
        if (typeof eachDataCallback === "function") {
            var data = chartData || []
            for (var i = 0; i < data.length; ++i)
                eachDataCallback(data[i], i)
        }
        return []
    }

    function getRange() {
        return [Number.MIN_VALUE, Number.MAX_VALUE]
    }

    YAxis {
        id: ownYAxis
        chart: baseChart
        canvas: baseChart.canvas
    }

    Component {
        id: defaultTopComponent
        TopComponent {
            chart: baseChart
            model: baseChart.topComponentModel
        }
    }

    Loader {
        id: topComponentLoader
        width: baseChart.width
        visible: baseChart.topComponentModel.length > 0 && sourceComponent !== null
        active: visible
        // Made after the change that shows it: the new row changes the chart's layout, which
        // the header models of a main area follow, and a row made while its visibility is
        // still being set would loop back into it.
        asynchronous: true
        sourceComponent: baseChart.topComponent
    }

    Rectangle {
        width: baseChart.width
        height: baseChart.separatorLineWidth
        visible: baseChart.separatorLineWidth > 0
        color: theme.borderColor
    }

    Item {
        y: topComponentLoader.y
        width: baseChart.width
        height: baseChart.height - y
        visible: baseChart.skip

        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: baseChart.skipTip
            font.family: theme.fontFamily
            font.pixelSize: theme.fontSize
            color: theme.textColor
        }
    }
}
