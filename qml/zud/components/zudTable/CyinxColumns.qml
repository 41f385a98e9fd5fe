import QtQuick 2.7
import "../../controls"
import "../../core"

// The common indexes.
QtObject {
    id: set

    property var table: null
    readonly property var theme: ThemeManager.currentTheme
    readonly property int defaultOrderIndex: 6

    property list<QtObject> columns: [
        XuHaoColumn {},
        CodeColumn {},
        NameColumn {},
        StockTableColumn { field: "ZuiXinJia"; title: "最新"; updownStyle: true
                           compareField: "ZuoShou"; highlightPolicy: "updown" },
        StockTableColumn { field: "ZhangDie"; title: "涨跌"; updownStyle: true
                           highlightPolicy: "updown" },
        StockTableColumn { field: "ZhangFu"; title: "涨幅%"; precision: 2; updownStyle: true
                           highlightPolicy: "updown" },
        StockTableColumn { field: "ZuoShou"; title: "昨收" },
        StockTableColumn { field: "KaiPanJia"; title: "开盘"; updownStyle: true
                           compareField: "ZuoShou" },
        StockTableColumn { field: "ZuiGaoJia"; title: "最高价"; updownStyle: true
                           compareField: "ZuoShou" },
        StockTableColumn { field: "ZuiDiJia"; title: "最低价"; updownStyle: true
                           compareField: "ZuoShou" },
        StockTableColumn { field: "DangZhouZhangFu"; title: "本周涨幅%"; precision: 2
                           updownStyle: true; highlightPolicy: "updown" },
        StockTableColumn { field: "DangYueZhangFu"; title: "本月涨幅%"; precision: 2
                           updownStyle: true; highlightPolicy: "updown" },
        StockTableColumn { field: "DangNianZhangFu"; title: "今年以来%"; precision: 2
                           updownStyle: true; highlightPolicy: "updown" },
        HiddenColumn { field: "LeiXing" },
        HiddenColumn { field: "RongZiRongQuanBiaoJi" },
        HiddenColumn { field: "LiuTongAGu" },
        HiddenColumn { field: "XiaoShuWei" },
        HiddenColumn { field: "ChengJiaoLiangDanWei" }
    ]
}
