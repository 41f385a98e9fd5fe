import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import "qrc:/zud/core"
import "qrc:/zud/themes"
import "qrc:/zud/controls"

// Labels and fields: the number ladder of Label with its sign, suffix, colours and defaults; the
// flash, the sign colours of StockLabel, the hint of EditLabel, lines and bordered boxes.
TestCase {
    id: testCase
    name: "Labels"
    when: windowShown

    Window {
        id: window
        width: 400
        height: 300
        visible: true
    }

    Component { id: labelOf; Label {} }
    Component { id: highlightOf; HighlightLabel {} }
    Component { id: stockLabelOf; StockLabel {} }
    Component { id: editOf; EditLabel {} }
    Component { id: lineOf; SeparatorLine {} }
    Component { id: misspeltLineOf; SeparetorLine {} }
    Component { id: boxOf; RectangleWithBorder {} }
    Component {
        id: filledBoxOf
        RectangleWithBorder {
            property alias child: child
            Item { id: child; anchors.fill: parent }
        }
    }
    Component { id: textOf; Text {} }
    // A user's binding that reads the label's own value, as the status bar's amount does.
    Component {
        id: boundColourOf
        Label {
            unit: "万/亿"
            normalColor: isNaN(value) ? "#111111" : "#222222"
        }
    }

    function init() {
        window.requestActivate();
        tryCompare(window, "active", true);
    }

    function create(component, properties) {
        return createTemporaryObject(component, window.contentItem, properties || {});
    }

    function test_label_text_data() {
        return [
            { tag: "亿 step of 万/亿", props: { value: 123456789, unit: "万/亿" }, text: "1.23亿" },
            { tag: "below every step", props: { value: 5000, unit: "万/亿" }, text: "5000.00" },
            { tag: "plain form with isAutoPrec", props: { value: 5000, unit: "万/亿", isAutoPrec: true },
              text: "5000" },
            { tag: "isAutoPrec keeps a fraction", props: { value: 12.345, isAutoPrec: true }, text: "12.345" },
            { tag: "isAutoPrec still fixes a scaled value",
              props: { value: 123456, unit: "万", isAutoPrec: true }, text: "12.35万" },
            { tag: "percent", props: { value: 0.0523, unit: "%" }, text: "5.23%" },
            { tag: "B before 亿", props: { value: 2500000000, unit: "B亿" }, text: "2.50B" },
            { tag: "M", props: { value: 1500000, unit: "KM" }, text: "1.50M" },
            { tag: "K", props: { value: 1500, unit: "K" }, text: "1.50K" },
            { tag: "negative value scales by its magnitude", props: { value: -20000, unit: "万" },
              text: "-2.00万" },
            { tag: "isAbs on a scaled value", props: { value: -20000, unit: "万", isAbs: true },
              text: "2.00万" },
            { tag: "sign on zero", props: { value: 0, hasSign: true }, text: "+0.00" },
            { tag: "no sign on a fall", props: { value: -1.5, hasSign: true }, text: "-1.50" },
            { tag: "precision 0", props: { value: 3.6, precision: 0 }, text: "4" },
            { tag: "negative precision gives 2", props: { value: 3.14159, precision: -1 }, text: "3.14" },
            { tag: "NaN shows the default", props: { value: NaN }, text: "--" },
            { tag: "own default text", props: { value: NaN, defaultText: "无" }, text: "无" },
            { tag: "rise suffix", props: { value: 2, isAutoFormat: true, hasSuffix: true },
              text: "2.00↑" },
            { tag: "fall suffix", props: { value: -2, isAutoFormat: true, hasSuffix: true },
              text: "-2.00↓" },
            { tag: "suffix needs isAutoFormat", props: { value: 2, hasSuffix: true }, text: "2.00" },
            { tag: "all parts", props: { value: 0.0123, unit: "%", hasSign: true, isAutoFormat: true,
                                         hasSuffix: true }, text: "+1.23%↑" }
        ];
    }

    function test_label_text(data) {
        var label = create(labelOf, data.props);
        compare(label.text, data.text);
    }

    function test_label_colour_data() {
        return [
            { tag: "rise over the base", props: { value: 10.5, baseValue: 10, isAutoFormat: true },
              colour: Light.redColor },
            { tag: "fall under the base", props: { value: 9.5, baseValue: 10, isAutoFormat: true },
              colour: Light.greenColor },
            { tag: "within a millionth is level",
              props: { value: 10.0000005, baseValue: 10, isAutoFormat: true }, colour: Light.normalColor },
            { tag: "zero with sign is level",
              props: { value: 0, hasSign: true, isAutoFormat: true }, colour: Light.normalColor },
            { tag: "no colours without isAutoFormat", props: { value: 12, baseValue: 10 },
              colour: Light.normalColor },
            { tag: "NaN in the normal colour", props: { value: NaN, isAutoFormat: true },
              colour: Light.normalColor },
            { tag: "own up colour", props: { value: 1, isAutoFormat: true, upColor: "#123456" },
              colour: "#123456" }
        ];
    }

    function test_label_colour(data) {
        var label = create(labelOf, data.props);
        verify(Qt.colorEqual(label.color, data.colour), label.color + " " + data.colour);
    }

    function test_label_follows_every_change() {
        var label = create(labelOf, { value: 1 });
        compare(label.text, "1.00");
        label.value = 25000;
        compare(label.text, "25000.00");
        label.unit = "万";
        compare(label.text, "2.50万");
        label.precision = 1;
        compare(label.text, "2.5万");
        label.value = NaN;
        compare(label.text, "--");
        compare(label.width, 60);
        compare(label.height, 20);
        compare(label.elide, Text.ElideRight);
    }

    function test_label_defaults() {
        var label = create(labelOf);
        verify(isNaN(label.value));
        compare(label.text, "--");
        compare([label.precision, label.unit, label.isAutoPrec, label.hasSign, label.isAbs,
                 label.isAutoFormat, label.baseValue, label.hasSuffix, label.defaultText],
                [2, "", false, false, false, false, 0, false, "--"]);
        verify(Qt.colorEqual(label.normalColor, Light.normalColor));
        verify(Qt.colorEqual(label.upColor, Light.redColor));
        verify(Qt.colorEqual(label.downColor, Light.greenColor));
        verify(Qt.colorEqual(label.color, Light.normalColor));
        compare(label.textFormat, Text.PlainText);
        label.defaultText = "";
        compare(label.text, "NaN");
    }

    function test_label_user_binding_on_a_colour_wins() {
        var label = create(boundColourOf);
        verify(Qt.colorEqual(label.color, "#111111"), label.color);
        label.value = 250000000;
        compare(label.text, "2.50亿");
        verify(Qt.colorEqual(label.color, "#222222"), label.color);
        label.value = NaN;
        verify(Qt.colorEqual(label.color, "#111111"), label.color);
    }

    function test_label_signals_each_change_once() {
        var label = create(labelOf, { value: 1 });
        var texts = [];
        label.valueChanged.connect(function() { texts.push(label.text) });
        var precisions = 0;
        label.precisionChanged.connect(function() { ++precisions });
        label.value = 2;
        label.value = 2;
        label.value = 3;
        // The text is written before the change is announced.
        compare(texts, ["2.00", "3.00"]);
        label.precision = 1;
        label.precision = 1;
        compare(precisions, 1);
        compare(label.text, "3.0");
    }

    function test_label_colour_follows_every_setting() {
        var label = create(labelOf, { value: 10.5, baseValue: 10, hasSuffix: true });
        verify(Qt.colorEqual(label.color, Light.normalColor), "no colour before isAutoFormat");
        compare(label.text, "10.50");
        label.isAutoFormat = true;
        verify(Qt.colorEqual(label.color, Light.redColor));
        compare(label.text, "10.50↑");
        label.upColor = "#0000ff";
        verify(Qt.colorEqual(label.color, "#0000ff"), "a new up colour shows at once");
        label.baseValue = 11;
        verify(Qt.colorEqual(label.color, Light.greenColor));
        compare(label.text, "10.50↓");
        label.downColor = "#00ff00";
        verify(Qt.colorEqual(label.color, "#00ff00"));
        label.baseValue = 10.5;
        verify(Qt.colorEqual(label.color, Light.normalColor));
        compare(label.text, "10.50");
        label.normalColor = "#999999";
        verify(Qt.colorEqual(label.color, "#999999"));
    }

    function test_highlight_label_flashes_on_change() {
        var label = create(highlightOf, { color: "white", duration: 400 });
        label.value = 3;
        verify(!Qt.colorEqual(label.color, "white"), "flash started");
        tryVerify(function() { return Qt.colorEqual(label.color, "white") }, 10000);
        label.isAutoHighlight = false;
        label.value = 4;
        verify(Qt.colorEqual(label.color, "white"), "no flash without isAutoHighlight");
        // A second flash in the middle of the first still ends at the own colour. The first runs
        // long here, so that the second certainly comes while it is under way.
        label.duration = 20000;
        label.showHighlight();
        verify(!Qt.colorEqual(label.color, "white"), "flash by hand");
        tryVerify(function() { return !Qt.colorEqual(label.color, "blue") }, 10000,
                  "the first flash is under way");
        verify(!Qt.colorEqual(label.color, "white"), "and not over");
        label.duration = 400;
        label.showHighlight();
        tryVerify(function() { return Qt.colorEqual(label.color, "white") }, 10000);
        compare(label.border.width, 1);
        verify(Qt.colorEqual(label.border.color, "red"));
    }

    function test_stock_label_colour_data() {
        return [
            { tag: "rise", zhangdie: 0.5, colour: Light.redColor },
            { tag: "fall", zhangdie: -0.5, colour: Light.greenColor },
            { tag: "level", zhangdie: 0, colour: Light.normalColor },
            { tag: "unknown", zhangdie: NaN, colour: Light.stockListFontDefaultColor }
        ];
    }

    function test_stock_label_colour(data) {
        var label = create(stockLabelOf, { zhangdie: data.zhangdie, text: "1" });
        verify(Qt.colorEqual(label.color, data.colour));
        compare(label.horizontalAlignment, Text.AlignHCenter);
        compare(label.width, Light.stockTableNomalColumnWidth);
    }

    function test_text_takes_the_theme() {
        var text = create(textOf, { text: "x" });
        compare(text.font.family, Light.fontFamily);
        compare(text.font.pixelSize, Light.fontSize);
        verify(Qt.colorEqual(text.color, Light.textColor));
        compare(text.verticalAlignment, Text.AlignVCenter);
        compare(text.renderType, ThemeManager.isRetina ? Text.QtRendering : Text.NativeRendering);
    }

    function test_edit_label_hint_and_signals() {
        var edit = create(editOf);
        compare(edit.textHint, "请输入内容……");
        var texts = [];
        edit.inputTextChanged.connect(function(text) { texts.push(text) });
        var accepted = 0;
        edit.accepted.connect(function() { ++accepted });
        edit.forceActiveFocus();
        verify(edit.textFocus, "the input takes the focus with the field");
        keyClick("a");
        keyClick("b");
        compare(edit.text, "ab");
        compare(texts, ["a", "ab"]);
        keyClick(Qt.Key_Return);
        compare(accepted, 1);
        edit.text = "";
        compare(texts[texts.length - 1], "");
    }

    function hintOpacity(edit) {
        for (var i = 0; i < edit.children.length; ++i) {
            if (edit.children[i].text === edit.textHint)
                return edit.children[i].opacity;
        }
        return -1;
    }

    function test_edit_label_hides_its_hint_while_it_holds_text() {
        var edit = create(editOf, { textHint: "代码" });
        compare(hintOpacity(edit), 1);
        edit.text = "6";
        compare(hintOpacity(edit), 0);
        edit.text = "";
        compare(hintOpacity(edit), 1);
    }

    function test_separator_line_under_its_module_name() {
        var line = create(misspeltLineOf, { length: 30 });
        compare([line.width, line.height], [1, 30]);
        verify(Qt.colorEqual(line.color, Light.borderColor));
    }

    function test_separator_line_sizes() {
        var line = create(lineOf);
        compare([line.width, line.height], [1, 100]);
        line.orientation = Qt.Horizontal;
        compare([line.width, line.height], [100, 1]);
        line.length = 40;
        line.separatorWidth = 2;
        compare([line.width, line.height], [40, 2]);
        line.orientation = 7;
        compare([line.width, line.height], [2, 40]);
        verify(Qt.colorEqual(line.color, Light.borderColor));
    }

    function test_rectangle_with_border_places_its_contents_inside() {
        var box = create(filledBoxOf, { leftBorder: 2, topBorder: 5 });
        compare(box.border.width, 5);
        verify(Qt.colorEqual(box.border.color, "#ccc"));
        var inside = box.child.mapToItem(box, 0, 0);
        compare([inside.x, inside.y], [2, 5]);
        compare(box.child.width, 198);
        compare(box.child.height, 195);
    }
}
