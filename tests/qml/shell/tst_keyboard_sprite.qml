import QtQuick 2.7
import QtTest 1.1
import Zud.Data 1.0
import ZudTest 1.0
import "qrc:/zud/core"
import "qrc:/zud/components"
import "../shared/EventLoop.js" as EventLoop

// The quick-search popup over a fake navigator and the mock channel: local matches by page kind,
// the separator, the query timer, request parameters, answers of older texts, error answers,
// rows overwritten in place, key stepping, opening rows by type and requests held while hidden.
TestCase {
    id: testCase
    name: "KeyboardSprite"
    when: windowShown
    width: 800
    height: 600

    TestHttpServer { id: server }

    // Stands in for the page navigator: the current page and what the popup hands it.
    QtObject {
        id: navigator
        property var currentPage: page
        property var pushed: []
        function kbspritePush(item) { pushed.push(item) }
    }
    Item {
        id: page
        property string path: "/hushenliebiao"
        width: 10
        height: 10
    }

    Component {
        id: spriteOf
        KeyboardSprite {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 31
        }
    }

    // What lies under the mask, on the visible root item (the test case itself is hidden).
    MouseArea {
        id: beneath
        property int presses: 0
        width: testCase.width
        height: testCase.height
        onPressed: ++presses
    }

    function initTestCase() {
        beneath.parent = testCase.parent;
    }

    property var sprite: null

    function init() {
        Channel.simulateClose();
        Channel.simulateOpen();
        Channel.reset();
        server.clear();
        Channel.config = { "WEB/analyticsHost": "127.0.0.1:" + server.port };
        navigator.pushed = [];
        page.path = "/hushenliebiao";
        beneath.presses = 0;
        ApplicationContext.pageNavigator = navigator;
        sprite = createTemporaryObject(spriteOf, testCase, { showMask: true });
    }

    function cleanup() {
        Channel.config = {};
        ApplicationContext.pageNavigator = null;
    }

    function codes() {
        var result = [];
        for (var i = 0; i < sprite.listModel.count; ++i)
            result.push(sprite.listModel.get(i).DaiMa);
        return result;
    }

    function kbRequests() {
        return Channel.sentTo("/kbspirit");
    }

    // Types text into the open popup, one character at a time.
    function type(text) {
        for (var i = 0; i < text.length; ++i)
            keyClick(text.charAt(i));
    }

    function hit(code, name) {
        return { DaiMa: code, MingCheng: name, ShuXing: "A股" };
    }

    function answer(request, keyword, hits) {
        Channel.reply(request.params.qid, {
            Id: 29,
            RepDataJianPanBaoShuChu: [{ GuanJianZi: keyword, JieGuo: [{ LeiXing: 6, ShuJu: hits }] }]
        });
    }

    function test_opens_at_the_right_edge_of_the_root() {
        verify(!sprite.visible);
        compare(sprite.parent, testCase.parent, "moved to the root item");
        sprite.show("");
        verify(sprite.visible);
        compare([sprite.width, sprite.height], [302, 370]);
        compare(sprite.x + sprite.width, sprite.parent.width);
        compare(sprite.y + sprite.height, sprite.parent.height - 31);
    }

    function test_local_matches_data() {
        return [
            { tag: "6 on a list page", path: "/hushenliebiao", text: "6",
              codes: ["60", "61", "63", "67", "69", "06", "060", ""] },
            { tag: "6 on the detail page lists daily candles first", path: "/liebiao/xiangxi",
              text: "6", codes: ["6", "60", "61", "63", "67", "69", "06", "060", ""] },
            { tag: "1 outside the detail page", path: "/zixuanguliebiao", text: "1",
              codes: ["31", "61", ""] },
            { tag: "1 on the detail page", path: "/liebiao/xiangxi", text: "1",
              codes: ["1", "10", "11", "12", "13", "31", "61", ""] },
            { tag: "blanks around the text are trimmed", path: "/hushenliebiao", text: " 03 ",
              codes: ["03", ""] },
            { tag: "no local code holds a whole instrument code", path: "/hushenliebiao",
              text: "600000", codes: [] }
        ];
    }

    function test_local_matches(data) {
        page.path = data.path;
        sprite.show(data.text);
        compare(codes(), data.codes);
        compare(sprite.searchedText, data.text.trim());
        if (data.codes.length > 0) {
            compare(sprite.listModel.get(data.codes.length - 1).Type, 99, "separator last");
            compare(sprite.listView.currentIndex, 0);
        }
    }

    function test_request_after_the_pause_data() {
        return [
            { tag: "short text waits 50 ms", text: "60", interval: 50 },
            { tag: "six characters go after 1 ms", text: "600000", interval: 1 }
        ];
    }

    // No search is pending: the query timer is idle and what it queued has run.
    function settle() {
        tryVerify(function() { return !sprite.queryTimer.running }, 10000, "the query timer idle");
        EventLoop.settle(testCase);
    }

    function test_request_after_the_pause(data) {
        sprite.show("");
        type(data.text);
        compare(sprite.queryTimer.interval, data.interval);
        compare(kbRequests().length, 0, "nothing before the timer fires");
        tryVerify(function() { return kbRequests().length === 1 }, 10000);
        settle();
        var requests = kbRequests();
        compare(requests.length, 1, "quick typing merges into one request");
        var params = requests[0].params;
        compare([params.input, params.type, params.count, params.market],
                [data.text, "6", "50", encodeURIComponent("SH,SZ,B$")]);
    }

    function test_lower_case_shown_in_capitals_and_sent_as_typed() {
        sprite.show("");
        type("pfyh");
        compare(sprite.inputText, "pfyh");
        tryVerify(function() { return kbRequests().length === 1 }, 10000);
        compare(kbRequests()[0].params.input, "pfyh");
        compare(findChild(sprite, "input").textFont.capitalization, Font.AllUppercase);
    }

    function test_input_takes_at_most_30_characters() {
        sprite.show("");
        type("1234567890123456789012345678901234");
        compare(sprite.inputText.length, 30);
    }

    function test_answer_rows_follow_the_local_ones() {
        sprite.show("6");
        tryVerify(function() { return kbRequests().length === 1 }, 10000);
        answer(kbRequests()[0], "6", [hit("SH600000", "浦发银行"), hit("SZ000006", "深振业A")]);
        compare(codes(), ["60", "61", "63", "67", "69", "06", "060", "", "SH600000", "SZ000006"]);
        var row = sprite.listModel.get(8);
        compare([row.MingCheng, row.ShuXing, row.Type], ["浦发银行", "A股", 0]);
    }

    function test_answer_for_an_older_text_adds_nothing() {
        sprite.show("6");
        tryVerify(function() { return kbRequests().length === 1 }, 10000);
        answer(kbRequests()[0], "60", [hit("SH600000", "浦发银行")]);
        compare(codes(), ["60", "61", "63", "67", "69", "06", "060", ""]);
    }

    function test_error_answer_keeps_the_local_rows() {
        sprite.show("6");
        tryVerify(function() { return kbRequests().length === 1 }, 10000);
        ignoreWarning(/KeyboardSprite: the keyboard search failed/);
        Channel.replyError(kbRequests()[0].params.qid, 2);
        compare(codes(), ["60", "61", "63", "67", "69", "06", "060", ""]);
    }

    function test_rows_overwritten_in_place_and_surplus_removed_on_answer() {
        sprite.show("6");
        tryVerify(function() { return kbRequests().length === 1 }, 10000);
        answer(kbRequests()[0], "6", [hit("SH600000", "浦发银行"), hit("SH600004", "白云机场"),
                                      hit("SH600006", "东风汽车")]);
        compare(sprite.listModel.count, 11);
        var inserted = 0;
        var removed = 0;
        var onInserted = function() { ++inserted };
        var onRemoved = function() { ++removed };
        sprite.listModel.rowsInserted.connect(onInserted);
        sprite.listModel.rowsRemoved.connect(onRemoved);
        keyClick("0");
        // "60" and "060" written over the first rows; the last search's rows stay meanwhile.
        compare(codes(), ["60", "060", "", "67", "69", "06", "060", "", "SH600000", "SH600004",
                          "SH600006"]);
        compare([sprite.__preModelCount, sprite.__currentModelCount], [11, 3]);
        tryVerify(function() { return kbRequests().length === 2 }, 10000);
        answer(kbRequests()[1], "60", [hit("SH600000", "浦发银行")]);
        compare(codes(), ["60", "060", "", "SH600000"]);
        compare(inserted, 0, "nothing inserted while typing on");
        sprite.listModel.rowsInserted.disconnect(onInserted);
        sprite.listModel.rowsRemoved.disconnect(onRemoved);
        verify(removed > 0);
    }

    function test_error_after_a_longer_list_removes_the_surplus() {
        sprite.show("6");
        tryVerify(function() { return kbRequests().length === 1 }, 10000);
        answer(kbRequests()[0], "6", [hit("SH600000", "浦发银行")]);
        keyClick("0");
        tryVerify(function() { return kbRequests().length === 2 }, 10000);
        ignoreWarning(/KeyboardSprite: the keyboard search failed/);
        Channel.replyError(kbRequests()[1].params.qid, 1, "refused");
        compare(codes(), ["60", "060", ""]);
    }

    function test_new_request_cancels_the_outstanding_one() {
        sprite.show("6");
        tryVerify(function() { return kbRequests().length === 1 }, 10000);
        var first = kbRequests()[0].params.qid;
        keyClick("0");
        tryVerify(function() { return kbRequests().length === 2 }, 10000);
        var cancels = Channel.sentTo("/cancel");
        compare(cancels.length, 1);
        compare(cancels[0].params.qid, first);
        // The cancelled request's late answer is dropped even for the right keyword.
        answer(kbRequests()[0], "60", [hit("SH600999", "招商证券")]);
        compare(codes(), ["60", "060", "", "67", "69", "06", "060", ""]);
    }

    function test_clearing_the_text_clears_the_list() {
        sprite.show("6");
        compare(sprite.listModel.count, 8);
        sprite.hide();
        sprite.show("");
        compare(sprite.listModel.count, 0);
        compare([sprite.searchedText, sprite.__preModelCount, sprite.__currentModelCount],
                ["", 0, 0]);
    }

    function test_reopening_with_the_same_text_keeps_the_list() {
        sprite.show("6");
        tryVerify(function() { return kbRequests().length === 1 }, 10000);
        answer(kbRequests()[0], "6", [hit("SH600000", "浦发银行")]);
        sprite.hide();
        sprite.show("6");
        compare(sprite.listModel.count, 9);
        settle();
        compare(kbRequests().length, 1, "no new search");
    }

    function test_key_stepping_data() {
        return [
            { tag: "down steps over the separator", start: 6, keys: [Qt.Key_Down], index: 8 },
            { tag: "up steps over the separator", start: 8, keys: [Qt.Key_Up], index: 6 },
            { tag: "up at row 0 stays", start: 0, keys: [Qt.Key_Up], index: 0 },
            { tag: "down at the last row stays", start: 9, keys: [Qt.Key_Down], index: 9 },
            { tag: "down and up", start: 0, keys: [Qt.Key_Down, Qt.Key_Down, Qt.Key_Up], index: 1 }
        ];
    }

    function test_key_stepping(data) {
        sprite.show("6");
        tryVerify(function() { return kbRequests().length === 1 }, 10000);
        answer(kbRequests()[0], "6", [hit("SH600000", "浦发银行"), hit("SH600004", "白云机场")]);
        sprite.listView.currentIndex = data.start;
        for (var i = 0; i < data.keys.length; ++i)
            keyClick(data.keys[i]);
        compare(sprite.listView.currentIndex, data.index);
    }

    function test_down_from_the_last_row_before_a_trailing_separator_wraps() {
        sprite.show("03");
        compare(codes(), ["03", ""]);
        keyClick(Qt.Key_Down);
        compare(sprite.listView.currentIndex, 0);
    }

    function test_return_opens_the_current_row_by_its_type() {
        sprite.show("6");
        keyClick(Qt.Key_Down);
        keyClick(Qt.Key_Return);
        verify(!sprite.visible);
        compare(navigator.pushed.length, 1);
        var item = navigator.pushed[0];
        compare([item.DaiMa, item.Type, item.Params.market, item.Params.isSprite],
                ["61", 1, 61, "true"]);
        tryCompare(server.requests, "length", 1, 5000);
        verify(server.requests[0].indexOf("idsite=40") > 0);
        verify(server.requests[0].indexOf("_61&") > 0, server.requests[0]);
    }

    function test_instrument_row_opens_the_detail_page() {
        sprite.show("600000");
        tryVerify(function() { return kbRequests().length === 1 }, 10000);
        answer(kbRequests()[0], "600000", [hit("SH600000", "浦发银行")]);
        keyClick(Qt.Key_Enter);
        var item = navigator.pushed[0];
        compare([item.DaiMa, item.Type, item.Params.type, item.Params.obj],
                ["SH600000", 0, 3, "SH600000"]);
        compare(Object.keys(item.Params), ["type", "obj"]);
    }

    function test_return_on_an_empty_list_opens_nothing() {
        sprite.show("600000");
        keyClick(Qt.Key_Return);
        verify(!sprite.visible);
        compare(navigator.pushed.length, 0);
        tryCompare(server.requests, "length", 1, 5000);
        verify(server.requests[0].indexOf(encodeURIComponent("不存在的股票")) > 0);
    }

    function test_escape_hides_and_returns_the_focus_to_the_page() {
        sprite.show("6");
        verify(sprite.activeFocus);
        keyClick(Qt.Key_Escape);
        verify(!sprite.visible);
        verify(page.activeFocus);
    }

    function test_mouse_click_selects_and_double_click_opens() {
        sprite.show("6");
        var list = sprite.listView;
        mouseClick(list, 20, 26 + 13);
        compare(list.currentIndex, 1);
        // The separator row takes no click.
        mouseClick(list, 20, 7 * 26 + 0.5);
        compare(list.currentIndex, 1);
        mouseDoubleClickSequence(list, 20, 2 * 26 + 13);
        compare(navigator.pushed.length, 1);
        compare(navigator.pushed[0].DaiMa, "63");
    }

    function test_press_on_the_mask_closes_and_passes_on() {
        sprite.show("6");
        mouseClick(testCase.parent, 10, 10);
        verify(!sprite.visible);
        compare(beneath.presses, 1);
    }

    function test_request_held_while_hidden() {
        sprite.show("6");
        sprite.hide();
        settle();
        compare(kbRequests().length, 0, "held back while hidden");
        sprite.show("6");
        tryVerify(function() { return kbRequests().length === 1 }, 10000);
        compare(kbRequests()[0].params.input, "6");
    }

    function test_hiding_cancels_the_outstanding_request_and_showing_sends_it_again() {
        sprite.show("6");
        tryVerify(function() { return kbRequests().length === 1 }, 10000);
        sprite.hide();
        compare(Channel.sentTo("/cancel").length, 1);
        sprite.show("6");
        compare(kbRequests().length, 2);
        answer(kbRequests()[1], "6", [hit("SH600000", "浦发银行")]);
        compare(sprite.listModel.count, 9);
    }

    function test_fade_when_animated() {
        sprite.isAnimation = true;
        sprite.duration = 50;
        sprite.show("6");
        verify(sprite.visible);
        tryCompare(sprite, "opacity", 1, 10000);
        sprite.hide();
        verify(sprite.visible, "stays until faded");
        tryCompare(sprite, "visible", false, 10000);
    }
}
