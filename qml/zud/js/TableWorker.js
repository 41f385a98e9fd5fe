.import "Util.js" as Util

// Turns raw quote rows into display rows: cell text, rise/fall mark and change highlight per
// column, each judged against the row's previous display version. Runs on the caller's thread
// and keeps no row between calls (only scratch buffers it reuses); the caller hands back its
// previous result, which is left as it is unless the caller asks for rows updated in place.
//
// Rows may carry their fields through the prototype chain, so every column field is read with a
// plain property access, never through Object.keys.

// The worker's names live in one closure: a name declared at the top of an imported script is
// looked up through the importing component's context at every use, a closure's name is not.
var worker = (function () {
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

    // The worker's view of one column description: the entry names and the rules, read once.
    function describeColumn(column, position) {
        var field = column.field;
        var ratio = Number(column.ratio);
        var unit = column.unit;
        return {
            position: position,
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
            unit: unit,
            useDefault: column.useDefault,
            isAbs: column.isAbs === true,
            updownStyle: column.updownStyle === true,
            relateField: column.relateField || "",
            compareField: column.compareField || "",
            // The rules as flags, so that a cell compares no texts: against the last value, and
            // the highlight policy (1 "updown", 2 "change", 0 "none").
            againstLast: column.compareField === "last",
            flash: column.highlightPolicy === "updown" ? 1
                 : column.highlightPolicy === "change" ? 2 : 0,
            // The text takes the row's own decimals.
            usesRowDecimals: !(typeof column.precision === "number" && column.precision >= 0)
                             && column.isAutoPrec !== true,
            // For the native formatter: the unit as a text, and the rules as bits (1 useDefault,
            // 2 isAutoPrec, 4 isAbs); -1 where only the script formatter gives the text.
            unitText: unit === undefined || unit === null ? "" : String(unit),
            cellRules: typeof column.useDefault === "string" ? -1
                     : (column.useDefault !== false ? 1 : 0)
                       | (column.isAutoPrec === true ? 2 : 0) | (column.isAbs === true ? 4 : 0)
        };
    }

    // The columns of the last call whose rules all came as one object per column (the grid's
    // columns' _formatRules, made anew whenever a rule changes), and what was made of them.
    var preparedRules = [];
    var preparedColumns = null;

    // One snapshot per column: the entry names and the rules are read once, not per cell. Grid
    // columns give their rules in one object; while those objects stay the same, so does the
    // snapshot, and a pass reads nothing else of the columns.
    function prepareColumns(columns) {
        var count = columns ? columns.length : 0;
        var same = preparedColumns !== null && preparedRules.length === count;
        for (var r = 0; same && r < count; ++r) {
            var given = columns[r] ? columns[r]._formatRules : undefined;
            same = given !== undefined && given !== null && given === preparedRules[r];
        }
        if (same)
            return preparedColumns;

        var prepared = [];
        var rulesOf = [];
        var allRules = true;
        var seen = {};
        prepared.uniqueFields = true;
        for (var i = 0; i < count; ++i) {
            var column = columns[i];
            if (!column) {
                allRules = false;
                continue;
            }
            var rules = column._formatRules;
            if (rules === undefined || rules === null || typeof rules !== "object") {
                allRules = false;
                rules = column;
            }
            rulesOf.push(rules);
            var entry = describeColumn(rules, i);
            if (seen[entry.field] === true)
                prepared.uniqueFields = false;
            seen[entry.field] = true;
            prepared.push(entry);
        }
        preparedRules = allRules ? rulesOf : [];
        preparedColumns = allRules ? prepared : null;
        return prepared;
    }

    // Position texts ("row_column") of the rows a view shows, made once for the run: a repeated
    // pass builds no string per cell. Other row indexes get theirs made for the call.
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

    function volumeUnitOf(data) {
        return data._volumeUnit || data.ChengJiaoLiangDanWei || 100;
    }

    // Number cells of a pass waiting for the native formatter: the display row and entry each text
    // goes to, and the formatter's inputs. Kept between passes so that a pass allocates none of it.
    var pendingRows = [];
    var pendingKeys = [];
    var pendingCells = [];
    var pendingValues = new Float64Array(512);
    var pendingDecimals = new Int32Array(512);
    var pendingKinds = new Int32Array(512);
    var pendingCount = 0;

    function addPending(row, key, value, decimals, kind, paintAt) {
        if (pendingCount === pendingValues.length) {
            var values = new Float64Array(2 * pendingCount);
            var decimalsAt = new Int32Array(2 * pendingCount);
            var kinds = new Int32Array(2 * pendingCount);
            values.set(pendingValues);
            decimalsAt.set(pendingDecimals);
            kinds.set(pendingKinds);
            pendingValues = values;
            pendingDecimals = decimalsAt;
            pendingKinds = kinds;
        }
        pendingRows[pendingCount] = row;
        pendingKeys[pendingCount] = key;
        pendingCells[pendingCount] = paintAt;
        pendingValues[pendingCount] = value;
        pendingDecimals[pendingCount] = decimals;
        pendingKinds[pendingCount] = kind;
        ++pendingCount;
    }

    // Writes the texts of the waiting cells, made by the native formatter in one call.
    function flushPending(cells, prepared) {
        if (pendingCount === 0)
            return;
        var units = new Array(prepared.length);
        var rules = new Int32Array(prepared.length);
        for (var c = 0; c < prepared.length; ++c) {
            units[c] = prepared[c].unitText;
            rules[c] = prepared[c].cellRules;
        }
        var count = pendingCount;
        pendingCount = 0;
        var texts = cells.formatTexts(count, pendingValues.buffer, pendingDecimals.buffer,
                                      pendingKinds.buffer, units, rules.buffer);
        for (var i = 0; i < count; ++i) {
            var text = texts[i];
            pendingRows[i][pendingKeys[i]] = text;
            pendingRows[i] = null;
            var at = pendingCells[i];
            if (at >= 0) {
                // A cell the formatter gave no text shows the raw value; the grid writes that.
                if (text === "")
                    paint.filled[Math.floor(at / paint.count)] = false;
                else
                    paint.texts[at] = text;
            }
        }
    }

    // What a pass reads of the previous display row, taken before anything is written: a row
    // reformatted in place is its own previous version. Kept between calls, like the pending cells.
    var lastValues = [];
    var lastFormats = [];
    var lastUpdowns = [];
    var lastHighlights = [];
    var lastPositions = [];
    var lastAgainst = [];

    function takeLast(last, prepared, inPlace) {
        for (var c = 0; c < prepared.length; ++c) {
            var column = prepared[c];
            lastValues[c] = last[column.field];
            lastPositions[c] = last[column.positionKey];
            lastAgainst[c] = column.againstLast
                    ? last[column.relateField ? column.relateField : column.field] : undefined;
            // Updated in place, a column's own entries are still there when its turn comes.
            if (!inPlace) {
                lastFormats[c] = last[column.formatKey];
                lastUpdowns[c] = last[column.updownKey];
                lastHighlights[c] = last[column.highlightKey];
            }
        }
    }

    // The cells of the grid's row painters, written while the rows are formatted so the grid need
    // not read every cell's entries back: per row `count` texts and twice as many marks (rise/fall,
    // highlight) from row index * count on, and `modes` per column position: 0 not painted, 1
    // painted, 2 painted but not laid out (highlight only), 3 painted with a text the grid asks
    // the column for. `filled` tells the rows written whole. Set for one handleData call.
    var paint = null;

    // The text a painted cell shows for its format entry and raw value.
    function cellText(text, value) {
        if (text !== undefined && text !== null && text !== "")
            return text;
        return value !== undefined && value !== null && value !== "" ? String(value) : "--";
    }

    // Writes a painted cell as the grid would from the row's entries; a null text is the native
    // formatter's to write.
    function markCell(sink, at, mode, text, value, updown, highlight) {
        if (mode === 1 && text !== null)
            sink.texts[at] = cellText(text, value);
        if (mode !== 2)
            sink.marks[2 * at] = updown > 0 ? 1 : (updown < 0 ? -1 : 0);
        sink.marks[2 * at + 1] = highlight || 0;
    }

    // The rise/fall mark of the column of prepared index c whose value in data is value: the
    // column's value or its related field, against the previous update's value (taken by
    // takeLast), another field of the row (0 when the row lacks it) or 0.
    function updownOf(column, data, value, c) {
        var judged = column.relateField ? data[column.relateField] : value;
        var against;
        if (column.againstLast)
            against = lastAgainst[c];
        else if (column.compareField)
            against = isMissing(data[column.compareField]) ? 0 : data[column.compareField];
        else
            against = 0;
        return compare(judged, against);
    }

    // An entry a fresh display row would not have; present entries are never undefined.
    function drop(row, key) {
        if (row[key] !== undefined)
            delete row[key];
    }

    // With deferred true, number texts the native formatter can make are left to flushPending.
    // With a target, that object (the previous display row, built at the same row index from the
    // same raw row) is made equal to the row a fresh call would give, entries it would not have
    // removed.
    function formatPrepared(data, lastData, prepared, rowIndex, ownKeys, deferred, target) {
        var last = lastData || {};
        var hasPosition = rowIndex !== undefined && rowIndex !== null;
        var positions = hasPosition && prepared.length > 0
                ? positionsOf(rowIndex, prepared[prepared.length - 1].position + 1) : null;
        var volumeUnit = volumeUnitOf(data);
        var lastVolumeUnit = last._volumeUnit;
        var row = target || {};
        var reused = !!target;
        // Updating the previous row itself, where no other column shares this one's entries.
        var inPlace = reused && target === last && prepared.uniqueFields === true;
        takeLast(last, prepared, inPlace);
        var sink = hasPosition && paint !== null && prepared.uniqueFields === true ? paint : null;
        var cellBase = 0;
        var modes = null;
        var sinkCount = 0;
        if (sink !== null) {
            sinkCount = sink.count;
            modes = sink.modes;
            cellBase = rowIndex * sinkCount;
            sink.filled[rowIndex] = true;
        }

        var keys = ownKeys || Object.keys(data);
        // The previous version only links this call to the last one; kept, it would chain every
        // earlier version of the row.
        for (var k = 0; k < keys.length; ++k) {
            if (keys[k] !== "_last")
                row[keys[k]] = data[keys[k]];
        }
        row._volumeUnit = volumeUnit;
        var rowDecimals = data.XiaoShuWei;
        var rowHasDecimals = !isAbsent(rowDecimals);
        // A text is kept only from a row made by the same column rules and, where the column
        // takes the row's decimals, with the same decimals. A previous row of the caller's own
        // making says nothing of how it was made and keeps its texts.
        var stamp = stampOf(prepared, placesOf(data));
        var lastStamp = last[kFormattedBy];
        var sameRules = lastStamp === undefined || lastStamp.key === stamp.key;
        var samePlaces = lastStamp === undefined || lastStamp.places === stamp.places;
        if (reused)
            row[kFormattedBy] = stamp;
        else
            Object.defineProperty(row, kFormattedBy, { value: stamp, writable: true });

        for (var c = 0; c < prepared.length; ++c) {
            var column = prepared[c];
            var field = column.field;
            var value = data[field];
            row[field] = value;

            var samePosition = true;
            if (hasPosition) {
                var position = positions[column.position];
                samePosition = lastPositions[c] === position;
                if (!inPlace || !samePosition)
                    row[column.positionKey] = position;
            }

            // Where this column's cell goes among the painters' cells, -1 for nowhere.
            var paintAt = -1;
            var mode = 0;
            if (sink !== null && column.position < sinkCount) {
                paintAt = cellBase + column.position;
                mode = modes[column.position];
                if (mode === 0 || mode === 2)
                    sink.texts[paintAt] = "";
            }

            var lastValue = lastValues[c];
            if (lastValue === undefined || lastValue === null || lastValue === 0
                    || lastValue === "") {
                lastValue = undefined;
                if (reused)
                    drop(row, column.lastKey);
            } else {
                row[column.lastKey] = lastValue;
            }

            if (typeof value !== "number") {
                if (reused) {
                    drop(row, column.formatKey);
                    drop(row, column.updownKey);
                    drop(row, column.highlightKey);
                }
                if (mode === 1)
                    sink.texts[paintAt] = cellText(undefined, value);
                continue;
            }

            if (value === lastValue && sameRules && (samePlaces || !column.usesRowDecimals)
                    && (!column.isVolume || volumeUnit === lastVolumeUnit)) {
                var lastFormat = inPlace ? row[column.formatKey] : lastFormats[c];
                if (!isAbsent(lastFormat)) {
                    // A rise or fall against another field of the row follows that field now,
                    // whatever the row showed before; one against the previous update stays.
                    var judgedNow = column.updownStyle && !column.againstLast;
                    var keptUpdown = judgedNow ? updownOf(column, data, value, c)
                            : inPlace ? row[column.updownKey] : lastUpdowns[c];
                    var keptHighlight = !samePosition ? undefined
                            : inPlace ? row[column.highlightKey] : lastHighlights[c];
                    if (inPlace) {
                        // The entries are this column's own from the last pass: only a moved
                        // cell loses its highlight.
                        if (!samePosition)
                            drop(row, column.highlightKey);
                        if (judgedNow)
                            row[column.updownKey] = keptUpdown;
                    } else {
                        row[column.formatKey] = lastFormat;
                        if (keptUpdown !== undefined)
                            row[column.updownKey] = keptUpdown;
                        else if (reused)
                            drop(row, column.updownKey);
                        if (keptHighlight !== undefined)
                            row[column.highlightKey] = keptHighlight;
                        else if (reused)
                            drop(row, column.highlightKey);
                    }
                    if (mode !== 0)
                        markCell(sink, paintAt, mode, lastFormat, value, keptUpdown, keptHighlight);
                    continue;
                }
            }

            var scaled = value * column.ratio;
            if (column.isVolume)
                scaled = scaled / volumeUnit;

            var decimals = 2;
            if (column.precision >= 0)
                decimals = column.precision;
            else if (!column.isAutoPrec && rowHasDecimals)
                decimals = rowDecimals;

            // null while the native formatter has the text to make
            var text = null;
            if (deferred && column.cellRules >= 0 && typeof decimals === "number"
                    && decimals % 1 === 0 && decimals >= 0 && decimals <= 100) {
                addPending(row, column.formatKey, scaled, decimals, c, mode === 1 ? paintAt : -1);
            } else {
                text = Util.formatStockText(scaled, decimals, column.unit, column.useDefault,
                                            column.isAutoPrec, column.isAbs);
                row[column.formatKey] = text;
            }

            var updown = undefined;
            if (column.updownStyle) {
                updown = updownOf(column, data, value, c);
                row[column.updownKey] = updown;
            } else if (reused) {
                drop(row, column.updownKey);
            }

            var highlight = undefined;
            if (lastValue !== undefined && column.flash === 1)
                highlight = value > lastValue ? 1 : (value < lastValue ? -1 : 0);
            else if (lastValue !== undefined && column.flash === 2)
                highlight = value !== lastValue ? 1 : 0;
            if (highlight !== undefined)
                row[column.highlightKey] = highlight;
            else if (reused)
                drop(row, column.highlightKey);
            // markCell's writes, inline on the path every changed cell takes
            if (mode !== 0) {
                if (mode === 1 && text !== null)
                    sink.texts[paintAt] = cellText(text, value);
                if (mode !== 2)
                    sink.marks[2 * paintAt] = updown > 0 ? 1 : (updown < 0 ? -1 : 0);
                if (highlight)
                    sink.marks[2 * paintAt + 1] = highlight;
            }
        }
        return row;
    }

    // The display row of one raw row; without rowIndex no position entries are made.
    function formatData(data, lastData, columns, rowIndex) {
        return formatPrepared(data, lastData, prepareColumns(columns), rowIndex);
    }

    // What a display row of handleData was built from, beside its entries: the raw row, its own
    // field names and the column fields in order. Not enumerable, so copies and keys never show it.
    var kBuiltFrom = "__builtFrom";

    // The columns' fields and every rule their cells are made by: rows made under another key
    // were made for other columns.
    function columnsKeyOf(prepared) {
        if (prepared.key !== undefined)
            return prepared.key;
        var parts = new Array(prepared.length);
        for (var c = 0; c < prepared.length; ++c) {
            var column = prepared[c];
            parts[c] = JSON.stringify([column.field, column.ratio, column.isVolume,
                                       column.precision, column.isAutoPrec, column.unitText,
                                       String(column.useDefault), column.isAbs,
                                       column.updownStyle, column.relateField,
                                       column.compareField, column.flash]);
        }
        prepared.key = prepared.length + "|" + parts.join("|");
        return prepared.key;
    }

    // What a display row's texts were made by: the columns' key and the row's decimals. One
    // object per key and decimals, so rows made alike hold the same one.
    var kFormattedBy = "__formattedBy";

    function stampOf(prepared, places) {
        var stamps = prepared.stamps;
        if (stamps === undefined) {
            stamps = {};
            prepared.stamps = stamps;
        }
        var stamp = stamps[places];
        if (stamp === undefined) {
            stamp = { key: columnsKeyOf(prepared), places: places };
            stamps[places] = stamp;
        }
        return stamp;
    }

    // The decimals a row's texts take where their column has none of its own.
    function placesOf(data) {
        return isAbsent(data.XiaoShuWei) ? 2 : data.XiaoShuWei;
    }

    var kChanged = 0;
    var kSame = 1;
    var kSameButLast = 2;

    // How formatting data at rowIndex against last compares with last itself. kSame: it would give
    // last again, entry for entry (the same columns and own fields, every input equal, every kept
    // text there). kSameButLast: the same but for last entries, which must now carry the unchanged
    // values. kChanged otherwise. A raw row given again is taken to have the field names it had;
    // listing an object's names is dear in the engine, comparing its values is not.
    function compareWithLast(data, last, prepared, columnsKey, rowIndex) {
        var built = last[kBuiltFrom];
        if (!built || built.columns !== columnsKey)
            return kChanged;
        var keys = built.keys;
        if (built.source !== data) {
            var names = Object.keys(data);
            if (names.length !== keys.length)
                return kChanged;
            for (var n = 0; n < names.length; ++n) {
                if (names[n] !== keys[n])
                    return kChanged;
            }
        }
        for (var k = 0; k < keys.length; ++k) {
            var key = keys[k];
            if (key !== "_last" && last[key] !== data[key])
                return kChanged;
        }
        if (last._volumeUnit !== volumeUnitOf(data))
            return kChanged;
        // Columns given as plain objects are prepared anew for every call, with stamps of their
        // own: stamps are compared by what they hold.
        var made = last[kFormattedBy];
        var stamp = stampOf(prepared, placesOf(data));
        if (made !== stamp && (made === undefined || made.key !== stamp.key
                               || made.places !== stamp.places))
            return kChanged;
        var positions = prepared.length > 0
                ? positionsOf(rowIndex, prepared[prepared.length - 1].position + 1) : null;
        var result = kSame;
        for (var c = 0; c < prepared.length; ++c) {
            var column = prepared[c];
            var value = data[column.field];
            if (last[column.field] !== value
                    || last[column.positionKey] !== positions[column.position])
                return kChanged;
            if (typeof value === "number" && isAbsent(last[column.formatKey]))
                return kChanged;
            // An unchanged value is its own last entry; an absent one has none.
            var lastEntry = last[column.lastKey];
            if (isAbsent(value)) {
                if (lastEntry !== undefined)
                    return kChanged;
            } else if (lastEntry !== value) {
                result = kSameButLast;
            }
        }
        return result;
    }

    // The display row of an unchanged row whose last entries lag: the previous display row as the
    // prototype, with only the last entries of its own. The previous row is left as it is.
    function carryLast(data, last, prepared) {
        var row = Object.create(last);
        for (var c = 0; c < prepared.length; ++c) {
            var column = prepared[c];
            var value = data[column.field];
            if (!isAbsent(value) && last[column.lastKey] !== value)
                row[column.lastKey] = value;
        }
        return row;
    }

    // Whether last, a display row of an earlier pass, may be reformatted in place for data at
    // rowIndex: built whole (no carried row over it) from the same raw row with the same field
    // names and columns at the same index. One index has one such row, so duplicate ids never
    // share it.
    function reusable(last, data, keys, columnsKey, rowIndex) {
        if (!last || Object.getPrototypeOf(last) !== Object.prototype)
            return false;
        var built = last[kBuiltFrom];
        if (!built || built.source !== data || built.columns !== columnsKey
                || built.rowIndex !== rowIndex)
            return false;
        if (built.keys.length !== keys.length)
            return false;
        for (var k = 0; k < keys.length; ++k) {
            if (built.keys[k] !== keys[k])
                return false;
        }
        return true;
    }

    // Display rows of params.currentData, in order, each against its own _last or the row of
    // params.lastData with the same params.idField (the later one of duplicates). With params.cells
    // (the grid's StockTableCells) the number texts are made natively, all in one call. With
    // params.inPlace true a changed row's previous display row is updated and given again where it
    // can be, rather than a new one built: the caller then holds no earlier version of that row.
    // With params.paint ({ count, modes, texts, marks, filled }, see `paint`) the cells of every
    // row formatted anew are written for the painters too, row r from r * count on.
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
        var columnsKey = columnsKeyOf(prepared);
        var currentData = params.currentData || [];
        var result = new Array(currentData.length);
        var cells = params.cells;
        pendingCount = 0;
        paint = params.paint || null;
        try {
            formatRows(params, previous, prepared, columnsKey, currentData, result, cells);
            if (cells)
                flushPending(cells, prepared);
        } finally {
            paint = null;
        }
        return result;
    }

    function formatRows(params, previous, prepared, columnsKey, currentData, result, cells) {
        var idField = params.idField || "Obj";
        for (var r = 0; r < currentData.length; ++r) {
            var data = currentData[r];
            var last = data._last || previous[data[idField]];
            var kept = last ? compareWithLast(data, last, prepared, columnsKey, r) : kChanged;
            if (kept === kSame) {
                result[r] = last;
                continue;
            }
            // Carried rows stay one level deep: one over a carried row is built whole.
            if (kept === kSameButLast && Object.getPrototypeOf(last) === Object.prototype) {
                result[r] = carryLast(data, last, prepared);
                continue;
            }
            var keys = Object.keys(data);
            // Two columns of one field share entries, which a row updated in place would keep
            // from its last version; such rows are built afresh.
            if (params.inPlace && prepared.uniqueFields === true
                    && reusable(last, data, keys, columnsKey, r)) {
                result[r] = formatPrepared(data, last, prepared, r, keys, !!cells, last);
                continue;
            }
            var row = formatPrepared(data, last, prepared, r, keys, !!cells);
            Object.defineProperty(row, kBuiltFrom, {
                value: { columns: columnsKey, keys: keys, source: data, rowIndex: r }
            });
            result[r] = row;
        }
    }

    return { handleData: handleData, formatData: formatData, positionsOf: positionsOf };
})();

function handleData(params) {
    return worker.handleData(params);
}

function formatData(data, lastData, columns, rowIndex) {
    return worker.formatData(data, lastData, columns, rowIndex);
}

function positionsOf(rowIndex, columnCount) {
    return worker.positionsOf(rowIndex, columnCount);
}
