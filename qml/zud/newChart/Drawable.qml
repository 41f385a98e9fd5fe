import QtQuick 2.0
import Zud.Chart 1.0
import "../core"

// The base of every chart and axis: a cache of figures, a dirty flag and the guard that lets an
// object draw once per paint of its canvas.
ContextComponent {
    id: drawable

    property var canvas: typeof _canvas !== "undefined" ? _canvas : null
    // A script array the object fills, or the records of the lists its surface built natively.
    property alias figureData: drawableFigureData.records
    property bool isDirty: false
    property int redrawCount: 0

    property int fontSize: theme.chartFontSize
    property string fontFamily: theme.chartFontFamily
    property string fontStyle: fontSize + "px \"" + fontFamily + "\""
    property color upColor: theme.chartUpColor
    property color downColor: theme.chartDownColor
    property color textColor: theme.chartTextColor
    property real defaultLineWidth: theme.chartDefaultLineWidth
    property real gridLineWidth: theme.chartGridLineWidth
    property color gridLineColor: theme.chartGridLineColor
    property color tickColor: theme.chartTickColor
    property string tickFontFamily: theme.chartTickFontFamily
    property int tickFontSize: theme.chartTickFontSize
    property string tickFontStyle: tickFontSize + "px \"" + tickFontFamily + "\""

    // The native lists recorded at the last recompute and the figures they were recorded from.
    property var _nativeLists: []
    property int _nativeSerial: -1
    property alias _figures: drawableFigureData
    // What the last recompute was made for (see _layoutKey).
    property var _drawnKey: null

    focusAvailable: false

    // Draws the object once per paint of its canvas.
    function redraw() {
        if (!visible || !canvas)
            return
        if (redrawCount === canvas.redrawCount)
            return
        redrawCount = canvas.redrawCount
        _drawFigures()
    }

    // Recomputes the figures when dirty, unless what they show is the same as at the last
    // recompute; else draws the cached ones.
    function _drawFigures() {
        if (isDirty && _nativeSerial === drawableFigureData.serial && _nativeLists.length > 0
                && _sameKey(_layoutKey(), _drawnKey))
            isDirty = false
        if (isDirty) {
            canvas._beginList(drawable)
            _redraw()
            canvas._endList(drawable)
            isDirty = false
            _drawnKey = _layoutKey()
        } else if (_nativeSerial === drawableFigureData.serial && _nativeLists.length > 0) {
            canvas._replayLists(_nativeLists)
        } else {
            canvas._beginList(drawable)
            var figures = figureData || []
            for (var i = 0; i < figures.length; ++i)
                canvas.draw(figures[i])
            canvas._endList(drawable)
        }
    }

    // Recomputes figureData and draws it; every chart and axis supplies its own.
    function _redraw() {
    }

    // Everything the figures depend on, as a list of plain values, or null when that cannot
    // be told: a recompute asked for with the same key keeps the figures. Null by default.
    function _layoutKey() {
        return null
    }

    function _sameKey(a, b) {
        if (!a || !b || a.length !== b.length)
            return false
        for (var i = 0; i < a.length; ++i) {
            if (a[i] !== b[i])
                return false
        }
        return true
    }

    // Appends the lists `ids` the surface built natively in this recompute to the figures and
    // draws them; 0 ids (malformed values) are left out.
    function _useNativeFigures(ids) {
        var kept = ids.filter(function (id) { return id > 0 })
        drawableFigureData.appendLists(canvas.surface, kept)
        for (var i = 0; i < kept.length; ++i)
            canvas._paintNative(kept[i])
    }

    ChartFigureData {
        id: drawableFigureData
    }
}
