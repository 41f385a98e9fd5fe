import QtQuick 2.7
import QtTest 1.1
import "qrc:/zud/controls"
import "qrc:/zud/js/venders/bezier-easing.js" as BezierEasing

TestCase {
    name: "HighlightAnimation"
    width: 100
    height: 100
    visible: true
    when: windowShown

    Rectangle { id: background; width: 10; height: 10; opacity: 0 }
    HighlightAnimation { id: fade; target: background }

    Rectangle { id: other; width: 10; height: 10; opacity: 0 }
    HighlightAnimation { id: linearFade; target: other; easingType: Easing.Linear; frame: 10 }

    function init() {
        background.visible = true;
        background.opacity = 0;
        other.opacity = 0;
    }

    function test_interval_is_a_whole_number_of_ms() {
        compare(fade.interval, 62);
        compare(linearFade.interval, 100);
    }

    function test_runs_only_while_the_visible_target_shows() {
        verify(!fade.running);
        background.opacity = 1;
        verify(fade.running);
        background.visible = false;
        verify(!fade.running);
    }

    function test_out_quint_fade_tick_by_tick() {
        background.opacity = 1;
        compare(fade.progress, 1);
        var curve = BezierEasing.bezier(0.230, 1.000, 0.320, 1.000);
        var ticks = 0;
        var previous = 1;
        while (fade.running && ticks < 100) {
            fade.tick();
            ++ticks;
            var expected = Math.max(0, 1 - ticks * 0.062);
            fuzzyCompare(fade.progress, expected, 1e-9);
            fuzzyCompare(background.opacity, expected > 0 ? curve(expected) : 0, 1e-6);
            verify(background.opacity <= previous);
            previous = background.opacity;
            if (ticks === 8)
                verify(background.opacity > 0.9, "bright at first: " + background.opacity);
        }
        compare(ticks, 17, "about 1000 ms in 62 ms steps");
        compare(background.opacity, 0);
        verify(!fade.running, "stops by itself at 0");
    }

    function test_linear_fade_from_a_partial_opacity() {
        other.opacity = 0.5;
        compare(linearFade.startValue, 0.5);
        linearFade.tick();
        fuzzyCompare(other.opacity, 0.45, 1e-6);
        for (var i = 0; i < 9; ++i)
            linearFade.tick();
        compare(other.opacity, 0);
        verify(!linearFade.running);
    }

    function test_setting_the_opacity_again_starts_a_new_flash() {
        background.opacity = 1;
        for (var i = 0; i < 10; ++i)
            fade.tick();
        verify(fade.progress < 0.5);
        background.opacity = 1;
        compare(fade.progress, 1);
        fade.tick();
        verify(background.opacity > 0.99);
    }

    function test_start_and_stop() {
        fade.start();
        compare(background.opacity, 1);
        verify(fade.running);
        fade.stop();
        compare(background.opacity, 0);
        verify(!fade.running);
        background.visible = false;
        fade.start();
        compare(background.opacity, 0, "a hidden target is not lit");
    }

    SignalSpy { id: runningSpy; target: fade; signalName: "runningChanged" }

    function test_real_timer_fades_to_zero() {
        runningSpy.clear();
        background.opacity = 1;
        tryCompare(background, "opacity", 0, 10000);
        verify(!fade.running);
        compare(runningSpy.count, 2);
    }
}
