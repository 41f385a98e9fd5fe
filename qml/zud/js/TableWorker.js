.import "Util.js" as Util

// Turns raw quote rows into display rows: cell text, rise/fall mark and change highlight per
// column, each judged against the row's previous display version. Runs on the caller's thread
// and keeps nothing between calls; the caller hands back its previous result.
//
// Rows may carry their fields through the prototype chain, so every column field is read with a
// plain property access, never through Object.keys.

function isAbsent(value) {
    return value === undefined || value === null || value === 0 || value === "";
}

function isMissing(value) {
    return value === undefined || value === null;
}

function compare(a, b) {
    if (isMissing(a) || isMissing(b))
        return 0;
    return a > b ? 1 : (a < b ? -1 : 0);
}

// One snapshot per column per call: the entry names and the rules are read once, not per cell,
// and a column object's properties are not read again for every row.
function prepareColumns(columns) {
    var prepared = [];
    if (!columns)
        return prepared;
    for (var i = 0; i < columns.length; ++i) {
        var column = columns[i];
        if (!column)
            continue;
        var field = column.field;
        var ratio = Number(column.ratio);
        prepared.push({
            position: i,
            field: field,
            formatKey: field + "_format",
            updownKey: field + "_updown",
            highlightKey: field + "_highlight",
            positionKey: field + "_position",
            lastKey: field + "_last",
            ratio: (isNaN(ratio) || ratio === 0) ? 1 : ratio,
            isVolume: column.isVolume === true,
            precision: typeof column.precision === "number" ? column.precision : -1,
            isAutoPrec: column.isAutoPrec === true,
            unit: column.unit,
            useDefault: column.useDefault,
            isAbs: column.isAbs === true,
            updownStyle: column.updownStyle === true,
            relateField: column.relateField || "",
            compareField: column.compareField || "",
            highlightPolicy: column.highlightPolicy || "none"
        });
    }
    return prepared;
}

// Position texts ("row_column") of the rows a view shows, made once for the run: a repeated pass
// builds no string per cell. Other row indexes get theirs made for the call.
var positionTexts = [];
var kKeptPositionRows = 1024;

function positionsOf(rowIndex, columnCount) {
    var kept = rowIndex >= 0 && rowIndex < kKeptPositionRows && rowIndex % 1 === 0;
    var texts = kept ? positionTexts[rowIndex] : undefined;
    if (texts === undefined) {
        texts = [];
        if (kept)
            positionTexts[rowIndex] = texts;
    }
    for (var c = texts.length; c < columnCount; ++c)
        texts.push(rowIndex + "_" + c);
    return texts;
}

function formatPrepared(data, lastData, prepared, rowIndex) {
    var last = lastData || {};
    var hasPosition = rowIndex !== undefined && rowIndex !== null;
    var positions = hasPosition && prepared.length > 0
            ? positionsOf(rowIndex, prepared[prepared.length - 1].position + 1) : null;
    var volumeUnit = data._volumeUnit || data.ChengJiaoLiangDanWei || 100;
    var lastVolumeUnit = last._volumeUnit;

    var row = Util.assign({}, data);
    // The previous version only links this call to the last one; kept, it would chain every
    // earlier version of the row. Deleting is dear in the engine, so only when it is there.
    if (data.hasOwnProperty("_last"))
        delete row._last;
    row._volumeUnit = volumeUnit;

    for (var c = 0; c < prepared.length; ++c) {
        var column = prepared[c];
        var field = column.field;
        var value = data[field];
        row[field] = value;

        var samePosition = true;
        if (hasPosition) {
            var position = positions[column.position];
            row[column.positionKey] = position;
            samePosition = last[column.positionKey] === position;
        }

        var lastValue = last[field];
        if (isAbsent(lastValue))
            lastValue = undefined;
        else
            row[column.lastKey] = lastValue;

        if (typeof value !== "number")
            continue;

        var lastFormat = last[column.formatKey];
        if (value === lastValue && !isAbsent(lastFormat)
                && (!column.isVolume || volumeUnit === lastVolumeUnit)) {
            row[column.formatKey] = lastFormat;
            if (last[column.updownKey] !== undefined)
                row[column.updownKey] = last[column.updownKey];
            if (samePosition && last[column.highlightKey] !== undefined)
                row[column.highlightKey] = last[column.highlightKey];
            continue;
        }

        var scaled = value * column.ratio;
        if (column.isVolume)
            scaled = scaled / volumeUnit;

        var decimals = 2;
        if (column.precision >= 0)
            decimals = column.precision;
        else if (!column.isAutoPrec && !isAbsent(data.XiaoShuWei))
            decimals = data.XiaoShuWei;

        row[column.formatKey] = Util.formatStockText(scaled, decimals, column.unit,
                                                     column.useDefault, column.isAutoPrec,
                                                     column.isAbs);

        if (column.updownStyle) {
            var judged = column.relateField ? column.relateField : field;
            var against;
            if (column.compareField === "last")
                against = last[judged];
            else if (column.compareField)
                against = isMissing(data[column.compareField]) ? 0 : data[column.compareField];
            else
                against = 0;
            row[column.updownKey] = compare(data[judged], against);
        }

        if (lastValue !== undefined) {
            if (column.highlightPolicy === "updown")
                row[column.highlightKey] = compare(value, lastValue);
            else if (column.highlightPolicy === "change")
                row[column.highlightKey] = value !== lastValue ? 1 : 0;
        }
    }
    return row;
}

// The display row of one raw row; without rowIndex no position entries are made.
function formatData(data, lastData, columns, rowIndex) {
    return formatPrepared(data, lastData, prepareColumns(columns), rowIndex);
}

// Display rows of params.currentData, in order, each against its own _last or the row of
// params.lastData with the same params.idField (the later one of duplicates).
function handleData(params) {
    var idField = params.idField || "Obj";
    var previous = {};
    var lastData = params.lastData || [];
    for (var i = 0; i < lastData.length; ++i) {
        var lastRow = lastData[i];
        if (lastRow)
            previous[lastRow[idField]] = lastRow;
    }
    var prepared = prepareColumns(params.columns);
    var currentData = params.currentData || [];
    var result = new Array(currentData.length);
    for (var r = 0; r < currentData.length; ++r) {
        var data = currentData[r];
        var last = data._last || previous[data[idField]];
        result[r] = formatPrepared(data, last, prepared, r);
    }
    return result;
}
