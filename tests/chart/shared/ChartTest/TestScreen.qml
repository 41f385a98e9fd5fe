import QtQuick 2.0
import "qrc:/zud/newChart"

// A K-line-like screen over a fixed series: candles, a moving-average overlay, volume and a
// MACD-like indicator, with their tabs. Its charts find the canvas by name.
BaseCanvas {
    id: screen

    property var series: {
        var rows = []
        for (var i = 0; i < 60; ++i) {
            var mid = 10 + Math.sin(i / 6) + i / 30
            rows.push({ ShiJian: 1700000000 + 86400 * i, open: mid - 0.2 * Math.cos(i),
                        close: mid + 0.2 * Math.cos(i), high: mid + 0.5, low: mid - 0.5,
                        ma: mid, volume: 1000 + 400 * Math.sin(i / 3),
                        macd: Math.sin(i / 5) })
        }
        return rows
    }

    SeriesChart {
        id: candleChart
        objectName: "candleChart"
        chartType: chart_type_main
        flex: 2
        kind: "candle"
        series: screen.series
        topComponentModel: [{ text: "日K" }]
        xAxis: XAxis {
            chart: candleChart
        }
        tooltipComponentModel: xAxis.mouseIndex >= 0
                               ? [{ label: "收", value: series[xAxis.mouseIndex].close },
                                  { label: "量", value: series[xAxis.mouseIndex].volume,
                                    precision: 0 }]
                               : []
    }
    IndicatorSeriesChart {
        id: maChart
        objectName: "maChart"
        chartType: chart_type_attach
        field: "ma"
        series: screen.series
        tabTitle: "MA"
        topComponentModel: [{ text: "MA5", color: "#ff8802" }]
    }
    SeriesChart {
        id: volumeChart
        objectName: "volumeChart"
        kind: "bars"
        field: "volume"
        series: screen.series
        topComponentModel: [{ text: "成交量" }]
    }
    IndicatorSeriesChart {
        id: macdChart
        objectName: "macdChart"
        kind: "bars"
        field: "macd"
        series: screen.series
        tabTitle: "MACD"
        topComponentModel: [{ text: "MACD" }]
    }
}
