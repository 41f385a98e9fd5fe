import QtQuick 2.0
import "qrc:/zud/components"
import "qrc:/zud/core/data"

// The Level-2 detail side bar of a stock, answered one snapshot at a time.
RightSideBar {
    width: 260
    height: 900
    sideBarType: 2

    property int step: 0

    function answer() {
        step = (step + 1) % 50;
        var row = { Obj: "SH600000", ZuiXinJia: 10 + step / 100, ZuoShou: 10, ZhangDie: step / 100,
                    ZhangFu: step / 10, XiaoShuWei: 2, ChengJiaoLiangDanWei: 100,
                    JunJia: 9.95, HuanShou: 1.2, KaiPanJia: 9.9, ChengJiaoLiang: 500000 + step,
                    ZuiGaoJia: 10.6, ZuiDiJia: 9.8, XianShou: 100 + step,
                    ChengJiaoE: 123456789 + step, LiangBi: 1.1 };
        for (var i = 1; i <= 5; ++i) {
            row["WeiTuoMaiRuJia" + i] = 10 - i / 100;
            row["WeiTuoMaiRuLiang" + i] = 1000 * i + step;
            row["WeiTuoMaiChuJia" + i] = 10 + i / 100;
            row["WeiTuoMaiChuLiang" + i] = 2000 * i + step;
            row["KuoZhanMaiRuJia" + i] = 10 - (i + 5) / 100;
            row["KuoZhanMaiRuLiang" + i] = 100 * i + step;
            row["KuoZhanMaiChuJia" + i] = 10 + (i + 5) / 100;
            row["KuoZhanMaiChuLiang" + i] = 200 * i + step;
        }
        dataProvider.success([row], 2);
    }

    Component.onCompleted: {
        UserService.isLevel2 = true;
        dynaExpanded = false;
    }
}
