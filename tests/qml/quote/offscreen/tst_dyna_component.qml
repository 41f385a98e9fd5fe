import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/components"
import "qrc:/zud/core/data"
import "../fixtures"
import "../../data/RequestForms.js" as RequestForms

TestCase {
    id: test
    name: "DynaComponent"
    when: windowShown

    QuoteFixture { id: fixture }

    Window {
        id: stage
        width: 300
        height: 700
        visible: true
    }

    Component {
        id: gridComponent
        DynaComponent { width: 260 }
    }

    function init() {
        fixture.reset(false);
        fixture.prime({
            SH600000: { ZhongWenJianCheng: "浦发银行", LeiXing: 1 },
            SH510050: { ZhongWenJianCheng: "50ETF", LeiXing: 10 },
            SH000300: { ZhongWenJianCheng: "沪深300", LeiXing: 0 },
            SH000001: { ZhongWenJianCheng: "上证指数", LeiXing: 0 }
        });
    }

    function create(props) {
        return createTemporaryObject(gridComponent, stage.contentItem, props);
    }

    function cell(grid, field) {
        for (var i = 0; i < grid.cells.length; ++i)
            if (grid.cells[i].field === field)
                return grid.cells[i];
        return undefined;
    }

    function ownRequest() {
        return fixture.last("/stkdata", { field: RequestForms.SIDEBAR_QUOTE_FIELDS.slice(0, 32)
                                                                               .join(",") });
    }

    function test_own_subscription_of_the_32_quote_fields() {
        var grid = create({ obj: "SH600000" });
        var request = ownRequest();
        verify(request, "own subscription");
        compare(request.obj, "SH600000");
        compare(request.sub, "1");
        grid.obj = "SH510050";
        compare(ownRequest().obj, "SH510050");
        verify(fixture.cancelled().indexOf(String(request.qid)) >= 0);
    }

    function test_field_lists_by_kind() {
        var grid = create({ obj: "SH600000" });
        compare(grid.cells.length, 26);
        compare(grid.cells.map(function(c) { return c.title }).slice(0, 6),
                ["最新", "均价", "涨跌", "换手", "涨幅", "今开"]);
        grid.mini = true;
        compare(grid.cells.length, 6);
        tryCompare(grid, "implicitHeight", 3 * 21, 10000, "three rows of the short grid");
        grid.mini = false;
        tryCompare(grid, "implicitHeight", 13 * 21);
        grid.obj = "SH510050";
        compare(grid.cells.length, 24);
        compare(grid.cells[1].title, "净值");
        grid.mini = true;
        compare(grid.cells.length, 6);
        grid.obj = "SH000300";
        compare(grid.cells.length, 15, "mini does not shorten the index list");
        compare(cell(grid, "XianShou").title, "现量");
        compare(cell(grid, "ChengJiaoLiang").title, "总量");
    }

    function test_values_and_colours_data() {
        return [
            { tag: "ratio in per cent", field: "ZhangFu", data: { ZhangFu: 1.5 },
              text: "1.50%", colour: "up" },
            { tag: "turnover in 亿", field: "ChengJiaoE", data: { ChengJiaoE: 123456789 },
              text: "1.23亿", colour: "fix" },
            { tag: "volume in lots without unit", field: "ChengJiaoLiang",
              data: { ChengJiaoLiang: 500000, ChengJiaoLiangDanWei: 100 }, text: "5000",
              colour: "fix" },
            { tag: "volume in 万 lots", field: "ChengJiaoLiang",
              data: { ChengJiaoLiang: 150000000, ChengJiaoLiangDanWei: 100 }, text: "150.00万",
              colour: "fix" },
            { tag: "price against the close", field: "ZuiDiJia",
              data: { ZuiDiJia: 9.4, ZuoShou: 9.5, XiaoShuWei: 2 }, text: "9.40", colour: "down" },
            { tag: "three decimals", field: "ZuiXinJia",
              data: { ZuiXinJia: 2.5, ZuoShou: 2.5, XiaoShuWei: 3 }, text: "2.500",
              colour: "flat" },
            { tag: "inner volume absolute", field: "NeiPan",
              data: { NeiPan: -12345, ChengJiaoLiangDanWei: 100 }, text: "123", colour: "down" },
            { tag: "limit up", field: "ZhangTing", data: { ZhangTing: 10.45 }, text: "10.45",
              colour: "up" },
            { tag: "market value", field: "ZongShiZhi", data: { ZongShiZhi: 2500000 },
              text: "250.00亿", colour: "dyna" },
            { tag: "pe with the report period", field: "ShiYingLv",
              data: { ShiYingLv: 12.3, BaoGaoQi: "20250930000000" }, text: "12.30③",
              colour: "dyna" },
            { tag: "pe without the report period", field: "ShiYingLv",
              data: { ShiYingLv: 12.3 }, text: "12.30", colour: "dyna" },
            { tag: "pe missing", field: "ShiYingLv", data: { BaoGaoQi: "20250331000000" },
              text: "--", colour: "dyna" },
            { tag: "missing value", field: "LiangBi", data: {}, text: "--", colour: "fix" }
        ];
    }

    function test_values_and_colours(data) {
        var grid = create({ obj: "SH600000" });
        var snapshot = { Obj: "SH600000" };
        for (var key in data.data)
            snapshot[key] = data.data[key];
        fixture.reply(ownRequest(), [snapshot]);
        compare(cell(grid, data.field).text, data.text);
        compare(cell(grid, data.field).colour, data.colour);
        var item = findChild(grid, "dynaCell_" + data.field);
        compare(item.valueText, data.text);
        var colours = { up: "#ee2c2c", down: "#1ca049", flat: "#9aa4ad", fix: "#3e6ac5",
                        dyna: "#ff8800" };
        compare(String(item.valueColor), colours[data.colour]);
    }

    function test_current_volume_coloured_by_the_price_move() {
        var grid = create({ obj: "SH600000" });
        var request = ownRequest();
        fixture.reply(request, [{ Obj: "SH600000", ZuiXinJia: 10, XianShou: 500 }]);
        fixture.reply(request, [{ Obj: "SH600000", ZuiXinJia: 10.1, XianShou: 700 }], 2);
        compare(cell(grid, "XianShou").colour, "up");
        fixture.reply(request, [{ Obj: "SH600000", ZuiXinJia: 9.9, XianShou: 300 }], 3);
        compare(cell(grid, "XianShou").colour, "down");
    }

    function test_switch_clears_at_once() {
        var grid = create({ obj: "SH600000" });
        fixture.reply(ownRequest(), [{ Obj: "SH600000", ZuiXinJia: 10, ZuoShou: 9 }]);
        compare(cell(grid, "ZuiXinJia").text, "10.00");
        grid.obj = "SH510050";
        compare(cell(grid, "ZuiXinJia").text, "--");
    }

    function test_unknown_kind_is_empty() {
        var grid = create({ obj: "SZ300998" });
        compare(grid.type, -1);
        compare(grid.cells.length, 0);
        compare(grid.height, 0);
    }

    function test_plate_rows_of_an_index_without_path() {
        var grid = create({ obj: "SH000300" });
        fixture.reply(ownRequest(), [{ Obj: "SH000300", ZuiXinJia: 4000 }]);
        compare(cell(grid, "PingJunJingTaiShiYingLv").text, "--");
        compare(fixture.requests("/blockstat").length, 0, "no path, no statistics");
        compare(findChild(grid, "flowDirection").text, "净流出");
        compare(String(findChild(grid, "flowDirection").color), "#1ca049");
        compare(findChild(grid, "flowValue").text, "--");
        compare(findChild(grid, "count_up").text, "--");
        compare(findChild(grid, "count_down").text, "--");
        compare(findChild(grid, "count_flat").text, "--");
    }

    function test_plate_statistics_once_per_path() {
        var grid = create({ obj: "SH000001" });
        var stats = fixture.requests("/blockstat");
        compare(stats.length, 1);
        compare(stats[0].gql, "block=股票/市场分类/上证AB股");
        compare(stats[0].field, RequestForms.BLOCKSTAT_FIELDS.join(","));
        compare(stats[0].sub, undefined, "one-shot");
        fixture.reply(ownRequest(), [{ Obj: "SH000001", ZongShiZhi: 100 }]);
        fixture.reply(stats[0], [{ ZiJinJingE: 123456789, ZongShiZhi: 5000000,
                                   PingJunJingTaiShiYingLv: 15.678,
                                   ZhangDiePing: { ShangZhangJiaShu: 500, XiaDieJiaShu: 300,
                                                   PingPanJiaShu: 20 } }]);
        compare(findChild(grid, "flowDirection").text, "净流入");
        compare(String(findChild(grid, "flowDirection").color), "#ee2c2c");
        compare(findChild(grid, "flowValue").text, "1.23亿");
        compare(findChild(grid, "count_up").text, "500");
        compare(findChild(grid, "count_down").text, "300");
        compare(findChild(grid, "count_flat").text, "20");
        compare(cell(grid, "PingJunJingTaiShiYingLv").text, "15.68");
        compare(cell(grid, "ZongShiZhi").text, "500.00亿", "the statistics win");
        fixture.reply(ownRequest(), [{ Obj: "SH000001", ZongShiZhi: 100, ZuiXinJia: 3000 }], 2);
        compare(fixture.requests("/blockstat").length, 1, "not refreshed");
        compare(cell(grid, "ZongShiZhi").text, "500.00亿");
    }
}
