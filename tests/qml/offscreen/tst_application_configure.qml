import QtQuick 2.7
import QtTest 1.1
import QtWebEngine 1.2
import "qrc:/zud/core/common"

// The fixed configuration tables, entry by entry and in order.
TestCase {
    name: "ApplicationConfigure"

    function test_web_profile() {
        var profile = ApplicationConfigure.sharedWebProfile();
        compare(ApplicationConfigure.webProfile, profile, "made once, then kept");
        compare(ApplicationConfigure.sharedWebProfile(), profile);
        compare(profile.storageName, "QYOX");
        compare(profile.offTheRecord, false, "cookies, cache and local storage persist");
        compare(profile.persistentCookiesPolicy, WebEngineProfile.ForcePersistentCookies);
        compare(profile.httpUserAgent, "Mozilla/5.0 (Windows NT 6.2; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/50.0.2661.94 Safari/537.36");
    }

    function test_routes_data() {
        return [
            { tag: "routePathSelfStock", path: "/zixuanguliebiao", page: "/zud/pages/stockList/ZiXuan.qml" },
            { tag: "routePathMarketList", path: "/hushenliebiao", page: "/zud/pages/stockList/StockTable_Main.qml" },
            { tag: "routePathStockDetail", path: "/liebiao/xiangxi", page: "/zud/pages/Detail.qml" },
            { tag: "routePathSelectStock", path: "/xuangu", page: "/zud/pages/PickStock.qml" },
            { tag: "routePathTrade", path: "/jiaoyi", page: "/zud/pages/Trade.qml" },
            { tag: "routePathNews", path: "/zixun", page: "/zud/pages/News.qml" },
            { tag: "routePathProfile", path: "/wode", page: "/zud/pages/Profile.qml" },
            { tag: "routePathMessage", path: "/xiaoxi", page: "/zud/pages/Messages.qml" },
            { tag: "routePathFeedback", path: "/fankui", page: "/zud/pages/Feedback.qml" }
        ];
    }

    function test_routes(row) {
        compare(ApplicationConfigure[row.tag], row.path);
        compare(ApplicationConfigure.routeMap[row.path], row.page);
    }

    function test_route_table_has_exactly_the_nine_routes() {
        compare(Object.keys(ApplicationConfigure.routeMap).length, 9);
    }

    function test_route_paths_are_read_only() {
        var failed = false;
        try {
            ApplicationConfigure.routePathStockDetail = "/elsewhere";
        } catch (e) {
            failed = true;
        }
        verify(failed, "writing a route path throws");
        compare(ApplicationConfigure.routePathStockDetail, "/liebiao/xiangxi");
    }

    function test_keys_map() {
        var expected = [
            ["06", "自选股"], ["060", "自选股"], ["03", "上证指数"], ["04", "深证成指"],
            ["05", "创业板指"], ["31", "板块综合涨幅排名"], ["60", "全部A股涨幅排名"],
            ["61", "上A涨幅排名"], ["63", "深A涨幅排名"], ["67", "创业板涨幅排名"],
            ["69", "中小企业涨幅排名"]
        ];
        var map = ApplicationConfigure.keysMap;
        compare(Object.keys(map).length, expected.length);
        for (var i = 0; i < expected.length; ++i)
            compare(map[expected[i][0]], expected[i][1], expected[i][0]);
    }

    function test_keyboard_sprite_settings() {
        var sprite = ApplicationConfigure.localKBSprite;
        compare(sprite.type, 6);
        compare(sprite.queryCount, 50);
        compare(sprite.markert, "SH,SZ,B$");
    }

    function test_keyboard_sprite_entries_in_order() {
        var expected = [
            ["1", "1分钟K线图", 2, { chart: "kline", period: "1min" }],
            ["2", "5分钟K线图", 2, { chart: "kline", period: "5min" }],
            ["3", "15分钟K线图", 2, { chart: "kline", period: "15min" }],
            ["4", "30分钟K线图", 2, { chart: "kline", period: "30min" }],
            ["5", "60分钟K线图", 2, { chart: "kline", period: "60min" }],
            ["6", "日K线图", 2, { chart: "kline", period: "1day" }],
            ["7", "周K线图", 2, { chart: "kline", period: "week" }],
            ["8", "月K线图", 2, { chart: "kline", period: "month" }],
            ["10", "个股资料", 2, { chart: "f10" }],
            ["11", "季度K线图", 2, { chart: "kline", period: "season" }],
            ["12", "半年K线图", 2, { chart: "kline", period: "halfyear" }],
            ["13", "年K线图", 2, { chart: "kline", period: "year" }],
            ["03", "上证指数", 3, { obj: "SH000001", chart: "min", type: 3 }],
            ["04", "深证成指", 3, { obj: "SZ399001", chart: "min", type: 3 }],
            ["05", "创业板指", 3, { obj: "SZ399006", chart: "min", type: 3 }],
            ["06", "自选股", 1, { type: 1 }],
            ["060", "自选股", 1, { type: 1 }],
            ["31", "板块综合涨幅排名", 1, { market: 31, tableHeaderType: 1, isSprite: "true" }],
            ["60", "全部A股涨幅排名", 1, { market: 60, isSprite: "true" }],
            ["61", "上A涨幅排名", 1, { market: 61, isSprite: "true" }],
            ["63", "深A涨幅排名", 1, { market: 63, isSprite: "true" }],
            ["67", "创业板涨幅排名", 1, { market: 67, isSprite: "true" }],
            ["69", "中小企业涨幅排名", 1, { market: 69, isSprite: "true" }]
        ];
        var keys = ApplicationConfigure.localKBSprite.keys;
        compare(keys.length, 23);
        for (var i = 0; i < expected.length; ++i) {
            var entry = keys[i];
            var tag = "entry " + i + " (" + expected[i][0] + ")";
            compare(Object.keys(entry).sort(), ["DaiMa", "MingCheng", "Params", "ShuXing", "Type"], tag);
            compare(entry.DaiMa, expected[i][0], tag);
            compare(entry.MingCheng, expected[i][1], tag);
            compare(entry.ShuXing, "快捷键", tag);
            compare(entry.Type, expected[i][2], tag);
            // Key order matters: the navigator writes the parameters into the URL in this order.
            compare(JSON.stringify(entry.Params), JSON.stringify(expected[i][3]), tag);
        }
    }

    function test_market_lists() {
        var lists = ApplicationConfigure.marketListMap;
        compare(Object.keys(lists), ["hsStock", "hsPlate", "fund"]);
        compare(lists.hsStock, ["60", "61", "63", "67", "69", "st"]);
        compare(lists.hsPlate, ["31", "HangYe", "ReMen", "QiTa"]);
        compare(lists.fund, ["ETFFund", "ClosedFund", "LofFund", "GradingFundA", "GradingFundB", "T0Fund"]);
    }

    function test_market_types_and_names_data() {
        return [
            { tag: "60", type: 1, name: "沪深A股" },
            { tag: "61", type: 1, name: "上证A股" },
            { tag: "63", type: 1, name: "深圳A股" },
            { tag: "67", type: 1, name: "创业板" },
            { tag: "69", type: 1, name: "中小企业板" },
            { tag: "st", type: 1, name: "风险警示" },
            { tag: "31", type: 2, name: "板块综合" },
            { tag: "HangYe", type: 2, name: "行业板块" },
            { tag: "ReMen", type: 2, name: "热门概念" },
            { tag: "QiTa", type: 2, name: "其它概念" },
            { tag: "SHINX", type: 3, name: "上证指数" },
            { tag: "SZINX", type: 4, name: "深证指数" },
            { tag: "CYINX", type: 6, name: "常用指数" },
            { tag: "ETFFund", type: 5, name: "ETF基金" },
            { tag: "ClosedFund", type: 5, name: "封闭基金" },
            { tag: "LofFund", type: 5, name: "LOF基金" },
            { tag: "GradingFundA", type: 5, name: "分级基金A" },
            { tag: "GradingFundB", type: 5, name: "分级基金B" },
            { tag: "T0Fund", type: 5, name: "T+0基金" }
        ];
    }

    function test_market_types_and_names(row) {
        compare(ApplicationConfigure.marketTypeMap[row.tag], row.type);
        compare(ApplicationConfigure.marketNameMap[row.tag], row.name);
    }

    function test_market_maps_hold_the_19_codes_only() {
        compare(Object.keys(ApplicationConfigure.marketTypeMap).length, 19);
        compare(Object.keys(ApplicationConfigure.marketNameMap).length, 19);
        compare(ApplicationConfigure.marketNameMap["SH600000"], undefined, "an unknown code has no name");
    }

    function test_web_tools() {
        var tools = ApplicationConfigure.webUrlMap;
        compare(Object.keys(tools), ["yitu", "ertu", "hongjiu", "lvjiu"]);
        compare(tools.yitu, { title: "一突选股", url: "stzb/index.html?type=0", helpUrl: "stzb/instruction/ytxg.html" });
        compare(tools.ertu, { title: "双突选股", url: "stzb/index.html?type=1", helpUrl: "stzb/instruction/stxg.html" });
        compare(tools.hongjiu, { title: "红九选股", url: "stzb/index.html?type=2", helpUrl: "stzb/instruction/hjxg.html" });
        compare(tools.lvjiu, { title: "绿九选股", url: "stzb/index.html?type=3", helpUrl: "stzb/instruction/ljxg.html" });
    }

    function test_common_indexes() {
        compare(ApplicationConfigure.requestObjsCyinx,
                "SH000001,SZ399001,SZ399005,SZ399006,SH000300,SZ399106,SH000016,SH000905,SZ399004,IXDJIA,IXNDX,IXSPX,HIHSI,IXN225");
        compare(ApplicationConfigure.requestObjsCyinx.split(",").length, 14);
    }
}
