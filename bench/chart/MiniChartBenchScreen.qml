import QtQuick 2.0
import "qrc:/zud/components"

// Three 300 x 180 mini charts side by side, each fed a full trading day through its own
// provider's merge, as replies and pushes arrive: push(k) merges the next minute of chart k.
Row {
    id: screen

    property var minutes: [0, 0, 0]
    readonly property var charts: [first, second, third]

    width: 900
    height: 180

    MiniChartComponent { id: first; width: 300; height: 180; obj: "SZ000001" }
    MiniChartComponent { id: second; width: 300; height: 180; obj: "SZ000002" }
    MiniChartComponent { id: third; width: 300; height: 180; obj: "SH000001" }

    // Exchange time of minute i of the bench day (2026-03-02), i from 0 (09:30).
    function minuteTime(i) {
        var morning = Date.UTC(2026, 2, 2, 1, 30) / 1000
        var afternoon = Date.UTC(2026, 2, 2, 5, 1) / 1000
        return i <= 120 ? morning + 60 * i : afternoon + 60 * (i - 121)
    }

    // Minute i of version v; the C++ baseline draws the same values.
    function record(i, v) {
        var price = 10 * (1 + 0.012 * Math.sin((i + v) / 20) + 0.002 * Math.sin(i + v))
        return { ShiJian: minuteTime(i), ChengJiaoJia: price,
                 ChengJiaoLiang: 1000 + 800 * Math.abs(Math.sin((i + v) / 7)),
                 ChengJiaoE: price * 1000, JunJia: 10 * (1 + 0.006 * Math.sin((i + v) / 30)) }
    }

    function deliver(k, rows, first) {
        var provider = charts[k].canvas.minDataProvider
        var reply = { Obj: charts[k].obj, RiQi: 20260302, Data: rows }
        if (first) {
            reply.ShiQu = 8
            reply.JiHeJingJiaDianShu = 15
            reply.ZuoShou = 10
            reply.JiaoYiShiJianDuan = [
                { KaiShiShiJian: 930, JieShuShiJian: 1130, KaiShiRiQi: 20260302,
                  JieShuRiQi: 20260302 },
                { KaiShiShiJian: 1300, JieShuShiJian: 1500, KaiShiRiQi: 20260302,
                  JieShuRiQi: 20260302 }]
        }
        provider.success(provider.adapt([reply]), 1)
    }

    // The whole day at once, as the first answer brings it.
    function fillDay(k) {
        var rows = []
        for (var i = 0; i < 241; ++i)
            rows.push(record(i, 0))
        deliver(k, rows, true)
        var list = minutes.slice()
        list[k] = 0
        minutes = list
    }

    // One pushed minute: the newest minute again with a new price, as a running minute changes.
    function push(k) {
        var list = minutes.slice()
        list[k] += 1
        minutes = list
        deliver(k, [record(240, list[k])], false)
    }
}
