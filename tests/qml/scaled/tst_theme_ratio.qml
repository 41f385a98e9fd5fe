import QtQuick 2.7
import QtTest 1.1
import "qrc:/zud/themes"
import "qrc:/zud/core"
import "../data/LightTheme.js" as Expected

// The theme's image addresses on a screen of the pixel ratio this run asks for (1, 1.5 or 2):
// two-size images take "@2x.png" from a ratio of 2, single-size images always ".png".
TestCase {
    name: "ThemeRatio"

    readonly property real ratio: Qt.application.screens[0].devicePixelRatio
    readonly property string suffix: ratio >= 2 ? "@2x.png" : ".png"
    readonly property string images: "qrc:/zud/images/themes/light/"

    function test_the_screen_has_the_requested_ratio() {
        compare(ratio, requestedScaleFactor);
    }

    function test_suffix_and_retina() {
        compare(Light.imageSuffix, suffix);
        compare(ThemeManager.isRetina, ratio > 1);
        compare(Light.logoPath, "/zud/images/logo" + suffix);
        compare(Light.entrustIconPath, "/zud/images/themes/light/EntrustIcon" + suffix);
    }

    function test_close_icon_and_check_mark() {
        compare(String(Light.iconClose.defaultIcon), images + (ratio >= 2 ? "Close@2x.png" : "Close.png"));
        compare(String(Light.rightImage), images + "Right.png");
        compare(String(Light.selectedImage), images + "Selected.png");
    }

    function test_every_address() {
        var entries = Expected.images;
        for (var i = 0; i < entries.length; ++i) {
            compare(String(Light[entries[i][0]]), images + entries[i][1] + (entries[i][2] ? suffix : ".png"),
                    entries[i][0]);
        }
        var icons = Expected.icons;
        var roles = ["defaultIcon", "hoverIcon", "pressIcon"];
        for (var j = 0; j < icons.length; ++j) {
            for (var r = 0; r < roles.length; ++r) {
                var file = icons[j][r + 1];
                compare(String(Light[icons[j][0]][roles[r]]), file ? images + file + suffix : "",
                        icons[j][0] + "." + roles[r]);
            }
        }
        compare(String(Light.iconIndicatorClose.defaultIcon), images + "IndicatorClose.png");
        compare(String(Light.iconIndicatorClose.hoverIcon), images + "IndicatorCloseHover.png");
    }
}
