import QtQuick 2.0
import "../components"
import "../js/Util.js" as Util
import "../js/DateUtil.js" as DateUtil

// The double-breakout signals of the day over the minute price line: the first two marked as
// "一突" and "双突", every one listed in the header, and the two stock-pick buttons.
IndicatorChart {
    id: tt

    readonly property var colors: ["#d959f7", "#ff3838"]
    readonly property var labels: ["一突", "双突"]
    property var ttData: []
    property var stockPicker: SingletonStockSelectionWindow
    property var customButtons: [
        { name: "yitu", text: "一突选股", params: { type: "tt", submod: 1, start: -1 },
          adapt: function (answer) { return pickToday(answer) },
          triggered: function () { tt.openPicker("yitu") } },
        { name: "ertu", text: "双突选股", params: { type: "tt", submod: 2, start: -1 },
          adapt: function (answer) { return pickToday(answer) },
          triggered: function () { tt.openPicker("ertu") } }
    ]

    objectName: "minTtChart"
    chartType: chart_type_attach
    tabTitle: "双突战法"
    name: "TT"
    period: "min"
    split: undefined
    availability: (obj.indexOf("SH") === 0 || obj.indexOf("SZ") === 0) && !!stock
                  && stock.type === 1
    topComponentModel: {
        if (ttData.length === 0)
            return [{ text: "今天暂时未发出双突信号", color: theme.textColor }]
        var items = []
        for (var i = 0; i < ttData.length; ++i) {
            var signal = ttData[i]
            items.push({ text: i < 2 ? labels[i] : "", color: i < 2 ? colors[i] : theme.textColor })
            items.push({ text: "T：" + DateUtil.moment(signal.time * 1000).format("HH:mm"),
                         color: theme.textColor })
            items.push({ text: "P：" + Util.formatStockText(signal.price, precision, "", ""),
                         color: signal.isUp ? upColor : downColor })
        }
        return items
    }

    function openPicker(name) {
        if (stockPicker)
            stockPicker.openWindow(name)
    }

    function pickToday(answer) {
        var picks = []
        var entries = Array.isArray(answer) ? answer : []
        for (var i = 0; i < entries.length; ++i) {
            var records = entries[i] && entries[i].ShuJu
            var first = Array.isArray(records) ? records[0] : undefined
            if (first && Number(first.ShiJianLeiXing) === -1)
                picks.push(entries[i].DaiMa)
        }
        return picks.sort()
    }

    function getRange() {
        _filtered()
        return [Number.MIN_VALUE, Number.MAX_VALUE]
    }

    // The colour at opacity 0.1.
    function faint(color) {
        var c = Qt.darker(color, 1)
        return Qt.rgba(c.r, c.g, c.b, 0.1)
    }

    function drawMark(x, y, index) {
        var color = colors[index]
        var light = String(faint(color))
        _push({ name: "Circle", x: x, y: y, radius: 7, lineWidth: 1, strokeStyle: color,
                fillStyle: light })
        _push({ name: "Circle", x: x, y: y, radius: 3, lineWidth: 1, strokeStyle: color,
                fillStyle: color })
        _push({ name: "Custom", drawCustomFigure: function (ctx) {
            ctx.beginPath()
            ctx.moveTo(x - 8, y)
            ctx.lineTo(x - 13, y - 2)
            ctx.lineTo(x - 13, y - 8)
            ctx.arc(x - 15, y - 8, 2, 0, -Math.PI / 2, true)
            ctx.lineTo(x - 51, y - 10)
            ctx.arc(x - 51, y - 8, 2, -Math.PI / 2, -Math.PI, true)
            ctx.lineTo(x - 53, y + 8)
            ctx.arc(x - 51, y + 8, 2, Math.PI, Math.PI / 2, true)
            ctx.lineTo(x - 15, y + 10)
            ctx.arc(x - 15, y + 8, 2, Math.PI / 2, 0, true)
            ctx.lineTo(x - 13, y + 2)
            ctx.closePath()
            ctx.lineWidth = 1
            ctx.strokeStyle = color
            ctx.fillStyle = light
            ctx.fill()
            ctx.stroke()
        } })
        _push({ name: "Text", text: labels[index], x: x - 33, y: y + fontSize / 2 - 2,
                align: "center", fontStyle: fontStyle, fillStyle: color })
    }

    function _redraw() {
        figureData = []
        var rows = chartData || []
        var main = canvas.mainChart
        var lastClose = main && main.lastClose !== undefined ? Number(main.lastClose)
                                                             : stock ? stock.lastClose : 0
        var signals = []
        for (var i = 0; i < rows.length; ++i) {
            var row = rows[i]
            if (!column(row, 0) && !column(row, 1))
                continue
            var price = column(row, 2)
            var x = xAxis.getCenterX(row.ShiJian)
            var y = yAxis.getY(price)
            signals.push({ time: row.ShiJian, price: price, isUp: price >= lastClose, x: x,
                           y: y })
        }
        for (var k = 0; k < signals.length && k < 2; ++k) {
            if (!isNaN(signals[k].x) && !isNaN(signals[k].y))
                drawMark(signals[k].x, signals[k].y, k)
        }
        ttData = signals
    }

    Component.onCompleted: {
        dataProvider.requestOffsetPosition = [-1, 0]
        if (stockPicker)
            stockPicker.inited
    }
}
