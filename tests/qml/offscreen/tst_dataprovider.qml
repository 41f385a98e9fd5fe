import QtQuick 2.7
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core/data"
import "../shared/EventLoop.js" as EventLoop

TestCase {
    id: testCase
    name: "DataProvider"

    // The test case itself is an invisible item: the page lies outside it.
    property Item page: Item {}

    Component {
        id: providerComponent
        DataProvider { serviceUrl: "/stkdata" }
    }

    Component {
        id: adaptingComponent
        DataProvider {
            serviceUrl: "/stkdata"
            property var seen: []
            // Merges pushed updates into the cached result, as screens do.
            function adapt(answer, cache, counter) {
                seen.push({ answer: answer, cache: cache, counter: counter });
                return cache ? cache.concat(answer) : answer;
            }
        }
    }

    Component {
        id: objProviderComponent
        BaseObjDataProvider { serviceUrl: "/quote/kline" }
    }

    Component {
        id: memoryStoreComponent
        Storage {
            property var items: ({})
            function getItem(key) { return items[key] }
            function setItem(key, value) { items[key] = value }
        }
    }

    Component {
        id: holderComponent
        QtObject {
            property DataProvider provider: DataProvider { serviceUrl: "/held" }
        }
    }

    function init() {
        Channel.simulateClose();
        Channel.simulateOpen();
        Channel.reset();
        page.visible = true;
    }

    function create(properties, parentItem) {
        return createTemporaryObject(providerComponent, parentItem === undefined ? page : parentItem,
                                     properties || {});
    }

    function lastRequest(url) {
        var sent = Channel.sentTo(url || "/stkdata");
        return sent.length ? sent[sent.length - 1].params : undefined;
    }

    function record(provider) {
        var log = [];
        provider.success.connect(function(data, counter) { log.push({ data: data, counter: counter }) });
        provider.error.connect(function(error) { log.push({ error: error }) });
        return log;
    }

    function test_asks_on_creation_in_view() {
        var provider = create({ params: { obj: "SH600000" } });
        compare(Channel.sentTo("/stkdata").length, 1);
        compare(lastRequest().obj, "SH600000");
        verify(provider.isRequested);
    }

    function test_asks_only_with_autoQuery() {
        var provider = create({ autoQuery: false });
        compare(Channel.sent.length, 0);
        verify(!provider.isRequested);
        provider.query();
        compare(Channel.sent.length, 1);
    }

    function test_provider_held_outside_any_item_is_in_view() {
        var holder = createTemporaryObject(holderComponent, null);
        compare(Channel.sentTo("/held").length, 1);
    }

    function test_created_in_a_hidden_page_asks_when_shown() {
        page.visible = false;
        var provider = create({ sub: 1 });
        compare(Channel.sent.length, 0);
        verify(!provider.isRequested);
        page.visible = true;
        compare(Channel.sentTo("/stkdata").length, 1);
        verify(provider.isRequested);
    }

    function test_hiding_cancels_each_live_subscription_and_showing_subscribes_again() {
        var first = create({ sub: 1, params: { obj: "SH600000" } });
        var second = create({ sub: 1, params: { obj: "SZ000001" } });
        var qids = Channel.sentTo("/stkdata").map(function(s) { return s.params.qid });
        page.visible = false;
        compare(Channel.sentTo("/cancel").map(function(s) { return s.params.qid }), qids);
        verify(!first.isRequested && !second.isRequested);

        page.visible = true;
        var again = Channel.sentTo("/stkdata").slice(2).map(function(s) { return s.params.qid });
        compare(again.length, 2);
        verify(again[0] > qids[1] && again[1] > qids[1], "new request numbers");
        verify(first.isRequested && second.isRequested);
    }

    function test_answered_one_shot_asks_again_when_shown_only_with_autoQuery_data() {
        return [
            { tag: "autoQuery", autoQuery: true, asks: 1 },
            { tag: "no autoQuery", autoQuery: false, asks: 0 }
        ];
    }

    function test_answered_one_shot_asks_again_when_shown_only_with_autoQuery(data) {
        var provider = create({ autoQuery: data.autoQuery });
        if (!data.autoQuery)
            provider.query();
        Channel.reply(lastRequest().qid, [1]);
        verify(!provider.isRequested);
        Channel.reset();
        page.visible = false;
        page.visible = true;
        compare(Channel.sentTo("/stkdata").length, data.asks);
    }

    function test_query_while_hidden_waits_for_the_view() {
        var provider = create({ autoQuery: false });
        page.visible = false;
        provider.query();
        compare(Channel.sent.length, 0);
        page.visible = true;
        compare(Channel.sentTo("/stkdata").length, 1, "the paused query is made when shown");
    }

    function test_answers_reach_success_with_their_counter() {
        var provider = create({ sub: 1 });
        var log = record(provider);
        var qid = lastRequest().qid;
        Channel.reply(qid, [1], 1);
        Channel.reply(qid, [2], 2);
        compare(log, [{ data: [1], counter: 1 }, { data: [2], counter: 2 }]);
        verify(provider.isRequested, "a subscription stays held");
    }

    function test_foreign_answers_and_connection_errors_are_dropped() {
        var provider = create({ sub: 1 });
        var log = record(provider);
        var qid = lastRequest().qid;
        Channel.reply(qid + 1000, [1]);
        Channel.simulateClose();
        compare(log.length, 0);
        verify(provider.isRequested, "a failed subscription stays held");
    }

    function test_server_error_releases_a_one_shot_only_data() {
        return [
            { tag: "one-shot", sub: 0, held: false },
            { tag: "subscription", sub: 1, held: true }
        ];
    }

    function test_server_error_releases_a_one_shot_only(data) {
        var provider = create({ sub: data.sub });
        var log = record(provider);
        Channel.replyError(lastRequest().qid, 500, "denied");
        compare(log.length, 1);
        verify(log[0].error instanceof Error);
        compare(log[0].error.message, '"denied"');
        compare(provider.isRequested, data.held);
    }

    function test_direct_success_gets_the_envelope() {
        var provider = create({ direct: true });
        var log = record(provider);
        Channel.reply(lastRequest().qid, [1], 1);
        compare(log[0].data.Data, [1]);
        compare(log[0].data.Err, 0);
    }

    function test_adapt_sees_answer_cache_and_counter_data() {
        return [
            { tag: "no cache", cacheLevel: 0, caches: [undefined, undefined] },
            { tag: "memory cache", cacheLevel: 1, caches: [undefined, [1]] }
        ];
    }

    function test_adapt_sees_answer_cache_and_counter(data) {
        var provider = createTemporaryObject(adaptingComponent, page, { sub: 1, cacheLevel: data.cacheLevel });
        var seen = provider.seen;
        var log = record(provider);
        var qid = lastRequest().qid;
        Channel.reply(qid, [1], 1);
        Channel.reply(qid, [2], 2);
        compare(seen.map(function(s) { return s.cache }), data.caches);
        compare(seen.map(function(s) { return s.counter }), [1, 2]);
        compare(log[1].data, data.cacheLevel ? [1, 2] : [2]);
    }

    function test_memory_cache_is_replayed_before_asking_again() {
        var provider = create({ cacheLevel: 1 });
        var log = record(provider);
        Channel.reply(lastRequest().qid, [7], 1);
        Channel.reset();
        provider.query();
        compare(log[1], { data: [7], counter: 0 });
        compare(Channel.sentTo("/stkdata").length, 1, "then the server is asked");
        provider.query();
        compare(log[2], { data: [7], counter: 0 });
        compare(Channel.sentTo("/stkdata").length, 1, "a held request is not asked twice");
    }

    function test_persistent_cache_is_stored_and_restored() {
        var store = createTemporaryObject(memoryStoreComponent, this);
        var provider = create({ cacheLevel: 2, localStorage: store, params: { obj: "SH600000" } });
        Channel.reply(lastRequest().qid, [{ price: 1 }], 1);
        compare(store.items[provider.storageKey()], [{ price: 1 }]);

        var later = create({ cacheLevel: 2, localStorage: store, params: { obj: "SH600000" }, autoQuery: false });
        var log = record(later);
        later.query();
        compare(log[0], { data: [{ price: 1 }], counter: 0 });
    }

    function test_storage_base_stores_nothing() {
        var store = Qt.createQmlObject('import "qrc:/zud/core/data"; Storage {}', this);
        store.setItem("k", 1);
        compare(store.getItem("k"), undefined);
        store.destroy();
    }

    function test_new_params_cancel_and_ask_again() {
        var provider = create({ sub: 1, params: { obj: "A" } });
        var firstQid = lastRequest().qid;
        provider.params = { obj: "B" };
        provider.params = { obj: "C" };
        var asked = Channel.sentTo("/stkdata").map(function(s) { return s.params.obj });
        compare(asked, ["A", "B", "C"]);
        var cancelled = Channel.sentTo("/cancel").map(function(s) { return s.params.qid });
        compare(cancelled, [firstQid, firstQid + 1]);
    }

    function test_equal_params_assigned_again_ask_again() {
        var provider = create({ params: { obj: "A" } });
        var params = provider.params;
        provider.params = params;
        compare(Channel.sentTo("/stkdata").length, 2);
    }

    function test_changing_a_key_inside_params_asks_nothing() {
        var provider = create({ params: { obj: "A" } });
        provider.params.obj = "B";
        compare(Channel.sentTo("/stkdata").length, 1);
    }

    function test_new_params_while_hidden_are_asked_when_shown() {
        var provider = create({ sub: 1, params: { obj: "A" } });
        page.visible = false;
        provider.params = { obj: "B" };
        compare(Channel.sentTo("/stkdata").length, 1);
        page.visible = true;
        compare(lastRequest().obj, "B");
        compare(Channel.sentTo("/stkdata").length, 2);
    }

    function test_delay_merges_queries_into_one_request() {
        var provider = create({ autoQuery: false, delayTime: 100 });
        var first = [];
        var third = [];
        provider.query(function(data, counter) { first.push(data) });
        provider.query();
        provider.query(function(data, counter) { third.push(data) });
        compare(Channel.sent.length, 0);
        tryVerify(function() { return Channel.sentTo("/stkdata").length === 1 }, 10000);
        verify(!provider.delayTimer.running, "no merge window left open");
        EventLoop.settle(testCase);
        compare(Channel.sentTo("/stkdata").length, 1);
        Channel.reply(lastRequest().qid, [5], 1);
        compare(first, [[5]]);
        compare(third, [[5]]);
    }

    function test_query_callback_gets_errors_too() {
        var provider = create({ autoQuery: false });
        var got = [];
        provider.query(function(result) { got.push(result) });
        Channel.replyError(lastRequest().qid, 500, "x");
        verify(got[0] instanceof Error);
    }

    function test_success_handler_may_ask_again() {
        var provider = create({ autoQuery: false });
        var asked = 0;
        provider.success.connect(function() {
            if (asked++ === 0)
                provider.query();
        });
        provider.query();
        Channel.reply(lastRequest().qid, [1]);
        compare(Channel.sentTo("/stkdata").length, 2);
    }

    function test_destruction_cancels_the_request() {
        var provider = create({ sub: 1 });
        var qid = lastRequest().qid;
        provider.destroy();
        wait(0);
        compare(Channel.sentTo("/cancel").map(function(s) { return s.params.qid }), [qid]);
        Channel.reply(qid, [1], 2);
    }

    function test_cancel_keeps_the_cache() {
        var provider = create({ sub: 1, cacheLevel: 1 });
        Channel.reply(lastRequest().qid, [3], 1);
        provider.cancel();
        verify(!provider.isRequested);
        var log = record(provider);
        provider.query();
        compare(log[0], { data: [3], counter: 0 });
    }

    function test_arrayToObject_data() {
        return [
            { tag: "keyed by field", array: [{ Obj: "A", v: 1 }, { Obj: "B", v: 2 }], key: "Obj",
              result: { A: { Obj: "A", v: 1 }, B: { Obj: "B", v: 2 } } },
            { tag: "later element wins", array: [{ Obj: "A", v: 1 }, { Obj: "A", v: 2 }], key: "Obj",
              result: { A: { Obj: "A", v: 2 } } },
            { tag: "not an array", array: { Obj: "A" }, key: "Obj", result: { Obj: "A" } },
            { tag: "key not a text", array: [1, 2], key: 3, result: [1, 2] }
        ];
    }

    function test_arrayToObject(data) {
        var provider = create({ autoQuery: false });
        compare(provider.arrayToObject(data.array, data.key), data.result);
    }

    function test_instrument_provider_asks_once_obj_is_set() {
        var provider = createTemporaryObject(objProviderComponent, page, { params: { period: 1 } });
        compare(Channel.sent.length, 0, "nothing before obj is set");
        provider.obj = "SH600000";
        compare(lastRequest("/quote/kline").obj, "SH600000");
        compare(lastRequest("/quote/kline").period, "1");
        var firstQid = lastRequest("/quote/kline").qid;

        provider.obj = "SZ000001";
        compare(Channel.sentTo("/quote/kline").length, 2);
        compare(lastRequest("/quote/kline").obj, "SZ000001");
        compare(provider.params.period, 1, "other keys stay");
        compare(Channel.sentTo("/cancel").map(function(s) { return s.params.qid }), [firstQid]);

        var secondQid = lastRequest("/quote/kline").qid;
        provider.obj = "";
        compare(Channel.sentTo("/quote/kline").length, 2, "an empty code only cancels");
        verify(!provider.isRequested);
    }

    function test_instrument_provider_without_params_gets_an_object() {
        var provider = createTemporaryObject(objProviderComponent, page);
        provider.obj = "SH600000";
        compare(provider.params, { obj: "SH600000" });
        compare(Channel.sentTo("/quote/kline").length, 1);
    }

    function test_instrument_provider_with_obj_at_creation_asks() {
        var provider = createTemporaryObject(objProviderComponent, page, { obj: "SH600000" });
        compare(Channel.sentTo("/quote/kline").length, 1);
    }
}
