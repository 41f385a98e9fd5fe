import QtQuick 2.0
import "qrc:/zud/newChart"

// The real minute screen over six days (1,446 minutes) with the minute DDX shown, fed straight
// into its providers as a channel would: load() fills the six days, push() brings the next
// minute as a subscription answer.
MinCanvas {
    id: screen

    readonly property var dates: [20261207, 20261208, 20261209, 20261210, 20261211, 20261214]
    property int next: 0
    property var times: []

    obj: "SH600000"

    function minute(time, i) {
        var price = 10 + 0.3 * Math.sin(i / 50) + 0.05 * Math.cos(i / 3)
        return { ShiJian: time, ChengJiaoJia: price, JunJia: 10 + 0.1 * Math.sin(i / 80),
                 ChengJiaoLiang: 10000 + 5000 * Math.sin(i / 7), ChengJiaoE: 1e6 }
    }

    function ddx(time, i) {
        return { ShiJian: time, JieGuo: [0.02 * Math.sin(i / 11), 0.5 * Math.sin(i / 200)] }
    }

    function load() {
        // A stock, as its row from the gateway would say: the minute DDX is offered for stocks
        // only.
        stock.type = 1
        indicatorTabBar.checkedTabs = [ddxChart]
        var provider = minChart.dataProvider
        var days = []
        var ddxRows = []
        var all = []
        for (var d = 0; d < dates.length; ++d) {
            var day = provider.getMinInitData({ RiQi: dates[d], ShiQu: 8, ZuoShou: 10,
                                                JiHeJingJiaDianShu: 0,
                                                JiaoYiShiJianDuan: [
                    { KaiShiShiJian: "0930", JieShuShiJian: "1130", KaiShiRiQi: dates[d],
                      JieShuRiQi: dates[d] },
                    { KaiShiShiJian: "1300", JieShuShiJian: "1500", KaiShiRiQi: dates[d],
                      JieShuRiQi: dates[d] }] })
            for (var k = 0; k < day.Rows.length; ++k)
                all.push(day.Rows[k].ShiJian)
            days.push(day)
        }
        // Five earlier days full, the current day half way.
        var current = days[days.length - 1]
        var filled = all.length - current.Rows.length / 2
        var currentFirst = all.length - current.Rows.length
        for (var i = 0; i < filled; ++i) {
            var dayIndex = Math.floor(i / 241)
            days[dayIndex].Rows[i % 241] = minute(all[i], i)
            // The minute DDX is a series of the current day only.
            if (i >= currentFirst)
                ddxRows.push(ddx(all[i], i))
        }
        times = all
        next = filled
        provider.cancel()
        provider.cache = { data: days, lastTime: all[filled - 1] }
        provider.days = 6
        provider.updateChartData()
        var ddxProvider = ddxChart.dataProvider
        ddxProvider.cancel()
        ddxProvider.cache = null
        // The whole series in one answer, as the gateway sends it.
        ddxProvider._onHistory(ddxRows, Infinity, null)
    }

    // The next minute of the current day, as the subscriptions would bring it.
    function push() {
        if (next >= times.length)
            next = times.length - 1
        var time = times[next]
        minChart.dataProvider.updateCache({ RiQi: dates[dates.length - 1],
                                            Data: [minute(time, next)] })
        ddxChart.dataProvider._onPush([ddx(time, next)])
        next += 1
    }

    function drawables() {
        return [minChart.xAxis, minChart.yAxis, minChart, volChart, volChart.yAxis, ddxChart,
                ddxChart.yAxis]
    }

    // The figures of the minute DDX alone: none means the chart is not shown.
    function ddxFigureCount() {
        return ddxChart.visible ? ddxChart.figureData.length : 0
    }

    function figureCount() {
        var sum = 0
        var list = drawables()
        for (var i = 0; i < list.length; ++i)
            sum += list[i].figureData.length
        return sum
    }

    // The figures as plain records for the QPainter baseline.
    function figures() {
        var out = []
        var list = drawables()
        for (var i = 0; i < list.length; ++i) {
            var figures = list[i].figureData
            for (var k = 0; k < figures.length; ++k) {
                var f = figures[k]
                var copy = {}
                for (var key in f) {
                    var value = f[key]
                    if (key === "points") {
                        var flat = []
                        for (var j = 0; j < value.length; ++j) {
                            if (typeof value[j] === "number")
                                flat.push(value[j])
                            else
                                flat.push(value[j][0], value[j][1])
                        }
                        value = flat
                    } else if (typeof value === "object" && value !== null) {
                        continue
                    }
                    copy[key] = typeof value === "number" || typeof value === "string"
                                ? value : String(value)
                }
                out.push(copy)
            }
        }
        return out
    }
}
