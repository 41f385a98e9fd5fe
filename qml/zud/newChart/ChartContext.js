.pragma library

// A recording 2-D context with the calls of the HTML canvas that chart figures use. It writes
// operations into one Float64Array and a string table, the form in which a list crosses to the
// native chart surface in one call. Operation codes match ChartFigureList::Op.

var OpLineWidth = 1, OpStrokeStyle = 2, OpFillStyle = 3, OpFont = 4, OpTextAlign = 5,
    OpLineJoin = 6, OpBeginPath = 7, OpMoveTo = 8, OpLineTo = 9, OpRect = 10, OpArc = 11,
    OpClosePath = 12, OpFill = 13, OpStroke = 14, OpFillRect = 15, OpStrokeRect = 16,
    OpFillText = 17, OpSave = 18, OpRestore = 19, OpPolyline = 20, OpTextFigure = 21,
    OpGlobalAlpha = 22, OpClearRect = 23

var alignCodes = { "left": 0, "start": 0, "center": 1, "right": 2, "end": 2 }
var joinCodes = { "miter": 0, "round": 1, "bevel": 2 }

// The string form of a colour, a colour string or a pattern of createPattern().
function styleString(style) {
    if (typeof style === "string")
        return style
    if (style && style.__chartPattern)
        return "pattern:" + style.brushStyle + ":" + style.color
    return String(style)
}

function Recorder(surface) {
    this._surface = surface
    this._widths = {}
    this._open()
    this._resetState()
}

Recorder.prototype._open = function () {
    // The array is reused: a segment taken is a copy of its part.
    if (!this._data)
        this._data = new Float64Array(1024)
    this._n = 0
    this._strings = []
    this._index = {}
}

Recorder.prototype._resetState = function () {
    this._state = { lineWidth: 1, strokeStyle: "#000000", fillStyle: "#000000",
                    font: "10px sans-serif", textAlign: "start", lineJoin: "miter",
                    globalAlpha: 1 }
    this._saved = []
}

Recorder.prototype._reserve = function (count) {
    if (this._n + count <= this._data.length)
        return
    var size = this._data.length * 2
    while (size < this._n + count)
        size *= 2
    var grown = new Float64Array(size)
    grown.set(this._data.subarray(0, this._n))
    this._data = grown
}

Recorder.prototype._str = function (text) {
    var key = "$" + text
    var index = this._index[key]
    if (index === undefined) {
        index = this._strings.length
        this._strings.push(text)
        this._index[key] = index
    }
    return index
}

Recorder.prototype._op = function (op, a, b, c, d) {
    this._reserve(5)
    var data = this._data
    var n = this._n
    data[n++] = op
    var count = arguments.length
    if (count > 1) data[n++] = a
    if (count > 2) data[n++] = b
    if (count > 3) data[n++] = c
    if (count > 4) data[n++] = d
    this._n = n
}

// Ends the current segment and starts an empty one; returns {buffer, strings, length} or null.
Recorder.prototype._take = function () {
    if (this._n === 0)
        return null
    var segment = { buffer: this._data.buffer.slice(0, this._n * 8), strings: this._strings,
                    length: this._n }
    this._open()
    return segment
}

Object.defineProperty(Recorder.prototype, "lineWidth", {
    get: function () { return this._state.lineWidth },
    set: function (value) {
        var width = Number(value)
        // As on the HTML canvas, 0 and invalid widths keep the previous one.
        if (!(width > 0) || !isFinite(width))
            return
        this._state.lineWidth = width
        this._op(OpLineWidth, width)
    }
})

Object.defineProperty(Recorder.prototype, "strokeStyle", {
    get: function () { return this._state.strokeStyle },
    set: function (value) {
        this._state.strokeStyle = value
        this._op(OpStrokeStyle, this._str(styleString(value)))
    }
})

Object.defineProperty(Recorder.prototype, "fillStyle", {
    get: function () { return this._state.fillStyle },
    set: function (value) {
        this._state.fillStyle = value
        this._op(OpFillStyle, this._str(styleString(value)))
    }
})

Object.defineProperty(Recorder.prototype, "font", {
    get: function () { return this._state.font },
    set: function (value) {
        this._state.font = String(value)
        this._op(OpFont, this._str(this._state.font))
    }
})

Object.defineProperty(Recorder.prototype, "textAlign", {
    get: function () { return this._state.textAlign },
    set: function (value) {
        if (!(value in alignCodes))
            return
        this._state.textAlign = value
        this._op(OpTextAlign, alignCodes[value])
    }
})

Object.defineProperty(Recorder.prototype, "lineJoin", {
    get: function () { return this._state.lineJoin },
    set: function (value) {
        if (!(value in joinCodes))
            return
        this._state.lineJoin = value
        this._op(OpLineJoin, joinCodes[value])
    }
})

Object.defineProperty(Recorder.prototype, "globalAlpha", {
    get: function () { return this._state.globalAlpha },
    set: function (value) {
        var alpha = Number(value)
        if (!(alpha >= 0 && alpha <= 1))
            return
        this._state.globalAlpha = alpha
        this._op(OpGlobalAlpha, alpha)
    }
})

// Drops everything recorded and the drawing state, like resetting a canvas context.
Recorder.prototype.reset = function () {
    this._open()
    this._resetState()
}

Recorder.prototype.beginPath = function () { this._op(OpBeginPath) }
Recorder.prototype.closePath = function () { this._op(OpClosePath) }
Recorder.prototype.moveTo = function (x, y) { this._op(OpMoveTo, x, y) }
Recorder.prototype.lineTo = function (x, y) { this._op(OpLineTo, x, y) }
Recorder.prototype.rect = function (x, y, w, h) { this._op(OpRect, x, y, w, h) }
Recorder.prototype.fill = function () { this._op(OpFill) }
Recorder.prototype.stroke = function () { this._op(OpStroke) }
Recorder.prototype.fillRect = function (x, y, w, h) { this._op(OpFillRect, x, y, w, h) }
Recorder.prototype.strokeRect = function (x, y, w, h) { this._op(OpStrokeRect, x, y, w, h) }
Recorder.prototype.clearRect = function (x, y, w, h) { this._op(OpClearRect, x, y, w, h) }

Recorder.prototype.arc = function (x, y, radius, startAngle, endAngle, anticlockwise) {
    this._reserve(7)
    this._op(OpArc, x, y, radius, startAngle)
    this._data[this._n++] = endAngle
    this._data[this._n++] = anticlockwise ? 1 : 0
}

Recorder.prototype.fillText = function (text, x, y) {
    this._op(OpFillText, this._str(String(text)), x, y)
}

Recorder.prototype.measureText = function (text) {
    var key = this._state.font + "\u0001" + text
    var width = this._widths[key]
    if (width === undefined) {
        width = this._surface ? this._surface.measureText(this._state.font, String(text)) : 0
        this._widths[key] = width
    }
    return { width: width }
}

Recorder.prototype.save = function () {
    this._saved.push(Object.assign({}, this._state))
    this._op(OpSave)
}

Recorder.prototype.restore = function () {
    if (this._saved.length === 0)
        return
    this._state = this._saved.pop()
    this._op(OpRestore)
}

// The surface paints at device resolution itself; figures always use logical pixels.
Recorder.prototype.scale = function (x, y) {}

// A fill or stroke pattern of `color` in the Qt brush style `brushStyle` (Qt.Dense5Pattern ...).
Recorder.prototype.createPattern = function (color, brushStyle) {
    return { __chartPattern: true, color: styleString(color), brushStyle: brushStyle }
}

// Adds an open polyline to the current path: `points` is a flat array (x0, y0, x1, y1, ...),
// typed or not, of which the first `count` points are used.
Recorder.prototype._polyline = function (points, count) {
    this._reserve(2 + 2 * count)
    var data = this._data
    var n = this._n
    data[n++] = OpPolyline
    data[n++] = count
    var length = 2 * count
    if (points instanceof Float64Array) {
        data.set(points.subarray(0, length), n)
        n += length
    } else {
        for (var i = 0; i < length; ++i)
            data[n++] = points[i]
    }
    this._n = n
}

// Filled text shifted by `align` and clamped into `bound` with the current font.
Recorder.prototype._textFigure = function (text, x, y, align, bound) {
    this._reserve(9)
    var data = this._data
    var n = this._n
    data[n++] = OpTextFigure
    data[n++] = this._str(String(text))
    data[n++] = x
    data[n++] = y
    data[n++] = align === "center" ? 1 : align === "right" ? 2 : 0
    var b = bound || {}
    data[n++] = typeof b.left === "number" ? b.left : NaN
    data[n++] = typeof b.right === "number" ? b.right : NaN
    data[n++] = typeof b.top === "number" ? b.top : NaN
    data[n++] = typeof b.bottom === "number" ? b.bottom : NaN
    this._n = n
}

function create(surface) {
    return new Recorder(surface)
}

// The figure routines, writing straight into the recorder; `ratio` is the canvas's whole pixel
// ratio, at 1 of which coordinates move to pixel centres and rectangle sizes round down.
function alignPoint(p, ratio) {
    return ratio === 1 ? Math.floor(p) + 0.5 : p
}

function alignSize(size, ratio) {
    return ratio === 1 ? Math.floor(size) : size
}

function _lineWidth(r, data, n, width) {
    if (width > 0 && isFinite(width)) {
        data[n++] = OpLineWidth
        data[n++] = width
        r._state.lineWidth = width
    }
    return n
}

function drawLine(r, o, ratio) {
    var x1 = o.x1, y1 = o.y1, x2 = o.x2, y2 = o.y2
    if (x1 === x2 && Math.abs(y1 - y2) < 0.5) {
        drawRect(r, { x: x1, y: y1, width: 0.5, height: 1, strokeStyle: o.style, lineWidth: 1 },
                 ratio)
        return
    }
    if (ratio === 1) {
        x1 = Math.floor(x1) + 0.5
        y1 = Math.floor(y1) + 0.5
        x2 = Math.floor(x2) + 0.5
        y2 = Math.floor(y2) + 0.5
    }
    var style = o.style
    r._reserve(12)
    var data = r._data
    var n = r._n
    data[n++] = OpBeginPath
    n = _lineWidth(r, data, n, Number(o.lineWidth))
    data[n++] = OpStrokeStyle
    data[n++] = r._str(styleString(style))
    data[n++] = OpMoveTo
    data[n++] = x1
    data[n++] = y1
    data[n++] = OpLineTo
    data[n++] = x2
    data[n++] = y2
    data[n++] = OpStroke
    r._n = n
    r._state.strokeStyle = style
}

function drawRect(r, o, ratio) {
    var x = alignPoint(o.x, ratio)
    var y = alignPoint(o.y, ratio)
    var w = alignSize(o.width, ratio)
    var h = alignSize(o.height, ratio)
    r._reserve(16)
    var data = r._data
    var n = r._n
    n = _lineWidth(r, data, n, Number(o.lineWidth))
    if (o.fillStyle) {
        data[n++] = OpFillStyle
        data[n++] = r._str(styleString(o.fillStyle))
        data[n++] = OpFillRect
        data[n++] = x
        data[n++] = y
        data[n++] = w
        data[n++] = h
        r._state.fillStyle = o.fillStyle
    }
    data[n++] = OpStrokeStyle
    data[n++] = r._str(styleString(o.strokeStyle))
    data[n++] = OpStrokeRect
    data[n++] = x
    data[n++] = y
    data[n++] = w
    data[n++] = h
    r._n = n
    r._state.strokeStyle = o.strokeStyle
}

function drawText(r, o) {
    r.font = o.fontStyle
    r.fillStyle = o.fillStyle
    r._textFigure(o.text, o.x, o.y, o.align, o.bound)
}

// `points` is an array of [x, y] pairs or a flat Float64Array (x0, y0, x1, y1, ...).
function drawPath(r, o, ratio) {
    var points = o.points || []
    var count
    var flat
    if (points instanceof Float64Array) {
        count = points.length >> 1
        if (ratio === 1) {
            flat = new Float64Array(2 * count)
            for (var k = 0; k < 2 * count; ++k)
                flat[k] = Math.floor(points[k]) + 0.5
        } else {
            flat = points
        }
    } else {
        count = points.length
        flat = new Float64Array(2 * count)
        for (var i = 0; i < count; ++i) {
            flat[2 * i] = alignPoint(points[i][0], ratio)
            flat[2 * i + 1] = alignPoint(points[i][1], ratio)
        }
    }
    r.beginPath()
    if (count > 0)
        r._polyline(flat, count)
    r.lineJoin = "round"
    r.lineWidth = o.lineWidth
    r.strokeStyle = o.strokeStyle
    r.stroke()
    r.closePath()
    if (o.fillStyle && count >= 2) {
        r.fillStyle = o.fillStyle
        r.fill()
    }
}

function drawCircle(r, o) {
    r.beginPath()
    r.arc(o.x, o.y, o.radius, 0, 2 * Math.PI, false)
    r.closePath()
    r.fillStyle = o.fillStyle
    r.lineWidth = o.lineWidth
    r.strokeStyle = o.strokeStyle
    r.fill()
    r.stroke()
}

var routines = { "Line": drawLine, "Rect": drawRect, "Text": drawText, "Path": drawPath,
                 "Circle": drawCircle }

// The host canvas's draw for a run of figures, with its context and pixel ratio read once:
// the built-in kinds go straight to their routine, the others through the canvas.
function painter(canvas) {
    var context = canvas.ctx
    var ratio = canvas.devicePixelRatio
    return function (figure) {
        var routine = routines[figure.name]
        if (routine)
            routine(context, figure, ratio)
        else
            canvas.draw(figure)
    }
}
