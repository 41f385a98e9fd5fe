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
        ChartMath.markRises(data, times, Number(data.lastClose) > 0 ? Number(data.lastClose) : 0,
                            false)
        drawVolumes(data, times)
    }

    onCacheChanged: updateRange()
}
