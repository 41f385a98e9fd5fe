import QtQuick 2.7
import "../../controls"
import "../../core"

// Fund flow, the Level-2 header of the stock lists; its header is 40 pixels high.
QtObject {
    id: set

    property var table: null
    readonly property var theme: ThemeManager.currentTheme
    readonly property int defaultOrderIndex: 5

    property list<QtObject> columns: [
        XuHaoColumn { height: 40; textColor: theme.textColor },
        CodeColumn {},
        NameColumn {},
        StockTableColumn { field: "ZuiXinJia"; title: "最新"; updownStyle: true
                           compareField: "ZuoShou"; highlightPolicy: "updown" },
        StockTableColumn { field: "ZhangFu"; title: "涨幅%"; updownStyle: true
                           highlightPolicy: "updown" },
        StockTableColumn { field: "DDXJinRi"; title: "DDX"; groupTitle: "当日资金流"
                           precision: 3; updownStyle: true },
        StockTableColumn { field: "DDYJinRi"; title: "DDY"; groupTitle: "当日资金流"
                           precision: 3; updownStyle: true },
        StockTableColumn { field: "DDZJinRi"; title: "DDZ"; groupTitle: "当日资金流"
                           precision: 3; updownStyle: true },
        StockTableColumn { field: "DDX5Ri"; title: "5日DDX"; groupTitle: "五日资金流"
                           precision: 3; updownStyle: true },
        StockTableColumn { field: "DDY5Ri"; title: "5日DDY"; groupTitle: "五日资金流"
                           precision: 3; updownStyle: true },
        StockTableColumn { field: "DDX60Ri"; title: "60日DDX"; groupTitle: "中线资金流"
                           precision: 3; updownStyle: true },
        StockTableColumn { field: "DDY60Ri"; title: "60日DDY"; groupTitle: "中线资金流"
                           precision: 3; updownStyle: true },
        StockTableColumn { field: "DDXPiaoHongTianShu10"; title: "10日内"
                           groupTitle: "DDX飘红天数"; updownStyle: true },
        StockTableColumn { field: "DDXLianXuPiaoHongTianShu"; title: "连续"
                           groupTitle: "DDX飘红天数"; updownStyle: true },
        StockTableColumn { field: "MaiRuTeDaDanBiLi"; title: "特大买入"; updownStyle: true },
        StockTableColumn { field: "MaiChuTeDaDanBiLi"; title: "特大卖出"; updownStyle: true },
        StockTableColumn { field: "MaiRuDaDanBiLi"; title: "大单买入"; updownStyle: true },
        StockTableColumn { field: "MaiChuDaDanBiLi"; title: "大单卖出"; updownStyle: true },
        HiddenColumn { field: "LeiXing" },
        HiddenColumn { field: "RongZiRongQuanBiaoJi" },
        HiddenColumn { field: "LiuTongAGu" },
        HiddenColumn { field: "XiaoShuWei" },
        HiddenColumn { field: "ChengJiaoLiangDanWei" },
        HiddenColumn { field: "ZuoShou" }
    ]
}
