import QtQuick 2.0
import "ChartContext.js" as ChartContext
import "../js/Util.js" as Util
import "../js/DateUtil.js" as DateUtil

// The candlestick chart, main chart of the K-line screen: owns the screen's time axis and the
// /quote/kline provider, draws candles with the highest and lowest price marked, and gives the
// axis labels, header title and tooltip rows.
BaseChart {
    id: kline

    readonly property var periodNames: ({ "1min": "1分钟K线", "5min": "5分钟K线",
                                          "15min": "15分钟K线", "30min": "30分钟K线",
                                          "60min": "60分钟K线", "1day": "日K线", "week": "周K线",
                                          "month": "月K线", "season": "季K线",
                                          "halfyear": "半年K线", "year": "年K线" })
    readonly property var minutePeriods: ["1min", "5min", "15min", "30min", "60min"]
    readonly property var dayPeriods: ["1day", "week", "month", "season", "halfyear", "year"]

    property string obj: canvas && canvas.obj ? canvas.obj : ""
    property string period: canvas && canvas.period ? canvas.period : ""
    property int split: canvas ? canvas.split : 1
    property var stock: canvas ? canvas.stock : null
    property int precision: stock ? stock.precision : 2
    property real klineLineMaxWidth: 1
    property real klineLineMinWidth: 1 / (canvas ? canvas.devicePixelRatio : 1)
    property real maxPrice: Number.MIN_VALUE
    property real minPrice: Number.MAX_VALUE
    property bool maxMarked: false
    property bool minMarked: false
    // The rows' numbers for the surface, kept while the window holds the same rows in the same
    // places: their marks then come out the same.
    property var _candleTable: null
    readonly property var formats: minutePeriods.indexOf(period) >= 0
                                   ? { tick: "MM/DD", cross: "HH:mm", tooltip: "MM/DD HH:mm" }
                                   : dayPeriods.indexOf(period) >= 0
                                     ? { tick: "YYYY/MM", cross: "YYYY/MM/DD",
                                         tooltip: "YYYY MM/DD" }
                                     : { tick: "MM/DD", cross: "MM/DD", tooltip: "MM/DD" }

    objectName: "klineChart"
    chartType: chart_type_main
    flex: 2
    topComponentModel: [{ text: (periodNames[period] || "") + "(" + (split === 0 ? "除权"
                                                                                  : "复权") + ")",
                          color: textColor }]
    tooltipComponentModel: tooltipRows(xAxis ? xAxis.mouseIndex : -1, chartData, stock)

    xAxis: XAxis {
        chart: kline
        canvas: kline.canvas
        count: kline.dataProvider.count
        lastOffset: kline.dataProvider.lastOffset
        draggable: true
    }
    dataProvider: KlineChartDataProvider {
        parent: kline
        serviceUrl: "/quote/kline"
        params: ({ obj: kline.obj, period: kline.period, split: kline.split })
        chart: kline
        requestOffsetPosition: kline.xAxis.requestOffsetPosition
    }

    function formatTime(time, pattern) {
        return DateUtil.moment(time * 1000).format(pattern)
    }

    function isUp(open, close, lastClose) {
        if (open !== close)
            return close > open
        return close > lastClose
    }

    // The close before the bar at `index`: kept on the row once drawn, else read from the row
    // before (a push can put a row in between two frames).
    function lastCloseAt(rows, index) {
        var row = rows && index >= 0 ? rows[index] : undefined
        if (!row)
            return 0
        return Number(row.lastClose) || (index > 0 ? Number(rows[index - 1].ShouPanJia) || 0 : 0)
    }

    // lastClose and isUp, once per row, kept on the cached row.
    function markRows(rows) {
        for (var i = 0; i < rows.length; ++i) {
            var row = rows[i]
            if (row.lastClose)
                continue
            row.lastClose = lastCloseAt(rows, i)
            row.isUp = isUp(Number(row.KaiPanJia), Number(row.ShouPanJia), row.lastClose)
        }
    }

    function getRange() {
        var rows = chartData || []
        var max = Number.MIN_VALUE
        var min = Number.MAX_VALUE
        for (var i = 0; i < rows.length; ++i) {
            // Comparisons skip NaN as the checks did, without a call per value.
            var high = +rows[i].ZuiGaoJia
            var low = +rows[i].ZuiDiJia
            if (high > max)
                max = high
            if (low < min)
                min = low
        }
        maxPrice = max
        minPrice = min
        if (max > min) {
            var margin = (max - min) * 0.05
            return [max + margin, min - margin]
        }
        return [max * 1.05, max * 0.95]
    }

    function getYTickLabel(value) {
        return Util.formatStockText(value, precision, "", "")
    }

    function getYTicks(max, min, yOffset, height, minHeightPerTick) {
        var n = Math.floor(height / minHeightPerTick)
        var ticks = []
        if (!(n > 0))
            return ticks
        if (max === Number.MIN_VALUE) {
            for (var e = 0; e < n; ++e)
                ticks.push({ position: yOffset + e * height / n, value: 0,
                             label: getYTickLabel(0) })
            return ticks
        }
        var d = max - min
        var scale = d > 10000 ? 1000 : d > 1000 ? 100 : d > 100 ? 10 : d < 10 ? 0.1 : 1
        var raw = d / scale / n
        if (isNaN(raw))
            raw = 0
        var step = raw <= 1 ? 1 : raw <= 2 ? 2 : raw <= 5 ? 5 : 10
        var count = Math.ceil((d / scale) / step)
        var top = Math.floor(max / scale) * scale
        var bottom = top - count * step * scale
        var yOf = function (value) { return yOffset + height * (max - value) / d }
        var pixelStep = (yOf(bottom) - yOf(top)) / count
        for (var i = 0; i < count; ++i) {
            var y = yOf(top) + i * pixelStep
            if (y > yOffset + height)
                break
            var value = top - i * step * scale
            ticks.push({ position: y, value: value, label: getYTickLabel(value) })
        }
        return ticks
    }

    function getXTicks(pixelPer, xOffset) {
        var rows = chartData || []
        var ticks = []
        var lastIndex = 0
        var current
        for (var i = 0; i < rows.length; ++i) {
            var row = rows[i]
            if (row.ShiJian === undefined || row.ShiJian === null)
                continue
            if (row.xAxisLabel === undefined)
                row.xAxisLabel = formatTime(row.ShiJian, formats.tick)
            var label = row.xAxisLabel
            if (current !== undefined && label !== current
                    && (i - lastIndex) * pixelPer > 80) {
                ticks.push({ position: xOffset + (i + 0.5) * pixelPer, value: row.ShiJian,
                             label: label })
                lastIndex = i
            }
            current = label
        }
        return ticks
    }

    function getXTickLabel(time, detail) {
        return formatTime(time, detail ? formats.cross : formats.tick)
    }

    // What the candles of one pass need, read from the axes and theme once.
    function _pass() {
        var axis = yAxis
        var max = axis.max
        var span = axis.max - axis.min
        var height = axis.height
        var top = axis.yOffset
        return { figures: figureData, host: canvas, draw: ChartContext.painter(canvas),
                 up: String(upColor), down: String(downColor),
                 lineWidth: defaultLineWidth, maxPrice: maxPrice, minPrice: minPrice,
                 maxMarked: maxMarked, minMarked: minMarked,
                 y: function (value) { return height * (max - value) / span + top } }
    }

    function _push(pass, figure) {
        pass.figures.push(figure)
        pass.draw(figure)
    }

    function markPrice(price, x, y) {
        var text = Util.formatStockText(price, precision, "", "")
        var right = x > xAxis.width / 2 + canvas.leftYAxisWidth
        var figure = { name: "Text", text: right ? text + "→" : "←" + text, x: x, y: y,
                       align: right ? "right" : "left", fontStyle: fontStyle,
                       fillStyle: String(textColor) }
        figureData.push(figure)
        canvas.draw(figure)
    }

    function drawCandle(time, open, close, top, low, isUp, width, lineWidth) {
        var pass = _pass()
        _drawCandleAt(pass, xAxis.getCenterX(time), open, close, top, low, isUp, width,
                      lineWidth)
        maxMarked = pass.maxMarked
        minMarked = pass.minMarked
    }

    function _drawCandleAt(pass, x, open, close, top, low, isUp, width, lineWidth) {
        if (isNaN(x))
            return
        var color = isUp ? pass.up : pass.down
        var yHigh = pass.y(top)
        var yLow = pass.y(low)
        _push(pass, { name: "Line", x1: x, y1: yHigh, x2: x, y2: yLow, lineWidth: lineWidth,
                      style: color })
        if (width > 1) {
            var bodyWidth = width
            if (x - Math.floor(x) < 0.5)
                bodyWidth += 0.5
            var yOpen = pass.y(open)
            _push(pass, { name: "Rect", x: x - width / 2, y: yOpen, width: bodyWidth,
                          height: open === close ? 1 : pass.y(close) - yOpen,
                          strokeStyle: color, fillStyle: isUp ? "#ffffff" : color,
                          lineWidth: pass.lineWidth })
        }
        if (!pass.maxMarked && top === pass.maxPrice) {
            markPrice(top, x, yHigh + fontSize / 2 - 2)
            pass.maxMarked = true
            if (pass.maxPrice === pass.minPrice)
                pass.minMarked = true
        }
        if (!pass.minMarked && low === pass.minPrice) {
            markPrice(low, x, yLow + fontSize / 2)
            pass.minMarked = true
        }
    }

    function _redraw() {
        figureData = []
        maxMarked = false
        minMarked = false
        var rows = chartData || []
        var axis = xAxis
        var width = axis.getWidth()
        var left = canvas.leftYAxisWidth
        var k = Math.floor(1 / (2 * width * canvas.devicePixelRatio)) + 1
        if (!isFinite(k))
            k = 1
        var values = _candleValues(rows)
        var y = yAxis
        var built = canvas.surface.storeCandles(values.buffer, {
            max: y.max, min: y.min, height: y.height, top: y.yOffset,
            ratio: canvas.devicePixelRatio, left: left, per: axis.pixelPer, width: width,
            wickWidth: Math.min(Math.max(width, klineLineMinWidth), klineLineMaxWidth),
            lineWidth: defaultLineWidth, k: k, up: String(upColor), down: String(downColor),
            maxPrice: maxPrice, minPrice: minPrice,
            maxText: Util.formatStockText(maxPrice, precision, "", ""),
            minText: Util.formatStockText(minPrice, precision, "", ""),
            markSplit: axis.width / 2 + left, font: fontStyle, textColor: String(textColor),
            fontSize: fontSize
        })
        _useNativeFigures([built.id])
        maxMarked = built.maxMarked === true
        minMarked = built.minMarked === true
    }

    // Six values a row for the surface, which builds the candles in one call: open, high, low,
    // close, previous close and 1 when up.
    function _candleValues(rows) {
        var kept = _candleTable
        if (kept && _sameRows(kept.rows, rows))
            return kept.values
        markRows(rows)
        var values = new Float64Array(6 * rows.length)
        for (var i = 0; i < rows.length; ++i) {
            var row = rows[i]
            var at = 6 * i
            values[at] = +row.KaiPanJia
            values[at + 1] = +row.ZuiGaoJia
            values[at + 2] = +row.ZuiDiJia
            values[at + 3] = +row.ShouPanJia
            values[at + 4] = row.lastClose
            values[at + 5] = row.isUp ? 1 : 0
        }
        _candleTable = { rows: rows, values: values }
        return values
    }

    // The tooltip rows of the bar at `index` of the window.
    function tooltipRows(index, rows, info) {
        var row = rows && index >= 0 ? rows[index] : undefined
        if (!row)
            return []
        var num = function (value) { return Number(value) || 0 }
        var previous = lastCloseAt(rows, index)
        var divisor = previous || 1
        var close = num(row.ShouPanJia)
        var precisionOf = info ? info.precision : 2
        var unit = info && info.volumeUnit ? info.volumeUnit : 100
        var share = info ? info.share : 0
        var known = previous !== 0
        return [
            { label: "时间", defaultText: formatTime(row.ShiJian, formats.tooltip),
              color: "#3e6ac5", height: 30 },
            { label: "开盘价", value: num(row.KaiPanJia), isAutoFormat: true,
              baseValue: previous, precision: precisionOf },
            { label: "最高价", value: num(row.ZuiGaoJia), isAutoFormat: true,
              baseValue: previous, precision: precisionOf },
            { label: "最低价", value: num(row.ZuiDiJia), isAutoFormat: true,
              baseValue: previous, precision: precisionOf },
            { label: "收盘价", value: close, isAutoFormat: true, baseValue: previous,
              precision: precisionOf },
            { label: "成交量", value: num(row.ChengJiaoLiang) / unit, color: "#3e6ac5",
              isAutoPrec: true, unit: "万/亿" },
            { label: "成交额", value: num(row.ChengJiaoE), color: "#3e6ac5", unit: "万/亿" },
            { label: "涨跌", value: close - previous, isAutoFormat: true, baseValue: 0,
              defaultText: "0.00", precision: precisionOf, visible: known },
            { label: "涨跌幅", value: (close - previous) / divisor, isAutoFormat: true,
              baseValue: 0, unit: "%", defaultText: "0.00%", visible: known },
            { label: "振幅", value: (num(row.ZuiGaoJia) - num(row.ZuiDiJia)) / divisor,
              color: "#3e6ac5", unit: "%", defaultText: "0.00%", visible: known },
            { label: "换手率", value: share > 0 ? num(row.ChengJiaoLiang) / share : NaN,
              color: "#3e6ac5", unit: "%", defaultText: share > 0 ? "0.00%" : "--",
              visible: !!info && info.type === 1 }
        ]
    }
}
