import QtQuick 2.0

// The value axis of one chart or of the charts that share a plot; the first chart gives the
// geometry.
QtObject {
    id: axis

    property var charts: []
    readonly property var _first: charts && charts.length > 0 ? charts[0] : null
    readonly property real topSpace: _first ? _first.topSpace : 0
    readonly property real bottomSpace: _first ? _first.bottomSpace : 0
    readonly property real height: _first ? _first.chartHeight - topSpace - bottomSpace : 0
    property int minHeightPerTick: 30
    property bool crossLine: false
    property real mouseY: -1
    readonly property real lineY: crossLine && _first && mouseY > topSpace
                                  && mouseY < _first.chartHeight - bottomSpace ? mouseY : -1
    readonly property var range: {
        var max = Number.MIN_VALUE
        var min = Number.MAX_VALUE
        var list = charts || []
        for (var i = 0; i < list.length; ++i) {
            var chart = list[i]
            if (!chart || !chart.visible || chart.cache === undefined || chart.cache === null)
                continue
            if (chart.yMax > max)
                max = chart.yMax
            if (chart.yMin < min)
                min = chart.yMin
        }
        return max === Number.MIN_VALUE ? [0, 0] : [max, min]
    }
    readonly property var ticks: {
        var max = range[0]
        var min = range[1]
        if (_first && typeof _first.getYTicks === "function")
            return _first.getYTicks(max, min, height, minHeightPerTick)
        var count = Math.floor(height / minHeightPerTick)
        var list = []
        for (var i = 0; i < count; ++i)
            list.push({ position: topSpace + i * height / count, value: max - i * (max - min) / count })
        return list
    }

    function getY(value) {
        return height * (range[0] - value) / (range[0] - range[1]) + topSpace
    }

    function getValue(y) {
        return range[0] - (y - topSpace) * (range[0] - range[1]) / height
    }
}
