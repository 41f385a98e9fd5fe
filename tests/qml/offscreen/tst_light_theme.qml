import QtQuick 2.7
import QtTest 1.1
import "qrc:/zud/themes"
import "qrc:/zud/core"
import "../data/LightTheme.js" as Expected

// The theme tables against the written list: every name and value, bindings that follow their
// source, image addresses at this screen's ratio (1), the dark stand-in and the theme manager.
TestCase {
    name: "LightTheme"

    readonly property bool mac: Qt.platform.os === "osx"
    readonly property string images: "qrc:/zud/images/themes/light/"

    function expectedValue(entry) {
        return mac && entry.length > 3 ? entry[3] : entry[2];
    }

    function sourceOf(name) {
        var entries = Expected.properties;
        for (var i = 0; i < entries.length; ++i) {
            if (entries[i][0] === name)
                return entries[i];
        }
        return undefined;
    }

    // The kind of value at the end of a chain of bindings.
    function baseKind(entry) {
        while (entry[1] === "as")
            entry = sourceOf(entry[2]);
        return entry[1] === "half" ? "real" : entry[1];
    }

    function test_every_property_and_value() {
        var entries = Expected.properties;
        compare(entries.length, 387);
        for (var i = 0; i < entries.length; ++i) {
            var name = entries[i][0];
            var kind = entries[i][1];
            var actual = Light[name];
            verify(actual !== undefined, name + " exists");
            if (kind === "color")
                verify(Qt.colorEqual(actual, expectedValue(entries[i])),
                       name + ": " + actual + " is " + expectedValue(entries[i]));
            else if (kind === "weight")
                compare(actual, expectedValue(entries[i]) === "medium" ? Font.Medium : Font.Normal, name);
            else if (kind === "as")
                compare(String(actual), String(Light[entries[i][2]]), name + " as " + entries[i][2]);
            else if (kind === "half")
                compare(actual, Light[entries[i][2]] / 2, name);
            else
                compare(actual, expectedValue(entries[i]), name);
        }
    }

    function test_bound_names_follow_their_source() {
        // A fresh table, so that changing its sources leaves the shared one alone.
        var theme = createTemporaryObject(Qt.createComponent("qrc:/zud/themes/Light.qml"), null);
        verify(theme !== null);
        var entries = Expected.properties;
        var checked = 0;
        for (var i = 0; i < entries.length; ++i) {
            var entry = entries[i];
            if (entry[1] !== "as" && entry[1] !== "half")
                continue;
            var source = entry[2];
            var kind = baseKind(sourceOf(source));
            var before = theme[source];
            var probe = kind === "color" ? "#123456" : kind === "string" ? "Probe Sans"
                      : kind === "real" ? 7 : 37;
            theme[source] = probe;
            if (kind === "color")
                verify(Qt.colorEqual(theme[entry[0]], probe), entry[0] + " follows " + source);
            else if (entry[1] === "half")
                compare(theme[entry[0]], probe / 2, entry[0] + " is half of " + source);
            else
                compare(theme[entry[0]], probe, entry[0] + " follows " + source);
            theme[source] = before;
            ++checked;
        }
        compare(checked, 155);
    }

    function test_misspelt_names_are_kept() {
        var names = ["keyboardSpriteBoderColor", "popMenuScollIndicatorColor",
                     "statusbarIndexPersentWidth", "stockTableNomalColumnWidth", "rightSideBarHighLight"];
        for (var i = 0; i < names.length; ++i)
            verify(Light[names[i]] !== undefined, names[i]);
        compare(Light.keyboardSpriteBorderColor, undefined);
        compare(Light.popMenuScrollIndicatorColor, undefined);
    }

    function test_object_name_and_platform_values() {
        compare(Light.objectName, "lightTheme");
        compare(Light.fontFamily, mac ? "Hiragino Sans GB" : "Microsoft YaHei");
        compare(Light.statusbarIndexValueWidth, mac ? 85 : 70);
        compare(Light.rightSideBarTitleRowSpacing, mac ? 8 : 3);
    }

    function test_control_buttons_follow_the_toolbar_height() {
        compare(Light.toolbarHeight, 34);
        compare(Light.toolbarControlButtonWidth, 34);
        compare(Light.toolbarControlButtonHeight, 34);
    }

    function test_image_paths() {
        compare(Light.imageSuffix, ".png");
        compare(Light.imagePath, "/zud/images/themes/light/");
        compare(Light.logoPath, "/zud/images/logo.png", "left unresolved for the tool bar");
        compare(Light.entrustIconPath, "/zud/images/themes/light/EntrustIcon.png", "left unresolved");
    }

    function test_image_addresses() {
        var entries = Expected.images;
        for (var i = 0; i < entries.length; ++i)
            compare(String(Light[entries[i][0]]), images + entries[i][1] + ".png", entries[i][0]);
    }

    function test_icon_addresses() {
        var entries = Expected.icons;
        compare(entries.length, 24);
        var roles = ["defaultIcon", "hoverIcon", "pressIcon"];
        for (var i = 0; i < entries.length; ++i) {
            var icon = Light[entries[i][0]];
            verify(icon, entries[i][0]);
            for (var r = 0; r < roles.length; ++r) {
                var file = entries[i][r + 1];
                compare(String(icon[roles[r]]), file ? images + file + ".png" : "",
                        entries[i][0] + "." + roles[r]);
            }
        }
        var single = Expected.singleSizeIcons[0];
        compare(String(Light[single[0]].defaultIcon), images + single[1]);
        compare(String(Light[single[0]].hoverIcon), images + single[2]);
        compare(String(Light[single[0]].pressIcon), "");
    }

    function test_dark_has_its_two_properties_only() {
        verify(Qt.colorEqual(Dark.backgroundColor, "blue"));
        verify(Qt.colorEqual(Dark.textColor, "#fff"));
        var entries = Expected.properties.concat(Expected.images, Expected.icons);
        for (var i = 0; i < entries.length; ++i) {
            var name = entries[i][0];
            if (name !== "backgroundColor" && name !== "textColor")
                compare(Dark[name], undefined, name);
        }
        compare(Dark.imagePath, undefined);
    }

    function test_theme_manager() {
        compare(ThemeManager.currentTheme, Light, "light at start");
        compare(ThemeManager.themes.light, Light);
        compare(ThemeManager.themes.dark, Dark);
        compare(ThemeManager.isRetina, false);
        ThemeManager.changeTheme("dark");
        compare(ThemeManager.currentTheme, Dark);
        compare(ThemeManager.currentTheme.toolbarHeight, undefined);
        ThemeManager.changeTheme("solarized");
        compare(ThemeManager.currentTheme, Dark, "an unknown name keeps the theme");
        ThemeManager.changeTheme("toString");
        compare(ThemeManager.currentTheme, Dark, "a name inherited by every object is no theme");
        ThemeManager.changeTheme(undefined);
        compare(ThemeManager.currentTheme, Dark);
        ThemeManager.changeTheme("light");
        compare(ThemeManager.currentTheme, Light);
    }
}
