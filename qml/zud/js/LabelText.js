.pragma library

// The text of a number label: sign, the number scaled by the first step of the unit ladder that
// unit names and the value reaches, the unit and the rise/fall suffix. A plain function of its
// arguments for screens that build such texts in script; the Label control writes the same
// texts natively (labeltext.cpp), and a test holds the two alike.
function format(value, precision, unit, isAutoPrec, hasSign, isAbs, trend, hasSuffix, defaultText) {
    if (isNaN(value) && defaultText !== "")
        return defaultText;
    var sign = hasSign && value >= 0 ? "+" : "";
    var suffix = hasSuffix ? (trend > 0 ? "↑" : trend < 0 ? "↓" : "") : "";
    var decimals = precision >= 0 ? precision : 2;
    var shownUnit = "";
    var scaled = value;
    if (unit !== "") {
        var magnitude = Math.abs(value);
        if (magnitude >= 1e9 && unit.indexOf("B") >= 0) {
            scaled = value / 1e9;
            shownUnit = "B";
        } else if (magnitude >= 1e8 && unit.indexOf("亿") >= 0) {
            scaled = value / 1e8;
            shownUnit = "亿";
        } else if (magnitude >= 1e6 && unit.indexOf("M") >= 0) {
            scaled = value / 1e6;
            shownUnit = "M";
        } else if (magnitude >= 1e4 && unit.indexOf("万") >= 0) {
            scaled = value / 1e4;
            shownUnit = "万";
        } else if (magnitude >= 1e3 && unit.indexOf("K") >= 0) {
            scaled = value / 1e3;
            shownUnit = "K";
        } else if (unit === "%") {
            scaled = value * 100;
            shownUnit = "%";
        }
    }
    if (isAbs)
        scaled = Math.abs(scaled);
    var number = isAutoPrec && shownUnit === "" ? String(scaled) : scaled.toFixed(decimals);
    return sign + number + shownUnit + suffix;
}

// 1 when value exceeds base by a millionth or more, -1 when it is that much below, else 0.
function trendOf(value, baseValue) {
    if (value - baseValue >= 0.000001)
        return 1;
    if (baseValue - value >= 0.000001)
        return -1;
    return 0;
}
