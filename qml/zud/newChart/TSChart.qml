import QtQuick 2.0
import "../components"
import "../js/Util.js" as Util

// The nine-turn signals over the daily candles: counts, dotted pressure and resistance levels,
// buy and sell arrows, and the red-nine and green-nine stock-pick buttons.
IndicatorChart {
    id: ts

    property color upNumberColor: theme.tsChartUpNumberColor
    property color downNumberColor: theme.tsChartDownNumberColor
    property color upLineColor: theme.tsChartUpLineColor
    property color downLineColor: theme.tsChartDownLineColor
    property color buySignalColor: theme.tsChartBuySignalColor
    property color sellSignalColor: theme.tsChartSellSignalColor
    // The stock-pick window the buttons open.
    property var stockPicker: SingletonStockSelectionWindow
    property var customButtons: [
        { name: "hongjiu", text: "红九选股", params: { type: "ts", start: -1 },
          adapt: function (answer) { return pickToday(answer, function (kind) {
              return kind > 0 }) },
          triggered: function () { ts.openPicker("hongjiu") } },
        { name: "lvjiu", text: "绿九选股", params: { type: "ts", start: -1 },
          adapt: function (answer) { return pickToday(answer, function (kind) {
              return kind < 0 }) },
          triggered: function () { ts.openPicker("lvjiu") } }
    ]

    objectName: "tsChart"
    chartType: chart_type_attach
    tabTitle: "九转指标"
    name: "TS"
    availability: obj.indexOf("SH") === 0 || obj.indexOf("SZ") === 0
    skip: period !== "1day"
    topComponentModel: skip
                       ? [{ text: "本指标仅适用于日K线周期", color: theme.textColor }]
                       : [{ text: "上升压力位：" + levelText(2), color: upLineColor },
                          { text: "下降阻力位：" + levelText(3), color: downLineColor }]

    function levelText(index) {
        var value = Number(indexValues[index])
        if (!value)
            return "--"
        return Util.formatStockText(value, precision, "", "")
    }

    function openPicker(name) {
        if (stockPicker)
            stockPicker.openWindow(name)
    }

    // The sorted codes whose first record is a signal of today of the kind kept.
    function pickToday(answer, keepKind) {
        var picks = []
        var entries = Array.isArray(answer) ? answer : []
        for (var i = 0; i < entries.length; ++i) {
            var records = entries[i] && entries[i].ShuJu
            var first = Array.isArray(records) ? records[0] : undefined
            if (!first || Number(first.ShiJianLeiXing) !== -1)
                continue
            if (keepKind && !keepKind(Number(first.XinHaoLeiXing)))
                continue
            picks.push(entries[i].DaiMa)
        }
        return picks.sort()
    }

    function getRange() {
        _filtered()
        return [Number.MIN_VALUE, Number.MAX_VALUE]
    }

    function drawRun(run, color) {
        var y = yAxis.getValidY(run.level)
        if (isNaN(y))
            return
        var style = String(color)
        _push({ name: "Circle", x: run.first, y: y, radius: 2, fillStyle: style,
                strokeStyle: style, lineWidth: 1 })
        _push({ name: "Circle", x: run.last, y: y, radius: 2, fillStyle: style,
                strokeStyle: style, lineWidth: 1 })
        var length = run.last - run.first
        var c = Math.floor(length / 8)
        if (c < 2) {
            _push({ name: "Line", x1: run.first, y1: y, x2: run.last, y2: y, lineWidth: 1,
                    style: style })
            return
        }
        var piece = length / (2 * c - 1)
        for (var i = 0; i < c; ++i) {
            var from = run.first + 2 * i * piece
            _push({ name: "Line", x1: from, y1: y, x2: from + piece, y2: y, lineWidth: 1,
                    style: style })
        }
    }

    function drawArrow(x, tipY, down, color) {
        var shape = [[0, 0], [4, 4], [2, 4], [2, 10], [-2, 10], [-2, 4], [-4, 4], [0, 0]]
        var sign = down ? -1 : 1
        var points = shape.map(function (p) { return [x + p[0], tipY + sign * p[1]] })
        _push({ name: "Path", points: points, lineWidth: 1, strokeStyle: String(color),
                fillStyle: String(color) })
    }

    function _redraw() {
        figureData = []
        var rows = chartData || []
        var candles = {}
        var main = canvas.mainChart
        var mainRows = main ? main.chartData || [] : []
        for (var m = 0; m < mainRows.length; ++m)
            candles[mainRows[m].ShiJian] = mainRows[m]
        var levels = [{ index: 2, color: upLineColor, run: null },
                      { index: 3, color: downLineColor, run: null }]
        for (var i = 0; i < rows.length; ++i) {
            var row = rows[i]
            var candle = candles[row.ShiJian]
            var x = xAxis.getCenterX(row.ShiJian)
            if (!candle || isNaN(x))
                continue
            var count = column(row, 1) || 0
            var yHigh = yAxis.getValidY(Number(candle.ZuiGaoJia))
            var yLow = yAxis.getValidY(Number(candle.ZuiDiJia))
            if (count > 0)
                _push({ name: "Text", text: String(Math.abs(count)), x: x, y: yHigh - 2,
                        align: "center", fontStyle: fontStyle,
                        fillStyle: String(upNumberColor) })
            else if (count < 0)
                _push({ name: "Text", text: String(Math.abs(count)), x: x,
                        y: yLow + fontSize + 2, align: "center", fontStyle: fontStyle,
                        fillStyle: String(downNumberColor) })
            for (var l = 0; l < levels.length; ++l) {
                var level = levels[l]
                var value = column(row, level.index) || 0
                if (level.run) {
                    if (value === level.run.level) {
                        level.run.last = x
                    } else {
                        // The row that closes a run opens none.
                        drawRun(level.run, level.color)
                        level.run = null
                    }
                } else if (value !== 0) {
                    level.run = { level: value, first: x, last: x }
                }
            }
            var signal = column(row, 4)
            if (signal === -1)
                drawArrow(x, yLow + 2 + (count < 0 ? fontSize : 0), false, buySignalColor)
            else if (signal === 1)
                drawArrow(x, yHigh - 2 - (count > 0 ? fontSize : 0), true, sellSignalColor)
        }
        for (var r = 0; r < levels.length; ++r) {
            if (levels[r].run)
                drawRun(levels[r].run, levels[r].color)
        }
    }

    Component.onCompleted: {
        if (stockPicker)
            stockPicker.inited
    }
}
