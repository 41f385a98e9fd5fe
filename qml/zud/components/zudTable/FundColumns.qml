import QtQuick 2.7
import "../../controls"
import "../../core"

// The fund markets.
QtObject {
    id: set

    property var table: null
    readonly property var theme: ThemeManager.currentTheme
    readonly property int defaultOrderIndex: 6

    property list<QtObject> columns: [
        ExpanderColumn { table: set.table },
        XuHaoColumn { textColor: theme.textColor },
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
        StockTableColumn { field: "ChengJiaoE"; title: "总额"; unit: "万/亿"; isAutoPrec: true
                           textColor: theme.volColor },
        StockTableColumn { field: "FenZhongZhangFu5"; title: "涨速%"; precision: 2
                           updownStyle: true; highlightPolicy: "updown" },
        StockTableColumn { field: "LiangBi"; title: "量比"; precision: 2
                           textColor: theme.volColor },
        StockTableColumn { field: "XianShou"; title: "现手"; isVolume: true; unit: "万/亿"
                           isAutoPrec: true; updownStyle: true; relateField: "ZuiXinJia"
                           compareField: "last" },
        StockTableColumn { field: "WeiTuoMaiRuLiang1"; title: "买一量"; isVolume: true
                           isAutoPrec: true; textColor: theme.volColor },
        StockTableColumn { field: "WeiTuoMaiRuJia1"; title: "买一价"; updownStyle: true
                           highlightPolicy: "updown" },
        StockTableColumn { field: "WeiTuoMaiChuJia1"; title: "卖一价"; updownStyle: true
                           highlightPolicy: "updown" },
        StockTableColumn { field: "WeiTuoMaiChuLiang1"; title: "卖一量"; isVolume: true
                           isAutoPrec: true; textColor: theme.volColor },
        StockTableColumn { field: "ZuoShou"; title: "昨收" },
        StockTableColumn { field: "KaiPanJia"; title: "今开"; updownStyle: true
                           compareField: "ZuoShou" },
        StockTableColumn { field: "ZuiGaoJia"; title: "最高"; updownStyle: true
                           compareField: "ZuoShou" },
        StockTableColumn { field: "ZuiDiJia"; title: "最低"; updownStyle: true
                           compareField: "ZuoShou" },
        StockTableColumn { field: "ZhenFu"; title: "振幅%"; precision: 2
                           textColor: theme.volColor },
        StockTableColumn { field: "JunJia"; title: "均价"; updownStyle: true
                           compareField: "ZuoShou" },
        StockTableColumn { field: "WeiBi"; title: "委比%"; precision: 2; updownStyle: true },
        StockTableColumn { field: "WeiCha"; title: "委差"; unit: "万/亿"; isAutoPrec: true
                           updownStyle: true },
        StockTableColumn { field: "WaiPan"; title: "外盘"; isVolume: true; unit: "万/亿"
                           isAutoPrec: true; isAbs: true; textColor: theme.redColor },
        StockTableColumn { field: "NeiPan"; title: "内盘"; isVolume: true; unit: "万/亿"
                           isAutoPrec: true; isAbs: true; textColor: theme.greenColor },
        HiddenColumn { field: "LeiXing" },
        HiddenColumn { field: "RongZiRongQuanBiaoJi" },
        HiddenColumn { field: "LiuTongAGu" },
        HiddenColumn { field: "XiaoShuWei" },
        HiddenColumn { field: "ChengJiaoLiangDanWei" }
    ]
}
