import QtQuick 2.0

// The main area of a screen: the main chart and the overlays drawn over it share one value
// axis and one header row.
BaseChart {
    id: area

    property var mainChart: null
    property var attachCharts: []
    property var _charts: [mainChart].concat(attachCharts || []).filter(function (chart) {
        return !!chart
    })
    property var charts: _charts.filter(function (chart) { return chart.visible })
    property var close: {
        for (var i = charts.length - 1; i >= 0; --i) {
            if (charts[i].close)
                return charts[i].close
        }
        return null
    }

    objectName: "mainMultiplateChart"
    chartData: charts.map(function (chart) {
        return chart.dataProvider ? chart.dataProvider.chartData : chart.chartData
    })
    topComponentModel: {
        var joined = []
        for (var i = 0; i < charts.length; ++i)
            joined = joined.concat(charts[i].topComponentModel || [])
        return joined
    }

    on_ChartsChanged: {
        _charts.forEach(function (chart) {
            chart.parent = area
            chart.width = Qt.binding(function () { return area.width })
            chart.height = Qt.binding(function () { return area.height })
            chart.yAxis = area.yAxis
            chart.topComponent = null
            chart.separatorLineWidth = 0
        })
    }

    function getYTicks(max, min, yOffset, height, minHeightPerTick) {
        return mainChart ? mainChart.getYTicks(max, min, yOffset, height, minHeightPerTick) : []
    }

    function getYTickLabel(value) {
        return mainChart ? mainChart.getYTickLabel(value) : value
    }

    // The main chart's ticks are the area's; null when the main chart cannot tell.
    function yTicksKey() {
        return mainChart && typeof mainChart.yTicksKey === "function" ? mainChart.yTicksKey()
                                                                       : null
    }

    // The plot's height reaches the charts whose range depends on their tick rows.
    function getRange(height, minHeightPerTick) {
        var max = Number.MIN_VALUE
        var min = Number.MAX_VALUE
        for (var i = 0; i < charts.length; ++i) {
            var range = charts[i].getRange(height, minHeightPerTick)
            if (!range)
                continue
            max = Math.max(max, range[0])
            min = Math.min(min, range[1])
        }
        return [max, min]
    }
}
