import QtQuick 2.7
import "../js/venders/bezier-easing.js" as BezierEasing

// Fades the target's opacity to 0 along an easing curve. Runs by itself while the visible
// target's opacity is above 0; setting the opacity above 0 again starts a new fade.
Timer {
    id: root

    property Item target: null
    property int frame: 16
    property int duration: 1000
    property int easingType: Easing.OutQuint

    // Linear progress from the start value down to 0; the opacity is the curve at it.
    property real progress: 0
    property real startValue: 1

    property var _curve: _makeCurve(easingType)
    property real _ownOpacity: -1

    interval: Math.floor(1000 / frame)
    repeat: true
    running: target !== null && target.visible && target.opacity > 0

    function _makeCurve(type) {
        switch (type) {
        case Easing.InQuint:
            return BezierEasing.bezier(0.755, 0.050, 0.855, 0.060);
        case Easing.OutQuint:
            return BezierEasing.bezier(0.230, 1.000, 0.320, 1.000);
        case Easing.InOutQuart:
            return BezierEasing.bezier(0.770, 0.000, 0.175, 1.000);
        case Easing.InOutQuint:
            return BezierEasing.bezier(0.860, 0.000, 0.070, 1.000);
        case Easing.InOutCirc:
            return BezierEasing.bezier(0.785, 0.135, 0.150, 0.860);
        case Easing.InOutBack:
            return BezierEasing.bezier(0.680, -0.550, 0.265, 1.550);
        default:
            return BezierEasing.bezier(0, 0, 1, 1);
        }
    }

    function _begin() {
        progress = target.opacity;
        startValue = target.opacity;
    }

    function start() {
        if (target && target.visible)
            target.opacity = startValue;
    }

    function stop() {
        if (target)
            target.opacity = 0;
    }

    // One step of the fade; the timer calls it, tests may too.
    function tick() {
        if (!target)
            return;
        progress = progress - startValue * interval / duration;
        // Rounding of the repeated steps must not leave a last invisible tick.
        if (progress < 1e-9)
            progress = 0;
        var value = progress > 0 ? Math.min(1, Math.max(0, _curve(progress))) : 0;
        _ownOpacity = value;
        target.opacity = value;
    }

    onRunningChanged: {
        if (running)
            _begin();
    }
    onTriggered: tick()

    property Connections _restart: Connections {
        target: root.target
        ignoreUnknownSignals: true
        function onOpacityChanged() {
            if (root.target.opacity !== root._ownOpacity && root.target.opacity > 0 && root.running)
                root._begin();
        }
    }
}
