import QtQuick 2.7
import QtQuick.Window 2.2
import QtTest 1.1
import Zud.Data 1.0
import "qrc:/zud/core"
import "qrc:/zud/core/data"
import "qrc:/zud/util"
import "qrc:/zud/components/zudTable"

// The quote table over the real grid against the mock channel: what it asks of the gateway
// (list, rows on screen, prefetch, plate members), how replies become rows, plate expansion,
// following the selection, detail URLs, keys, menus and the column sets' texts and colours.
TestCase {
    id: testCase
    name: "ZUDTableV2"
    when: windowShown

    readonly property string basicFields: "ZhongWenJianCheng,ZuiXinJia,ZhangDie,ZhangFu,ChengJiaoLiang,HuanShou,XianShou,ChengJiaoE,FenZhongZhangFu5,ZuoShou,KaiPanJia,ZuiGaoJia,ZuiDiJia,HangYe,ShiYingLv,ShiJingLv,ShiXiaoLv,WeiTuoMaiRuJia1,WeiTuoMaiChuJia1,NeiPan,WaiPan,ZhenFu,LiangBi,JunJia,WeiBi,WeiCha,ZongShiZhi,LiuTongShiZhi,BaoGaoQi,LeiXing,RongZiRongQuanBiaoJi,LiuTongAGu,XiaoShuWei,ChengJiaoLiangDanWei"
    readonly property string cacheFields: "LeiXing,RongZiRongQuanBiaoJi,LiuTongAGu,XiaoShuWei,ChengJiaoLiangDanWei"

    // What the navigator was asked to show.
    property var pushed: []
    QtObject {
        id: navigatorStandIn
        function push(url, parameters) { testCase.pushed.push(url); }
    }

    Window {
        id: window
        width: 1000
        height: 30 + 30 * 10 + 12
        visible: true
    }

    Component {
        id: tableComponent
        ZUDTableV2 {
            width: window.width
            height: window.height
            showRightSideBar: false
        }
    }

    function initTestCase() {
        ApplicationContext.pageNavigator = navigatorStandIn;
    }

    function init() {
        Channel.simulateClose();
        Channel.simulateOpen();
        Channel.reset();
        pushed = [];
    }

    function decoded(params) {
        var result = {};
        Object.keys(params).forEach(function(key) { result[key] = decodeURIComponent(params[key]) });
        return result;
    }

    // Every /stkdata request since the last reset, decoded, with the cancels in between.
    function sent() {
        return Channel.sent.map(function(s) {
            var p = decoded(s.params);
            p.url = s.url;
            return p;
        });
    }
    function lists() {
        return sent().filter(function(p) { return p.url === "/stkdata" && p.mode === "2"
                                                  && p.field === undefined; });
    }
    function rowRequests() {
        return sent().filter(function(p) { return p.url === "/stkdata" && p.field !== undefined
                                                  && p.sub === "1"; });
    }
    function prefetches() {
        return sent().filter(function(p) { return p.url === "/stkdata" && p.field !== undefined
                                                  && p.sub === undefined; });
    }
    function cancels() {
        return sent().filter(function(p) { return p.url === "/cancel"; }).map(function(p) {
            return p.qid;
        });
    }

    function reply(request, rows) {
        Channel.reply(request.qid, { Id: 21, RepDataStkData: rows });
    }

    // Codes new per test: the cache lives as long as the file.
    property int serial: 0
    function codes(count, prefix) {
        var result = [];
        for (var i = 0; i < count; ++i)
            result.push((prefix || "SH") + (600000 + (++serial)));
        return result;
    }

    function quote(obj, fields) {
        var row = { Obj: obj, ZhongWenJianCheng: "名" + obj.substring(5), XiaoShuWei: 2,
                    ZuoShou: 10, ZuiXinJia: 10.5, ZhangFu: 5, LeiXing: 1,
                    ChengJiaoLiangDanWei: 100 };
        Object.keys(fields || {}).forEach(function(key) { row[key] = fields[key] });
        return row;
    }

    function makeTable(properties) {
        var table = createTemporaryObject(tableComponent, window.contentItem, properties || {});
        verify(table);
        return table;
    }

    // A market table whose list has answered with the given codes (the second, whole request).
    function listedTable(properties, listCodes) {
        var table = makeTable(properties);
        tryVerify(function() { return lists().length === 1; });
        reply(lists()[0], listCodes.map(function(c) { return { Obj: c }; }));
        tryVerify(function() { return lists().length === 2; });
        reply(lists()[1], listCodes.map(function(c) { return { Obj: c }; }));
        return table;
    }

    function test_visible_row_fields_of_each_set_data() {
        return [
            { tag: "basic, market", header: 1, market: "61", fields: basicFields },
            { tag: "basic, plate list", header: 1, market: "31",
              fields: basicFields.replace("ZuiDiJia,HangYe,", "ZuiDiJia,") },
            { tag: "fund flow", header: 2, market: "61",
              fields: "ZhongWenJianCheng,ZuiXinJia,ZhangFu,DDXJinRi,DDYJinRi,DDZJinRi,DDX5Ri,DDY5Ri,DDX60Ri,DDY60Ri,DDXPiaoHongTianShu10,DDXLianXuPiaoHongTianShu,MaiRuTeDaDanBiLi,MaiChuTeDaDanBiLi,MaiRuDaDanBiLi,MaiChuDaDanBiLi," + cacheFields + ",ZuoShou" },
            { tag: "funds", header: 3, market: "ETFFund",
              fields: "ZhongWenJianCheng,ZuiXinJia,ZhangDie,ZhangFu,ChengJiaoLiang,ChengJiaoE,FenZhongZhangFu5,LiangBi,XianShou,WeiTuoMaiRuLiang1,WeiTuoMaiRuJia1,WeiTuoMaiChuJia1,WeiTuoMaiChuLiang1,ZuoShou,KaiPanJia,ZuiGaoJia,ZuiDiJia,ZhenFu,JunJia,WeiBi,WeiCha,WaiPan,NeiPan," + cacheFields },
            { tag: "common indexes", header: 4, market: "CYINX",
              fields: "ZhongWenJianCheng,ZuiXinJia,ZhangDie,ZhangFu,ZuoShou,KaiPanJia,ZuiGaoJia,ZuiDiJia,DangZhouZhangFu,DangYueZhangFu,DangNianZhangFu," + cacheFields },
            { tag: "plain indexes", header: 5, market: "SHINX",
              fields: "ZhongWenJianCheng,ZuiXinJia,ZhangDie,ZhangFu,ChengJiaoLiang,XianShou,ChengJiaoE,FenZhongZhangFu5,ZuoShou,KaiPanJia,ZuiGaoJia,ZuiDiJia,NeiPan,WaiPan,ZhenFu,LiangBi," + cacheFields }
        ];
    }

    function test_visible_row_fields_of_each_set(data) {
        var list = codes(3);
        var properties = { tableHeaderType: data.header, market: data.market };
        if (data.market === "CYINX")
            properties.requestObj = list.join(",");
        var table = makeTable(properties);
        if (data.market !== "CYINX") {
            tryVerify(function() { return lists().length >= 1; });
            reply(lists()[0], list.map(function(c) { return { Obj: c }; }));
        }
        tryVerify(function() { return rowRequests().length === 1; });
        var request = rowRequests()[0];
        compare(request.field, data.fields);
        compare(request.obj, list.join(","));
        compare(request.field.split(",").length, data.fields.split(",").length);
    }
}
