import QtQuick 2.7
import QtTest 1.1
import ZudTest 1.0
import "qrc:/zud/js/Util.js" as Util
import "qrc:/zud/js/DateUtil.js" as DateUtil

TestCase {
    name: "Util"

    TestHttpServer { id: server }

    function test_formatStockText_data() {
        return [
            { tag: "万/亿 below 1e8 scales to 万", args: [12345, 2, "万/亿"], text: "1.23万" },
            { tag: "万/亿 picks the larger unit reached", args: [123456789, 2, "万/亿"], text: "1.23亿" },
            { tag: "万/亿 below 1e4 has no unit", args: [999, 2, "万/亿"], text: "999.00" },
            { tag: "auto precision without scaling", args: [999, 2, "万/亿", true, true], text: "999" },
            { tag: "auto precision keeps decimals once scaled", args: [12345, 2, "万/亿", true, true], text: "1.23万" },
            { tag: "percent multiplies by 100", args: [0.0123, 2, "%"], text: "1.23%" },
            { tag: "percent of zero with auto precision", args: [0, 2, "%", true, true], text: "0%" },
            { tag: "absolute K", args: [-1500, 1, "K", true, false, true], text: "1.5K" },
            { tag: "negative keeps its sign", args: [-1500, 1, "K"], text: "-1.5K" },
            { tag: "K/M/B picks B", args: [2500000000, 2, "K/M/B"], text: "2.50B" },
            { tag: "K/M/B picks M", args: [2500000, 2, "K/M/B"], text: "2.50M" },
            { tag: "K/M below 1000 has no unit", args: [999, 0, "K/M"], text: "999" },
            { tag: "exact limit reaches the unit", args: [10000, 2, "万"], text: "1.00万" },
            { tag: "precision defaults to 2", args: [1.5], text: "1.50" },
            { tag: "null precision defaults to 2", args: [1.5, null, null], text: "1.50" },
            { tag: "numeric text is read", args: ["12.345", 1], text: "12.3" },
            { tag: "undefined gives the default text", args: [undefined], text: "--" },
            { tag: "non-numeric text gives the default text", args: ["abc", 2, ""], text: "--" },
            { tag: "a text default replaces --", args: [undefined, 2, "", "-"], text: "-" },
            { tag: "an empty text default", args: [undefined, 2, "", ""], text: "" },
            { tag: "a non-text default gives --", args: [undefined, 2, "", true], text: "--" },
            { tag: "useDefault false formats NaN", args: [undefined, 2, "%", false], text: "NaN%" },
            { tag: "null counts as 0", args: [null], text: "0.00" },
            { tag: "empty text counts as 0", args: [""], text: "0.00" },
            { tag: "false counts as 0", args: [false, 1], text: "0.0" },
            { tag: "true counts as 1", args: [true, 0], text: "1" },
            { tag: "unknown unit shows none", args: [123456, 2, "X"], text: "123456.00" }
        ];
    }

    function test_formatStockText(data) {
        compare(Util.formatStockText.apply(null, data.args), data.text);
    }

    function test_param_data() {
        return [
            { tag: "every pair begins with &", value: { a: 1, b: "x y" }, text: "&a=1&b=x%20y", plain: "&a=1&b=x y" },
            { tag: "no keys", value: {}, text: "", plain: "" },
            { tag: "undefined value", value: { a: undefined }, text: "&a=undefined", plain: "&a=" },
            { tag: "null value", value: { a: null }, text: "&a=null", plain: "&a=" },
            { tag: "array value", value: { obj: ["SH600000", "SZ000001"] }, text: "&obj=SH600000%2CSZ000001", plain: "&obj=SH600000,SZ000001" },
            { tag: "reserved characters", value: { q: "a&b=c/d?" }, text: "&q=a%26b%3Dc%2Fd%3F", plain: "&q=a&b=c/d?" },
            { tag: "Chinese is UTF-8 encoded", value: { n: "浦发" }, text: "&n=%E6%B5%A6%E5%8F%91", plain: "&n=浦发" },
            { tag: "null object", value: null, text: "", plain: "" },
            { tag: "a text is returned unchanged", value: "a=1", text: "a=1", plain: "a=1" }
        ];
    }

    function test_param(data) {
        compare(Util.param(data.value), data.text);
        compare(Util.paramNoURI(data.value), data.plain);
    }

    function test_param_of_undefined_is_undefined() {
        compare(Util.param(undefined), undefined);
    }

    function test_assign_copies_own_keys_left_to_right() {
        var proto = { inherited: 1 };
        var source = Object.create(proto);
        source.own = 2;
        var nested = { x: 1 };
        var target = Util.assign({ keep: 0, own: 1 }, source, null, undefined, { own: 3, nested: nested });
        compare(target.keep, 0);
        compare(target.own, 3);
        compare(target.inherited, undefined);
        verify(target.nested === nested, "the copy is shallow");
    }

    function test_assign_and_deepAssign_refuse_a_missing_target_data() {
        return [
            { tag: "assign null", fn: "assign", target: null },
            { tag: "assign undefined", fn: "assign", target: undefined },
            { tag: "deepAssign null", fn: "deepAssign", target: null }
        ];
    }

    function test_assign_and_deepAssign_refuse_a_missing_target(data) {
        try {
            Util[data.fn](data.target, { a: 1 });
            fail("no TypeError");
        } catch (e) {
            verify(e instanceof TypeError);
            compare(e.message, "Cannot convert undefined or null to object");
        }
    }

    function test_deepAssign_merges_nested_objects_and_arrays() {
        var source = { quote: { price: 10, rows: [1, 2] }, gone: null };
        var target = Util.deepAssign({ quote: { name: "A", rows: [9, 9, 9] }, gone: { x: 1 }, plain: 5 },
                                     source, { plain: { y: 2 } });
        compare(target.quote.name, "A");
        compare(target.quote.price, 10);
        compare(target.quote.rows, [1, 2, 9]);
        compare(target.gone, null);
        compare(target.plain, { y: 2 });
        verify(target.quote !== source.quote);
        verify(Array.isArray(Util.deepAssign({}, { list: [1] }).list));
    }

    function test_ajaxGet_answers_body_and_request() {
        server.clear();
        server.body = '{"ok":1}';
        var received = [];
        var request = Util.ajaxGet("http://127.0.0.1:" + server.port + "/path?a=1",
                                   function(body, req) { received.push([body, req]) },
                                   false, { "X-Test": "1" });
        tryCompare(received, "length", 1);
        compare(received[0][0], '{"ok":1}');
        verify(received[0][1] === request);
        compare(server.requests, ["/path?a=1"]);
    }

    function test_ajaxGet_answers_binary_body() {
        server.clear();
        server.body = "abc";
        var received = [];
        Util.ajaxGet("http://127.0.0.1:" + server.port + "/bin", function(body) { received.push(body) }, true);
        tryCompare(received, "length", 1);
        verify(received[0] instanceof ArrayBuffer);
        compare(received[0].byteLength, 3);
    }

    function test_ajaxGet_failure_is_an_error_data() {
        return [
            { tag: "status 500", mode: "answer", status: 500 },
            { tag: "connection dropped", mode: "drop", status: 200 }
        ];
    }

    function test_ajaxGet_failure_is_an_error(data) {
        server.clear();
        server.mode = data.mode;
        server.status = data.status;
        var received = [];
        Util.ajaxGet("http://127.0.0.1:" + server.port + "/x", function(result) { received.push(result) });
        tryCompare(received, "length", 1);
        verify(received[0] instanceof Error);
    }

    function test_ajaxGet_cancelled_request_never_calls_back() {
        server.clear();
        server.body = "late";
        var received = [];
        var request = Util.ajaxGet("http://127.0.0.1:" + server.port + "/x", function(result) { received.push(result) });
        compare(request.cancel, false);
        request.cancel = true;
        tryCompare(server.requests, "length", 1);
        // A second request, answered after the first, shows the first answer had time to arrive.
        var later = [];
        Util.ajaxGet("http://127.0.0.1:" + server.port + "/y", function(result) { later.push(result) });
        tryCompare(later, "length", 1);
        // The first request is done too: its handler has run and said nothing.
        tryVerify(function() { return request.readyState === XMLHttpRequest.DONE }, 10000);
        compare(received.length, 0);
    }

    function test_moment_speaks_chinese() {
        compare(DateUtil.moment.locale(), "zh-cn");
        compare(DateUtil.moment("2016-05-20", "YYYY-MM-DD").format("YYYY/MM/DD dddd"), "2016/05/20 星期五");
        compare(DateUtil.moment("2016-05-20", "YYYY-MM-DD").format("MMMM"), "五月");
        compare(DateUtil.moment.version, "2.13.0");
    }

    function test_moment_formats_unix_seconds_in_local_time() {
        // TZ is Asia/Shanghai in the test environment.
        compare(DateUtil.moment.unix(1463706000).format("YYYYMMDD-HHmmss"), "20160520-090000");
    }
}
