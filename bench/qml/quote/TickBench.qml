import QtQuick 2.0
import "qrc:/zud/components"

// A trade-tick list held at a given length, pushed ten new ticks at a time.
TickComponent {
    width: 260
    height: 480

    property var batch: {
        var list = [];
        for (var i = 0; i < 10; ++i)
            list.push({ ShiJian: 1772416800 + i, ChengJiaoJia: 10 + i / 100,
                        DanCiChengJiaoLiang: 100 * i, DanCiChengJiaoDanBiShu: 1,
                        MaiMaiFangXiang: i % 2 });
        return list;
    }

    function fill(count) {
        var list = [];
        for (var i = 0; i < count; ++i)
            list.push({ ShiJian: 1772400000 + i, ChengJiaoJia: 10 + (i % 7) / 100,
                        DanCiChengJiaoLiang: 100, DanCiChengJiaoDanBiShu: 1,
                        MaiMaiFangXiang: i % 2 });
        tickData = list;
    }

    function pushTen() {
        onAnswer([{ Obj: "SH600000", Data: batch }], 2);
    }

    // Back to count records without building the list again.
    function trim(count) {
        tickData.length = count;
    }
}
