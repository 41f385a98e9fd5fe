import QtQuick 2.0
import "qrc:/zud/newChart"

// A chart that draws the fixed figures it is given and counts its recomputes.
BaseChart {
    id: chart

    property var figures: []
    property int recomputeCount: 0
    property var drawLog: null
    property var customButtons: []
    property bool indicatorChart: false
    property string tabTitle: objectName
    property bool tabVisible: true
    property int tabWidth: 60
    property var range: [Number.MIN_VALUE, Number.MAX_VALUE]

    objectName: "testChart"

    onFiguresChanged: {
        isDirty = true
        if (canvas)
            canvas.requestPaint()
    }

    function getRange() {
        return range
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
