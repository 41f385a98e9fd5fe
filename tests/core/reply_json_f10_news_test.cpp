// Fundamentals, news, forecast and third-board replies as the QML layer receives them: each case
// is a reply written as protobuf text and the JSON array it becomes. The keys keep the schema's
// letters (obj and Obj, data and Data, Date and date, OutPut and Output), every int64 is a packed
// decimal whatever it holds (row numbers and sequence numbers included), lists are always present
// and unset fields never are.

#include "replyjson.h"

#include <gtest/gtest.h>

namespace {

using replyjson::Case;

// The fixture adds nothing of its own; it gives the four case tables a suite to share, so that one
// test body runs for each company, market, news and forecast row. A row holds the test name, MSG,
// the reply as protobuf text and the JSON it must become. To cover another reply, add a row to the
// table that fits. The Id in the text has to belong to the list that the text fills, as 55 goes
// with RepDataF10GsgkOutput, because the Id decides which list of the reply becomes the array.
class ReplyJsonF10NewsTest : public testing::TestWithParam<Case> {};

// Numbers in the reply texts come in two notations. One with a dollar sign comes out as the same
// number: $1.59 gives 1.59 and $-3.12 gives -3.12. One without it is the stored raw value, which
// in an int64 field is still to be unpacked: 525 has scale index 0, reads as hundredths and gives
// 5.25, and a negative raw value such as -5 carries no value and gives null. So an ordinary amount
// in an int64 field needs the dollar sign; without it, 12 would come out as 0.12.
TEST_P(ReplyJsonF10NewsTest, ConvertsToTheJsonTheScreensRead) {
  // GetParam() may be called only while a parameterised test runs, so the row is fetched here and
  // passed straight on. Its JSON has to keep three results apart: an unset field has no key, a
  // field that is set but carries no value has null, and a list without rows has []. The first
  // company case shows two of them: SZ000001 sets fxj to the raw value -5 and gets "fxj": null,
  // while SZ000002 does not set it and has no such key. A new row must spell out which of the
  // three it expects.
  replyjson::expectConverts(GetParam());
}

// Listed companies.
const Case kCompanyCases[] = {
    {"CompanyOverviewIsAFlatRecordKeyedLowerObj", "MSG",
     R"(Id: 55
           RepDataF10GsgkOutput { obj: "SH600000" gsmc: "上海浦东发展银行股份有限公司" ssrq: "1999-11-10" fxl: $40000
                                  fxj: $10 srkpj: $27.2 RegionName: "上海" }
           RepDataF10GsgkOutput { obj: "SZ000001" fxj: -5 }
           RepDataF10GsgkOutput { obj: "SZ000002" })",
     R"([{"obj": "SH600000", "gsmc": "上海浦东发展银行股份有限公司", "ssrq": "1999-11-10", "fxl": 40000,
             "fxj": 10, "srkpj": 27.2, "RegionName": "上海"},
            {"obj": "SZ000001", "fxj": null},
            {"obj": "SZ000002"}])"},
    {"TradingMustReadIsFlatWithItsDate", "MSG",
     R"(Id: 82
           RepDataF10CpbdZxzbOutput { obj: "SH600000" date: "2026-09-30" shiq: "三季报" mgsy: $1.59 zgb: $2935208.04
                                      jlrtbzz: $-3.12 cym: "浦发银行" }
           RepDataF10CpbdZxzbOutput { obj: "SZ000001" date: "2026-09-30" })",
     R"([{"obj": "SH600000", "date": "2026-09-30", "shiq": "三季报", "mgsy": 1.59, "zgb": 2935208.04,
             "jlrtbzz": -3.12, "cym": "浦发银行"},
            {"obj": "SZ000001", "date": "2026-09-30"}])"},
    {"MainIndicatorGroupsUnderCapitalData", "MSG",
     R"(Id: 56
           RepDataF10CwtsZycwzbOutput {
             Obj: "SH600000"
             Data { kjssjyj: "否" date: "2026-09-30" jbmgsy: $1.59 mgjzc: $21.87 xsmll: $35.2 mgjyxjll: $-0.42
                    bbgbr: "2026-10-30" }
             Data { date: "2026-06-30" }
           })",
     R"([{"Obj": "SH600000",
             "Data": [{"kjssjyj": "否", "date": "2026-09-30", "jbmgsy": 1.59, "mgjzc": 21.87, "xsmll": 35.2,
                       "mgjyxjll": -0.42, "bbgbr": "2026-10-30"},
                      {"date": "2026-06-30"}]}])"},
    {"CashFlowDigestCarriesItsUnit", "MSG",
     R"(Id: 57
           RepDataF10CwtsXjllbzyOutput { Obj: "SH600000" Data { xjjzje: $-1523.6 date: "2026-09-30" dw: "百万元" jyxjje: $812.45 } })",
     R"([{"Obj": "SH600000", "Data": [{"xjjzje": -1523.6, "date": "2026-09-30", "dw": "百万元", "jyxjje": 812.45}]}])"},
    {"LatestCashFlowSpelledOutPutIsKeyedLowerCase", "MSG",
     R"(Id: 96
           RepDataF10ZxjbDjdxjllbOutPut { obj: "SH600000" data { date: "2026-09-30" jyxjje: $812.45 xjjzje: $-1523.6 } })",
     R"([{"obj": "SH600000", "data": [{"date": "2026-09-30", "jyxjje": 812.45, "xjjzje": -1523.6}]}])"},
    {"LatestProfitItemsWithTheDateSecond", "MSG",
     R"(Id: 59
           RepDataF10ZxjbdjdlebOutput { Obj: "SH600000" Data { ssgdsy: $4012.5 date: "2026-09-30" tzsy: $12.5 jlr: $4120.33 } })",
     R"([{"Obj": "SH600000", "Data": [{"ssgdsy": 4012.5, "date": "2026-09-30", "tzsy": 12.5, "jlr": 4120.33}]}])"},
    {"MainBusinessOnThreeLevels", "MSG",
     R"(Id: 87
           RepDataF10ZygcOutput {
             Obj: "SH600000"
             Data { date: "2026-06-30"
                    data { lb: "按行业" hy: "银行业" zysr: $8765432.1 zysrzb: $100 mll: $45.6 }
                    data { lb: "按地区" hy: "华东" } }
             Data { date: "2025-12-31" }
           })",
     R"([{"Obj": "SH600000",
             "Data": [{"date": "2026-06-30",
                       "data": [{"lb": "按行业", "hy": "银行业", "zysr": 8765432.1, "zysrzb": 100, "mll": 45.6},
                                {"lb": "按地区", "hy": "华东"}]},
                      {"date": "2025-12-31", "data": []}]}])"},
    {"IndustryPositionRowsNameTheirOwnInstrument", "MSG",
     R"(Id: 107
           RepDataF10HydwOutPut {
             obj: "SH600000" date: "2026-09-30" sshy: "银行" zjhhy: "货币金融服务"
             data { obj: "SH601398" gpmc: "工商银行" zzc: $4.8 pm2: $1 jzcsyl: $10.2 pm8: $3 }
             data { obj: "SH600000" }
           }
           RepDataF10HydwOutPut { obj: "SZ000001" date: "2026-09-30" })",
     R"([{"obj": "SH600000", "date": "2026-09-30", "sshy": "银行", "zjhhy": "货币金融服务",
             "data": [{"obj": "SH601398", "gpmc": "工商银行", "zzc": 4.8, "pm2": 1, "jzcsyl": 10.2, "pm8": 3},
                      {"obj": "SH600000"}]},
            {"obj": "SZ000001", "date": "2026-09-30", "data": []}])"},
    {"ManagementRowsMayCarryNothing", "MSG",
     R"(Id: 94
           RepDataF10GlcOutPut { obj: "SH600000" data { xm: "张三" zw: "董事长" qmcgs: $12000 xc: $356.8 px: $1 } data { } })",
     R"([{"obj": "SH600000", "data": [{"xm": "张三", "zw": "董事长", "qmcgs": 12000, "xc": 356.8, "px": 1}, {}]}])"},
    {"ShareStructureKeysBeginWithACapital", "MSG",
     R"(Id: 64
           RepDataF10GbfhGbjgOutput { Obj: "SH600000" Data { Date: "2026-09-30" Zgb: $2935208.04 Ltag: $2935208.04 Jwfrg: $0 }
                                      Data { Date: "2026-06-30" } })",
     R"([{"Obj": "SH600000", "Data": [{"Date": "2026-09-30", "Zgb": 2935208.04, "Ltag": 2935208.04, "Jwfrg": 0},
                                         {"Date": "2026-06-30"}]}])"},
    {"ShareCapitalChangesKeysAreLowerCase", "MSG",
     R"(Id: 99
           RepDataF10GbfhGbbdOutPut { obj: "SH600000" data { date: "2026-09-30" zgb: $2935208.04 bdrqgbsm: "定期报告" } })",
     R"([{"obj": "SH600000", "data": [{"date": "2026-09-30", "zgb": 2935208.04, "bdrqgbsm": "定期报告"}]}])"},
    {"DividendsOfTheCapitalisedGroup", "MSG",
     R"(Id: 63
           RepDataF10GbfhFhkgOutput { Obj: "SH600000" Data { Date: "2026-07-15" Mgfh: $0.41 Gqdjr: "2026-07-14" Cqcxr: "2026-07-15" } })",
     R"([{"Obj": "SH600000", "Data": [{"Date": "2026-07-15", "Mgfh": 0.41, "Gqdjr": "2026-07-14", "Cqcxr": "2026-07-15"}]}])"},
    {"TopShareholdersShareOneRowType", "MSG",
     R"(Id: 61
           RepDataF10GdjcSdgdOutput {
             Obj: "SH600000"
             Data { Date: "2026-09-30"
                    Data { Xh: $1 Gdmc: "上海国际集团有限公司" Cgs: $6331322671 Zzgs: $21.57 Zjqk: "不变" Gbxz: "流通A股" }
                    Data { Xh: $2 } }
           })",
     R"([{"Obj": "SH600000",
             "Data": [{"Date": "2026-09-30",
                       "Data": [{"Xh": 1, "Gdmc": "上海国际集团有限公司", "Cgs": 6331322671, "Zzgs": 21.57,
                                 "Zjqk": "不变", "Gbxz": "流通A股"},
                                {"Xh": 2}]}]}])"},
    {"ShareholderCountWithTheDateSecond", "MSG",
     R"(Id: 60 RepDataF10GdjcGdhsOutput { Obj: "SH600000" Data { Gdzhs: $152345 date: "2026-09-30" Hbbh: $-2.31 } })",
     R"([{"Obj": "SH600000", "Data": [{"Gdzhs": 152345, "date": "2026-09-30", "Hbbh": -2.31}]}])"},
    {"InstitutionalHoldingRowsHaveNoFieldOne", "MSG",
     R"(Id: 90
           RepDataF10DstxJgccOutput { Obj: "SH600000" Data { date: "2026-09-30" data { cgjs: $312 cgs: $12345678 zltgbl: $2.5 type: $1 } } })",
     R"([{"Obj": "SH600000",
             "Data": [{"date": "2026-09-30", "data": [{"cgjs": 312, "cgs": 12345678, "zltgbl": 2.5, "type": 1}]}]}])"},
    {"BlockTradesCarryTheirAmountAsText", "MSG",
     R"(Id: 92
           RepDataF10DstxDzjyOutput { Obj: "SH600000" Data { date: "2026-12-11" jg: $10.21 cjl: $1500000 cjje: "1531.5万"
                                                               mf: "机构专用" } })",
     R"([{"Obj": "SH600000",
             "Data": [{"date": "2026-12-11", "jg": 10.21, "cjl": 1500000, "cjje": "1531.5万", "mf": "机构专用"}]}])"},
    {"MarginTradingDayWithOnlyItsDate", "MSG",
     R"(Id: 89 RepDataF10DstxRzrqOutput { Obj: "SH600000" Data { date: "2026-12-11" } Data { date: "2026-12-10" rqyl: $123400 } })",
     R"([{"Obj": "SH600000", "Data": [{"date": "2026-12-11"}, {"date": "2026-12-10", "rqyl": 123400}]}])"},
    {"ControllingShareholderIsAFlatRecord", "MSG",
     R"(Id: 97 RepDataF10GdjcKggdOutPut { obj: "SH600000" mc: "上海国际集团有限公司" zczb: $1055884 clrq: "2000-04-20" })",
     R"([{"obj": "SH600000", "mc": "上海国际集团有限公司", "zczb": 1055884, "clrq": "2000-04-20"}])"},
    {"FundraisingRowsWithoutADate", "MSG",
     R"(Id: 102
           RepDataF10zbyzRzqkzfyssOutPut { obj: "SH600000" data { } data { rzlb: "增发" zzfx: $1.5 fxjg: $9.8 } }
           RepDataF10zbyzRzqkzfyssOutPut { obj: "SZ000001" })",
     R"([{"obj": "SH600000", "data": [{}, {"rzlb": "增发", "zzfx": 1.5, "fxjg": 9.8}]},
            {"obj": "SZ000001", "data": []}])"},
    {"ForecastsCarryTheirEndDateAsEnddate", "MSG",
     R"(Id: 108
           RepDataF10RsrProForecastOutPut {
             obj: "SH600000" date: "2026-12-10"
             data { enddate: "2026-12-31" mgsy: $1.95 jlrtb: $-4.2 syl: $5.4 }
             data { enddate: "2027-12-31" }
           }
           RepDataF10RsrProForecastOutPut { obj: "SZ000001" date: "2026-12-10" })",
     R"([{"obj": "SH600000", "date": "2026-12-10",
             "data": [{"enddate": "2026-12-31", "mgsy": 1.95, "jlrtb": -4.2, "syl": 5.4}, {"enddate": "2027-12-31"}]},
            {"obj": "SZ000001", "date": "2026-12-10", "data": []}])"},
    {"EarningsForecastsCarryTheirEndDateAsEndDate", "MSG",
     R"(Id: 110
           RepDataF10RsrEarnPSForeOutPut {
             obj: "SH600000"
             data { companyName: "中信证券" date: "2026-11-02" data { endDate: "2026-12-31" pj: "买入" value: $2.01 } }
           })",
     R"([{"obj": "SH600000",
             "data": [{"companyName": "中信证券", "date": "2026-11-02",
                       "data": [{"endDate": "2026-12-31", "pj": "买入", "value": 2.01}]}]}])"},
    {"InvestmentRatingRowMayCarryNothing", "MSG",
     R"(Id: 109 RepDataF10RsrInvestRatingOutPut { obj: "SH600000" date: "2026-12-10" data { } data { sjdValue: "近一月" mr: $12 } })",
     R"([{"obj": "SH600000", "date": "2026-12-10", "data": [{}, {"sjdValue": "近一月", "mr": 12}]}])"},
    {"ResearchReportsWithOnlyTheirDate", "MSG",
     R"(Id: 111
           RepDataF10RsrResReportOutPut { obj: "SH600000" data { date: "2026-12-01" } data { date: "2026-11-20" investAdvice: "增持" psName: "李四" } })",
     R"([{"obj": "SH600000", "data": [{"date": "2026-12-01"}, {"date": "2026-11-20", "investAdvice": "增持", "psName": "李四"}]}])"},
};

// These replies nest up to three levels, and the spelling of a list's key changes with the message
// and the level: Id 94 has data, Id 56 has Data, Id 87 has data inside Data, and Id 61 has Data
// inside Data. A key copied from a neighbouring case is easily wrong. Emptiness shows at the level
// where it occurs: in Id 87 the group of 2025-12-31 gives "data": [], and the empty row of Id 94
// gives {}. Zero is a value, so Jwfrg: $0 gives 0. Cgs at 6331322671 is beyond 32 bits and keeps
// its digits.
INSTANTIATE_TEST_SUITE_P(ReplyJsonCompany, ReplyJsonF10NewsTest, testing::ValuesIn(kCompanyCases),
                         replyjson::caseName);

// Funds, bonds, foreign exchange, futures and spot goods.
const Case kMarketCases[] = {
    {"FundNetValuesGroupsAndRows", "MSG",
     R"(Id: 179
           RepDataF10FundCpbdFbsjjzjzOutput {
             Obj: "SZ150018"
             Data { date: "2026-12-11" data { dwjz: $1.2345 dwljjz: $3.4567 } data { } }
             Data { date: "2026-12-10" }
           }
           RepDataF10FundCpbdFbsjjzjzOutput { Obj: "SZ150019" })",
     R"([{"Obj": "SZ150018",
             "Data": [{"date": "2026-12-11", "data": [{"dwjz": 1.2345, "dwljjz": 3.4567}, {}]},
                      {"date": "2026-12-10", "data": []}]},
            {"Obj": "SZ150019", "Data": []}])"},
    {"FundInformationIsASingleRecordWithItsDate", "MSG",
     R"(Id: 183 RepDataF10FundCpbdJjxxOutput { Obj: "SH510050" date: "2026-09-30" jjtzmb: "紧密跟踪标的指数" })",
     R"([{"Obj": "SH510050", "date": "2026-09-30", "jjtzmb": "紧密跟踪标的指数"}])"},
    {"QdiiBondRowsSkipNumberFour", "MSG",
     R"(Id: 209
           RepDataF10FundZqtzTzzhQdiiOutput { Obj: "SZ160125" Data { jzrq: "2026-09-30" data { xydj: "AAA" sz: $12345.67 bl: $3.21 bz: "美元" } } })",
     R"([{"Obj": "SZ160125",
             "Data": [{"jzrq": "2026-09-30", "data": [{"xydj": "AAA", "sz": 12345.67, "bl": 3.21, "bz": "美元"}]}]}])"},
    {"DepositRatesListedUnderLowerData", "MSG",
     R"(Id: 240
           RepDataF10ForexDqjjOutput { zhdm: "USD" data { rn: $1 zdzwmc: "一年期" zdz: "4.25" stype: $2 } data { zdzwmc: "三月期" } })",
     R"([{"zhdm": "USD", "data": [{"rn": 1, "zdzwmc": "一年期", "zdz": "4.25", "stype": 2}, {"zdzwmc": "三月期"}]}])"},
    {"RowNumbersArePackedDecimalsToo", "MSG",
     R"(Id: 246
           RepDataF10ForexWhbzMbOutput { stype: "1" Data { rn: 1 zdmc: "whdm" } Data { rn: 525 zdmc: "whmc" } Data { rn: -1 zdmc: "bz" } })",
     R"([{"stype": "1", "Data": [{"rn": 0.01, "zdmc": "whdm"}, {"rn": 5.25, "zdmc": "whmc"}, {"rn": null, "zdmc": "bz"}]}])"},
    {"BondIssueWithoutItsKey", "MSG",
     R"(Id: 223 RepDataF10BondDfzfzfxOutput { zqmc: "26北京债01" zqze: $300000 fxjg: $100 ssrq: "2026-03-02" })",
     R"([{"zqmc": "26北京债01", "zqze": 300000, "fxjg": 100, "ssrq": "2026-03-02"}])"},
    {"BondHolderNameOneIsANumber", "MSG",
     R"(Id: 234
           RepDataF10BondQycyrOutput { zqzhdm: "SH122000" Data { jzrq: "2026-06-30" data { cyrmc: $1 cyrmc2: "社保基金" cybl: $12.5 } } })",
     R"([{"zqzhdm": "SH122000",
             "Data": [{"jzrq": "2026-06-30", "data": [{"cyrmc": 1, "cyrmc2": "社保基金", "cybl": 12.5}]}]}])"},
    {"RepoRecordKeyedByItsRepoCode", "MSG",
     R"(Id: 229 RepDataF10BondHgxxOutput { hgzhdm: "SH204001" hgjc: "GC001" })",
     R"([{"hgzhdm": "SH204001", "hgjc": "GC001"}])"},
    {"CurrencyPairRecordKeyedByItsCurrencyCode", "MSG",
     R"(Id: 243 RepDataF10ForexQqwhjbzlOutput { whdm: "USDCNY" whmc: "美元人民币" jchbssz: $1 bjhbssz: $2 })",
     R"([{"whdm": "USDCNY", "whmc": "美元人民币", "jchbssz": 1, "bjhbssz": 2}])"},
    {"FundDividendGroupsKeyedByTheirNoticeDate", "MSG",
     R"(Id: 192 RepDataF10FundFefhFhOutput { Obj: "SH510050" Data { ggrq: "2026-11-20" data { dwfh: "0.05" cxr: "2026-11-25" } } })",
     R"([{"Obj": "SH510050", "Data": [{"ggrq": "2026-11-20", "data": [{"dwfh": "0.05", "cxr": "2026-11-25"}]}]}])"},
    {"FuturesContractIsMostlyText", "MSG",
     R"(Id: 249
           RepDataF10FuturesBzhyOutput { Obj: "SQrb" jypz: "螺纹钢" jydw: "10吨/手" hyjzj: $8 ssrq: "2009-03-27" })",
     R"([{"Obj": "SQrb", "jypz": "螺纹钢", "jydw": "10吨/手", "hyjzj": 8, "ssrq": "2009-03-27"}])"},
    {"SpotGoodsOverviewRows", "MSG",
     R"(Id: 259 RepDataF10SpotPzgkOutput { Obj: "SGEAu" Data { rn: $1 title: "品种概况" content: "黄金\000尾" } Data { rn: $2 } })",
     R"([{"Obj": "SGEAu", "Data": [{"rn": 1, "title": "品种概况", "content": "黄金"}, {"rn": 2}]}])"},
};

// Each instantiation of the suite needs a prefix of its own, while row names have to be distinct
// only within their table. In Id 246 the row numbers are bare, so 1 gives 0.01, 525 gives 5.25 and
// -1 gives null. In Id 259 the C++ raw string leaves \000 as it stands, the protobuf text parser
// turns it into a NUL, and the JSON text ends there, without the character that follows. Types
// cannot be told from names: in Id 234 cyrmc is a number and cyrmc2 a text, and zdz in Id 240 is
// the text "4.25".
INSTANTIATE_TEST_SUITE_P(ReplyJsonMarket, ReplyJsonF10NewsTest, testing::ValuesIn(kMarketCases),
                         replyjson::caseName);

// News, announcements and research reports.
const Case kNewsCases[] = {
    {"StockNewsItemsMayCarryNothing", "MSG",
     R"(Id: 148
           RepDataStockNews { Obj: "SH600000" Data { NewsId: $123456 Date: "20261214093000" Title: "浦发银行公告" Source: "证券时报" }
                              Data { } }
           RepDataStockNews { Obj: "SZ000001" })",
     R"([{"Obj": "SH600000",
             "Data": [{"NewsId": 123456, "Date": "20261214093000", "Title": "浦发银行公告", "Source": "证券时报"}, {}]},
            {"Obj": "SZ000001", "Data": []}])"},
    {"AnnouncementsKeyTheirKindInLowerCase", "MSG",
     R"(Id: 150 RepDataStockAnnouncemt { Obj: "SH600000" Data { Date: "20261213" AnnouncemId: $98765 Title: "年度报告" type: "4" } })",
     R"([{"Obj": "SH600000", "Data": [{"Date": "20261213", "AnnouncemId": 98765, "Title": "年度报告", "type": "4"}]}])"},
    {"ResearchReportsWithTargetPrices", "MSG",
     R"(Id: 263
           RepDataStockReport { Obj: "SH600000" Data { Id: $77 Organization: "中信证券" RateClass: "买入" RateDirection: "维持"
                                                       HightPrice: $12.5 LowPrice: -1 } })",
     R"([{"Obj": "SH600000", "Data": [{"Id": 77, "Organization": "中信证券", "RateClass": "买入", "RateDirection": "维持",
                                          "HightPrice": 12.5, "LowPrice": null}]}])"},
    {"SelfSelectedNewsFlatItems", "MSG",
     R"(Id: 154 RepDataSelfNews { Obj: "SH600000" NewsId: $5 Title: "快讯" })",
     R"([{"Obj": "SH600000", "NewsId": 5, "Title": "快讯"}])"},
    {"MobileNewsIsAllText", "MSG",
     R"(Id: 317 RepDataMobileNews { id: "n1001" stockcode: "SH600000" title: "银行板块走强" otime: "20261214101500" type: "3"
                                       url: "https://news.example.com/n1001" })",
     R"([{"id": "n1001", "stockcode": "SH600000", "title": "银行板块走强", "otime": "20261214101500", "type": "3",
             "url": "https://news.example.com/n1001"}])"},
    {"NewsNoticeUnsignedNumbersArePlain", "MSG",
     R"(Id: 24
           RepDataNewsInfoValue { ver: "1.0" act: 3 newsID: 9007199254740991 newsTitle: "要闻" }
           RepDataNewsInfoValue { ver: "1.0" act: 4294967295 newsID: 0 })",
     R"([{"ver": "1.0", "act": 3, "newsID": 9007199254740991, "newsTitle": "要闻"},
            {"ver": "1.0", "act": -1, "newsID": 0}])"},
    {"InstrumentNewsListUnderCapitalData", "MSG",
     R"(Id: 65
           RepDataXinWenXinXiOutput { Obj: "SH600000" TotalCount: $152 Data { source: "新华社" date: "2026-12-14" title: "标题" } }
           RepDataXinWenXinXiOutput { Obj: "SZ000001" TotalCount: -3 })",
     R"([{"Obj": "SH600000", "TotalCount": 152, "Data": [{"source": "新华社", "date": "2026-12-14", "title": "标题"}]},
            {"Obj": "SZ000001", "TotalCount": null, "Data": []}])"},
    {"NewsCentreListUnderLowerData", "MSG",
     R"(Id: 66 RepDataXinWenXinXiZhongXinOutput { TotalCount: $2 data { date: "2026-12-14" context: "正文" source: "财联社" } })",
     R"([{"TotalCount": 2, "data": [{"date": "2026-12-14", "context": "正文", "source": "财联社"}]}])"},
    {"AnnouncementCentreListUnderLowerData", "MSG",
     R"(Id: 81 RepDataGongGaoXinXiZhongXinOutput { TotalCount: $0 })",
     R"([{"TotalCount": 0, "data": []}])"},
};

// The unsigned fields of Id 24 are not packed decimals. newsID 9007199254740991 is 2^53 - 1, still
// within the range where a double holds each whole number exactly, and a newsID of 0 stays present
// as 0. The 32-bit act passes through a signed number, so 4294967295 gives -1. TotalCount, in
// contrast, is packed: $152 gives 152, $0 gives 0 and the raw value -3 gives null. In Id 81 the
// text sets the count alone, yet "data": [] belongs in the result. Ids 154 and 317 have flat rows
// with no list inside.
INSTANTIATE_TEST_SUITE_P(ReplyJsonNews, ReplyJsonF10NewsTest, testing::ValuesIn(kNewsCases),
                         replyjson::caseName);

// Forecasts and ratings, and the third-board market.
const Case kForecastAndThirdBoardCases[] = {
    {"ConsensusForecastsWithoutAndWithProfit", "MSG",
     R"(Id: 68
           RepDataYiZhiXinYeJiYuCeOutPut {
             Obj: "SH600000"
             Data { baoGaoRiQi: "2026-12-01" yuCeNianDu: "2026" meiGuShouYi: $1.95 }
             Data { baoGaoRiQi: "2026-12-01" yuCeNianDu: "2027" jingLiRun: -1500 meiGuShouYi: $-0.12 }
           })",
     R"([{"Obj": "SH600000",
             "Data": [{"baoGaoRiQi": "2026-12-01", "yuCeNianDu": "2026", "meiGuShouYi": 1.95},
                      {"baoGaoRiQi": "2026-12-01", "yuCeNianDu": "2027", "jingLiRun": null, "meiGuShouYi": -0.12}]}])"},
    {"ConsensusRatings", "MSG",
     R"(Id: 69 RepDataYiZhiXinTouZiPinJiOutPut { Obj: "SH600000" Data { pinJiRiQi: "2026-12-01" zhengTiPinJi: "买入" } })",
     R"([{"Obj": "SH600000", "Data": [{"pinJiRiQi": "2026-12-01", "zhengTiPinJi": "买入"}]}])"},
    {"InstitutionForecastsUnderLowerData", "MSG",
     R"(Id: 70
           RepDataGeGuYeJiYuCeOutPut {
             Obj: "SH600000"
             data { yanJiuJiGou: "中信证券" baoGaoRiQi: "2026-11-02" data { yuCeNianDu: "2026" meiGuShouYi: $2.01 } }
             data { yanJiuJiGou: "国泰君安" baoGaoRiQi: "2026-10-30" }
           })",
     R"([{"Obj": "SH600000",
             "data": [{"yanJiuJiGou": "中信证券", "baoGaoRiQi": "2026-11-02",
                       "data": [{"yuCeNianDu": "2026", "meiGuShouYi": 2.01}]},
                      {"yanJiuJiGou": "国泰君安", "baoGaoRiQi": "2026-10-30", "data": []}]}])"},
    {"ResearchReportListWithATargetPriceAsText", "MSG",
     R"(Id: 71
           RepDataGeGuTouZiYanBaoOutPut { Obj: "SH600000" Data { baoGaoRiQi: "2026-12-01" }
                                          Data { baoGaoRiQi: "2026-11-20" pinJiLeiBie: "增持" muBiaoJiaGe: "12.50" } })",
     R"([{"Obj": "SH600000",
             "Data": [{"baoGaoRiQi": "2026-12-01"}, {"baoGaoRiQi": "2026-11-20", "pinJiLeiBie": "增持", "muBiaoJiaGe": "12.50"}]}])"},
    {"ThirdBoardOverviewMayCarryNothing", "MSG",
     R"(Id: 121 RepDataOverallInfo { } RepDataOverallInfo { TotalStockNum: $11523 BrokerStockNum: $1687 })",
     R"([{}, {"TotalStockNum": 11523, "BrokerStockNum": 1687}])"},
    {"TodaysListingsCountedByANumber", "MSG",
     R"(Id: 122 RepDataTodayListStocks { ListStockNum: $2 Data { StockCode: "NQ870001" StockName: "新三板甲" } })",
     R"([{"ListStockNum": 2, "Data": [{"StockCode": "NQ870001", "StockName": "新三板甲"}]}])"},
    {"QuickReportsHaveOnlyTheirList", "MSG",
     R"(Id: 138 RepDataFinanceQuickReport { Data { StockCode: "NQ430047" ReportTitle: "业绩快报" ClassTag: $1 } })",
     R"([{"Data": [{"StockCode": "NQ430047", "ReportTitle": "业绩快报", "ClassTag": 1}]}])"},
    {"MarketMakerDetailWithItsStocks", "MSG",
     R"(Id: 126
           RepDataBrokerDetaileInfo { BrokerName: "某某证券" FirstStockNum: $12 LastStockNum: $15 AvgPE: $23.4
                                      Data { StockCode: "NQ430047" Price: -1 InitAmount: $500000 } })",
     R"([{"BrokerName": "某某证券", "FirstStockNum": 12, "LastStockNum": 15, "AvgPE": 23.4,
             "Data": [{"StockCode": "NQ430047", "Price": null, "InitAmount": 500000}]}])"},
    {"MarketMakerListNumbersTheCountsTheOtherWay", "MSG",
     R"(Id: 137 RepDataBrokerList { BrokerNum: $1 Data { BrokerName: "某某证券" LastStockNum: $15 FirstStockNum: $12 } })",
     R"([{"BrokerNum": 1, "Data": [{"BrokerName": "某某证券", "LastStockNum": 15, "FirstStockNum": 12}]}])"},
    {"MarketMakersOfAStock", "MSG",
     R"(Id: 127 RepDataStockBrokerInfo { StockCode: "NQ430047" Data { BrokerName: "某某证券" BeginDate: "2025-01-05" InitAmount: $200000 } })",
     R"([{"StockCode": "NQ430047", "Data": [{"BrokerName": "某某证券", "BeginDate": "2025-01-05", "InitAmount": 200000}]}])"},
    {"IssueDetailPriceIsTextCloseIsANumber", "MSG",
     R"(Id: 128 RepDataIssueDetaileInfo { StockCode: "NQ870001" IssuePrice: "6.80" LastClose: $7.15 IssuePE: -2 IssueDate: "2026-11-30" })",
     R"([{"StockCode": "NQ870001", "IssuePrice": "6.80", "LastClose": 7.15, "IssuePE": null, "IssueDate": "2026-11-30"}])"},
};

// A minus sign alone does not make a negative amount: jingLiRun: -1500 is a negative raw value and
// gives null, while meiGuShouYi: $-0.12 gives -0.12. Price: -1 and IssuePE: -2 become null in the
// same way. Prices differ in type as well: muBiaoJiaGe and IssuePrice are texts, so "12.50" and
// "6.80" keep their last zero, whereas LastClose: $7.15 is a number. Some rows have no instrument
// at the top: Id 138 gives just its Data list. The empty first row of Id 121 gives {} and keeps
// its place before the filled one.
INSTANTIATE_TEST_SUITE_P(ReplyJsonForecastThirdBoard, ReplyJsonF10NewsTest,
                         testing::ValuesIn(kForecastAndThirdBoardCases), replyjson::caseName);

// Fields the schema does not declare, and declared numbers sent with another wire type, never
// become keys.
class ReplyJsonF10NewsExtraBytesTest : public testing::TestWithParam<replyjson::ExtraBytesCase> {};

// This suite stands apart because its rows have another type, which carries wire bytes beside the
// text. The text names fields by the schema and gives them the schema's types, so it has no place
// for the forms tested here. The protobuf parser does not reject a field number it does not know,
// nor a known number in a wire type that does not fit; it sets such bytes aside as unknown fields.
// The declared field stays unset, so the reflection walk has nothing to make a key of, and the
// reply around it is read as usual.
TEST_P(ReplyJsonF10NewsExtraBytesTest, NeverBecomeKeys) {
  // The expected JSON is what the text alone would give, so a key made from the added bytes would
  // be a difference: the first case must end up with obj and gsmc and nothing more. Both kinds of
  // bytes also occur in plainreply_test.cpp, where readPlainReply skips an unknown field number by
  // itself, but turns down a known number in another wire type and leaves that reply to the parse.
  replyjson::expectConvertsWithExtraBytes(GetParam());
}

// A row gives the test name, the Id, the name of the reply's list without its RepData, the text of
// one element, the extra bytes in hexadecimal and the JSON. Id and name have to go together as
// they do in the tables above: 55 with F10GsgkOutput, 82 with F10CpbdZxzbOutput, 138 with
// FinanceQuickReport. The bytes have to form whole fields, each a tag of number << 3 | wire type
// followed by its payload. With a field cut short the parse itself would fail, and the case would
// say nothing about keys.
const replyjson::ExtraBytesCase kExtraBytesCases[] = {
    {"CompanyOverviewFieldThirtyFourAndAFigureSentAsText", 55, "F10GsgkOutput",
     R"(obj: "SH600000" gsmc: "浦发银行")", "92 02 01 41 7A 01 30",
     R"([{"obj": "SH600000", "gsmc": "浦发银行"}])"},
    {"TradingMustReadFigureSentAsAFixedWidthNumber", 82, "F10CpbdZxzbOutput",
     R"(obj: "SH600000" date: "2026-09-30")", "25 01 00 00 00",
     R"([{"obj": "SH600000", "date": "2026-09-30"}])"},
    {"QuickReportBytesOfTheUnusedNumberOne", 138, "FinanceQuickReport",
     R"(Data { StockCode: "NQ430047" })", "0A 03 61 62 63",
     R"([{"Data": [{"StockCode": "NQ430047"}]}])"},
};

// The names come from extraCaseName here, as the parameter is of another type than in the four
// instantiations above; they too must be distinct within the table. By their names, the rows cover
// two situations: a number the schema does not use, thirty-four in the company overview and one in
// the quick report, and a declared figure that arrives as text or as a fixed-width number. The
// first row combines both, so if it fails, look at which key turned up to tell them apart. The
// last row also checks that the stray bytes leave the Data list as it was.
INSTANTIATE_TEST_SUITE_P(ReplyJsonExtraBytes, ReplyJsonF10NewsExtraBytesTest,
                         testing::ValuesIn(kExtraBytesCases), replyjson::extraCaseName);

}  // namespace
