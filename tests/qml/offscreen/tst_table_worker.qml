import QtQuick 2.7
import QtTest 1.1
import Zud.Grid 1.0
import "qrc:/zud/js/TableWorker.js" as TableWorker

TestCase {
    name: "TableWorker"

    StockTableCells { id: cells }

    readonly property var priceColumn: ({ field: "ZuiXinJia", precision: -1, updownStyle: true,
                                          compareField: "ZuoShou", highlightPolicy: "updown" })

    function run(columns, lastData, currentData) {
        return TableWorker.handleData({ columns: columns, lastData: lastData,
                                        currentData: currentData, idField: "Obj" });
    }

    function test_first_call_formats_every_number_without_highlight_or_last() {
        var rows = run([priceColumn, { field: "ZhangFu", unit: "%", updownStyle: true,
                                       highlightPolicy: "updown" }], [],
                       [{ Obj: "SH600000", ZuiXinJia: 10.5, ZuoShou: 10, ZhangFu: 0.05,
                          XiaoShuWei: 2 }]);
        compare(rows.length, 1);
        var row = rows[0];
        compare(row.ZuiXinJia_format, "10.50");
        compare(row.ZuiXinJia_updown, 1);
        compare(row.ZhangFu_format, "5.00%");
        compare(row.ZhangFu_updown, 1);
        verify(!("ZuiXinJia_highlight" in row));
        compare(row.ZuiXinJia_last, undefined);
        compare(row.ZuiXinJia_position, "0_0");
        compare(row.ZhangFu_position, "0_1");
        compare(row._volumeUnit, 100);
    }

    function test_position_texts_for_any_row_index_data() {
        return [
            { tag: "a row in view", index: 3, text: "3_1" },
            { tag: "a row far down a long list", index: 5000, text: "5000_1" },
            { tag: "a negative index", index: -1, text: "-1_1" },
            { tag: "a fractional index", index: 2.5, text: "2.5_1" }
        ];
    }

    function test_position_texts_for_any_row_index(data) {
        var columns = [priceColumn, { field: "ZhangFu" }];
        for (var pass = 0; pass < 2; ++pass) {
            var row = TableWorker.formatData({ Obj: "SH600000", ZuiXinJia: 10, ZhangFu: 0.1 },
                                             undefined, columns, data.index);
            compare(row.ZhangFu_position, data.text, "pass " + pass);
        }
    }

    function test_highlight_follows_the_position_data() {
        return [
            { tag: "rise flashes", price: 10.05, index: 0, highlight: 1 },
            { tag: "fall flashes", price: 9.95, index: 0, highlight: -1 },
            { tag: "unchanged at the same place keeps the flash", price: 10.05, index: 0,
              second: true, highlight: 1 },
            { tag: "unchanged after a move drops the flash", price: 10.05, index: 1,
              second: true, highlight: undefined }
        ];
    }

    function test_highlight_follows_the_position(data) {
        var first = run([priceColumn], [], [{ Obj: "A", ZuiXinJia: 10, ZuoShou: 10 }]);
        var changed = run([priceColumn], first, [{ Obj: "A", ZuiXinJia: data.price, ZuoShou: 10 }]);
        var rows = changed;
        if (data.second) {
            var current = [];
            for (var i = 0; i < data.index; ++i)
                current.push({ Obj: "other" + i, ZuiXinJia: 1, ZuoShou: 1 });
            current.push({ Obj: "A", ZuiXinJia: data.price, ZuoShou: 10 });
            rows = run([priceColumn], changed, current);
        }
        compare(rows[rows.length - 1].ZuiXinJia_highlight, data.highlight);
    }

    function test_change_policy_marks_any_change() {
        var column = { field: "ChengJiaoE", highlightPolicy: "change" };
        var first = run([column], [], [{ Obj: "A", ChengJiaoE: 5 }]);
        compare(run([column], first, [{ Obj: "A", ChengJiaoE: 6 }])[0].ChengJiaoE_highlight, 1);
        compare(run([column], first, [{ Obj: "A", ChengJiaoE: 5 }])[0].ChengJiaoE_highlight,
                undefined);
        var none = { field: "ChengJiaoE", highlightPolicy: "none" };
        verify(!("ChengJiaoE_highlight" in run([none], first, [{ Obj: "A", ChengJiaoE: 6 }])[0]));
    }

    function test_previous_zero_counts_as_absent() {
        var first = run([priceColumn], [], [{ Obj: "A", ZuiXinJia: 0, ZuoShou: 10 }]);
        var row = run([priceColumn], first, [{ Obj: "A", ZuiXinJia: 5, ZuoShou: 10 }])[0];
        verify(!("ZuiXinJia_highlight" in row));
        compare(row.ZuiXinJia_last, undefined);
        compare(row.ZuiXinJia_format, "5.00");
    }

    function test_decimals_data() {
        return [
            { tag: "row decimals when precision is -1", column: { field: "F", precision: -1 },
              row: { F: 1.23456, XiaoShuWei: 3 }, text: "1.235" },
            { tag: "column precision wins", column: { field: "F", precision: 1 },
              row: { F: 1.23456, XiaoShuWei: 3 }, text: "1.2" },
            { tag: "missing precision on a plain object takes the row's", column: { field: "F" },
              row: { F: 1.23456, XiaoShuWei: 3 }, text: "1.235" },
            { tag: "row decimals 0 counts as absent", column: { field: "F", precision: -1 },
              row: { F: 1.23456, XiaoShuWei: 0 }, text: "1.23" },
            { tag: "auto precision ignores the row, unscaled value", column: { field: "F",
              precision: -1, isAutoPrec: true, unit: "万/亿" },
              row: { F: 999, XiaoShuWei: 3 }, text: "999" },
            { tag: "auto precision ignores the row, scaled value", column: { field: "F",
              precision: -1, isAutoPrec: true, unit: "万/亿" },
              row: { F: 123456, XiaoShuWei: 3 }, text: "12.35万" },
            { tag: "ratio scales before the unit", column: { field: "ZongShiZhi", precision: 2,
              ratio: 10000, unit: "万/亿" }, row: { ZongShiZhi: 123456 }, text: "12.35亿" },
            { tag: "ratio 0 means 1", column: { field: "F", precision: 2, ratio: 0 },
              row: { F: 3 }, text: "3.00" },
            { tag: "ratio in per cent", column: { field: "F", precision: 2, ratio: 0.01,
              unit: "%" }, row: { F: 5 }, text: "5.00%" },
            { tag: "absolute value", column: { field: "F", precision: 2, isAbs: true },
              row: { F: -3 }, text: "3.00" },
            { tag: "absolute value only for true", column: { field: "F", precision: 2, isAbs: 1 },
              row: { F: -3 }, text: "-3.00" },
            { tag: "volume divided by the row's unit", column: { field: "V", precision: 0,
              isVolume: true }, row: { V: 12300, ChengJiaoLiangDanWei: 100 }, text: "123" },
            { tag: "volume without a unit divides by 100", column: { field: "V", precision: 0,
              isVolume: true }, row: { V: 12300 }, text: "123" },
            { tag: "volume keeps a fixed unit", column: { field: "V", precision: 0,
              isVolume: true }, row: { V: 12300, _volumeUnit: 10, ChengJiaoLiangDanWei: 100 },
              text: "1230" },
            { tag: "NaN shows the default text", column: { field: "F", precision: 2 },
              row: { F: NaN }, text: "--" },
            { tag: "NaN without the default text", column: { field: "F", precision: 2,
              useDefault: false, unit: "%" }, row: { F: NaN }, text: "NaN%" },
            { tag: "NaN with a default text of the column's own", column: { field: "F",
              precision: 2, useDefault: "-" }, row: { F: NaN }, text: "-" },
            { tag: "row decimals as a text", column: { field: "F", precision: -1 },
              row: { F: 1.23456, XiaoShuWei: "3" }, text: "1.235" },
            { tag: "fractional row decimals", column: { field: "F", precision: -1 },
              row: { F: 1.23456, XiaoShuWei: 2.5 }, text: "1.23" }
        ];
    }

    // The script formatter of one row and the native one of a pass write the same text.
    function test_decimals(data) {
        var shown = TableWorker.formatData(data.row, null, [data.column]);
        compare(shown[data.column.field + "_format"], data.text, "script");
        var passed = TableWorker.handleData({ columns: [data.column], currentData: [data.row],
                                              idField: "Obj", cells: cells });
        compare(passed[0][data.column.field + "_format"], data.text, "native");
    }

    // A pass over many rows and the columns of the basic set gives the same display rows with
    // native texts as with the script's, entry for entry, also on the pass after a change.
    function test_native_texts_equal_the_script_texts() {
        var columns = [
            { field: "ZuiXinJia", updownStyle: true, compareField: "ZuoShou",
              highlightPolicy: "updown" },
            { field: "ZhangFu", precision: 2, updownStyle: true, highlightPolicy: "updown" },
            { field: "ChengJiaoLiang", isVolume: true, unit: "万/亿", isAutoPrec: true },
            { field: "XianShou", isVolume: true, unit: "万/亿", isAutoPrec: true,
              updownStyle: true, relateField: "ZuiXinJia", compareField: "last" },
            { field: "ChengJiaoE", unit: "万/亿", isAutoPrec: true },
            { field: "NeiPan", isVolume: true, unit: "万/亿", isAutoPrec: true, isAbs: true },
            { field: "ZongShiZhi", ratio: 10000, unit: "万/亿", isAutoPrec: true },
            { field: "WeiBi", precision: 2, unit: "%", updownStyle: true },
            { field: "DDX", precision: 3, unit: "B亿M万K", useDefault: false }
        ];
        var values = [0, -0, 0.005, 1.005, 2.5, -2.5, 9999.995, 99999999.995, 1e9, -1e21, 1e21,
                      0.125, 123456789.123, -0.001, NaN, Infinity, 12.345, 5e-7];
        var make = function(turn) {
            var rows = [];
            for (var r = 0; r < 60; ++r) {
                var row = { Obj: "SZ" + (100000 + r), XiaoShuWei: [2, 3, 0, undefined][r % 4],
                            ChengJiaoLiangDanWei: [100, 10, 1][r % 3], ZuoShou: 10 };
                for (var c = 0; c < columns.length; ++c)
                    row[columns[c].field] = values[(r * 7 + c * 3 + turn) % values.length];
                rows.push(row);
            }
            return rows;
        };
        var script = [];
        var natively = [];
        for (var turn = 0; turn < 3; ++turn) {
            var rows = make(turn);
            script = TableWorker.handleData({ columns: columns, lastData: script,
                                              currentData: rows, idField: "Obj" });
            natively = TableWorker.handleData({ columns: columns, lastData: natively,
                                              currentData: rows, idField: "Obj", cells: cells });
            for (var i = 0; i < rows.length; ++i) {
                var keys = Object.keys(script[i]);
                compare(Object.keys(natively[i]).sort(), keys.slice().sort(), "row " + i);
                for (var k = 0; k < keys.length; ++k) {
                    var a = script[i][keys[k]];
                    var b = natively[i][keys[k]];
                    verify(a === b || (a !== a && b !== b),
                           "turn " + turn + " row " + i + " " + keys[k] + ": " + a + " / " + b);
                }
            }
        }
    }

    function test_values_that_are_not_numbers_are_copied_unformatted() {
        var row = TableWorker.formatData({ Obj: "SH600000", ZhongWenJianCheng: "浦发银行" }, null,
                                         [{ field: "ZhongWenJianCheng" }, { field: "ZuiXinJia" }]);
        compare(row.ZhongWenJianCheng, "浦发银行");
        verify(!("ZhongWenJianCheng_format" in row));
        verify(row.hasOwnProperty("ZuiXinJia"));
        compare(row.ZuiXinJia, undefined);
        compare(row.ZuiXinJia_last, undefined);
        verify(!("ZuiXinJia_format" in row));
    }

    function test_volume_is_formatted_again_when_its_unit_changed() {
        var column = { field: "ChengJiaoLiang", precision: 0, isVolume: true };
        var first = run([column], [], [{ Obj: "A", ChengJiaoLiang: 1000, ChengJiaoLiangDanWei: 100 }]);
        compare(first[0].ChengJiaoLiang_format, "10");
        var same = run([column], first, [{ Obj: "A", ChengJiaoLiang: 1000, ChengJiaoLiangDanWei: 100 }]);
        compare(same[0].ChengJiaoLiang_format, "10");
        var other = run([column], first, [{ Obj: "A", ChengJiaoLiang: 1000, ChengJiaoLiangDanWei: 10 }]);
        compare(other[0].ChengJiaoLiang_format, "100");
    }

    function test_keep_reuses_the_previous_text() {
        var column = { field: "F", precision: 2 };
        var previous = [{ Obj: "A", F: 7, F_format: "kept" }];
        compare(run([column], previous, [{ Obj: "A", F: 7 }])[0].F_format, "kept");
        compare(run([column], previous, [{ Obj: "A", F: 8 }])[0].F_format, "8.00");
    }

    function test_related_field_against_last() {
        var column = { field: "XianShou", isVolume: true, unit: "万/亿", updownStyle: true,
                       relateField: "ZuiXinJia", compareField: "last" };
        var first = run([column], [], [{ Obj: "A", XianShou: 100, ZuiXinJia: 10 }]);
        compare(first[0].XianShou_updown, 0);
        var rose = run([column], first, [{ Obj: "A", XianShou: 200, ZuiXinJia: 10.1 }]);
        compare(rose[0].XianShou_updown, 1);
        var fell = run([column], rose, [{ Obj: "A", XianShou: 300, ZuiXinJia: 10 }]);
        compare(fell[0].XianShou_updown, -1);
        var unchanged = run([column], rose, [{ Obj: "A", XianShou: 200, ZuiXinJia: 9 }]);
        compare(unchanged[0].XianShou_updown, 1);
    }

    function test_compare_field_data() {
        return [
            { tag: "related field against another field", column: { field: "X", updownStyle: true,
              relateField: "P", compareField: "Q" }, row: { X: 1, P: 5, Q: 6 }, updown: -1 },
            { tag: "own value against another field", column: { field: "X", updownStyle: true,
              compareField: "Q" }, row: { X: 7, Q: 6 }, updown: 1 },
            { tag: "missing compare field counts as 0", column: { field: "X", updownStyle: true,
              compareField: "Q" }, row: { X: -1 }, updown: -1 },
            { tag: "empty compare field is 0", column: { field: "X", updownStyle: true },
              row: { X: 0 }, updown: 0 },
            { tag: "last without a previous row", column: { field: "X", updownStyle: true,
              compareField: "last" }, row: { X: 3 }, updown: 0 },
            { tag: "ratio column compares the raw value", column: { field: "X", updownStyle: true,
              ratio: 0.01, compareField: "Q" }, row: { X: 300, Q: 200 }, updown: 1 }
        ];
    }

    function test_compare_field(data) {
        compare(TableWorker.formatData(data.row, null, [data.column]).X_updown, data.updown);
    }

    function test_own_and_inherited_fields() {
        var quote = { Obj: "SH600000", ZuiXinJia: 10, ZhongWenJianCheng: "浦发银行" };
        var row = Object.create(quote);
        row.XuHao = 3;
        var shown = TableWorker.formatData(row, null, [{ field: "ZuiXinJia", precision: 2 }], 0);
        compare(shown.XuHao, 3);
        compare(shown.ZuiXinJia, 10);
        compare(shown.ZuiXinJia_format, "10.00");
        verify(shown.hasOwnProperty("ZuiXinJia"));
        verify(!("ZhongWenJianCheng" in shown), "an inherited field of no column is not copied");
    }

    function test_duplicate_ids_take_the_later_previous_row() {
        var column = { field: "F", precision: 2 };
        var previous = [{ Obj: "A", F: 7, F_format: "first" }, { Obj: "A", F: 7, F_format: "later" }];
        compare(run([column], previous, [{ Obj: "A", F: 7 }])[0].F_format, "later");
    }

    function test_own_last_wins_over_the_id_match() {
        var column = { field: "F", precision: 2 };
        var previous = [{ Obj: "A", F: 7, F_format: "by id" }];
        var row = { Obj: "A", F: 7, _last: { Obj: "A", F: 7, F_format: "own" } };
        var shown = run([column], previous, [row])[0];
        compare(shown.F_format, "own");
        verify(!("_last" in shown), "the previous version is not chained into the result");
    }

    function test_without_a_row_index_no_position_and_highlight_kept() {
        var column = { field: "F", precision: 2, highlightPolicy: "updown" };
        var previous = { F: 7, F_format: "7.00", F_highlight: 1, F_position: "4_0" };
        var shown = TableWorker.formatData({ F: 7 }, previous, [column]);
        verify(!("F_position" in shown));
        compare(shown.F_highlight, 1);
    }

    function test_inputs_are_never_modified() {
        var previous = [{ Obj: "A", ZuiXinJia: 10, ZuiXinJia_format: "10.00" }];
        var current = [{ Obj: "A", ZuiXinJia: 11, ZuoShou: 10 }];
        var before = JSON.stringify([previous, current]);
        run([priceColumn], previous, current);
        compare(JSON.stringify([previous, current]), before);
    }

    function test_order_follows_current_data() {
        var rows = run([priceColumn], [], [{ Obj: "B", ZuiXinJia: 2 }, { Obj: "A", ZuiXinJia: 1 }]);
        compare(rows.map(function (r) { return r.Obj; }), ["B", "A"]);
        compare(rows[1].ZuiXinJia_position, "1_0");
    }

    // Every entry a reader of the display row sees, own or inherited, in name order.
    function entries(row) {
        var names = [];
        for (var name in row)
            names.push(name);
        names.sort();
        var shown = {};
        for (var i = 0; i < names.length; ++i)
            shown[names[i]] = row[names[i]];
        return JSON.stringify(shown);
    }

    readonly property var passColumns: [priceColumn,
        { field: "ChengJiaoLiang", precision: 0, isVolume: true, highlightPolicy: "change" },
        { field: "ZhongWenJianCheng" }]

    function quote(code, price, extra) {
        var row = { Obj: code, ZuiXinJia: price, ZuoShou: 10, ChengJiaoLiang: 5000,
                    ZhongWenJianCheng: "名" + code };
        for (var key in extra)
            row[key] = extra[key];
        return row;
    }

    // Repeated passes take shortcuts for unchanged rows; each must give what formatting the row
    // afresh against the same previous row gives.
    function test_repeated_pass_equals_fresh_formatting_data() {
        var same = function (rows) { return rows; };
        return [
            { tag: "unchanged after a change", first: [quote("A", 10), quote("B", 11)],
              second: [quote("A", 10.5), quote("B", 11)], third: same },
            { tag: "unchanged three times", first: [quote("A", 10)], second: same, third: same },
            { tag: "an own field of no column changed", first: [quote("A", 10, { XuHao: 1 })],
              second: same, third: function () { return [quote("A", 10, { XuHao: 2 })]; } },
            { tag: "an own field added", first: [quote("A", 10)], second: same,
              third: function () { return [quote("A", 10, { _blockStock: true })]; } },
            { tag: "an own field gone", first: [quote("A", 10, { XuHao: 1 })], second: same,
              third: function () { return [quote("A", 10)]; } },
            { tag: "a value gone to 0", first: [quote("A", 10)], second: same,
              third: function () { return [quote("A", 0)]; } },
            { tag: "the volume unit changed", first: [quote("A", 10)], second: same,
              third: function () { return [quote("A", 10, { ChengJiaoLiangDanWei: 10 })]; } },
            { tag: "rows swapped places", first: [quote("A", 10), quote("B", 11)],
              second: [quote("A", 10.5), quote("B", 11.5)],
              third: function (rows) { return [rows[1], rows[0]]; } },
            { tag: "fewer columns", first: [quote("A", 10)], second: same, third: same,
              columns: [priceColumn] },
            { tag: "columns in another order", first: [quote("A", 10)], second: same,
              third: same, columns: [passColumns[2], passColumns[0], passColumns[1]] },
            { tag: "inherited fields", first: [Object.create(quote("A", 10), { XuHao: {
              value: 1, enumerable: true } })], second: same, third: same }
        ];
    }

    function test_repeated_pass_equals_fresh_formatting(data) {
        var first = run(passColumns, [], data.first);
        var secondRows = typeof data.second === "function" ? data.second(data.first) : data.second;
        var second = run(passColumns, first, secondRows);
        var thirdRows = data.third(secondRows);
        var columns = data.columns || passColumns;
        var before = second.map(entries);
        var third = run(columns, second, thirdRows);
        compare(second.map(entries), before, "the previous rows are left as they were");
        for (var r = 0; r < thirdRows.length; ++r) {
            var previous = second.filter(function (row) { return row.Obj === thirdRows[r].Obj; });
            var fresh = TableWorker.formatData(thirdRows[r], previous[0], columns, r);
            compare(entries(third[r]), entries(fresh), "row " + r);
        }
    }

    // The grid's passes update a changed row's display row in place; each pass must still give
    // what formatting the row afresh against a copy of its previous display row gives.
    readonly property var inPlaceColumns: passColumns.concat([
        { field: "XianShou", updownStyle: true, relateField: "ZuiXinJia", compareField: "last",
          highlightPolicy: "updown" }])

    function test_in_place_pass_equals_fresh_formatting_data() {
        var set = function (field, value) {
            return function (rows) { rows[0][field] = value; return rows; };
        };
        var move = function (rows) {
            rows[0].ZuiXinJia += 0.5;
            rows[0].XianShou += 1;
            rows[0].ChengJiaoLiang += 100;
            return rows;
        };
        var rebase = function (rows) {
            Object.setPrototypeOf(rows[0], { ZuiXinJia: 12, ZuoShou: 10, ChengJiaoLiang: 7000,
                                             ZhongWenJianCheng: "新", XianShou: 3 });
            return rows;
        };
        return [
            { tag: "every value changed", steps: [move, move, move] },
            { tag: "changed, then unchanged", steps: [set("ZuiXinJia", 10.5), set("XianShou", 7),
                                                      set("XianShou", 7)] },
            { tag: "a value gone to 0 and back", steps: [set("ZuiXinJia", 0), set("XianShou", 8),
                                                         set("ZuiXinJia", 11)] },
            { tag: "a number turned text and back", steps: [set("ZuiXinJia", "--"),
                                                            set("XianShou", 8),
                                                            set("ZuiXinJia", 9)] },
            { tag: "a value gone", steps: [set("ChengJiaoLiang", undefined), set("XianShou", 8)] },
            { tag: "the volume unit changed", steps: [set("ChengJiaoLiangDanWei", 10),
                                                      set("XianShou", 8)] },
            { tag: "a new raw row with a field more", steps: [function (rows) {
                return [quote("A", 10, { XianShou: 5, _blockStock: true }), rows[1]];
            }, set("XianShou", 8)] },
            { tag: "fields from a new cache entry", steps: [rebase, set("XianShou", 9)] },
            { tag: "rows swapped places", steps: [set("ZuiXinJia", 10.5),
                                                  function (rows) { return [rows[1], rows[0]]; },
                                                  set("XianShou", 6)] },
            { tag: "duplicate ids", steps: [function (rows) { return [rows[0], rows[0]]; },
                                            set("ZuiXinJia", 10.5), set("XianShou", 6)] },
            { tag: "two columns of one field", steps: [move, set("XianShou", 6), move],
              columns: inPlaceColumns.concat([{ field: "ZuiXinJia", precision: 3,
                                                highlightPolicy: "change" }]) },
            { tag: "the related column first", steps: [move, set("XianShou", 6), move],
              columns: [inPlaceColumns[3], inPlaceColumns[0], inPlaceColumns[1]] }
        ];
    }

    function test_in_place_pass_equals_fresh_formatting(data) {
        var columns = data.columns || inPlaceColumns;
        var rows = [quote("A", 10, { XianShou: 5 }), quote("B", 11, { XianShou: 4 })];
        var shown = TableWorker.handleData({ columns: columns, currentData: rows,
                                             idField: "Obj", inPlace: true });
        for (var s = 0; s < data.steps.length; ++s) {
            rows = data.steps[s](rows.slice());
            var copies = shown.map(function (row) { return JSON.parse(entries(row)); });
            var next = TableWorker.handleData({ columns: columns, lastData: shown,
                                                currentData: rows, idField: "Obj",
                                                inPlace: true, cells: cells });
            for (var r = 0; r < rows.length; ++r) {
                var at = -1;
                for (var p = 0; p < shown.length; ++p) {
                    if (shown[p].Obj === rows[r].Obj)
                        at = p;
                }
                var fresh = TableWorker.formatData(rows[r], at >= 0 ? copies[at] : undefined,
                                                   columns, r);
                compare(entries(next[r]), entries(fresh), "step " + s + ", row " + r);
            }
            shown = next;
        }
    }

    function test_in_place_pass_reuses_a_changed_row_at_its_place() {
        var rows = [quote("A", 10)];
        var first = TableWorker.handleData({ columns: passColumns, currentData: rows,
                                             idField: "Obj", inPlace: true });
        rows[0].ZuiXinJia = 10.5;
        var second = TableWorker.handleData({ columns: passColumns, lastData: first,
                                              currentData: rows, idField: "Obj", inPlace: true });
        verify(second[0] === first[0]);
        compare(second[0].ZuiXinJia_format, "10.50");
        compare(second[0].ZuiXinJia_last, 10);
        compare(second[0].ZuiXinJia_highlight, 1);
    }

    function test_unchanged_pass_keeps_the_cleared_flash() {
        var first = run([priceColumn], [], [quote("A", 10)]);
        var flashed = run([priceColumn], first, [quote("A", 10.5)]);
        compare(flashed[0].ZuiXinJia_highlight, 1);
        var kept = run([priceColumn], flashed, [quote("A", 10.5)]);
        compare(kept[0].ZuiXinJia_highlight, 1, "the flash runs on while the fade lasts");
        compare(kept[0].ZuiXinJia_last, 10.5);
        // The cell's fade ends and clears the entry of the row it shows.
        kept[0].ZuiXinJia_highlight = 0;
        compare(flashed[0].ZuiXinJia_highlight, 1, "an earlier pass's row is not written");
        var again = run([priceColumn], kept, [quote("A", 10.5)]);
        compare(again[0].ZuiXinJia_highlight, 0, "the same change does not flash again");
        var later = run([priceColumn], again, [quote("A", 10.5)]);
        compare(later[0].ZuiXinJia_highlight, 0);
        compare(run([priceColumn], later, [quote("A", 10.4)])[0].ZuiXinJia_highlight, -1);
    }

    // A row may come first from a list that gives only its sort field, and its quote later. A
    // value that stays the same keeps its text only where nothing else its text or colour is
    // made from changed: its rise or fall follows the field it is compared with now, and a column
    // set with other rules for the field, or decimals that came with the quote, make it again.
    function test_kept_values_follow_their_row_and_column_data() {
        var price = { field: "ZuiXinJia", updownStyle: true, compareField: "ZuoShou" };
        var quoted = { Obj: "A", ZuiXinJia: 9.5, ZuoShou: 10 };
        return [
            { tag: "a price from the list alone, then its previous close", columns: [price],
              first: { Obj: "A", ZuiXinJia: 9.5 }, second: quoted,
              entry: "ZuiXinJia_updown", value: -1 },
            { tag: "another previous close under the same price", columns: [price],
              first: { Obj: "A", ZuiXinJia: 9.5, ZuoShou: 9 }, second: quoted,
              entry: "ZuiXinJia_updown", value: -1 },
            { tag: "a related field that moved", columns: [{ field: "XianShou",
              updownStyle: true, relateField: "ZuiXinJia", compareField: "ZuoShou" }],
              first: { Obj: "A", XianShou: 300, ZuiXinJia: 10.5, ZuoShou: 10 },
              second: { Obj: "A", XianShou: 300, ZuiXinJia: 9.5, ZuoShou: 10 },
              entry: "XianShou_updown", value: -1 },
            { tag: "the row's decimals came after its price", columns: [{ field: "ZuiXinJia" }],
              first: { Obj: "A", ZuiXinJia: 1.5 }, second: { Obj: "A", ZuiXinJia: 1.5,
                                                             XiaoShuWei: 3 },
              entry: "ZuiXinJia_format", value: "1.500" },
            { tag: "a column set with other decimals", columns: [{ field: "ZhangFu",
              precision: 2 }], next: [{ field: "ZhangFu", precision: 3 }],
              first: { Obj: "A", ZhangFu: 1.5 }, second: { Obj: "A", ZhangFu: 1.5 },
              entry: "ZhangFu_format", value: "1.500" },
            { tag: "a column set with a unit ladder", columns: [{ field: "ChengJiaoE",
              precision: 2 }], next: [{ field: "ChengJiaoE", precision: 2, unit: "万/亿" }],
              first: { Obj: "A", ChengJiaoE: 150000 }, second: { Obj: "A", ChengJiaoE: 150000 },
              entry: "ChengJiaoE_format", value: "15.00万" },
            { tag: "a column set that colours the field", columns: [{ field: "ZuiXinJia" }],
              next: [price], first: quoted, second: quoted,
              entry: "ZuiXinJia_updown", value: -1 }
        ];
    }

    function test_kept_values_follow_their_row_and_column(data) {
        var next = data.next || data.columns;
        var fresh = TableWorker.formatData(data.first, null, data.columns, 0);
        compare(TableWorker.formatData(data.second, fresh, next, 0)[data.entry], data.value,
                "one row");
        var shown = run(data.columns, [], [data.first]);
        compare(run(next, shown, [data.second])[0][data.entry], data.value, "a pass");
        // As the grid's rows, over the cache entry the quote replaced.
        var raw = Object.create(data.first, { XuHao: { value: 1, enumerable: true } });
        shown = TableWorker.handleData({ columns: data.columns, currentData: [raw],
                                         idField: "Obj", inPlace: true, cells: cells });
        Object.setPrototypeOf(raw, data.second);
        var again = TableWorker.handleData({ columns: next, lastData: shown, currentData: [raw],
                                             idField: "Obj", inPlace: true, cells: cells });
        compare(again[0][data.entry], data.value, "a pass in place");
    }

    function test_display_rows_show_no_bookkeeping() {
        var first = run([priceColumn], [], [quote("A", 10)]);
        var second = run([priceColumn], first, [quote("A", 10)]);
        var copy = JSON.parse(JSON.stringify(first[0]));
        compare(Object.keys(copy).sort(), Object.keys(first[0]).sort());
        verify(Object.keys(first[0]).every(function (k) { return k.indexOf("__") !== 0; }));
        for (var name in second[0])
            verify(name.indexOf("__") !== 0, name);
    }
}
