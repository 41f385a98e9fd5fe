import QtQuick 2.0
import "./"
import "../js/Util.js" as Util
import "ChartMath.js" as ChartMath

// The minute price chart: price and average lines (lead line and bull/bear bars for the main
// indexes) over a range symmetric about the previous close.
BaseChart {
    id: minChart

    property bool index: false
    property bool mini: false
    readonly property int tickCount: {
        var count = Math.floor((yAxis ? yAxis.height : 0) / 30)
        return count % 2 === 1 ? count - 1 : count
    }
    readonly property int rightRatioPrecision: {
        var close = _lastClose()
        if (!(close > 0))
            return 2
        var r = (yMax - yMin) / (tickCount + 1) / close
        return r > 0 && r < 0.0001 ? 3 : 2
    }
    readonly property int precision: stock ? stock.precision : 2
    readonly property bool isFund: stock ? stock.isFund === true : false
    // Bid and ask totals are shown for stocks and the two exchanges' composite indexes.
    readonly property bool showQueueRows: (stock && stock.type === 1)
                                          || ["SH000001", "SZ399001"].indexOf(_obj()) >= 0

    showYAxis: true
    cache: ({})
    z: 100
    xAxis: minXAxis
    tooltipComponent: tooltipRows

    readonly property color priceColor: "#3e6ac5"
    readonly property color averageColor: "#ff8800"
    readonly property color middleGridColor: "#AEC1DA"
    readonly property string _priceText: String(priceColor)
    readonly property string _averageText: String(averageColor)

    function _obj() {
        return stock && stock.obj ? String(stock.obj) : ""
    }

    function _lastClose() {
        return cache && Number(cache.lastClose) > 0 ? Number(cache.lastClose) : 0
    }

    function _has(value) {
        return value !== undefined && value !== null && value !== "" && isFinite(Number(value))
    }

    function updateRange() {
        var span = ChartMath.priceSpan(cache, _lastClose(), index, tickCount, precision, isFund)
        var step = (span[0] - span[1]) / tickCount
        yMax = span[0] + step / 2
        yMin = span[1] - step / 2
    }

    function keptKeyExtras() {
        return [_lastClose(), precision, rightRatioPrecision]
    }

    function getYTicks(max, min, height, minHeightPerTick) {
        var count = Math.floor(height / minHeightPerTick)
        if (count % 2 === 1)
            count -= 1
        var ticks = []
        for (var i = 0; i <= count; ++i) {
            ticks.push({ position: topSpace + (i + 0.5) * height / (count + 1),
                         value: max - (i + 0.5) * (max - min) / (count + 1) })
        }
        return ticks
    }

    function _hhmm(time) {
        var date = new Date(time * 1000)
        var h = date.getHours()
        var m = date.getMinutes()
        return (h < 10 ? "0" : "") + h + ":" + (m < 10 ? "0" : "") + m
    }

    function getXTickLabel(time, detail) {
        return time === null || time === undefined ? "" : _hhmm(time)
    }

    function getXTicks(pixelPer) {
        var times = xAxis && xAxis.data ? xAxis.data : []
        var interval = times.length > 300 ? 60 : 30
        var ticks = []
        var last = -100
        var candidate = -1
        for (var i = 0; i < times.length; ++i) {
            if (i > 0 && times[i] - times[i - 1] > 60 && last !== i - 1)
                candidate = i - 1
            else if (new Date(times[i] * 1000).getMinutes() % interval === 0)
                candidate = i
            else if (i === 0)
                candidate = 0
            if (candidate >= 0 && (candidate - last) * pixelPer > 50) {
                var offset = i === 0 ? 0 : i === times.length - 1 ? 1 : 0.5
                ticks.push({ time: times[candidate], xAxisLabel: _hhmm(times[candidate]),
                             position: leftSpace + (i + offset) * pixelPer })
                last = candidate
            }
        }
        return ticks
    }

    function getYTickLabel(value) {
        return Util.formatStockText(value, precision, "", false)
    }

    function _ratioText(value, decimals) {
        var close = _lastClose()
        return close > 0 ? Util.formatStockText((value - close) / close, decimals, "%", false) : ""
    }

    function drawBackground() {
        var c = ctx
        var snap = devicePixelRatio === 1
        var grid = String(gridLineColor)
        var middleGrid = String(middleGridColor)
        var width = gridLineWidth
        var top = topSpace
        var bottom = chartHeight - bottomSpace
        var left = leftSpace
        var right = chartWidth - rightSpace
        var xTicks = xAxis ? xAxis.ticks : []
        for (var i = 0; i < xTicks.length; ++i)
            ChartMath.line(c, xTicks[i].position, top, xTicks[i].position, bottom, width, grid,
                           snap)
        var yTicks = yAxis ? yAxis.ticks : []
        var middle = Math.floor(yTicks.length / 2)
        for (var k = 0; k < yTicks.length; ++k)
            ChartMath.line(c, left, yTicks[k].position, right, yTicks[k].position, width,
                           k === middle ? middleGrid : grid, snap)
    }

    function drawChart() {
        var data = cache
        if (!xAxis || !yAxis || !data)
            return
        var times = xAxis.data || []
        var left = xAxis.leftSpace
        var per = xAxis.pixelPer
        var range = yAxis.range
        var max = range[0]
        var span = range[0] - range[1]
        var top = yAxis.topSpace
        var height = yAxis.height
        var snap = devicePixelRatio === 1
        var lines = ChartMath.minuteLines(data, times, index, _lastClose(), left, per, max,
                                          span, top, height, snap)
        if (index && !mini)
            _drawBullBearBars(data, times, left, per, max, span, top, height)
        _strokePolyline(lines.prices, _priceText)
        _strokePolyline(lines.seconds, _averageText)
    }

    // From the plot's vertical middle to the y of max - (max - min) * (1 - v) / 2.
    function _drawBullBearBars(data, times, left, per, max, span, top, height) {
        var middle = top + height / 2
        for (var i = 0; i < times.length; ++i) {
            var record = data[times[i]]
            if (!record || !ChartMath.present(record.DuoKongXian))
                continue
            var v = Number(record.DuoKongXian)
            var x = left + (i + 0.5) * per
            var y = height * (max - (max - span * (1 - v) / 2)) / span + top
            var color = v > 0 ? "#f36c6c" : "#61bd80"
            drawRect(x, Math.min(middle, y), 1, Math.abs(y - middle), color, color)
        }
    }

    function _strokePolyline(line, color) {
        if (line.count === 0)
            return
        ctx.beginPath()
        ctx._polyline(line.points, line.count)
        ctx.lineJoin = "round"
        ctx.lineWidth = 1
        ctx.strokeStyle = String(color)
        ctx.stroke()
    }

    function drawYAxisTicks() {
        var ticks = yAxis ? yAxis.ticks : []
        var middle = Math.floor(ticks.length / 2)
        var c = ctx
        var size = fontSize
        var width = chartWidth
        var height = chartHeight
        var top = topSpace
        var left = leftSpace
        var right = rightSpace
        var close = _lastClose()
        var decimals = rightRatioPrecision
        var digits = precision
        var colors = [String(upColor), String(tickColor), String(downColor)]
        for (var i = 0; i < ticks.length; ++i) {
            var value = ticks[i].value
            if (!isFinite(value))
                continue
            var color = colors[i < middle ? 0 : i === middle ? 1 : 2]
            var y = ticks[i].position + size / 2
            if (left !== 0)
                ChartMath.text(c, Util.formatStockText(value, digits, "", false), left - 10, y,
                               size, color, 2, width, height, top)
            if (right !== 0 && close > 0)
                ChartMath.text(c, Util.formatStockText((value - close) / close, decimals, "%",
                                                       false),
                               width - right + 10, y, size, color, 0, width, height, top)
        }
    }

    function drawCrossLineYAxisTick(context, value, y) {
        _drawCrossLineYBoxes(context, y, getYTickLabel(value), _ratioText(value, 2))
    }

    // The rows of the tooltip for the minute under the cross line.
    function tooltipModel(time) {
        var record = (cache && time !== null && time !== undefined ? cache[time] : null) || {}
        var close = _lastClose()
        var hasPrice = _has(record.ChengJiaoJia)
        var price = Number(record.ChengJiaoJia)
        var unit = volumeUnit > 0 ? volumeUnit : 1
        var none = "--"
        return [
            { label: "时间", color: "#3e6ac5",
              defaultText: time === null || time === undefined ? none : _hhmm(time) },
            { label: "价格", value: hasPrice ? price : undefined, isAutoFormat: true,
              baseValue: close, precision: precision },
            { label: index ? "领先" : "均价",
              value: index ? record.LingXianZhiBiao : record.JunJia, isAutoFormat: true,
              baseValue: close, precision: precision },
            { label: "涨跌", value: hasPrice ? price - close : 0, isAutoFormat: true,
              precision: precision, defaultText: hasPrice ? "0.00" : none },
            { label: "涨幅", value: hasPrice && close > 0 ? (price - close) / close : 0,
              isAutoFormat: true, unit: "%", precision: 2,
              defaultText: hasPrice ? "0.00%" : none },
            { label: "成交量", value: _has(record.ChengJiaoLiang)
                                     ? Number(record.ChengJiaoLiang) / unit : undefined,
              color: "#3e6ac5", isAutoPrec: true, unit: "万/亿",
              defaultText: hasPrice ? "0" : none },
            { label: "成交额", value: record.ChengJiaoE, color: "#3e6ac5", unit: "万/亿",
              precision: 2, defaultText: hasPrice ? "0" : none },
            { label: "委卖量", value: _has(record.WeiTuoMaiChuZongLiang)
                                     ? Number(record.WeiTuoMaiChuZongLiang) / unit : undefined,
              color: "#1ca049", isAutoPrec: true, unit: "万/亿",
              defaultText: hasPrice ? "0" : none, visible: showQueueRows },
            { label: "委买量", value: _has(record.WeiTuoMaiRuZongLiang)
                                     ? Number(record.WeiTuoMaiRuZongLiang) / unit : undefined,
              color: "#ee2c2c", isAutoPrec: true, unit: "万/亿",
              defaultText: hasPrice ? "0" : none, visible: showQueueRows }
        ]
    }

    onCacheChanged: updateRange()
    onTickCountChanged: updateRange()
    onPrecisionChanged: updateRange()
    onIsFundChanged: updateRange()
    onIndexChanged: updateRange()

    XAxis {
        id: minXAxis
        chart: minChart
        data: minChart.cache && Array.isArray(minChart.cache.minTimes) ? minChart.cache.minTimes
                                                                         : []
    }

    Component {
        id: tooltipRows
        ChartTooltip {
            model: minChart.tooltipModel(minChart.xAxis ? minChart.xAxis.mouseXData : null)
        }
    }
}
