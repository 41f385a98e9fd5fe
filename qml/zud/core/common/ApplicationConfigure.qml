pragma Singleton
import QtQuick 2.0
import Zud.ZUDWebEngineProfile 1.0

// The fixed configuration of the screens: the shared web profile, the routes of the page
// navigator, the shortcut names and local entries of the keyboard sprite, the market lists, the
// stock-picking web tools and the common indexes. Nothing here changes while the program runs,
// except that the keyboard sprite sorts localKBSprite.keys in place.
QtObject {
    id: configure

    // Every web view shares it, so cookies, cache and local storage persist between runs. It is
    // made for the first web view (sharedWebProfile): making it starts the web engine's helper
    // processes, which a user who never opens a web page should not pay for.
    property ZUDWebEngineProfile webProfile: null

    // The shared profile, made at the first call. Bindings may call it: it depends on nothing
    // that changes.
    function sharedWebProfile() {
        if (!_made.webProfile) {
            _made.webProfile = _webProfileComponent.createObject(configure);
            webProfile = _made.webProfile;
        }
        return _made.webProfile;
    }

    property var _made: ({})
    property Component _webProfileComponent: Component {
        ZUDWebEngineProfile {
            storageName: "QYOX"
            offTheRecord: false
            // Named through our profile type: the web engine's own module is read at the first
            // view.
            persistentCookiesPolicy: ZUDWebEngineProfile.ForcePersistentCookies
            httpUserAgent: "Mozilla/5.0 (Windows NT 6.2; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/50.0.2661.94 Safari/537.36"
        }
    }

    readonly property string routePathSelfStock: "/zixuanguliebiao"
    readonly property string routePathMarketList: "/hushenliebiao"
    readonly property string routePathStockDetail: "/liebiao/xiangxi"
    readonly property string routePathSelectStock: "/xuangu"
    readonly property string routePathTrade: "/jiaoyi"
    readonly property string routePathNews: "/zixun"
    readonly property string routePathProfile: "/wode"
    readonly property string routePathMessage: "/xiaoxi"
    readonly property string routePathFeedback: "/fankui"

    // Route path -> page file of the resource trees.
    property var routeMap: {
        var map = {};
        map[routePathSelfStock] = "/zud/pages/stockList/ZiXuan.qml";
        map[routePathMarketList] = "/zud/pages/stockList/StockTable_Main.qml";
        map[routePathStockDetail] = "/zud/pages/Detail.qml";
        map[routePathSelectStock] = "/zud/pages/PickStock.qml";
        map[routePathTrade] = "/zud/pages/Trade.qml";
        map[routePathNews] = "/zud/pages/News.qml";
        map[routePathProfile] = "/zud/pages/Profile.qml";
        map[routePathMessage] = "/zud/pages/Messages.qml";
        map[routePathFeedback] = "/zud/pages/Feedback.qml";
        return map;
    }

    // Shortcut code -> display name.
    property var keysMap: ({
        "06": "自选股",
        "060": "自选股",
        "03": "上证指数",
        "04": "深证成指",
        "05": "创业板指",
        "31": "板块综合涨幅排名",
        "60": "全部A股涨幅排名",
        "61": "上A涨幅排名",
        "63": "深A涨幅排名",
        "67": "创业板涨幅排名",
        "69": "中小企业涨幅排名"
    })

    // The keyboard sprite's search settings and its local entries. Type: 1 a list, 2 a chart of
    // the detail page, 3 a common index.
    property var localKBSprite: {
        function entry(code, name, type, params) {
            return { DaiMa: code, MingCheng: name, ShuXing: "快捷键", Type: type, Params: params };
        }
        function kline(code, name, period) {
            return entry(code, name, 2, { chart: "kline", period: period });
        }
        function index(code, obj) {
            return entry(code, keysMap[code], 3, { obj: obj, chart: "min", type: 3 });
        }
        function market(code) {
            return entry(code, keysMap[code], 1, { market: Number(code), isSprite: "true" });
        }
        return {
            type: 6,
            queryCount: 50,
            markert: "SH,SZ,B$",
            keys: [
                kline("1", "1分钟K线图", "1min"),
                kline("2", "5分钟K线图", "5min"),
                kline("3", "15分钟K线图", "15min"),
                kline("4", "30分钟K线图", "30min"),
                kline("5", "60分钟K线图", "60min"),
                kline("6", "日K线图", "1day"),
                kline("7", "周K线图", "week"),
                kline("8", "月K线图", "month"),
                entry("10", "个股资料", 2, { chart: "f10" }),
                kline("11", "季度K线图", "season"),
                kline("12", "半年K线图", "halfyear"),
                kline("13", "年K线图", "year"),
                index("03", "SH000001"),
                index("04", "SZ399001"),
                index("05", "SZ399006"),
                entry("06", keysMap["06"], 1, { type: 1 }),
                entry("060", keysMap["060"], 1, { type: 1 }),
                entry("31", keysMap["31"], 1, { market: 31, tableHeaderType: 1, isSprite: "true" }),
                market("60"),
                market("61"),
                market("63"),
                market("67"),
                market("69")
            ]
        };
    }

    // The lists behind the market list page's three menus, in menu order.
    property var marketListMap: ({
        hsStock: ["60", "61", "63", "67", "69", "st"],
        hsPlate: ["31", "HangYe", "ReMen", "QiTa"],
        fund: ["ETFFund", "ClosedFund", "LofFund", "GradingFundA", "GradingFundB", "T0Fund"]
    })

    // List type of each market code: 1 stock markets, 2 blocks, 3 Shanghai indexes, 4 Shenzhen
    // indexes, 5 funds, 6 common indexes.
    property var marketTypeMap: ({
        "60": 1,
        "61": 1,
        "63": 1,
        "67": 1,
        "69": 1,
        "st": 1,
        "31": 2,
        "HangYe": 2,
        "ReMen": 2,
        "QiTa": 2,
        "SHINX": 3,
        "SZINX": 4,
        "CYINX": 6,
        "ETFFund": 5,
        "ClosedFund": 5,
        "LofFund": 5,
        "GradingFundA": 5,
        "GradingFundB": 5,
        "T0Fund": 5
    })

    property var marketNameMap: ({
        "60": "沪深A股",
        "61": "上证A股",
        "63": "深圳A股",
        "67": "创业板",
        "69": "中小企业板",
        "st": "风险警示",
        "31": "板块综合",
        "HangYe": "行业板块",
        "ReMen": "热门概念",
        "QiTa": "其它概念",
        "SHINX": "上证指数",
        "SZINX": "深证指数",
        "CYINX": "常用指数",
        "ETFFund": "ETF基金",
        "ClosedFund": "封闭基金",
        "LofFund": "LOF基金",
        "GradingFundA": "分级基金A",
        "GradingFundB": "分级基金B",
        "T0Fund": "T+0基金"
    })

    // The stock-picking web tools; url and helpUrl are relative to the configured web host.
    property var webUrlMap: ({
        yitu: { title: "一突选股", url: "stzb/index.html?type=0", helpUrl: "stzb/instruction/ytxg.html" },
        ertu: { title: "双突选股", url: "stzb/index.html?type=1", helpUrl: "stzb/instruction/stxg.html" },
        hongjiu: { title: "红九选股", url: "stzb/index.html?type=2", helpUrl: "stzb/instruction/hjxg.html" },
        lvjiu: { title: "绿九选股", url: "stzb/index.html?type=3", helpUrl: "stzb/instruction/ljxg.html" }
    })

    // The common indexes in display order.
    property string requestObjsCyinx: "SH000001,SZ399001,SZ399005,SZ399006,SH000300,SZ399106,SH000016,SH000905,SZ399004,IXDJIA,IXNDX,IXSPX,HIHSI,IXN225"
}
