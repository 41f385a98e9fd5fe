import QtQuick 2.7
import "../../controls"
import "../../core"

// Basic quotes: the stock markets, plate lists, portfolio and recently viewed lists.
QtObject {
    id: set

    property var table: null
    readonly property var theme: ThemeManager.currentTheme
    readonly property int defaultOrderIndex: 6

    property list<QtObject> columns: [
        ExpanderColumn { table: set.table },
        XuHaoColumn {},
        CodeColumn {},
        NameColumn {},
        StockTableColumn { field: "ZuiXinJia"; title: "最新"; updownStyle: true
                           compareField: "ZuoShou"; highlightPolicy: "updown" },
        StockTableColumn { field: "ZhangDie"; title: "涨跌"; updownStyle: true
                           highlightPolicy: "updown" },
        StockTableColumn { field: "ZhangFu"; title: "涨幅%"; precision: 2; updownStyle: true
                           highlightPolicy: "updown" },
        StockTableColumn { field: "ChengJiaoLiang"; title: "总手"; isVolume: true; unit: "万/亿"
                           isAutoPrec: true; textColor: theme.volColor },
        StockTableColumn { field: "HuanShou"; title: "换手率%"; precision: 2
                           textColor: theme.volColor },
        StockTableColumn { field: "XianShou"; title: "现手"; isVolume: true; unit: "万/亿"
                           isAutoPrec: true; updownStyle: true; relateField: "ZuiXinJia"
                           compareField: "last" },
        StockTableColumn { field: "ChengJiaoE"; title: "成交额"; unit: "万/亿"; isAutoPrec: true
                           textColor: theme.volColor },
        StockTableColumn { field: "FenZhongZhangFu5"; title: "涨速%"; precision: 2
                           updownStyle: true; highlightPolicy: "updown" },
        StockTableColumn { field: "ZuoShou"; title: "昨收" },
        StockTableColumn { field: "KaiPanJia"; title: "开盘"; updownStyle: true
                           compareField: "ZuoShou" },
        StockTableColumn { field: "ZuiGaoJia"; title: "最高价"; updownStyle: true
                           compareField: "ZuoShou" },
        StockTableColumn { field: "ZuiDiJia"; title: "最低价"; updownStyle: true
                           compareField: "ZuoShou" },
        StockTableColumn { field: "HangYe"; title: "行业"
                           visible: !set.table || !set.table.isBlockType
                           request: !set.table || !set.table.isBlockType },
        StockTableColumn { id: shiYingLv; field: "ShiYingLv"; title: "市盈率"; precision: 2
                           textColor: theme.dynaComponentDynaColor
                           function format(rowData) { return set.table.formatFinance(rowData, shiYingLv) } },
        StockTableColumn { field: "ShiJingLv"; title: "市净率"; precision: 2
                           textColor: theme.dynaComponentDynaColor },
        StockTableColumn { id: shiXiaoLv; field: "ShiXiaoLv"; title: "市销率"; precision: 2
                           textColor: theme.dynaComponentDynaColor
                           function format(rowData) { return set.table.formatFinance(rowData, shiXiaoLv) } },
        StockTableColumn { field: "WeiTuoMaiRuJia1"; title: "委买价"; updownStyle: true
                           compareField: "ZuoShou"; highlightPolicy: "updown" },
        StockTableColumn { field: "WeiTuoMaiChuJia1"; title: "委卖价"; updownStyle: true
                           compareField: "ZuoShou"; highlightPolicy: "updown" },
        StockTableColumn { field: "NeiPan"; title: "内盘"; isVolume: true; unit: "万/亿"
                           isAutoPrec: true; isAbs: true; textColor: theme.greenColor },
        StockTableColumn { field: "WaiPan"; title: "外盘"; isVolume: true; unit: "万/亿"
                           isAutoPrec: true; isAbs: true; textColor: theme.redColor },
        StockTableColumn { field: "ZhenFu"; title: "振幅%"; precision: 2
                           textColor: theme.volColor },
        StockTableColumn { field: "LiangBi"; title: "量比"; precision: 2
                           textColor: theme.volColor },
        StockTableColumn { field: "JunJia"; title: "均价"; updownStyle: true
                           compareField: "ZuoShou" },
        StockTableColumn { field: "WeiBi"; title: "委比%"; precision: 2; updownStyle: true },
        StockTableColumn { field: "WeiCha"; title: "委差"; unit: "万/亿"; isAutoPrec: true
                           updownStyle: true },
        StockTableColumn { field: "ZongShiZhi"; title: "总市值"; ratio: 10000; unit: "万/亿"
                           isAutoPrec: true; textColor: theme.dynaComponentDynaColor },
        StockTableColumn { field: "LiuTongShiZhi"; title: "流通市值"; ratio: 10000
                           unit: "万/亿"; isAutoPrec: true
                           textColor: theme.dynaComponentDynaColor },
        HiddenColumn { field: "BaoGaoQi" },
        HiddenColumn { field: "LeiXing" },
        HiddenColumn { field: "RongZiRongQuanBiaoJi" },
        HiddenColumn { field: "LiuTongAGu" },
        HiddenColumn { field: "XiaoShuWei" },
        HiddenColumn { field: "ChengJiaoLiangDanWei" }
    ]
}
