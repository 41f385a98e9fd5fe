import QtQuick 2.0
import "ChartContext.js" as ChartContext
import "MinuteMath.js" as MinuteMath
import "../js/DateUtil.js" as DateUtil

// The intraday price chart of the minute screen, main chart of its host: the price line over
// one to six days on the provider's minute slots, the average line (for the three main indexes
// the lead line and the bull/bear bars on the current day), a value range symmetric about the
// previous close, time ticks at session breaks and day starts, the shaded earlier days and
// call auction, and the tooltip rows of the minute under the cross-line.
BaseChart {
    id: minChart

    readonly property var indexCodes: ["SH000001", "SZ399001", "SZ399006"]
    readonly property color priceColor: "#3e6ac5"
    readonly property color averageColor: "#ff8800"
    readonly property color bullColor: "#f36c6c"
    readonly property color bearColor: "#61bd80"
    readonly property color bandColor: "#f2f5ff"
    readonly property color closeGridColor: "#AEC1DA"
    readonly property int rowHeight: 30

    property string obj: canvas && canvas.obj ? canvas.obj : ""
    property var stock: canvas ? canvas.stock : null
    property int precision: stock && stock.precision !== undefined ? stock.precision : 2
    property bool index: indexCodes.indexOf(obj) >= 0
    property var _chartData: dataProvider ? dataProvider.chartData : []
    property var currentData: _chartData && _chartData.length > 0
                              ? _chartData[_chartData.length - 1] : []
    property real currentStartTime: currentData.length > 0 ? Number(currentData[0].ShiJian) : 0
    property real lastClose: _chartData && Number(_chartData.lastClose) > 0
                             ? Number(_chartData.lastClose) : 0
    property alias auction: provider.auction
    property bool mini: false
    property var tooltipData: {
        var i = xAxis ? xAxis.mouseIndex : -1
        var rows = chartData || []
        return i >= 0 && i < rows.length ? rows[i] : null
    }

    objectName: "minChart"
    chartType: chart_type_main
    flex: 2
    chartData: joinDays(_chartData)
    topComponentModel: [
        { text: "分时走势", color: theme.textColor },
        { text: "分时", color: String(priceColor) },
        { text: index ? "领先指标" : "均线", color: String(averageColor) }
    ]
    tooltipComponentModel: tooltipRows(tooltipData)

    // The tick rows of the range follow the plot's height.
    onHeightChanged: yAxis.rangeChanged = true
    onTopComponentHeightChanged: yAxis.rangeChanged = true

    xAxis: XAxis {
        chart: minChart
        canvas: minChart.canvas

        // A push brings a minute into a slot the axis already has: while the slots' times and
        // the layout stay, the ticks, labels and bands do too.
        function _layoutKey() {
            var rows = chartData || []
            var kept = times
            if (!canvas || kept.length !== rows.length)
                return null
            for (var i = 0; i < rows.length; ++i) {
                if (!rows[i] || rows[i].ShiJian !== kept[i])
                    return null
            }
            var column = canvas.chartContainer
            var current = minChart.currentData
            return [rows.length, column.width, column.height, canvas.leftYAxisWidth,
                    canvas.rightYAxisWidth, canvas.xAxisHeight, canvas.devicePixelRatio, minCount,
                    fontStyle, String(gridLineColor), String(tickColor), gridLineWidth,
                    minChart.auction, minChart.currentStartTime, current.length,
                    Number(current.auctionIndex) || 0, (minChart._chartData || []).length]
        }

        // The shaded areas lie under everything else of the screen.
        function beforeDraw() {
            var bands = minChart.bandExtents(pixelPer, canvas.leftYAxisWidth)
            for (var i = 0; i < bands.length; ++i)
                _push({ name: "Rect", x: bands[i][0], y: 0, width: bands[i][1] - bands[i][0],
                        height: canvas.chartContainer.height, lineWidth: 1,
                        strokeStyle: String(minChart.bandColor),
                        fillStyle: String(minChart.bandColor) })
        }
    }
    dataProvider: MinChartDataProvider {
        id: provider
        parent: minChart
        obj: minChart.obj
    }

    function moreData() {
        provider.moreData()
    }

    function lessData() {
        provider.lessData()
    }

    function joinDays(days) {
        return Array.prototype.concat.apply([], days || [])
    }

    function hasPrice(row) {
        return MinuteMath.hasPrice(row)
    }

    // The whole number of 30 px rows of a plot, even.
    function tickRows(height) {
        var count = Math.floor(height / rowHeight)
        if (!(count > 0))
            return 0
        return count % 2 === 1 ? count - 1 : count
    }

    function getRange(height, minHeightPerTick) {
        var rowsOfTicks = tickRows(height)
        var span = MinuteMath.priceSpan(chartData || [], lastClose, index, rowsOfTicks, precision,
                                        !!(stock && stock.isFund))
        if (!span)
            return [0, 0]
        // Under two rows there is no tick step to widen by.
        if (rowsOfTicks === 0)
            return span
        var half = (span[0] - span[1]) / rowsOfTicks / 2
        return [span[0] + half, span[1] - half]
    }

    function getYTickLabel(value) {
        return Number(value).toFixed(precision)
    }

    // What the ticks depend on besides the range and the plot band.
    function yTicksKey() {
        return [lastClose, precision, String(upColor), String(downColor), String(tickColor),
                String(closeGridColor)]
    }

    function getYTickRightLabel(value, digits) {
        var ratio = (value - lastClose) / lastClose * 100
        if (!isFinite(ratio))
            return "--"
        // The previous close itself, give or take rounding, reads without a sign.
        var text = ratio.toFixed(digits)
        return (Number(text) === 0 ? (0).toFixed(digits) : text) + "%"
    }

    function getYTicks(max, min, yOffset, height, minHeightPerTick) {
        if (max === Number.MIN_VALUE && min === Number.MAX_VALUE) {
            max = 0
            min = 0
        }
        var count = tickRows(height)
        var ticks = []
        if (count <= 0)
            return ticks
        var step = (max - min) / (count + 1)
        var spacing = height / (count + 1)
        var perTick = (max - min) / count / lastClose
        var digits = perTick > 0 && perTick < 0.0001 ? 3 : 2
        var middle = count / 2
        for (var i = 0; i <= count; ++i) {
            var value = max - step * (i + 0.5)
            var tick = { position: yOffset + spacing * (i + 0.5), value: value,
                         label: getYTickLabel(value),
                         rightLabel: getYTickRightLabel(value, digits),
                         color: String(i < middle ? upColor : i > middle ? downColor
                                                                         : tickColor) }
            if (i === middle)
                tick.gridLineColor = String(closeGridColor)
            ticks.push(tick)
        }
        return ticks
    }

    function getXTickLabel(time, detail) {
        var moment = DateUtil.moment(time * 1000)
        if (time < currentStartTime)
            return moment.format(detail ? "MM/DD HH:mm" : "MM/DD")
        return moment.format("HH:mm")
    }

    function getXTicks(pixelPer, xOffset) {
        var rows = chartData || []
        var n = rows.length
        var days = _chartData || []
        var starts = []
        var start = 0
        for (var d = 0; d < days.length; ++d) {
            starts.push(start)
            start += days[d].length
        }
        var currentStart = n - currentData.length
        var several = days.length > 1
        var picked = MinuteMath.tickRows(rows, starts, currentStartTime, pixelPer)
        var ticks = []
        for (var k = 0; k < picked.length; ++k) {
            var i = picked[k].index
            var candidate = picked[k].candidate
            var time = Number(rows[candidate].ShiJian)
            var label = i === currentStart && several && candidate === i
                    ? DateUtil.moment(time * 1000).format("MM/DD") : getXTickLabel(time)
            var position = i === 0 ? xOffset : i === n - 1 ? xOffset + (i + 1) * pixelPer
                                                            : xOffset + (i + 0.5) * pixelPer
            ticks.push({ position: position, value: time, label: label })
        }
        return ticks
    }

    // [left, right] of the shaded areas: the call auction of the current day while shown, and
    // the earlier days.
    function bandExtents(pixelPer, left) {
        var bands = []
        var n = (chartData || []).length
        var first = n - currentData.length
        var auctionIndex = Number(currentData.auctionIndex) || 0
        if (auction && auctionIndex > 0 && currentData.length > 0)
            bands.push([left + first * pixelPer, left + (first + auctionIndex + 0.5) * pixelPer])
        if ((_chartData || []).length > 1)
            bands.push([left, left + first * pixelPer])
        return bands
    }

    function _redraw() {
        figureData = []
        // A plot under two rows has no tick step: nothing is drawn on it.
        if (tickRows(yAxis.height) === 0)
            return
        var rows = chartData || []
        var axis = yAxis
        var max = axis.max
        var min = axis.min
        var span = max - min
        var height = axis.height
        var top = axis.yOffset
        var per = xAxis.pixelPer
        var left = canvas.leftYAxisWidth
        var draw = ChartContext.painter(canvas)
        var figures = figureData
        var push = function (figure) {
            figures.push(figure)
            draw(figure)
        }
        var barWidth = Math.min(xAxis.getWidth(), 1)
        var closeY = height * (max - lastClose) / span + top
        var colours = [String(bearColor), String(bullColor)]
        var lines = MinuteMath.figures(rows, left, per, max, span, top, height, index, mini,
                                       currentStartTime)
        var bars = lines.bars
        for (var i = 0; i < bars.length; i += 3) {
            var color = colours[bars[i + 2]]
            push({ name: "Rect", x: bars[i], y: closeY, width: barWidth,
                   height: bars[i + 1] - closeY, lineWidth: 1, strokeStyle: color,
                   fillStyle: color })
        }
        var paths = [[lines.prices, priceColor], [lines.leads, averageColor],
                     [lines.averages, averageColor]]
        for (var k = 0; k < paths.length; ++k) {
            if (paths[k][0].length === 0)
                continue
            push({ name: "Path", points: paths[k][0], lineWidth: defaultLineWidth,
                   strokeStyle: String(paths[k][1]) })
        }
    }

    // The tooltip rows of `row`, empty without one.
    function tooltipRows(row) {
        if (!row)
            return []
        var P = lastClose
        var priced = hasPrice(row)
        var price = priced ? Number(row.ChengJiaoJia) : 0
        var unit = stock && stock.volumeUnit ? stock.volumeUnit : 100
        var dash = function (text) { return priced ? text : "--" }
        var rows = [
            { label: "时间", defaultText: getXTickLabel(Number(row.ShiJian), true),
              color: String(priceColor), height: 26 },
            { label: "价格", value: priced ? price : undefined, isAutoFormat: true,
              baseValue: P, precision: precision, defaultText: "--" },
            index ? { label: "领先", value: row.LingXianZhiBiao, isAutoFormat: true,
                      baseValue: P, precision: precision, defaultText: "--" }
                  : { label: "均价", value: row.JunJia, isAutoFormat: true, baseValue: P,
                      precision: precision, defaultText: "--" },
            { label: "涨跌", value: priced ? price - P : 0, isAutoFormat: true, baseValue: 0,
              precision: precision, defaultText: dash("0.00") },
            { label: "涨幅", value: priced && P > 0 ? (price - P) / P : 0, isAutoFormat: true,
              baseValue: 0, unit: "%", defaultText: dash("0.00%") },
            { label: "成交量", value: Number(row.ChengJiaoLiang) / unit,
              color: String(priceColor), unit: "万/亿", isAutoPrec: true,
              defaultText: dash("0") },
            { label: "成交额", value: row.ChengJiaoE, color: String(priceColor), unit: "万/亿",
              defaultText: dash("0") }
        ]
        if ((stock && stock.type === 1) || obj === "SH000001" || obj === "SZ399001") {
            rows.push({ label: "委卖量", value: Number(row.WeiTuoMaiChuZongLiang) / unit,
                        color: String(downColor), unit: "万/亿", isAutoPrec: true,
                        defaultText: dash("0") })
            rows.push({ label: "委买量", value: Number(row.WeiTuoMaiRuZongLiang) / unit,
                        color: String(upColor), unit: "万/亿", isAutoPrec: true,
                        defaultText: dash("0") })
        }
        return rows
    }
}
