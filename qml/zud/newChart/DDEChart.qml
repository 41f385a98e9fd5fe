import QtQuick 2.0

// The "DDE决策" pane: DDX, DDY and DDZ stacked in equal heights over the daily candles.
BaseChart {
    id: dde

    property bool indicatorChart: true
    property string tabTitle: "DDE决策"
    property real tabWidth: 100
    property bool tabVisible: availability
    signal close()
    property string obj: canvas && canvas.obj ? canvas.obj : ""
    property string period: canvas && canvas.period ? canvas.period : ""
    property var stock: canvas ? canvas.stock : null
    readonly property var subCharts: [ddxChart, ddyChart, ddzChart]
    property alias ddxChart: ddxChart
    property alias ddyChart: ddyChart
    property alias ddzChart: ddzChart

    objectName: "ddeChart"
    flex: 3
    topComponent: null
    availability: (obj.indexOf("SH") === 0 || obj.indexOf("SZ") === 0) && !!stock
                  && stock.type === 1
    skip: period !== "1day"
    skipTip: "本指标仅适用于日K线周期"
    yAxis: ddeYAxis

    onAxisDirtyChanged: {
        if (!axisDirty)
            return
        for (var i = 0; i < subCharts.length; ++i)
            subCharts[i].yAxis.isDirty = true
    }

    function redraw() {
        if (!visible || !canvas || redrawCount === canvas.redrawCount)
            return
        redrawCount = canvas.redrawCount
        if (!skip) {
            for (var i = 0; i < subCharts.length; ++i)
                subCharts[i].redraw()
        }
        if (xAxis)
            xAxis.isDirty = false
        ddeYAxis.isDirty = false
        isDirty = false
    }

    // The cross-line value of the sub-chart under the pointer.
    YAxis {
        id: ddeYAxis
        chart: dde
        canvas: dde.canvas

        function getYAxisCrossLine() {
            for (var i = 0; i < dde.subCharts.length; ++i) {
                var line = dde.subCharts[i].yAxis.getYAxisCrossLine()
                if (line)
                    return line
            }
            return null
        }
    }

    Component {
        id: subHeader
        TopComponent {
            chart: parent ? parent.parent : null
            model: chart && !chart.skip ? chart.topComponentModel : []
            withBackground: false
        }
    }

    DDXChart {
        id: ddxChart
        canvas: dde.canvas
        y: 0
        width: dde.width
        height: dde.height / 3
        skip: dde.skip
        separatorLineWidth: 0
        topComponent: subHeader
        onClose: dde.close()

        Text {
            textFormat: Text.PlainText
            x: dde.canvas ? dde.canvas.leftYAxisWidth : 80
            y: ddxChart.topComponentHeight
            visible: !dde.skip
            text: "大单动向"
            color: theme.textColor
            font.family: theme.fontFamily
            font.pixelSize: theme.fontSize
        }
    }
    DDYChart {
        id: ddyChart
        canvas: dde.canvas
        y: dde.height / 3
        width: dde.width
        height: dde.height / 3
        skip: dde.skip
        separatorLineWidth: 0
        topComponent: subHeader

        Text {
            textFormat: Text.PlainText
            x: dde.canvas ? dde.canvas.leftYAxisWidth : 80
            y: ddyChart.topComponentHeight
            visible: !dde.skip
            text: "涨跌动因"
            color: theme.textColor
            font.family: theme.fontFamily
            font.pixelSize: theme.fontSize
        }
    }
    DDZChart {
        id: ddzChart
        canvas: dde.canvas
        y: dde.height * 2 / 3
        width: dde.width
        height: dde.height / 3
        skip: dde.skip
        separatorLineWidth: 0
        topComponent: subHeader

        Text {
            textFormat: Text.PlainText
            x: dde.canvas ? dde.canvas.leftYAxisWidth : 80
            y: ddzChart.topComponentHeight
            visible: !dde.skip
            text: "大单差分"
            color: theme.textColor
            font.family: theme.fontFamily
            font.pixelSize: theme.fontSize
        }
    }
}
