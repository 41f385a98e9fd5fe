// Quote and market-data replies as the screens receive them: each case is a reply of the gateway
// written as protobuf text and the JSON array that reaches the QML layer. A schema fault (a
// misspelled name, an int32 where a packed int64 belongs, a repeated field declared singular) or
// a conversion fault (a missing empty array, a key for an unset field, an enum by name) changes
// the JSON and fails its case.

#include "replyjson.h"

#include <gtest/gtest.h>

namespace {

using replyjson::Case;

// The fixture is empty because a case needs no setup of its own; it only binds the suite to Case
// as its parameter type. A Case is four texts in fixed order: the case name, the message type to
// build, the message in text form and the expected JSON. All four are strings, so the compiler
// cannot notice two of them swapped. Six tables below feed this one suite, each through its own
// instantiation, and a new table runs only once it has one too. Each instantiation needs its own
// prefix, since GoogleTest builds the full test name from it.
class ReplyJsonQuoteTest : public testing::TestWithParam<Case> {};

// The body runs once for each table row, so a fault in one message fails that row alone. When the
// type is MSG, Id decides which repeated field of the envelope becomes the top-level array, and
// other filled fields are left out. With both RepDataPaiXu and RepDataPaiMing filled, Id 115
// yields the RepDataPaiMing rows and Id 28 the RepDataPaiXu rows. Envelope fields such as Id and
// ObjCount do not reach the JSON: Id 27 with ObjCount 0 and no records gives a bare empty array.
// Any other type name gives one object with no array around it.
TEST_P(ReplyJsonQuoteTest, ConvertsToTheJsonTheScreensRead) {
  // In the message texts a number after a dollar sign is a packed decimal, written as the value
  // the screen should see, while a number without the sign goes into the field as it stands. The
  // sign therefore has to match the field's type. Three outcomes must stay apart: a packed 0 gives
  // the key with 0, as in JingMaiRuZhongDanBiLi; a bare 131072 in a packed field gives the key
  // with null, as in ShiYingLv; a singular field that is not set gives no key. A screen can thus
  // tell zero, no value and not sent from one another.
  replyjson::expectConverts(GetParam());
}

// Instrument properties: plain int32 and text fields, no packed decimals.
const Case kPropertyCases[] = {
    {"MarketTradeDateListsDatesAsStrings", "MSG",
     R"(Id: 319
           RepDataMarketTradeDate { Market: "SH" TradeDate: "20261211" TradeDate: "20261214" }
           RepDataMarketTradeDate { Market: "SZ" })",
     R"([{"Market": "SH", "TradeDate": ["20261211", "20261214"]},
            {"Market": "SZ", "TradeDate": []}])"},
    {"SecurityInfoNumbersArePlainInt32", "MSG",
     R"(Id: 318
           RepDataSecurityInfo { Code: "SH600000" Cname: "浦发银行\000浦东发展" Ename: "SPDB" Precision: 2 Type: 1
                                 TradeUnit: 100 StartDate: "19991110" Status: 0 }
           RepDataSecurityInfo { Code: "SZ000001" })",
     R"([{"Code": "SH600000", "Cname": "浦发银行", "Ename": "SPDB", "Precision": 2, "Type": 1,
             "TradeUnit": 100, "StartDate": "19991110", "Status": 0},
            {"Code": "SZ000001"}])"},
    {"NewStockInfoCarriesPricesAsText", "MSG",
     R"(Id: 188
           RepDataNewStockInfo { StockCode: "SH603999" StockName: "读者传媒" BuyCode: "732999" IssuePrice: "4.83"
                                 IssuePE: "22.98" BuyDate: "20261214" SuccessRate: "0.0412" })",
     R"([{"StockCode": "SH603999", "StockName": "读者传媒", "BuyCode": "732999", "IssuePrice": "4.83",
             "IssuePE": "22.98", "BuyDate": "20261214", "SuccessRate": "0.0412"}])"},
};

// The second row of the trade dates and of the security infos shows how the two kinds of absence
// differ. TradeDate is repeated, so market SZ without dates still gets an empty array; the
// singular fields of SZ000001 leave no key, so only Code remains. Status 0 in the first security
// stays, because it was set. Cname carries a zero byte, written as an octal escape that the raw
// string passes on to the text parser, and the JSON name ends before that byte. IssuePrice and
// SuccessRate are text fields and must stay quoted, unlike the packed prices in the next table.
INSTANTIATE_TEST_SUITE_P(ReplyJsonProperty, ReplyJsonQuoteTest, testing::ValuesIn(kPropertyCases),
                         replyjson::caseName);

// Per-instrument quote outputs and the rows they carry.
const Case kOutputCases[] = {
    {"MinuteLineWithTradingPeriodsAndEarlierDays", "MSG",
     R"(Id: 23
           RepDataQuoteMinSingle {
             Obj: "SH600000"
             Data { ShiJian: $1797211860 ChengJiaoJia: $10.52 ChengJiaoLiang: $125300 ChengJiaoE: $1318156
                    JunJia: $10.52 WeiTuoMaiRuZongLiang: $5012300 WeiTuoMaiChuZongLiang: $4217800 }
             Data { ShiJian: $1797211920 ChengJiaoJia: $10.53 ChengJiaoLiang: $87600 }
             RiQi: $20261214 ShiQu: $8 JiHeJingJiaDianShu: $15
             JiaoYiShiJianDuan { KaiShiShiJian: $930 JieShuShiJian: $1130 KaiShiRiQi: $20261214 JieShuRiQi: $20261214 }
             JiaoYiShiJianDuan { KaiShiShiJian: $1300 JieShuShiJian: $1500 KaiShiRiQi: $20261214 JieShuRiQi: $20261214 }
             ZuoShou: $10.48 QingPan: $1
             LiShiFenShi {
               Rows { ShiJian: $1796972400 ChengJiaoJia: $10.48 }
               RiQi: $20261211 ZuoShou: $10.40
               JiaoYiShiJianDuan { KaiShiShiJian: $930 JieShuShiJian: $1130 }
             }
           })",
     R"([{"Obj": "SH600000",
             "Data": [{"ShiJian": 1797211860, "ChengJiaoJia": 10.52, "ChengJiaoLiang": 125300, "ChengJiaoE": 1318156,
                       "JunJia": 10.52, "WeiTuoMaiRuZongLiang": 5012300, "WeiTuoMaiChuZongLiang": 4217800},
                      {"ShiJian": 1797211920, "ChengJiaoJia": 10.53, "ChengJiaoLiang": 87600}],
             "RiQi": 20261214, "ShiQu": 8, "JiHeJingJiaDianShu": 15,
             "JiaoYiShiJianDuan": [
               {"KaiShiShiJian": 930, "JieShuShiJian": 1130, "KaiShiRiQi": 20261214, "JieShuRiQi": 20261214},
               {"KaiShiShiJian": 1300, "JieShuShiJian": 1500, "KaiShiRiQi": 20261214, "JieShuRiQi": 20261214}],
             "ZuoShou": 10.48, "QingPan": 1,
             "LiShiFenShi": [{"Rows": [{"ShiJian": 1796972400, "ChengJiaoJia": 10.48}], "RiQi": 20261211,
                              "ZuoShou": 10.4, "JiaoYiShiJianDuan": [{"KaiShiShiJian": 930, "JieShuShiJian": 1130}]}]}])"},
    {"FuturesMinuteLineWithANightPeriod", "MSG",
     R"(Id: 23
           RepDataQuoteMinSingle {
             Obj: "SQrb2605"
             Data { ShiJian: $1797258660 LingXianZhiBiao: $3125.5 DuoKongXian: $-0.35 }
             JiaoYiShiJianDuan { KaiShiShiJian: $2100 JieShuShiJian: $230 KaiShiRiQi: $20261214 JieShuRiQi: $20261215 }
             ZuoRiJieSuanJia: $3120
           })",
     R"([{"Obj": "SQrb2605",
             "Data": [{"ShiJian": 1797258660, "LingXianZhiBiao": 3125.5, "DuoKongXian": -0.35}],
             "JiaoYiShiJianDuan": [{"KaiShiShiJian": 2100, "JieShuShiJian": 230,
                                    "KaiShiRiQi": 20261214, "JieShuRiQi": 20261215}],
             "ZuoRiJieSuanJia": 3120, "LiShiFenShi": []}])"},
    {"HistoryMinuteOfAPastDay", "MSG",
     R"(Id: 221
           RepDataQuoteHistoryMinSingle {
             Obj: "SZ000001"
             Data { Rows { ShiJian: $1796952660 ChengJiaoJia: $11.05 JunJia: $11.04 } RiQi: $20261211 ZuoShou: $11.02 }
             ZuoShou: $11.02
           })",
     R"([{"Obj": "SZ000001",
             "Data": [{"Rows": [{"ShiJian": 1796952660, "ChengJiaoJia": 11.05, "JunJia": 11.04}],
                       "RiQi": 20261211, "ZuoShou": 11.02, "JiaoYiShiJianDuan": []}],
             "ZuoShou": 11.02}])"},
    {"KlineBarsOldestFirst", "MSG",
     R"(Id: 21
           RepDataQuoteKlineSingle {
             Obj: "SH000001"
             Data { ShiJian: $1796918400 KaiPanJia: $3391.25 ZuiGaoJia: $3402.8 ZuiDiJia: $3375.06 ShouPanJia: $3398.71
                    ChengJiaoLiang: $41235678900 ChengJiaoE: $512345678901.5 ShangZhangJiaShu: $1523 XiaDieJiaShu: $687 }
             Data { ShiJian: $1797177600 }
           })",
     R"([{"Obj": "SH000001",
             "Data": [{"ShiJian": 1796918400, "KaiPanJia": 3391.25, "ZuiGaoJia": 3402.8, "ZuiDiJia": 3375.06,
                       "ShouPanJia": 3398.71, "ChengJiaoLiang": 41235678900, "ChengJiaoE": 512345678901.5,
                       "ShangZhangJiaShu": 1523, "XiaDieJiaShu": 687},
                      {"ShiJian": 1797177600}]}])"},
    {"TicksWithTheClearingMark", "MSG",
     R"(Id: 22
           RepDataQuoteTickSingle {
             Obj: "SH600000"
             Data { Id: $1 ShiJian: $1797214503 ChengJiaoJia: $10.52 ChengJiaoLiang: $35012300 MaiMaiFangXiang: $1
                    DanCiChengJiaoLiang: $1500 DanCiChengJiaoE: $15780 DanCiChengJiaoDanBiShu: $3 }
             Data { Id: $2 ShiJian: $1797214504 ChengJiaoJia: 131072 MaiMaiFangXiang: $2 DanCiChengJiaoLiang: $200 }
             QingPan: $1
           })",
     R"([{"Obj": "SH600000",
             "Data": [{"Id": 1, "ShiJian": 1797214503, "ChengJiaoJia": 10.52, "ChengJiaoLiang": 35012300,
                       "MaiMaiFangXiang": 1, "DanCiChengJiaoLiang": 1500, "DanCiChengJiaoE": 15780,
                       "DanCiChengJiaoDanBiShu": 3},
                      {"Id": 2, "ShiJian": 1797214504, "ChengJiaoJia": null, "MaiMaiFangXiang": 2,
                       "DanCiChengJiaoLiang": 200}],
             "QingPan": 1}])"},
    {"TicksOfAQuietInstrumentHaveNoClearingMark", "MSG",
     R"(Id: 22 RepDataQuoteTickSingle { Obj: "SZ300750" })",
     R"([{"Obj": "SZ300750", "Data": []}])"},
    {"SnapshotIsOneObjectNotAList", "MSG",
     R"(Id: 20
           RepDataQuoteDynaSingle {
             Obj: "SH600000"
             Data { Id: $7 ShiJian: $1797214503 ZuiXinJia: $10.52 ZuoShou: $10.65 ZhangFu: $-1.22 WeiTuoMaiRuJia1: $10.51
                    WeiTuoMaiRuLiang1: $52300 KuoZhanMaiRuJia1: $10.46 PanKouBianHuaMaiChu10: $-300 }
           }
           RepDataQuoteDynaSingle { Obj: "SH600004" })",
     R"([{"Obj": "SH600000",
             "Data": {"Id": 7, "ShiJian": 1797214503, "ZuiXinJia": 10.52, "ZuoShou": 10.65, "ZhangFu": -1.22,
                      "WeiTuoMaiRuJia1": 10.51, "WeiTuoMaiRuLiang1": 52300, "KuoZhanMaiRuJia1": 10.46,
                      "PanKouBianHuaMaiChu10": -300}},
            {"Obj": "SH600004"}])"},
    {"TickByTickTradesCarryTheSideInTheSign", "MSG",
     R"(Id: 219
           RepDataQuoteReportSingle {
             Obj: "SZ000001"
             Data { Id: $1 ShiJian: $1797214503 ZuiXinJia: $11.06 ChengJiaoLiang: $300 ZhubiId: $20817 }
             Data { Id: $2 ShiJian: $1797214503 ZuiXinJia: $11.05 ChengJiaoLiang: $-1200 }
           })",
     R"([{"Obj": "SZ000001",
             "Data": [{"Id": 1, "ShiJian": 1797214503, "ZuiXinJia": 11.06, "ChengJiaoLiang": 300, "ZhubiId": 20817},
                      {"Id": 2, "ShiJian": 1797214503, "ZuiXinJia": 11.05, "ChengJiaoLiang": -1200}]}])"},
    {"OrderQueueLevelsWithTheirOrders", "MSG",
     R"(Id: 220
           RepDataQuoteQueueSingle {
             Obj: "SH600000"
             Data {
               Obj: "SH600000" ShiJian: $1797214503
               MaiRuDuiLie { Jia: $10.51 BiShu: $3 Liang: $500 Liang: $1200 Liang: $300 ZongLiang: $2000 }
               MaiRuDuiLie { Jia: $10.50 }
               MaiChuDuiLie { Jia: $10.52 ZongLiang: $800 Liang: $800 BiShu: $1 }
             }
             Data { ShiJian: $1797214504 }
           })",
     R"([{"Obj": "SH600000",
             "Data": [{"Obj": "SH600000", "ShiJian": 1797214503,
                       "MaiRuDuiLie": [{"Jia": 10.51, "BiShu": 3, "Liang": [500, 1200, 300], "ZongLiang": 2000},
                                       {"Jia": 10.5, "Liang": []}],
                       "MaiChuDuiLie": [{"Jia": 10.52, "BiShu": 1, "Liang": [800], "ZongLiang": 800}]},
                      {"ShiJian": 1797214504, "MaiRuDuiLie": [], "MaiChuDuiLie": []}]}])"},
    {"HongKongBrokerQueues", "MSG",
     R"(Id: 312
           RepDataQuoteHkQueueSingle {
             Obj: "HK00700"
             Data {
               Obj: "HK00700" ShiJian: $1797214503
               MaiRuJingJiDuiLie { DuiLieHao: $1 LeiXing: "B" JiaGe: $388.2 Liang: $12000 DuiLieShuJu: $6998 DuiLieShuJu: $5338 }
               MaiRuJingJiDuiLie { }
             }
             Data { Obj: "HK09988" }
           })",
     R"([{"Obj": "HK00700",
             "Data": [{"Obj": "HK00700", "ShiJian": 1797214503,
                       "MaiRuJingJiDuiLie": [{"DuiLieHao": 1, "LeiXing": "B", "JiaGe": 388.2, "Liang": 12000,
                                              "DuiLieShuJu": [6998, 5338]},
                                             {"DuiLieShuJu": []}],
                       "MaiChuJingJiDuiLie": []},
                      {"Obj": "HK09988", "MaiRuJingJiDuiLie": [], "MaiChuJingJiDuiLie": []}]}])"},
    {"LargeOrderStatisticsAndMoneyFlow", "MSG",
     R"(Id: 76
           RepDataQuoteBOrderSingle {
             Obj: "SZ000001"
             Data { ShiJian: $1797214500 WeiTuoMaiRu: $1523 MaiRuTeDaDanBiLi: $12.5 DuanXianTuHuo: $4
                    DaDanLiuRuJinE: $51234567 DaDanLiuChuJinE: $60234567 DaDanJingLiuRuJinE: $-9000000 }
           })",
     R"([{"Obj": "SZ000001",
             "Data": [{"ShiJian": 1797214500, "WeiTuoMaiRu": 1523, "MaiRuTeDaDanBiLi": 12.5, "DuanXianTuHuo": 4,
                       "DaDanLiuRuJinE": 51234567, "DaDanLiuChuJinE": 60234567, "DaDanJingLiuRuJinE": -9000000}]}])"},
    {"MoneyFlowSeries", "MSG",
     R"(Id: 265
           RepDataQuoteFundFlowSingle {
             Obj: "SH600519"
             Data { ShiJian: $1797214500 DaDanLiuRuJinE: $1.25 DaDanJingLiuRuJinE: $-3500000.5 }
           })",
     R"([{"Obj": "SH600519",
             "Data": [{"ShiJian": 1797214500, "DaDanLiuRuJinE": 1.25, "DaDanJingLiuRuJinE": -3500000.5}]}])"},
    {"NetLargeOrderRatiosPerMinute", "MSG",
     R"(Id: 302
           RepDataQuoteBOrderMinSingle {
             Obj: "SH600519"
             Data { ShiJian: $1797211860 JingMaiRuTeDaDanBiLi: $0.0123 JingMaiRuDaDanBiLi: $-0.0045
                    JingMaiRuZhongDanBiLi: $0 JingMaiRuXiaoDanBiLi: $-0.0078 }
             QingPan: $1
           })",
     R"([{"Obj": "SH600519",
             "Data": [{"ShiJian": 1797211860, "JingMaiRuTeDaDanBiLi": 0.0123, "JingMaiRuDaDanBiLi": -0.0045,
                       "JingMaiRuZhongDanBiLi": 0, "JingMaiRuXiaoDanBiLi": -0.0078}],
             "QingPan": 1}])"},
    {"ExRightsFactors", "MSG",
     R"(Id: 170
           RepDataQuoteDividSingle {
             Obj: "SH600000"
             Data { ShiJian: $1781452800 ChuQuanChengShu: $1.0000 ChuQuanPianYi: $-0.41 }
           })",
     R"([{"Obj": "SH600000", "Data": [{"ShiJian": 1781452800, "ChuQuanChengShu": 1, "ChuQuanPianYi": -0.41}]}])"},
    {"SnapshotSeriesAndQueueSeries", "MSG",
     R"(Id: 218
           RepDataQuoteDynaMinSingle { Obj: "SH600000" Data { Id: $1 ShiJian: $1797211860 ZuiXinJia: $10.52 } QingPan: $0 }
           RepDataQuoteQueueMinSingle { Obj: "SH600000" })",
     R"([{"Obj": "SH600000", "Data": [{"Id": 1, "ShiJian": 1797211860, "ZuiXinJia": 10.52}], "QingPan": 0}])"},
};

// Data is singular in the snapshot, so it becomes an object, and SH600004 without one has no Data
// key; in the tick and line messages it is repeated and turns into an empty array. Times are Unix
// seconds: 1797211860 lies 34260 seconds after midnight of 20261214 at UTC+8, which is 09:31 and
// fits RiQi, ShiQu 8 and the 930 start. A night period may end at a smaller clock number than it
// starts, 2100 to 230, which is why both dates travel with it. ChengJiaoLiang 41235678900 does not
// fit in 32 bits and must arrive whole.
INSTANTIATE_TEST_SUITE_P(ReplyJsonOutput, ReplyJsonQuoteTest, testing::ValuesIn(kOutputCases),
                         replyjson::caseName);

// The quote record of /stkdata, the block statistics and the alert feed.
const Case kRecordCases[] = {
    {"QuoteRecordsOfAListPage", "MSG",
     R"(Id: 27 ObjCount: 1856
           RepDataStkData {
             Obj: "SH600000" JiaoYiDaiMa: "600000" ZhongWenJianCheng: "浦发银行" ZuiXinJia: $10.52 ZhangDie: $-0.13
             ZhangFu: $-1.22 ChengJiaoLiang: $35012300 HuanShou: $0.12 ShiYingLv: 131072 ZongShiZhi: $30876543.21
             FenZhongZhangFu5: $0.1 MACD1dayDIFF: $-0.0231 DDXJinRi: $0.123 LeiXing: $1 ChengJiaoLiangDanWei: $100
             BaoGaoQi: "20260930000000" ZongGuBen: $2935208.04 MYiJia: $1.5 RongZiRongQuanBiaoJi: $1 HangYe: "银行"
             XiaoShuWei: $2 DangNianZhangFu: $12.5
           }
           RepDataStkData {
             Obj: "B$993001" ZhongWenJianCheng: "银行板块" ZhangFu: $0.85
             LingZhangGu { Obj: "SZ000001" ZhongWenJianCheng: "平安银行" ZuiXinJia: $11.06 ZhangFu: $3.17 }
           }
           RepDataStkData { Obj: "SH600004" LingZhangGu { Obj: "SZ000002" } }
           RepDataStkData { Obj: "SZ000002" })",
     R"([{"Obj": "SH600000", "JiaoYiDaiMa": "600000", "ZhongWenJianCheng": "浦发银行", "ZuiXinJia": 10.52,
             "ZhangDie": -0.13, "ZhangFu": -1.22, "ChengJiaoLiang": 35012300, "HuanShou": 0.12, "ShiYingLv": null,
             "ZongShiZhi": 30876543.21, "FenZhongZhangFu5": 0.1, "MACD1dayDIFF": -0.0231, "DDXJinRi": 0.123,
             "LeiXing": 1, "ChengJiaoLiangDanWei": 100, "BaoGaoQi": "20260930000000", "ZongGuBen": 2935208.04,
             "MYiJia": 1.5, "RongZiRongQuanBiaoJi": 1, "HangYe": "银行", "XiaoShuWei": 2, "DangNianZhangFu": 12.5},
            {"Obj": "B$993001", "ZhongWenJianCheng": "银行板块", "ZhangFu": 0.85,
             "LingZhangGu": {"Obj": "SZ000001", "ZhongWenJianCheng": "平安银行", "ZuiXinJia": 11.06, "ZhangFu": 3.17}},
            {"Obj": "SH600004", "LingZhangGu": {"Obj": "SZ000002"}},
            {"Obj": "SZ000002"}])"},
    {"QuoteRecordsOfAnEmptySelection", "MSG", "Id: 27 ObjCount: 0", "[]"},
    {"BlockStatisticsOfTheFieldGrid", "MSG",
     R"(Id: 73
           RepDataTongJiApp {
             ChengJiaoE: $18523456789 ZongShiZhi: $112345678.9 PingJunJingTaiShiYingLv: $6.78 ZiJinJingE: $-123456789
             ZhangDiePing { ShangZhangJiaShu: $12 XiaDieJiaShu: $25 PingPanJiaShu: $5 }
             LingZhangGu { Obj: "SZ000001" ZhongWenJianCheng: "平安银行" ZuiXinJia: $11.06 ZhangFu: $3.17 }
             ZhangTingDieTing { ZhangTingJiaShu: $1 DieTingJiaShu: $0 }
             GuPiaoGeShu: $42
             ZiJinLiuXiang { ShiJian: $1797211860 ZiJinJingE: $-1200000 }
             ZiJinLiuXiang { ShiJian: $1797211920 ZiJinJingE: $350000 }
           }
           RepDataTongJiApp { ZhangDiePing { ShangZhangJiaShu: $3 } }
           RepDataTongJiApp { ZhangDiePing { } })",
     R"([{"ChengJiaoE": 18523456789, "ZongShiZhi": 112345678.9, "PingJunJingTaiShiYingLv": 6.78,
             "ZiJinJingE": -123456789,
             "ZhangDiePing": {"ShangZhangJiaShu": 12, "XiaDieJiaShu": 25, "PingPanJiaShu": 5},
             "LingZhangGu": {"Obj": "SZ000001", "ZhongWenJianCheng": "平安银行", "ZuiXinJia": 11.06, "ZhangFu": 3.17},
             "ZhangTingDieTing": {"ZhangTingJiaShu": 1, "DieTingJiaShu": 0}, "GuPiaoGeShu": 42,
             "ZiJinLiuXiang": [{"ShiJian": 1797211860, "ZiJinJingE": -1200000},
                               {"ShiJian": 1797211920, "ZiJinJingE": 350000}]},
            {"ZhangDiePing": {"ShangZhangJiaShu": 3}, "ZiJinLiuXiang": []},
            {"ZhangDiePing": {}, "ZiJinLiuXiang": []}])"},
    {"ShortLineAlertsOldestFirst", "MSG",
     R"(Id: 77
           RepDataDXSpirit { ShiJian: $1797214503 Obj: "SZ300750" TongZhi: "HJFS" }
           RepDataDXSpirit { ShiJian: $1797214504 Obj: "SH600519" TongZhi: "DBMR" ShuJu: $125000 }
           RepDataDXSpirit { ShiJian: $1797214504 TongZhi: "XYZ" })",
     R"([{"ShiJian": 1797214503, "Obj": "SZ300750", "TongZhi": "HJFS"},
            {"ShiJian": 1797214504, "Obj": "SH600519", "TongZhi": "DBMR", "ShuJu": 125000},
            {"ShiJian": 1797214504, "TongZhi": "XYZ"}])"},
    {"AlertCountsOfOneInstrument", "MSG",
     R"(Id: 113
           RepDataDXSpiritStat { Obj: "SZ300750" HjfsTotal: $3 DbmrStatistics: $1250000 YdmcPTotal: $2 YdmrPTotal: $0
                                 McxdTotal: $41 }
           RepDataDXSpiritStat { Obj: "SH600519" })",
     R"([{"Obj": "SZ300750", "HjfsTotal": 3, "DbmrStatistics": 1250000, "YdmcPTotal": 2, "YdmrPTotal": 0,
             "McxdTotal": 41},
            {"Obj": "SH600519"}])"},
    {"HistoryTrendsByCalendarMonth", "MSG",
     R"(Id: 215
           RepDataHistoryTrends {
             Obj: "SH000001"
             YueZouShi { Yue: $1 YueKXian { Nian: $2025 ZhangFu: $-2.35 } YueKXian { Nian: $2026 ZhangFu: $4.12 }
                         ShangZhangGaiLv: $55.56 }
             YueZouShi { Yue: $2 }
           }
           RepDataHistoryTrends { Obj: "SZ399001" })",
     R"([{"Obj": "SH000001",
             "YueZouShi": [{"Yue": 1, "YueKXian": [{"Nian": 2025, "ZhangFu": -2.35}, {"Nian": 2026, "ZhangFu": 4.12}],
                            "ShangZhangGaiLv": 55.56},
                           {"Yue": 2, "YueKXian": []}]},
            {"Obj": "SZ399001", "YueZouShi": []}])"},
    {"MonthTrendsAsDatedChanges", "MSG",
     R"(Id: 266
           RepDataMonthTrends { Obj: "SH000001" HangQing { ShiJian: $20261130 ZhangFu: $1.87 } HangQing { ShiJian: $20261031 ZhangFu: $-0.5 } }
           RepDataMonthTrends { Obj: "SZ399006" })",
     R"([{"Obj": "SH000001", "HangQing": [{"ShiJian": 20261130, "ZhangFu": 1.87}, {"ShiJian": 20261031, "ZhangFu": -0.5}]},
            {"Obj": "SZ399006", "HangQing": []}])"},
};

// LingZhangGu is singular and ZiJinLiuXiang repeated, so a record lacking both shows only the
// second, as an empty array. A nested message that is set but empty still counts as set:
// ZhangDiePing with nothing inside becomes an empty object, not a missing key. The figures of the
// first block agree with each other, 12 up, 25 down and 5 flat making the 42 of GuPiaoGeShu, so
// keep that sum when editing them. BaoGaoQi is text and keeps its quotes, while the dates in
// HangQing are packed numbers. An alert code such as XYZ passes through unchanged, without Obj or
// ShuJu.
INSTANTIATE_TEST_SUITE_P(ReplyJsonRecord, ReplyJsonQuoteTest, testing::ValuesIn(kRecordCases),
                         replyjson::caseName);

// Search, ranking, stock picking and indicators.
const Case kServiceCases[] = {
    {"KeyboardSearchGroupsCarryTheirTypeAsANumber", "MSG",
     R"(Id: 29
           RepDataJianPanBaoShuChu {
             GuanJianZi: "SH600000"
             JieGuo { LeiXing: TYPE_OBJATBLOCK ShuJu { DaiMa: "B$993001" MingCheng: "银行" } }
             JieGuo { LeiXing: TYPE_OBJATFUND
                      ShuJu { DaiMa: "SH510880" MingCheng: "红利ETF" ShuXing: "ETF"
                              KuoZhan: "{\"head\":[\"Cgl\",\"Zjzb\"],\"data\":[[\"1523.4\",\"2.35\"]]}" }
                      ShuJu { DaiMa: "SZ159915" MingCheng: "创业板ETF" } }
             JieGuo { LeiXing: TYPE_OBJ }
           }
           RepDataJianPanBaoShuChu { GuanJianZi: "pfyh" })",
     R"([{"GuanJianZi": "SH600000",
             "JieGuo": [{"LeiXing": 8, "ShuJu": [{"DaiMa": "B$993001", "MingCheng": "银行"}]},
                        {"LeiXing": 7, "ShuJu": [{"DaiMa": "SH510880", "MingCheng": "红利ETF", "ShuXing": "ETF",
                                                  "KuoZhan": "{\"head\":[\"Cgl\",\"Zjzb\"],\"data\":[[\"1523.4\",\"2.35\"]]}"},
                                                 {"DaiMa": "SZ159915", "MingCheng": "创业板ETF"}]},
                        {"LeiXing": 0, "ShuJu": []}]},
            {"GuanJianZi": "pfyh", "JieGuo": []}])"},
    {"RankingAnswerIsTheFieldIdNames", "MSG",
     R"(Id: 115
           RepDataPaiXu { Obj: "SH600000" Value: $1.5 }
           RepDataPaiMing { Obj: "SZ000002" Value: $9.98 Text: "9.98%" MingCi: $1 }
           RepDataPaiMing { Obj: "SZ000001" })",
     R"([{"Obj": "SZ000002", "Value": 9.98, "Text": "9.98%", "MingCi": 1}, {"Obj": "SZ000001"}])"},
    {"SortedListAnswer", "MSG",
     R"(Id: 28 RepDataPaiXu { Obj: "SH600000" Value: $1.5 Text: "1.50" } RepDataPaiMing { Obj: "SZ000002" })",
     R"([{"Obj": "SH600000", "Value": 1.5, "Text": "1.50"}])"},
    {"StockPickingSignals", "MSG",
     R"(Id: 313
           RepDataZBXuanGu {
             DaiMa: "SZ000001"
             ShuJu { XinHaoShiJian: $1797177600 XinHaoJiaGe: $11.06 XinHaoLeiXing: $9 }
             ShuJu { ShiJianLeiXing: $-1 }
           }
           RepDataZBXuanGu { DaiMa: "SH600000" })",
     R"([{"DaiMa": "SZ000001",
             "ShuJu": [{"XinHaoShiJian": 1797177600, "XinHaoJiaGe": 11.06, "XinHaoLeiXing": 9}, {"ShiJianLeiXing": -1}]},
            {"DaiMa": "SH600000", "ShuJu": []}])"},
    {"IndicatorResultSeriesLinesAndDrawings", "MSG",
     R"(Id: 25
           RepDataZhiBiaoShuChu {
             Obj: "SH600000"
             ShuJu { ShiJian: $1796918400 JieGuo: $-0.0231 JieGuo: 131072 JieGuo: $0.0156 }
             ShuJu { ShiJian: $1797177600 }
             ShuXing { MingCheng: "MACD" YanSe: $255 LeiXing: TYPE_COLORSTICK_LINE KuanDu: $1 JingDu: $3 DuiQi: $0
                       ShuXing: $0 YiDong: $0 CengCi: $1 BianLiangWeiZhi: $2 KuoZhanShuXing: $0 YouXiaoWeiZhi: $33 }
             ShuXing { MingCheng: "B" YanSe: $65280 LeiXing: TYPE_ENTER_LONG KuanDu: $1 JingDu: $2 DuiQi: $0
                       ShuXing: $0 YiDong: $0 CengCi: $1 BianLiangWeiZhi: $3 KuoZhanShuXing: $0 YouXiaoWeiZhi: $0 }
             HuiTu { LeiXing: TYPE_TEXTABS KuanDu: $1 ShuXing: $0 ShangCiJiSuan: $0 YanSe: $255
                     ShuChuLeiXing: TYPE_CURV_LINE ShuChuShuXing: $0 ShuChuKuoZhanShuXing: $0
                     WenBen: "买入" ShuJu { WeiZhi: $12 JiaGe: $10.52 CanShu: $0 } }
           })",
     R"([{"Obj": "SH600000",
             "ShuJu": [{"ShiJian": 1796918400, "JieGuo": [-0.0231, null, 0.0156]}, {"ShiJian": 1797177600, "JieGuo": []}],
             "ShuXing": [{"MingCheng": "MACD", "YanSe": 255, "LeiXing": 3, "KuanDu": 1, "JingDu": 3, "DuiQi": 0,
                          "ShuXing": 0, "YiDong": 0, "CengCi": 1, "BianLiangWeiZhi": 2, "KuoZhanShuXing": 0,
                          "YouXiaoWeiZhi": 33},
                         {"MingCheng": "B", "YanSe": 65280, "LeiXing": 100, "KuanDu": 1, "JingDu": 2, "DuiQi": 0,
                          "ShuXing": 0, "YiDong": 0, "CengCi": 1, "BianLiangWeiZhi": 3, "KuoZhanShuXing": 0,
                          "YouXiaoWeiZhi": 0}],
             "HuiTu": [{"LeiXing": 11, "KuanDu": 1, "ShuXing": 0, "ShangCiJiSuan": 0, "YanSe": 255, "ShuChuLeiXing": 1,
                        "ShuChuShuXing": 0, "ShuChuKuoZhanShuXing": 0, "WenBen": ["买入"],
                        "ShuJu": [{"WeiZhi": 12, "JiaGe": 10.52, "CanShu": 0}]}]}])"},
    {"IndicatorResultWithoutPoints", "MSG",
     R"(Id: 25 RepDataZhiBiaoShuChu { Obj: "SH600000" ToTalCount: $240 } RepDataZhiBiaoShuChu { Obj: "SZ000001" })",
     R"([{"Obj": "SH600000", "ShuJu": [], "ShuXing": [], "HuiTu": [], "ToTalCount": 240},
            {"Obj": "SZ000001", "ShuJu": [], "ShuXing": [], "HuiTu": []}])"},
    {"IndicatorDefinitionWithEnumsAndFlags", "MSG",
     R"(Id: 26
           RepDataZhiBiao {
             MingCheng: "KDJ" MiaoShu: "随机指标" ShiJian: $1797177600 LeiXing: TYPE_SUB_PICT WenBenLeiXing: TEXTTYPE_LUA
             BanBen: $3 ChangYong: true ZiDingYi: false EWaiShuJu: $1 EWaiShuJu: $2.5
             CanShu { MingCheng: "N" MoRenZhi: $9 ZuiDaZhi: $100 ZuiXiaoZhi: $2 BuChang: $1 }
             ShuChu { MingCheng: "K" LeiXing: TYPE_CURV_LINE YiDong: $0 ShuXing: $0 YanSe: $16777215
                      BianLiangWeiZhi: $0 KuoZhanShuXing: $0 }
           }
           RepDataZhiBiao { MingCheng: "MA" })",
     R"([{"MingCheng": "KDJ", "MiaoShu": "随机指标", "ShiJian": 1797177600, "LeiXing": 4, "WenBenLeiXing": 1,
             "BanBen": 3, "ChangYong": true, "ZiDingYi": false, "EWaiShuJu": [1, 2.5],
             "CanShu": [{"MingCheng": "N", "MoRenZhi": 9, "ZuiDaZhi": 100, "ZuiXiaoZhi": 2, "BuChang": 1}],
             "ShuChu": [{"MingCheng": "K", "LeiXing": 1, "YiDong": 0, "ShuXing": 0, "YanSe": 16777215,
                         "BianLiangWeiZhi": 0, "KuoZhanShuXing": 0}]},
            {"MingCheng": "MA", "EWaiShuJu": [], "CanShu": [], "ShuChu": []}])"},
};

// Enumerations arrive as their numbers, and each field uses its own enumeration: LeiXing is 8 for
// TYPE_OBJATBLOCK in a search group, 4 for TYPE_SUB_PICT in an indicator and 100 for
// TYPE_ENTER_LONG in a line. TYPE_OBJ is 0 and still gets its key because it was set. Within
// JieGuo an entry without a value becomes null rather than being dropped, so 0.0156 stays third
// and later entries do not shift. WenBen is repeated, so even one text comes as an array. KuoZhan
// holds JSON inside a string and must stay a string, with its inner quotes escaped. A false flag
// is kept.
INSTANTIATE_TEST_SUITE_P(ReplyJsonService, ReplyJsonQuoteTest, testing::ValuesIn(kServiceCases),
                         replyjson::caseName);

// Messages no reply field carries convert by the same rules when they are met: the float rows keep
// their float values (widened, not rounded to the decimal sent) and the tick's outer side is
// keyed Outter.
const Case kFloatRowCases[] = {
    {"FloatTickWithItsBook", "QuoteTick",
     R"(Time: 93103 Price: 10.1 Volume: 1500 Amount: 15150 TickCount: 3
           BuyPrice: 10.5 BuyPrice: 10.25 BuyVolume: 300 BuyVolume: 1200 Outter: 1)",
     R"({"Time": 93103, "Price": 10.1000003814697265625, "Volume": 1500, "Amount": 15150, "TickCount": 3,
            "BuyPrice": [10.5, 10.25], "BuyVolume": [300, 1200], "SellPrice": [], "SellVolume": [], "Outter": 1})"},
    {"FloatCandleHighBeforeOpen", "QuoteKline",
     R"(Time: 20261214 High: 3402.5 Open: 3391.25 Low: 3375 Close: 3398.75 TickCount: 5 Advance: 1523 Decline: 687)",
     R"({"Time": 20261214, "High": 3402.5, "Open": 3391.25, "Low": 3375, "Close": 3398.75, "TickCount": 5,
            "Advance": 1523, "Decline": 687})"},
    {"FloatMinuteHasNoOuterSide", "QuoteMin", R"(Time: 931 Price: 10.5 SellPrice: 10.75)",
     R"({"Time": 931, "Price": 10.5, "BuyPrice": [], "BuyVolume": [], "SellPrice": [10.75], "SellVolume": []})"},
    {"FloatSnapshot", "QuoteDyna", R"(Time: 93103 LastClose: 10.5 New: 10.25)",
     R"({"Time": 93103, "LastClose": 10.5, "New": 10.25})"},
};

INSTANTIATE_TEST_SUITE_P(ReplyJsonFloatRow, ReplyJsonQuoteTest, testing::ValuesIn(kFloatRowCases),
                         replyjson::caseName);

// The account messages that share the envelope: the property label is spelled Lable, and a
// declared default does not make an absent field appear.
const Case kAccountCases[] = {
    {"UserPropertiesKeyedLable", "MSG",
     R"(Id: 52
           RepDataUserPropsMessage { Name: "level2" Lables { Id: "L2" Lable: "Level-2行情" Value: "1" } }
           RepDataUserPropsMessage { Name: "empty" })",
     R"([{"Name": "level2", "Lables": [{"Id": "L2", "Lable": "Level-2行情", "Value": "1"}]},
            {"Name": "empty", "Lables": []}])"},
    {"TokenWithoutItsOptionalTexts", "MSG",
     R"(Id: 44 RepDataToken { result: 0 version: $3 create_time: $1797177600 duration: $7200 })",
     R"([{"result": 0, "version": 3, "create_time": 1797177600, "duration": 7200}])"},
};

// Keys copy the schema names letter for letter, including the spelling Lable and the lower-case
// create_time, so a tidied name in the schema would break the screens that read it. The token
// mixes two number kinds: result is a plain integer, written without the dollar sign, while
// version, create_time and duration are packed. Its result of 0 is set and so must appear, whereas
// the optional texts that were not sent leave no key. The single token still sits inside an array,
// as replies with many records do. Lables is repeated and comes out empty for the second entry,
// and Value stays text.
INSTANTIATE_TEST_SUITE_P(ReplyJsonAccount, ReplyJsonQuoteTest, testing::ValuesIn(kAccountCases),
                         replyjson::caseName);

// What the text of a record cannot say: fields the schema does not declare, declared numbers
// with another wire type and enumeration values the schema does not know are kept with the
// record and never become keys.
class ReplyJsonQuoteExtraBytesTest : public testing::TestWithParam<replyjson::ExtraBytesCase> {};

// These cases need a fixture of their own because their parameter type differs: next to the
// record's text they carry raw bytes. Protobuf text format is checked against the schema, so an
// undeclared field or a wrong wire type cannot be written there and has to be supplied in wire
// form. A protobuf parser does not reject such input; it sets the field aside as unknown and reads
// on. That lets a gateway with a newer schema talk to an older screen, provided the conversion
// walks the declared fields only and does not turn the unknown ones into keys.
TEST_P(ReplyJsonQuoteExtraBytesTest, NeverBecomeKeys) {
  // The helper receives the whole case, and the expected JSON is exactly what the record's text
  // would give without the extra bytes. The comparison therefore catches two kinds of fault: an
  // additional key made from the unknown bytes, and a declared key that is lost or changed because
  // of them. A field sent with the wrong wire type must look as if it had not been sent, so
  // QingPan is missing altogether and is neither 0 nor null. Repeated fields keep their empty
  // arrays here as well, which is why Data still shows up in the tick case.
  replyjson::expectConvertsWithExtraBytes(GetParam());
}

// Each row gives the case name, the Id of the reply, the record's message type without the RepData
// prefix, the record as text, the extra bytes in hex and the expected JSON. The Id and the type
// must belong together, as 27 and StkData do, or the array would be built from another field. Wire
// bytes begin with a tag, the field number times 8 plus the wire type: field 11 sent as a varint
// gives 88, hex 58, followed by its value. Field numbers from 16 up need a tag of more than one
// byte, because each byte carries seven bits.
const replyjson::ExtraBytesCase kExtraBytesCases[] = {
    {"QuoteRecordFieldAfterTheLastNumber", 27, "StkData", R"(Obj: "SH600000" ZuiXinJia: $10.52)",
     "C0 51 01", R"([{"Obj": "SH600000", "ZuiXinJia": 10.52}])"},
    {"QuoteRecordPriceSentAsText", 27, "StkData", R"(Obj: "SZ000001")", "22 02 31 30",
     R"([{"Obj": "SZ000001"}])"},
    {"MinuteLineFieldEleven", 23, "QuoteMinSingle", R"(Obj: "SH600000")", "58 01",
     R"([{"Obj": "SH600000", "Data": [], "JiaoYiShiJianDuan": [], "LiShiFenShi": []}])"},
    {"ClearingMarkSentAsText", 22, "QuoteTickSingle", R"(Obj: "SH600000")", "1A 01 01",
     R"([{"Obj": "SH600000", "Data": []}])"},
    {"AlertFigureSentAsAFixedWidthNumber", 77, "DXSpirit",
     R"(ShiJian: $1797214503 Obj: "SZ300750")", "21 01 00 00 00 00 00 00 00 28 07",
     R"([{"ShiJian": 1797214503, "Obj": "SZ300750"}])"},
    {"IndicatorKindsTheSchemaDoesNotKnow", 26, "ZhiBiao", R"(MingCheng: "MA" BanBen: $1)",
     "40 09 48 03",
     R"([{"MingCheng": "MA", "BanBen": 1, "EWaiShuJu": [], "CanShu": [], "ShuChu": []}])"},
};

// A separate name function is needed because the parameter is an ExtraBytesCase and not a Case.
// GoogleTest accepts only letters, digits and underscores in the names it returns, and they must
// be unique within one instantiation, so choose new case names accordingly. The last row of the
// table matters most when an enumeration grows: LeiXing and WenBenLeiXing do get keys in the KDJ
// case, where their values are known, but values outside the schema leave both keys out. Once the
// schema learns such a value, this row's expected JSON no longer holds and the row needs another
// unknown number.
INSTANTIATE_TEST_SUITE_P(ReplyJsonExtraBytes, ReplyJsonQuoteExtraBytesTest,
                         testing::ValuesIn(kExtraBytesCases), replyjson::extraCaseName);

}  // namespace
