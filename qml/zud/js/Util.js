.pragma library

// Helpers shared by every QML document of one engine: object copying, the number text of the
// screens, HTTP GET and query building. No state is kept between calls.

var DEFAULT_VALUE = "--";

function requireObject(target) {
    if (target === null || target === undefined)
        throw new TypeError("Cannot convert undefined or null to object");
}

function assign(target) {
    requireObject(target);
    for (var i = 1; i < arguments.length; ++i) {
        var source = arguments[i];
        if (source === null || source === undefined)
            continue;
        var keys = Object.keys(source);
        for (var k = 0; k < keys.length; ++k)
            target[keys[k]] = source[keys[k]];
    }
    return target;
}

function deepAssign(target) {
    requireObject(target);
    for (var i = 1; i < arguments.length; ++i) {
        var source = arguments[i];
        if (source === null || source === undefined)
            continue;
        var keys = Object.keys(source);
        for (var k = 0; k < keys.length; ++k) {
            var key = keys[k];
            var value = source[key];
            if (value === null || typeof value !== "object") {
                target[key] = value;
                continue;
            }
            // A primitive cannot hold the copied members, so it is replaced like a missing value.
            var existing = target[key];
            if (!existing || typeof existing !== "object")
                target[key] = Array.isArray(value) ? [] : {};
            deepAssign(target[key], value);
        }
    }
    return target;
}

// Scaling rules, tried in order on the absolute value.
var UNIT_STEPS = [
    { unit: "B", limit: 1e9 },
    { unit: "亿", limit: 1e8 },
    { unit: "M", limit: 1e6 },
    { unit: "万", limit: 1e4 },
    { unit: "K", limit: 1e3 }
];

function formatStockText(data, precision, unit, useDefault, isAutoPrec, isAbs) {
    var value = Number(data);
    if (isNaN(value) && useDefault !== false)
        return typeof useDefault === "string" ? useDefault : DEFAULT_VALUE;
    if (precision === undefined || precision === null)
        precision = 2;
    if (unit === undefined || unit === null)
        unit = "";
    unit = String(unit);

    var shownUnit = "";
    var scaled = false;
    var magnitude = Math.abs(value);
    for (var i = 0; i < UNIT_STEPS.length; ++i) {
        var step = UNIT_STEPS[i];
        if (unit.indexOf(step.unit) >= 0 && magnitude >= step.limit) {
            value = value / step.limit;
            shownUnit = step.unit;
            scaled = true;
            break;
        }
    }
    if (!scaled && unit === "%") {
        value = value * 100;
        shownUnit = "%";
        scaled = value !== 0;
    }
    if (isAutoPrec === true && (!scaled || value === 0))
        precision = 0;
    if (isAbs)
        value = Math.abs(value);
    return value.toFixed(precision) + shownUnit;
}

function ajaxGet(url, callback, responseBinary, header) {
    var request = new XMLHttpRequest();
    request.cancel = false;
    request.open("GET", url);
    if (header) {
        var names = Object.keys(header);
        for (var i = 0; i < names.length; ++i)
            request.setRequestHeader(names[i], header[names[i]]);
    }
    if (responseBinary === true)
        request.responseType = "arraybuffer";
    request.onreadystatechange = function() {
        if (request.readyState !== XMLHttpRequest.DONE || request.cancel === true)
            return;
        if (typeof callback !== "function")
            return;
        if (request.status === 200)
            callback(responseBinary === true ? request.response : request.responseText, request);
        else
            callback(new Error(request.statusText));
    };
    request.send();
    return request;
}

function param(params) {
    if (params === null)
        return "";
    if (typeof params !== "object")
        return params;
    var text = "";
    var keys = Object.keys(params);
    for (var i = 0; i < keys.length; ++i)
        text += "&" + keys[i] + "=" + encodeURIComponent(params[keys[i]]);
    return text;
}

function paramNoURI(params) {
    if (params === null)
        return "";
    if (typeof params !== "object")
        return params;
    var text = "";
    var keys = Object.keys(params);
    for (var i = 0; i < keys.length; ++i) {
        var value = params[keys[i]];
        if (value === null || value === undefined)
            value = "";
        else if (Array.isArray(value))
            value = value.join(",");
        text += "&" + keys[i] + "=" + value;
    }
    return text;
}
