import QtQuick 2.0
import "./"
import "ChartMath.js" as ChartMath

// The minute volumes under a minute chart, one vertical line per minute in the colour of the
// minute's price move.
VOLChart {
    id: minVolChart

    rectChart: false
    cache: ({})

    function updateRange() {
        yMin = 0
        yMax = 1.1 * ChartMath.largestVolume(cache)
    }

    function drawChart() {
        var data = cache
        if (!xAxis || !yAxis || !data)
            return
        var times = xAxis.data || []
        var range = yAxis.range
        var lines = ChartMath.minuteVolumeSegments(
                    data, times, Number(data.lastClose) > 0 ? Number(data.lastClose) : 0,
                    xAxis.leftSpace, xAxis.pixelPer, range[0], range[0] - range[1],
                    yAxis.topSpace, yAxis.height, chartHeight - bottomSpace)
        drawSegments(lines.up, lines.ups, _upText, 1)
        drawSegments(lines.down, lines.downs, _downText, 1)
    }

    onCacheChanged: updateRange()
}
