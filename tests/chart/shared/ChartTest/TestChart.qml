import QtQuick 2.0
import "qrc:/zud/newChart"

// A chart that draws the fixed figures it is given and counts its recomputes.
Drawable {
    id: chart

    readonly property int chart_type_common: 0
    readonly property int chart_type_main: 1
    readonly property int chart_type_attach: 2
    property int chartType: chart_type_common
    property int flex: 1
    property bool availability: true
    property var figures: []
    property int recomputeCount: 0
    property var drawLog: null
    property var tooltipComponentModel: []
    property var customButtons: []
    property bool indicatorChart: false
    property string tabTitle: objectName
    property bool tabVisible: true
    property int tabWidth: 60
    property var xAxis: null
    property var yAxis: null
    property int topComponentHeight: 0

    signal close()

    objectName: "testChart"

    onFiguresChanged: {
        isDirty = true
        if (canvas)
            canvas.requestPaint()
    }

    function _redraw() {
        recomputeCount += 1
        if (drawLog)
            drawLog.push(objectName)
        figureData = []
        for (var i = 0; i < figures.length; ++i) {
            figureData.push(figures[i])
            canvas.draw(figures[i])
        }
    }
}
