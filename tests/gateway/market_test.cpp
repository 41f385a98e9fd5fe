// The simulated market without sockets: its replies as the client core decodes them, its
// determinism, the invariants between its views and the behaviour of its subscriptions.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <cmath>
#include <functional>
#include <limits>

#include "MSG.pb.h"
#include "channel/dataprocess.h"
#include "marketservice.h"
#include "packeddecimal.h"
#include "pb2json/pb2json.h"
#include "yoxua.pb.h"

namespace {

using services::MarketService;
using services::ServiceReply;
using services::ServiceRequest;

// Monday 2026-03-02, 10:30 exchange time.
market::MarketClock morning() { return market::MarketClock(QDate(2026, 3, 2), 3600); }

// A market at a known instant with one account logged in. googletest builds a new object of it for
// every test, so seconds advanced, subscriptions made or logins ended in one test do not reach the
// next. The clock moves only when a test calls service.advance(), so two requests without an
// advance between them see the same instant and may be compared exactly.
class MarketTest : public ::testing::Test {
 protected:
  // The default seed lets TEST_F construct the fixture without arguments. With a fixed seed and a
  // fixed morning() the same prices come up in every run, so a failure can be repeated. The login
  // passes nullptr because no earlier login exists whose watchers would have to be told.
  explicit MarketTest(uint32_t seed = 7) : service(seed, morning()) {
    token = service.login(QStringLiteral("demo"), nullptr);
  }

  // Sends one request line as the logged-in account. The key names the caller: tests that
  // subscribe with sub=1 give a key of their own and find it again in Push::key, while plain
  // questions leave it at 0. The token is added at each call, so a test that assigns another one
  // to the member speaks as that login from then on.
  ServiceReply ask(const QString& line, uint64_t key = 0) {
    return service.answer(ServiceRequest::parse(withToken(line).toUtf8()), key);
  }
  // Adds the token as a further parameter or as the first one. "/quote/queue?obj=SH600000" gets
  // "&yoxtoken=...", while "/sysmsg/iskickoff", which has no question mark, gets "?yoxtoken=...".
  QString withToken(const QString& line) const {
    return line + (line.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?")) +
           QStringLiteral("yoxtoken=") + token;
  }
  // The reply as the client core hands it on: the envelope with Err, Counter and Data.
  static QJsonObject decoded(const ServiceReply& reply, quint32 counter = 1) {
    // The reply is put into the response message by hand and passed through DataProcess, the
    // client's own decoder, so the tests check what the client would see and not only what the
    // market wrote. The request id is a fixed placeholder; err and data come from the reply.
    zuzavu::UAResponse ua;
    ua.set_qid("5");
    ua.set_err(reply.err);
    ua.set_counter(counter);
    ua.set_data(reply.data.toStdString());
    return DataProcess::replyEnvelope(&ua, true).toObject();
  }
  // The Data array of a decoded reply. A reply without such an array gives an empty one, as
  // toArray() does for other types, so callers check the size or the error first where an empty
  // result would let a loop pass unseen.
  static QJsonArray rows(const ServiceReply& reply) {
    return decoded(reply).value(QStringLiteral("Data")).toArray();
  }

  // Declared before the token, because the constructor obtains the token from it.
  MarketService service;
  // The login that ask() speaks for. The kick-off tests overwrite it to send requests with ended,
  // logged-out or unknown tokens.
  QString token;
};

// Packs each value with the market's encoder and reads it back with the client's decoder, so an
// error in either half shows up, as does a disagreement between them about the layout.
TEST(PackedDecimal, EveryEncodingDecodesToItsValueThroughTheCoresDecoder) {
  struct Case {
    double value;
    int decimals;
  };
  // The cases cover zero, both signs, a value and its successor across the 16-bit border (65535
  // and 65536), values beyond 32 bits (2.5e12) and decimals from none to nine.
  const Case cases[] = {{0, 0},      {1, 0},          {-1, 0},          {1000, 2},
                        {10.01, 2},  {-9.99, 2},      {3.145, 3},       {0.1, 1},
                        {65535, 0},  {65536, 0},      {123456789.5, 1}, {-0.0001, 4},
                        {2.5e12, 0}, {98765.4321, 4}, {1e-9, 9},        {-123456.123, 3}};
  for (const Case& c : cases) {
    double divisor = 0;
    const double decoded =
        zud::decodePackedDecimal(market::packDecimal(c.value, c.decimals), &divisor);
    // Half a unit of the last decimal is the most that correct rounding can lose: 0.005 at two
    // decimals. The bound also catches a lost value: 1e-9 at nine decimals may be off by 0.5e-9,
    // so decoding it to 0 would fail.
    EXPECT_NEAR(decoded, c.value, 0.5 / std::pow(10, c.decimals)) << c.value << " " << c.decimals;
    EXPECT_DOUBLE_EQ(divisor, std::pow(10, c.decimals)) << c.value;
  }
  // The layout's own example: 1000.00 at two decimals.
  EXPECT_EQ(market::packDecimal(1000.0, 2), 16811680);
}

// Pins the rounding rule and the upper limit, both of which an innocent looking change to the
// encoder could move. The expected values are those after decoding, so the scale is already
// divided out again.
TEST(PackedDecimal, RoundsHalvesAwayFromZeroAndHoldsHugeValuesAtTheLimit) {
  struct Case {
    const char* why;
    double value;
    int decimals;
    double expected;
  };
  // 0.49999999999999994 is the largest double below one half; adding 0.5 and cutting off the
  // fraction would turn it into 1. 0.125 is exact in binary and so a true half, giving 0.13, while
  // 1.005 is stored slightly below its decimal form and gives 1.00. The limit, 2^55 - 1, has no
  // double of its own: converted, it becomes 2^55, which is 36028797018963968.
  const Case cases[] = {
      {"a half rounds up", 0.5, 0, 1},
      {"an odd half too", 1.5, 0, 2},
      {"an even half too, not to even", 2.5, 0, 3},
      {"a negative half away from zero", -2.5, 0, -3},
      {"just below a half rounds down", 0.49999999999999994, 0, 0},
      {"a half of the last decimal", 0.125, 2, 0.13},
      {"1.005 is a little less in binary", 1.005, 2, 1.0},
      {"a whole number stays", 123456789, 0, 123456789},
      {"the largest exact integer", 9007199254740991.0, 0, 9007199254740991.0},
      {"beyond exact integers", 18014398509481984.0, 0, 18014398509481984.0},
      {"beyond the layout's 55 bits: held at the largest, not read as none", 1e18, 0,
       double((uint64_t(1) << 55) - 1)},
      {"the first value beyond", 36028797018963968.0, 0, double((uint64_t(1) << 55) - 1)},
  };
  for (const Case& c : cases) {
    double divisor = 0;
    // The comparison allows a few units in the last place, enough for the decoder's division (13 /
    // 100 for 0.13) but far too little to hide a wrong rounding.
    EXPECT_DOUBLE_EQ(zud::decodePackedDecimal(market::packDecimal(c.value, c.decimals), &divisor),
                     c.expected)
        << c.why;
  }
}

// A request of every service the market answers, with the parameters the client sends.
const char* const kRequests[] = {
    "/stkdata?obj=SH600000,SZ399001,SH000001&field=ZhongWenJianCheng,LeiXing,"
    "RongZiRongQuanBiaoJi,ChengJiaoLiangDanWei,LiuTongAGu,XiaoShuWei,ZuoShou",
    "/stkdata?gql=block%3D%E5%B8%82%E5%9C%BA%2F%E6%B2%AA%E6%B7%B1%E5%B8%82%E5%9C%BA%2F%E6%B2%AA"
    "%E6%B7%B1A%E8%82%A1&orderBy=ZhangFu&desc=true&count=40&mode=2",
    "/stkdata?obj=SH600000&field=ZuiXinJia,JunJia,ZhangDie,HuanShou,ZhangFu,KaiPanJia,"
    "ChengJiaoLiang,ZuiGaoJia,XianShou,ZuiDiJia,ChengJiaoE,LiangBi,ZhangTing,DieTing,ZhenFu,"
    "WeiTuoMaiRuJia1,WeiTuoMaiRuLiang1,KuoZhanMaiChuJia5,KuoZhanMaiChuLiang5,ShiYingLv,"
    "BaoGaoQi,ZongGuBen,MeiGuShouYi,JingLiRunTongBi,ShangShiRiQi,YouXianGuHuoQiTa",
    "/stkdata?gql=block%3D%E8%82%A1%E7%A5%A8%2F%E5%B2%9A%E6%B9%BE%E8%87%AA%E5%AE%9A%E4%B9%89%2F"
    "%E8%A1%8C%E4%B8%9A%E6%9D%BF%E5%9D%97&field=ZhongWenJianCheng,ZhangFu,LingZhangGu,"
    "ZhangDiePing,FenZhongZhangFu5",
    "/stkdata?gql=block%3D%E5%B8%82%E5%9C%BA%2F%E6%B2%AA%E6%B7%B1%E5%B8%82%E5%9C%BA%2F%E6%B2%AA"
    "%E6%B7%B1A%E8%82%A1&field=ZhongWenJianCheng,DDXJinRi,DDYJinRi,DDZJinRi,DDX5Ri,DDY5Ri,"
    "DDX60Ri,DDY60Ri,DDXPiaoHongTianShu10,DDXLianXuPiaoHongTianShu,MaiRuTeDaDanBiLi,"
    "MaiChuTeDaDanBiLi,MaiRuDaDanBiLi,MaiChuDaDanBiLi,HangYe&orderBy=DDXJinRi&desc=true&count=40",
    "/stkdata?obj=SH000001,SZ399006,IXDJIA,SH600000&field=DangZhouZhangFu,DangYueZhangFu,"
    "DangNianZhangFu",
    "/quote/min?obj=SH600000&days=6",
    "/quote/min?obj=SQAU9999&days=6",
    "/stkdata?obj=SQAU9999&field=ZhongWenJianCheng,LeiXing,ZuiXinJia,ZuoShou,ChengJiaoLiang",
    "/quote/min?obj=SH000001",
    "/quote/history/min?obj=SH600000&date=20260227",
    "/quote/kline?obj=SH600000&period=1day&split=1&start=-100&count=100",
    "/quote/kline?obj=SZ399006&period=week&start=-20&count=20",
    "/quote/kline?obj=SH600000&period=5min&start=-48&count=48",
    "/quote/tick?obj=SH600000&start=-100",
    "/quote/report?obj=SH600000&start=-100",
    "/quote/queue?obj=SH600000",
    "/kbspirit?input=600&type=6&count=50&market=SH,SZ,B$",
    "/kbspirit?input=SH600000&type=7,8&kuozhan=1",
    "/blockstat?gql=block%3D%E5%B8%82%E5%9C%BA%2F%E6%B2%AA%E6%B7%B1%E5%B8%82%E5%9C%BA%2F%E6%B2%AA"
    "%E6%B7%B1A%E8%82%A1&field=PingJunJingTaiShiYingLv,ZongShiZhi,ZhangDiePing,ZiJinJingE",
    "/selfstocksync?type=106&username=demo",
    "/sysmsg/iskickoff",
    "/indicator/calc?name=MA&parameter=P1%3D5%2CP2%3D10%2CP3%3D20%2CP4%3D30%2CP5%3D60%2CP6%3D120"
    "&obj=SH600000&period=1day&split=1&start=-100&count=100",
    "/indicator/calc?name=MACD&parameter=SHORT%3D12%2CLONG%3D26%2CM%3D9&obj=SH600000&period=week",
    "/indicator/calc?name=KDJ&parameter=N%3D9%2CM1%3D3%2CM2%3D3&obj=SH600000&period=5min",
    "/indicator/calc?name=RSI&parameter=N1%3D6%2CN2%3D12%2CN3%3D24&obj=SZ399001&period=1day",
    "/indicator/calc?name=DDX&obj=SH600000&period=1day",
    "/indicator/calc?name=DDZ&obj=SH600000&period=1day",
    "/indicator/calc?name=TS&obj=SH600000&period=1day",
    "/indicator/calc?name=TT&obj=SH600000&period=min",
    "/indicator/calc?name=DDXMIN&obj=SH600000&period=min",
    "/dxspirit?notice=HJFS,KSFT,GTTS,JSXD,DBMR,DBMC,FZTB,FDTB,DKZT,DKDT&gql=block%3D%E8%82%A1%E7%A5"
    "%A8%2F%E5%B8%82%E5%9C%BA%E5%88%86%E7%B1%BB%2F%E5%85%A8%E9%83%A8A%E8%82%A1&start=-100",
    "/selectstock?type=tt&submod=1&start=-1",
    "/selectstock?type=ts&start=-1",
};

// The clock counts trading seconds of a day from 0 at 09:30 to 14400 at 15:00, and the lunch break
// takes none of them. The test checks the conversion to real time, the stamps of minutes, the step
// over a weekend and the start from an arbitrary instant.
TEST(MarketClock, TradingTimeRunsInExchangeTimeSkippingLunchAndNights) {
  const QDate friday(2026, 3, 6);
  // Formats with a fixed offset of eight hours, so the result does not depend on the time zone of
  // the machine running the test.
  auto exchange = [](int64_t epoch) {
    return QDateTime::fromSecsSinceEpoch(epoch, Qt::OffsetFromUTC, 8 * 3600)
        .toString(QStringLiteral("yyyyMMdd-HHmmss"));
  };
  // A position in the session, in trading seconds, and the exchange time it must convert to.
  struct Case {
    int second;
    const char* at;
  };
  // Second 7200 is still the morning's end, 11:30:00; sixty seconds later, at 7260, it is
  // 13:01:00. Mapping 7200 to 13:00 instead would stamp the morning's last trades after lunch.
  for (const Case& c : {Case{0, "20260306-093000"}, Case{7200, "20260306-113000"},
                        Case{7260, "20260306-130100"}, Case{14400, "20260306-150000"}})
    EXPECT_EQ(exchange(market::MarketClock::epochOf(friday, c.second)), QLatin1String(c.at));
  // A minute is stamped with its end, not its start, so minute 0 reads 09:31. Code that looks a
  // bar up by time has to use the same convention.
  EXPECT_EQ(exchange(market::MarketClock::minuteTime(friday, 0)),
            QStringLiteral("20260306-093100"));
  EXPECT_EQ(exchange(market::MarketClock::minuteTime(friday, 119)),
            QStringLiteral("20260306-113000"));
  // Minute 120 is the first after lunch and ends at 13:01, although minute 119 ended at 11:30:
  // neighbouring indexes are one minute of trading but ninety-one minutes of real time apart.
  EXPECT_EQ(exchange(market::MarketClock::minuteTime(friday, 120)),
            QStringLiteral("20260306-130100"));
  EXPECT_EQ(exchange(market::MarketClock::minuteTime(friday, 239)),
            QStringLiteral("20260306-150000"));

  // Three seconds before the close. The first advance(3) reaches second 14400, which still belongs
  // to Friday, so it returns false. The next one crosses into Monday, returns true and leaves the
  // clock at second 3: the close takes no second away and the weekend is skipped.
  market::MarketClock clock(friday, 14397);
  EXPECT_FALSE(clock.advance(3));
  EXPECT_TRUE(clock.advance(3)) << "past 15:00 on Friday: Monday 09:30";
  EXPECT_EQ(clock.day(), QDate(2026, 3, 9));
  EXPECT_EQ(clock.second(), 3);
  // Started at any instant, the clock stands at a trading day's session.
  struct Start {
    const char* utc;
    QDate day;
    int second;
  };
  // The instants are UTC, eight hours behind the exchange. Saturday noon moves on to Monday's
  // opening, 02:00Z on Friday is 10:00 and so 1800 seconds in, 04:00Z is the lunch break and rests
  // at 7200, and 08:00Z is after the close and rests at 14400.
  for (const Start& s :
       {Start{"2026-03-07T04:00:00Z", QDate(2026, 3, 9), 0},
        Start{"2026-03-06T02:00:00Z", friday, 1800}, Start{"2026-03-06T04:00:00Z", friday, 7200},
        Start{"2026-03-06T08:00:00Z", friday, 14400}}) {
    const market::MarketClock at =
        market::MarketClock::at(QDateTime::fromString(QLatin1String(s.utc), Qt::ISODate));
    EXPECT_EQ(at.day(), s.day) << s.utc;
    EXPECT_EQ(at.second(), s.second) << s.utc;
  }
}

// Asks the universe for each path the client's block tree can open and checks the listed
// instruments against a rule for that path. The check goes one way: every listed instrument must
// fit, but an instrument missing from a list goes unnoticed here. The totals further down bound
// the size of the universe as a whole.
TEST(MarketUniverse, EveryListOfTheBlockTreeHoldsWhatItNames) {
  const market::Universe u(7);
  struct List {
    const char* path;
    std::function<bool(const market::Instrument&)> member;
  };
  // Builds the rule for a list of A shares with a given code prefix. The empty prefix accepts the
  // codes of both exchanges, since every string starts with the empty one. The returned function
  // holds only the pointer, which is fine for string literals, as they live as long as the
  // program.
  auto aShare = [](const char* prefix) {
    return [prefix](const market::Instrument& s) {
      return s.kind == market::Kind::AShare && s.obj.startsWith(QLatin1String(prefix));
    };
  };
  const List lists[] = {
      {"市场/沪深市场/沪深A股", aShare("")},
      {"市场/沪深市场/上证A股", aShare("SH")},
      {"市场/沪深市场/深证A股", aShare("SZ")},
      {"市场/沪深市场/创业板", aShare("SZ300")},
      {"市场/沪深市场/中小板块", aShare("SZ002")},
      {"市场/沪深市场/沪深ST", [](const market::Instrument& s) { return s.st; }},
      {"市场/沪深市场/上证指数",
       [](const market::Instrument& s) { return s.kind == market::Kind::Index; }},
      {"市场/沪深市场/深证指数",
       [](const market::Instrument& s) { return s.kind == market::Kind::Index; }},
      {"市场/基金/ETF基金无申购赎回",
       [](const market::Instrument& s) { return s.kind == market::Kind::Fund; }},
      {"市场/基金/封闭基金", [](const market::Instrument& s) { return s.leiXing == 2; }},
      {"市场/基金/LOF基金",
       [](const market::Instrument& s) { return s.kind == market::Kind::Fund; }},
      {"市场/基金/分级A", [](const market::Instrument& s) { return s.kind == market::Kind::Fund; }},
      {"市场/基金/分级B", [](const market::Instrument& s) { return s.kind == market::Kind::Fund; }},
      {"市场/基金/T+0基金",
       [](const market::Instrument& s) { return s.kind == market::Kind::Fund; }},
      {"股票/市场分类/上证AB股",
       [](const market::Instrument& s) { return s.obj.startsWith(QLatin1String("SH")); }},
      {"股票/市场分类/深证AB股",
       [](const market::Instrument& s) { return s.obj.startsWith(QLatin1String("SZ")); }},
      {"股票/市场分类/创业板", aShare("SZ300")},
      {"股票/市场分类/全部A股", aShare("")},
      {"股票/岚湾自定义/板块综合",
       [](const market::Instrument& s) {
         // Blocks are told apart by the digits after "B$". The composite list is the one that
         // takes two of these groups, 991 and 993; the lists after it take one each.
         return s.obj.startsWith(QLatin1String("B$991")) ||
                s.obj.startsWith(QLatin1String("B$993"));
       }},
      {"股票/岚湾自定义/行业板块",
       [](const market::Instrument& s) { return s.obj.startsWith(QLatin1String("B$991")); }},
      {"股票/岚湾自定义/热门概念",
       [](const market::Instrument& s) { return s.obj.startsWith(QLatin1String("B$993")); }},
      {"股票/岚湾自定义/其它概念",
       [](const market::Instrument& s) { return s.obj.startsWith(QLatin1String("B$994")); }},
  };
  // An unknown path makes list() return false and ends the test, and the check for emptiness is
  // needed because the loop over the members would pass without testing anything on an empty list.
  for (const List& l : lists) {
    QVector<int> members;
    ASSERT_TRUE(u.list(QString::fromUtf8(l.path), &members)) << l.path;
    EXPECT_FALSE(members.isEmpty()) << l.path;
    // The list holds positions in the universe, not codes, so each one goes through at().
    for (int i : members)
      EXPECT_TRUE(l.member(u.at(i))) << l.path << " " << qPrintable(u.at(i).obj);
  }
  int shares = 0, st = 0, b = 0, funds = 0, blocks = 0;
  for (const market::Instrument& s : u.all()) {
    // Each comparison adds 0 or 1, so one pass over the universe gives all the totals.
    shares += s.kind == market::Kind::AShare;
    st += s.st;
    b += s.kind == market::Kind::BShare;
    funds += s.kind == market::Kind::Fund;
    blocks += s.kind == market::Kind::Block;
  }
  // The sizes are bounds rather than exact numbers: 280 to 320 A shares pass. Only the number of
  // ST shares is fixed, at 12.
  EXPECT_NEAR(shares, 300, 20);
  EXPECT_EQ(st, 12);
  EXPECT_GE(b, 3);
  EXPECT_NEAR(funds, 30, 3);
  EXPECT_NEAR(blocks, 40, 3);
  EXPECT_EQ(u.at(u.find(QStringLiteral("SH600000"))).kind, market::Kind::AShare);
  // Indexes that must exist by code whatever the seed generates, domestic and foreign ones alike.
  for (const char* index :
       {"SH000001", "SZ399001", "SZ399005", "SZ399006", "SH000300", "SZ399106", "SH000016",
        "SH000905", "SZ399004", "IXDJIA", "IXNDX", "IXSPX", "HIHSI", "IXN225"})
    EXPECT_EQ(u.at(u.find(QLatin1String(index))).kind, market::Kind::Index) << index;
  EXPECT_EQ(u.at(u.find(QStringLiteral("SH000001"))).name, QStringLiteral("上证指数"));
}

// Sends every line of kRequests through the service and the client's decoder. A new service is
// covered here, and by the determinism and wire format tests, once its line is added to that
// table.
TEST_F(MarketTest, EveryReplyDecodesThroughTheCoreWithErrZero) {
  for (const char* line : kRequests) {
    const ServiceReply reply = ask(QString::fromUtf8(line));
    const QJsonObject envelope = decoded(reply);
    // The default of -1 matters: an envelope without Err would otherwise read as 0 and pass as a
    // success. On failure the first 200 bytes of the reply are printed, which hold the message
    // when the request was refused.
    EXPECT_EQ(envelope.value(QStringLiteral("Err")).toInt(-1), 0)
        << line << " " << reply.data.left(200).constData();
    EXPECT_TRUE(envelope.value(QStringLiteral("Data")).isArray()) << line;
  }
}

// Guards against anything that would make a run unrepeatable, such as the wall clock or an
// unseeded random source: two services with seed 11 must agree byte for byte, while one with seed
// 12 must show different data.
TEST(MarketDeterminism, SameSeedAndClockGiveTheSameBytesAnotherSeedOthers) {
  MarketService a(11, morning()), b(11, morning()), c(12, morning());
  QString ta = a.login(QStringLiteral("demo"), nullptr),
          tb = b.login(QStringLiteral("demo"), nullptr),
          tc = c.login(QStringLiteral("demo"), nullptr);
  // Tokens have to repeat as well, since the three services are asked with their own and a
  // recorded session should run again unchanged.
  EXPECT_EQ(ta, tb);
  int differing = 0;
  for (const char* line : kRequests) {
    // These two are about the account, not the market. The kick-off line also has no question
    // mark, so the "&yoxtoken=" appended below would not form a query for it; the remaining lines
    // all have one.
    if (QByteArray(line).startsWith("/sysmsg") || QByteArray(line).startsWith("/selfstocksync"))
      continue;
    const QByteArray l(line);
    const ServiceReply ra = a.answer(ServiceRequest::parse(l + "&yoxtoken=" + ta.toUtf8()));
    const ServiceReply rb = b.answer(ServiceRequest::parse(l + "&yoxtoken=" + tb.toUtf8()));
    const ServiceReply rc = c.answer(ServiceRequest::parse(l + "&yoxtoken=" + tc.toUtf8()));
    EXPECT_EQ(ra.data, rb.data) << line;
    // Not every reply has to change with the seed, so the differences are counted and ten are
    // enough.
    differing += ra.data != rc.data ? 1 : 0;
  }
  EXPECT_GE(differing, 10) << "another seed makes another market";
}

// The same trading is served as trades, minutes, day candles and a snapshot. The test ties these
// views together, for a change in one of them that leaves the others behind would show the user a
// chart that contradicts its quote.
TEST_F(MarketTest, DayCandleIsTheOhlcOfItsMinutesAndTheSnapshotTheLastTrade) {
  market::Market& m = service.market();
  // One stock of each exchange, an index and a block, so that instruments whose prices may be made
  // in different ways all keep the rule.
  for (const QString obj : {QStringLiteral("SH600000"), QStringLiteral("SZ300001"),
                            QStringLiteral("SH000001"), QStringLiteral("B$991001")}) {
    const int i = m.universe().find(obj);
    ASSERT_GE(i, 0) << qPrintable(obj);
    // A finished day and the running one. The running day has to use minutesNow(), which holds
    // only what has happened by 10:30, while a past day gives all its minutes.
    for (const QDate day : {QDate(2026, 2, 27), m.clock().day()}) {
      const QVector<market::Bar> minutes =
          day == m.clock().day() ? m.minutesNow(i) : m.dayMinutes(i, day);
      const market::Bar candle = m.dayBar(i, day);
      // High and low start from the first bar and not from 0, since a low starting at 0 would
      // never rise to a real price.
      double high = minutes[0].high, low = minutes[0].low, volume = 0;
      for (const market::Bar& b : minutes) {
        high = std::max(high, b.high);
        low = std::min(low, b.low);
        volume += b.volume;
        EXPECT_LE(b.low, std::min(b.open, b.close)) << qPrintable(obj);
        EXPECT_GE(b.high, std::max(b.open, b.close)) << qPrintable(obj);
      }
      // Prices are taken over from the minutes unchanged and so must be equal to the last bit. The
      // volume is a sum, whose rounding may depend on the order of adding, and gets the small
      // tolerance of a double comparison.
      EXPECT_EQ(candle.open, minutes.first().open) << qPrintable(obj);
      EXPECT_EQ(candle.close, minutes.last().close) << qPrintable(obj);
      EXPECT_EQ(candle.high, high) << qPrintable(obj);
      EXPECT_EQ(candle.low, low) << qPrintable(obj);
      EXPECT_DOUBLE_EQ(candle.volume, volume) << qPrintable(obj);
      // Only a finished day has a close to compare with; the running day's candle ends at the
      // latest price.
      if (day != m.clock().day()) EXPECT_DOUBLE_EQ(candle.close, m.dayClose(i, day));
    }
    const market::Snapshot snap = m.snapshot(i);
    const QVector<market::Trade> trades = m.tradesNow(i);
    // Three ways to the latest price have to meet: the snapshot, the last trade and the close of
    // the minute still forming.
    EXPECT_EQ(snap.price, trades.last().price) << qPrintable(obj);
    EXPECT_EQ(snap.price, m.minutesNow(i).last().close) << qPrintable(obj);
    // One trade for each step of the clock so far. The tick list's numbering without gaps relies
    // on this.
    EXPECT_EQ(trades.size(), m.stepsNow());
  }
}

// Checks every A share at one instant: the day's range against the price limits, and the order of
// the book's levels.
TEST_F(MarketTest, PricesStayWithinTheLimitsAndTheBookIsOrdered) {
  market::Market& m = service.market();
  for (int i = 0; i < m.universe().all().size(); ++i) {
    const market::Instrument& s = m.universe().at(i);
    if (s.kind != market::Kind::AShare) continue;
    const market::Snapshot q = m.snapshot(i);
    // ST shares may move 5 percent from the previous close, other A shares 10. From a previous
    // close of 10.00 that allows 9.50 to 10.50 or 9.00 to 11.00. The 1e-9 below only absorbs
    // floating point error, so a limit price must not be rounded to the outside.
    const double rate = s.st ? 0.05 : 0.10;
    EXPECT_DOUBLE_EQ(s.limitRate, rate);
    EXPECT_LE(q.today.high, q.prevClose * (1 + rate) + 1e-9) << qPrintable(s.obj);
    EXPECT_GE(q.today.low, q.prevClose * (1 - rate) - 1e-9) << qPrintable(s.obj);
    // Level 0 is the best price. Going outwards, bids must fall and asks must rise, strictly, so
    // two levels never share a price. A price of 0 marks a level without orders and is left out of
    // the comparison.
    for (int l = 1; l < market::kBookLevels; ++l) {
      if (q.book.bid[size_t(l)] > 0) EXPECT_LT(q.book.bid[size_t(l)], q.book.bid[size_t(l - 1)]);
      if (q.book.ask[size_t(l)] > 0) EXPECT_GT(q.book.ask[size_t(l)], q.book.ask[size_t(l - 1)]);
    }
    // The best bid has to lie below the best ask, or the two would have traded. Either side may be
    // empty, and then there is nothing to compare.
    if (q.book.bid[0] > 0 && q.book.ask[0] > 0) EXPECT_LT(q.book.bid[0], q.book.ask[0]);
  }
}

// Compares the order queue with the snapshot's book. No time passes between the request and the
// snapshot, so both describe the same second and the numbers must agree.
TEST_F(MarketTest, QueueAddsUpToTheBestLevelsOfTheBook) {
  const QJsonObject queue = rows(ask(QStringLiteral("/quote/queue?obj=SH600000")))[0]
                                .toObject()[QStringLiteral("Data")]
                                .toArray()[0]
                                .toObject();
  const market::Snapshot q =
      service.market().snapshot(service.market().universe().find(QStringLiteral("SH600000")));
  // The first entry of the buy side is the best bid, with its price, the single orders and their
  // total.
  const QJsonObject buy = queue[QStringLiteral("MaiRuDuiLie")].toArray()[0].toObject();
  EXPECT_DOUBLE_EQ(buy[QStringLiteral("Jia")].toDouble(), q.book.bid[0]);
  // The single orders must add up to the level's volume in the book, and the total sent beside
  // them must be that same number.
  double sum = 0;
  for (const QJsonValue v : buy[QStringLiteral("Liang")].toArray()) sum += v.toDouble();
  EXPECT_DOUBLE_EQ(sum, q.book.bidVolume[0]);
  EXPECT_DOUBLE_EQ(buy[QStringLiteral("ZongLiang")].toDouble(), q.book.bidVolume[0]);
}

// Takes the whole sorted list once and uses it as the reference for every page, so the pages are
// tested against the same order and not against each other.
TEST_F(MarketTest, SortingAndPaging) {
  const QString allA = QStringLiteral(
      "gql=block%3D%E5%B8%82%E5%9C%BA%2F%E6%B2%AA%E6%B7%B1%E5%B8%82"
      "%E5%9C%BA%2F%E6%B2%AA%E6%B7%B1A%E8%82%A1");
  // Without start and count the reply holds every row, and ObjCount equals their number.
  const QJsonObject whole = decoded(
      ask(QStringLiteral("/stkdata?") + allA + QStringLiteral("&orderBy=ZhangFu&desc=true")));
  const QJsonArray all = whole[QStringLiteral("Data")].toArray();
  const int total = whole[QStringLiteral("ObjCount")].toInt();
  EXPECT_EQ(all.size(), total);
  EXPECT_GT(total, 250);
  // Neighbours may be equal, so ties do not fail here; the order within ties is left to the test
  // of sorts with missing values and texts.
  for (int k = 1; k < all.size(); ++k)
    EXPECT_GE(all[k - 1].toObject()[QStringLiteral("ZhangFu")].toDouble(),
              all[k].toObject()[QStringLiteral("ZhangFu")].toDouble());
  // keys() returns the names in alphabetical order whatever the reply's own order, so this
  // compares which fields are there and not how they were arranged.
  EXPECT_EQ(all[0].toObject().keys(),
            (QStringList{QStringLiteral("Obj"), QStringLiteral("ZhangFu")}))
      << "without field: the code and the sort field";
  // The parameters of a page, then where it must begin in the whole list and how many rows it must
  // have.
  struct Page {
    const char* why;
    QString params;
    int first;
    int size;
  };
  // With 300 shares, start=-5 begins at row 295 and gives five rows although 20 were asked for,
  // start=297 with count=100 gives three, and start=305 gives none. In each case ObjCount stays at
  // 300, since it tells the size of the list and not of the page.
  const Page pages[] = {
      {"a page from start", QStringLiteral("&start=10&count=20"), 10, 20},
      {"negative start counts from the end", QStringLiteral("&start=-5&count=20"), total - 5, 5},
      {"count beyond the data gives what exists",
       QStringLiteral("&start=%1&count=100").arg(total - 3), total - 3, 3},
      {"start beyond the data gives nothing", QStringLiteral("&start=%1&count=10").arg(total + 5),
       total, 0},
  };
  for (const Page& p : pages) {
    // The whole list was asked for with "orderBy" and the pages use "orderby"; both spellings must
    // lead to the same order.
    const QJsonObject page = decoded(ask(QStringLiteral("/stkdata?") + allA +
                                         QStringLiteral("&orderby=ZhangFu&desc=true") + p.params));
    const QJsonArray got = page[QStringLiteral("Data")].toArray();
    EXPECT_EQ(page[QStringLiteral("ObjCount")].toInt(), total) << p.why;
    // Must hold before the loop, which reads the reference list at p.first + k and could otherwise
    // run past its end.
    ASSERT_EQ(got.size(), p.size) << p.why;
    for (int k = 0; k < got.size(); ++k)
      EXPECT_EQ(got[k].toObject()[QStringLiteral("Obj")],
                all[p.first + k].toObject()[QStringLiteral("Obj")])
          << p.why;
  }
  // The share is named twice with an unlisted code in between, and one row is expected.
  const QJsonArray both =
      rows(ask(QStringLiteral("/stkdata?obj=SH600000,XX999999,SH600000&field=ZuiXinJia")));
  ASSERT_EQ(both.size(), 1) << "unknown codes are left out, doubles once";
}

// A block's row carries counts of members that rose, stood still and fell. The request names only
// ZhangDiePing, and the three counts come with it.
TEST_F(MarketTest, BlockCountsAddUpToItsMembers) {
  const QJsonArray blocks = rows(ask(QStringLiteral(
      "/stkdata?gql=block%3D%E8%82%A1%E7%A5%A8%2F%E5%B2%9A%E6%B9%BE%E8%87%AA%E5%AE%9A%E4%B9%89%2F"
      "%E5%85%B6%E5%AE%83%E6%A6%82%E5%BF%B5&field=ZhongWenJianCheng,ZhangDiePing")));
  ASSERT_FALSE(blocks.isEmpty());
  for (const QJsonValue v : blocks) {
    const QJsonObject b = v.toObject();
    // Leads from the row's code back to the instrument, whose member list is the truth the counts
    // are held against.
    const int i = service.market().universe().find(b[QStringLiteral("Obj")].toString());
    const market::Instrument& s = service.market().universe().at(i);
    EXPECT_TRUE(s.obj.startsWith(QLatin1String("B$994")));
    EXPECT_EQ(s.fullPath, QStringLiteral("股票/岚湾自定义/指数板块/其它概念/") +
                              b[QStringLiteral("ZhongWenJianCheng")].toString());
    // The three counts have to cover every member exactly once, including those without a change.
    // A block of 12 could read 7, 1 and 4.
    EXPECT_EQ(b[QStringLiteral("ShangZhangJiaShu")].toInt() +
                  b[QStringLiteral("PingPanJiaShu")].toInt() +
                  b[QStringLiteral("XiaDieJiaShu")].toInt(),
              s.members.size());
    // A block's own full path can be listed too, and gives the same members in the same order as
    // the instrument holds them.
    QVector<int> members;
    EXPECT_TRUE(service.market().universe().list(s.fullPath, &members));
    EXPECT_EQ(members, s.members);
  }
}

// The mode parameter decides how often a subscription pushes. Over 60 seconds of trading the
// bounds amount to about every fifth or sixth second for mode 2, every second for mode 3 and every
// third second without a mode. The kick-off watch stays silent, since nobody else logs in.
TEST_F(MarketTest, PushesPerRequestOverAMinuteFollowTheMode) {
  struct Case {
    const char* line;
    int minPushes;
    int maxPushes;
  };
  const Case cases[] = {
      {"/stkdata?obj=SH600000&field=ZuiXinJia,ChengJiaoLiang&mode=2&sub=1", 10, 12},
      {"/stkdata?obj=SH600000&field=ZuiXinJia,ChengJiaoLiang&mode=3&sub=1", 59, 60},
      {"/stkdata?obj=SH600000&field=ZuiXinJia,ChengJiaoLiang&sub=1", 19, 20},
      {"/quote/tick?obj=SH600000&start=-100&sub=1", 19, 20},
      {"/sysmsg/iskickoff?sub=1", 0, 0},
  };
  // The keys run from 1 in the order of the cases, so the case at index k is found under key k + 1
  // below. The answer to the subscribing request itself is not counted as a push.
  uint64_t key = 1;
  for (const Case& c : cases) ASSERT_EQ(ask(QString::fromUtf8(c.line), key++).err, 0) << c.line;
  // Reading with value() gives 0 for a key without pushes, which is what the kick-off watch needs.
  QHash<uint64_t, int> counts;
  for (const MarketService::Push& p : service.advance(60)) ++counts[p.key];
  for (int k = 0; k < int(sizeof(cases) / sizeof(cases[0])); ++k) {
    EXPECT_GE(counts.value(uint64_t(k + 1)), cases[k].minPushes) << cases[k].line;
    EXPECT_LE(counts.value(uint64_t(k + 1)), cases[k].maxPushes) << cases[k].line;
  }
  // Cancelling takes out key 1 alone; the other four subscriptions go on and may push during these
  // 30 seconds.
  service.cancel(1);
  for (const MarketService::Push& p : service.advance(30)) EXPECT_NE(p.key, 1u) << "cancelled";
}

// The first answer of a tick subscription gives the last 100 trades, and each push after it
// continues exactly where the previous one ended, so the client can append without looking for
// doubles.
TEST_F(MarketTest, LaterTickAnswersHoldOnlyTheNewTrades) {
  const ServiceReply first = ask(QStringLiteral("/quote/tick?obj=SH600000&start=-100&sub=1"), 9);
  const QJsonArray firstRows = rows(first)[0].toObject()[QStringLiteral("Data")].toArray();
  ASSERT_EQ(firstRows.size(), 100);
  const QList<MarketService::Push> pushes = service.advance(9);
  ASSERT_FALSE(pushes.isEmpty());
  // Follows the trade numbers across the border between answers. With the last one at 3600, the
  // nine seconds must bring 3601 to 3609; a gap means a lost trade and a repeat means one sent
  // twice.
  double lastId = firstRows.last().toObject()[QStringLiteral("Id")].toDouble();
  int added = 0;
  for (const MarketService::Push& p : pushes) {
    for (const QJsonValue v : rows(p.reply)[0].toObject()[QStringLiteral("Data")].toArray()) {
      EXPECT_EQ(v.toObject()[QStringLiteral("Id")].toDouble(), lastId + 1);
      lastId = v.toObject()[QStringLiteral("Id")].toDouble();
      ++added;
    }
  }
  EXPECT_EQ(added, 9) << "one trade a second";
}

// Lets a minute subscription live through the end of the day. The client must learn that its old
// curve is over, and the rows coming with that notice must belong to the new day alone.
TEST_F(MarketTest, ANewDayClearsTheMinutesWithQingPan) {
  ASSERT_EQ(ask(QStringLiteral("/quote/min?obj=SH600000&sub=1"), 3).err, 0);
  const QDate before = service.market().clock().day();
  // The clock stands at second 3600, so this runs to the close and six seconds into the next
  // session, long enough for a subscription pushing every three seconds to be served there.
  QList<MarketService::Push> pushes = service.advance(market::kSessionSeconds - 3600 + 6);
  ASSERT_EQ(service.market().clock().day(), market::MarketClock::nextTradingDay(before));
  ASSERT_FALSE(pushes.isEmpty());
  bool sawClear = false;
  for (const MarketService::Push& p : pushes) {
    const QJsonObject single = rows(p.reply)[0].toObject();
    // Pushes of the old day read 0 here, whether the field is missing or not set, and are passed
    // over.
    if (single[QStringLiteral("QingPan")].toInt() == 1) {
      sawClear = true;
      const int riqi = single[QStringLiteral("RiQi")].toInt();
      EXPECT_EQ(riqi, int(market::MarketClock::nextTradingDay(before)
                              .toString(QStringLiteral("yyyyMMdd"))
                              .toInt()));
      // From 09:15 to 09:30, both included, there are sixteen rows; the minute ending at 09:31 may
      // make it seventeen. More would mean that rows of the day before were sent along.
      const QJsonArray data = single[QStringLiteral("Data")].toArray();
      // The new day's auction minutes from 09:15, its 09:30 and at most its first minute.
      ASSERT_GE(data.size(), 16);
      EXPECT_LE(data.size(), 17) << "only the new day's minutes";
      EXPECT_EQ(QDateTime::fromSecsSinceEpoch(
                    qint64(data[0].toObject()[QStringLiteral("ShiJian")].toDouble()),
                    Qt::OffsetFromUTC, market::kExchangeOffset)
                    .time(),
                QTime(9, 15));
    }
  }
  EXPECT_TRUE(sawClear);
  // The market starts on a Monday, so the next trading day is the following calendar day and no
  // weekend takes part in this test.
  EXPECT_EQ(before.dayOfWeek(), 1);
}

// Index minutes have two fields that stock minutes must not carry, while stock minutes have the
// total bid and ask volumes.
TEST_F(MarketTest, IndexMinutesCarryALeadLineAndABullBearValueStockMinutesNeither) {
  const QJsonArray index = rows(ask(QStringLiteral("/quote/min?obj=SH000001")))[0]
                               .toObject()[QStringLiteral("Data")]
                               .toArray();
  ASSERT_FALSE(index.isEmpty());
  for (const QJsonValue& v : index) {
    const QJsonObject minute = v.toObject();
    const double price = minute[QStringLiteral("ChengJiaoJia")].toDouble();
    const double lead = minute[QStringLiteral("LingXianZhiBiao")].toDouble();
    // For a price of 3000 the lead may be 12 points away. A missing lead would read as 0 and fail
    // as well.
    EXPECT_NEAR(lead, price, price * 0.004) << "the lead stays near the price";
    // The default of 2 lies outside the permitted range, so a minute without the field fails
    // instead of passing as 0.
    const double bullBear = minute[QStringLiteral("DuoKongXian")].toDouble(2);
    EXPECT_GE(bullBear, -1);
    EXPECT_LE(bullBear, 1);
  }
  const QJsonArray stock = rows(ask(QStringLiteral("/quote/min?obj=SH600000")))[0]
                               .toObject()[QStringLiteral("Data")]
                               .toArray();
  ASSERT_FALSE(stock.isEmpty());
  EXPECT_FALSE(stock[0].toObject().contains(QStringLiteral("LingXianZhiBiao")));
  EXPECT_FALSE(stock[0].toObject().contains(QStringLiteral("DuoKongXian")));
  for (const QJsonValue& v : stock) {
    const QJsonObject minute = v.toObject();
    // Minutes in which nothing was traded are not required to have order volumes.
    if (minute[QStringLiteral("ChengJiaoLiang")].toDouble() <= 0) continue;
    EXPECT_GT(minute[QStringLiteral("WeiTuoMaiRuZongLiang")].toDouble(), 0) << "bid volume";
    EXPECT_GT(minute[QStringLiteral("WeiTuoMaiChuZongLiang")].toDouble(), 0) << "ask volume";
  }
}

// One account has one live login. The watch set up by the first login gets a push the moment the
// second one arrives, without waiting for the clock.
TEST_F(MarketTest, ASecondLoginKicksOffTheFirst) {
  ASSERT_EQ(ask(QStringLiteral("/sysmsg/iskickoff?sub=1"), 21).err, 0);
  QList<MarketService::Push> pushes;
  // Passing a list collects the notices that the login causes; the fixture's own login passes
  // nullptr instead.
  const QString second = service.login(QStringLiteral("demo"), &pushes);
  EXPECT_NE(second, token);
  ASSERT_EQ(pushes.size(), 1);
  EXPECT_EQ(pushes[0].key, 21u);
  const QJsonObject notice = rows(pushes[0].reply)[0].toObject();
  // ShuJu is a string that itself contains JSON text, hence the search for a piece of it and not
  // the reading of a field.
  EXPECT_TRUE(notice[QStringLiteral("ShuJu")].toString().contains(QLatin1String("\"result\":1")));
  // ask() still uses the first login's token, since the new one was kept apart in a local
  // variable.
  EXPECT_EQ(ask(QStringLiteral("/quote/queue?obj=SH600000")).err, 401) << "the ended login's token";
}

// The client may ask for the kick-off watch only after it has already been displaced. The push was
// then missed, so the answer to the request has to carry the notice itself. A displaced token is
// therefore remembered and accepted for this one request.
TEST_F(MarketTest, AKickOffWatchArrivingAfterTheSecondLoginHearsOfItAtOnce) {
  // Kept because the token member is replaced below, while the last part of the test comes back to
  // this login.
  const QString first = token;
  service.login(QStringLiteral("demo"), nullptr);
  // The answer is a success with the notice in it, not a 401: the client needs the reason, and the
  // error alone would not give it.
  const ServiceReply late = ask(QStringLiteral("/sysmsg/iskickoff?sub=1"), 22);
  ASSERT_EQ(late.err, 0);
  const QJsonObject notice = rows(late)[0].toObject();
  EXPECT_EQ(notice[QStringLiteral("LeiXing")].toString(), QStringLiteral("kickoff"));
  EXPECT_TRUE(notice[QStringLiteral("ShuJu")].toString().contains(QLatin1String("\"result\":1")));
  EXPECT_EQ(ask(QStringLiteral("/quote/queue?obj=SH600000")).err, 401)
      << "every other request of the ended login is refused";

  // A token that logged out, or was never issued, was not kicked off.
  token = service.login(QStringLiteral("demo"), nullptr);
  // This login ended by its own wish. It must not be told that another one displaced it, and so it
  // gets the plain refusal that an unknown token gets.
  service.accounts().logout(token);
  EXPECT_EQ(ask(QStringLiteral("/sysmsg/iskickoff?sub=1"), 23).err, 401);
  token = QStringLiteral("nobody");
  EXPECT_EQ(ask(QStringLiteral("/sysmsg/iskickoff?sub=1"), 24).err, 401);
  // The logout of the kicked-off login forgets it as well.
  service.accounts().logout(first);
  // The mark of having been kicked off lasts until that login logs out; afterwards its token is
  // treated like an unknown one.
  token = first;
  EXPECT_EQ(ask(QStringLiteral("/sysmsg/iskickoff?sub=1"), 25).err, 401);
}

// Type 105 uploads the account's list and type 106 reads it. The test goes through the three
// states of the list: never uploaded, uploaded and emptied.
TEST_F(MarketTest, PortfolioRoundTrip) {
  // Before any upload the account holds the terminal's starting list.
  const QJsonArray start = rows(ask(QStringLiteral("/selfstocksync?type=106&username=demo")))[0]
                               .toObject()[QStringLiteral("ZiXuanGuLieBiao")]
                               .toArray();
  ASSERT_EQ(start.size(), 4);
  EXPECT_EQ(start[0].toObject()[QStringLiteral("Obj")], QStringLiteral("SH000001"));
  EXPECT_EQ(start[3].toObject()[QStringLiteral("Obj")], QStringLiteral("SH600000"));
  EXPECT_EQ(ask(QStringLiteral("/selfstocksync?type=105&action=2&username=demo&objsdesc=1&objs="
                               "SZ000001,SH600000,XX1"))
                .err,
            0);
  const QJsonObject list =
      rows(ask(QStringLiteral("/selfstocksync?type=106&username=demo")))[0].toObject();
  EXPECT_EQ(list[QStringLiteral("CaoZuoJieGuo")].toInt(), 0);
  // The list comes back as uploaded, a code the market does not list included.
  const QJsonArray objs = list[QStringLiteral("ZiXuanGuLieBiao")].toArray();
  // Order and content come back unchanged. Dropping XX1 because the market does not know it would
  // silently delete an entry from the user's list.
  ASSERT_EQ(objs.size(), 3);
  EXPECT_EQ(objs[0].toObject()[QStringLiteral("Obj")], QStringLiteral("SZ000001"));
  EXPECT_EQ(objs[1].toObject()[QStringLiteral("Obj")], QStringLiteral("SH600000"));
  EXPECT_EQ(objs[2].toObject()[QStringLiteral("Obj")], QStringLiteral("XX1"));
  // An emptied list stays empty.
  EXPECT_EQ(ask(QStringLiteral("/selfstocksync?type=105&action=2&username=demo&objsdesc=1")).err,
            0);
  // An uploaded empty list differs from no upload at all, so the four starting codes must not
  // return.
  EXPECT_TRUE(rows(ask(QStringLiteral("/selfstocksync?type=106&username=demo")))[0]
                  .toObject()[QStringLiteral("ZiXuanGuLieBiao")]
                  .toArray()
                  .isEmpty());
}

// Each faulty request must fail with a message containing the part that was wrong, so that someone
// reading the client's log can see which parameter to look at.
TEST_F(MarketTest, BadInputGetsAnErrorNamingTheProblem) {
  struct Case {
    const char* line;
    const char* named;
  };
  // The cases mix unknown codes, periods, fields, block paths and notices with malformed times.
  // The date 2026031 has only seven digits, and 20261345 has eight but names a thirteenth month,
  // so checking the length alone would not be enough.
  const Case cases[] = {
      {"/quote/kline?obj=XX000000&period=1day", "XX000000"},
      {"/quote/kline?obj=SH600000&period=2day", "2day"},
      {"/quote/kline?obj=SH600000&period=1day&begin_time=2026-03-01", "begin_time"},
      {"/quote/min?obj=SH600000&begin_time=20260302-1030", "begin_time"},
      {"/quote/history/min?obj=SH600000&date=2026031", "date"},
      {"/quote/history/min?obj=SH600000&date=20261345", "date"},
      {"/quote/tick?obj=", "obj"},
      {"/stkdata?gql=block%3D%E4%B8%8D%E5%AD%98%E5%9C%A8&field=ZuiXinJia", "block path"},
      {"/stkdata?obj=SH600000&field=NoSuchField", "NoSuchField"},
      {"/blockstat?gql=block%3Dnowhere", "nowhere"},
      {"/kbspirit?input=XX1&type=7,8&kuozhan=1", "XX1"},
      {"/selfstocksync?type=106&username=someone", "username"},
      {"/indicator/calc?name=XYZ&obj=SH600000&period=1day", "XYZ"},
      {"/indicator/calc?name=DDX&obj=SH600000&period=week", "week"},
      {"/indicator/calc?name=TT&obj=SH600000&period=1day", "1day"},
      {"/indicator/calc?name=MA&obj=SH600000&period=2min", "2min"},
      {"/dxspirit?notice=NOPE&gql=block%3D%E5%B8%82%E5%9C%BA%2F%E5%9F%BA%E9%87%91%2FLOF%E5%9F%BA%"
       "E9%87%91",
       "NOPE"},
      {"/selectstock?type=xx", "xx"},
  };
  for (const Case& c : cases) {
    const ServiceReply reply = ask(QString::fromUtf8(c.line));
    EXPECT_NE(reply.err, 0) << c.line;
    // The data of a refused request is the message text itself and not an encoded reply, so it is
    // searched directly without the decoder.
    EXPECT_TRUE(reply.data.contains(c.named)) << c.line << " -> " << reply.data.constData();
  }
  // Built without ask(), which would add the valid token.
  const ServiceReply noToken =
      service.answer(ServiceRequest::parse("/quote/queue?obj=SH600000&yoxtoken=nobody"));
  EXPECT_NE(noToken.err, 0);
}

// Longer candles have to be made from the shorter ones the client can also see: weeks from days,
// and five minutes from minutes.
TEST_F(MarketTest, CandlePeriodsAggregateDaysAndMinutes) {
  market::Market& m = service.market();
  const int i = m.universe().find(QStringLiteral("SH600000"));
  const QJsonArray days = rows(ask(QStringLiteral("/quote/kline?obj=SH600000&period=1day")))[0]
                              .toObject()[QStringLiteral("Data")]
                              .toArray();
  const QJsonArray weeks = rows(ask(QStringLiteral("/quote/kline?obj=SH600000&period=week")))[0]
                               .toObject()[QStringLiteral("Data")]
                               .toArray();
  EXPECT_EQ(days.size(), m.days(i).size());
  // The last week: this Monday alone; the one before it: the five days before.
  const QJsonObject lastWeek = weeks.last().toObject();
  // The clock stands on a Monday, so the newest week consists of that day and takes its close.
  EXPECT_EQ(lastWeek[QStringLiteral("ShouPanJia")],
            days.last().toObject()[QStringLiteral("ShouPanJia")]);
  const QJsonObject previousWeek = weeks[weeks.size() - 2].toObject();
  double high = 0;
  // The last day is the running Monday, so the five before it, at size - 6 to size - 2, make up
  // the finished week. Its high is the highest of theirs and its open is that of the first.
  for (int k = days.size() - 6; k < days.size() - 1; ++k)
    high = std::max(high, days[k].toObject()[QStringLiteral("ZuiGaoJia")].toDouble());
  EXPECT_DOUBLE_EQ(previousWeek[QStringLiteral("ZuiGaoJia")].toDouble(), high);
  EXPECT_EQ(previousWeek[QStringLiteral("KaiPanJia")],
            days[days.size() - 6].toObject()[QStringLiteral("KaiPanJia")]);
  // At 10:30 the session is 3600 seconds old, which is sixty minutes or twelve candles of five.
  // The newest of them has to end at the latest minute's close.
  const QJsonArray fives =
      rows(ask(QStringLiteral("/quote/kline?obj=SH600000&period=5min&start=-12&count=12")))[0]
          .toObject()[QStringLiteral("Data")]
          .toArray();
  ASSERT_EQ(fives.size(), 12) << "an hour of today in five-minute candles";
  const QVector<market::Bar> minutes = m.minutesNow(i);
  EXPECT_DOUBLE_EQ(fives.last().toObject()[QStringLiteral("ShouPanJia")].toDouble(),
                   minutes.last().close);
}

// The K-line screen's eleven periods, restored or not: ascending candles with every field the
// charts read, and a subscription from the newest one that pushes from that candle on.
TEST_F(MarketTest, EveryKlinePeriodAnswersWithAndWithoutSplitAndPushesFromItsNewest) {
  const char* periods[] = {"1min", "5min",  "15min",  "30min",    "60min", "1day",
                           "week", "month", "season", "halfyear", "year"};
  const char* fields[] = {"ShiJian",    "KaiPanJia",      "ZuiGaoJia", "ZuiDiJia",
                          "ShouPanJia", "ChengJiaoLiang", "ChengJiaoE"};
  for (const char* period : periods) {
    for (const char* split : {"", "&split=1"}) {
      // The inner loop's text is put in as a whole, so the line is sent once without a split
      // parameter and once with split=1.
      const QString line =
          QStringLiteral("/quote/kline?obj=SH600000&period=%1%2&start=-200&count=200")
              .arg(QLatin1String(period), QLatin1String(split));
      const QJsonArray candles = rows(ask(line))[0].toObject()[QStringLiteral("Data")].toArray();
      ASSERT_FALSE(candles.isEmpty()) << qPrintable(line);
      double previous = 0;
      for (const QJsonValue v : candles) {
        const QJsonObject candle = v.toObject();
        for (const char* field : fields)
          ASSERT_TRUE(candle[QLatin1String(field)].isDouble()) << qPrintable(line) << field;
        // Times must rise strictly, as two candles with the same stamp would lie on top of each
        // other in the chart. Starting from 0 also demands a real time of the first one.
        EXPECT_GT(candle[QStringLiteral("ShiJian")].toDouble(), previous) << qPrintable(line);
        previous = candle[QStringLiteral("ShiJian")].toDouble();
      }
    }
  }
  const QJsonArray days =
      rows(ask(QStringLiteral("/quote/kline?obj=SH600000&period=1day&split=1")))[0]
          .toObject()[QStringLiteral("Data")]
          .toArray();
  // The newest candle's epoch seconds are written in Shanghai time, because begin_time is read as
  // exchange time. Formatting it in the machine's own zone would ask for another instant.
  const QDateTime newest = QDateTime::fromSecsSinceEpoch(
      qint64(days.last().toObject()[QStringLiteral("ShiJian")].toDouble()),
      QTimeZone(QByteArrayLiteral("Asia/Shanghai")));
  const QString sub =
      QStringLiteral("/quote/kline?obj=SH600000&period=1day&split=1&sub=1&begin_time=") +
      newest.toString(QStringLiteral("yyyyMMdd-HHmmss"));
  // begin_time includes the candle with exactly that stamp, so one candle is expected and not
  // none. The client starts its subscription like this to go on from the last candle it holds.
  const QJsonArray first = decoded(ask(sub, 41))[QStringLiteral("Data")]
                               .toArray()[0]
                               .toObject()[QStringLiteral("Data")]
                               .toArray();
  ASSERT_EQ(first.size(), 1) << "the newest candle";
  EXPECT_EQ(first[0].toObject()[QStringLiteral("ShiJian")],
            days.last().toObject()[QStringLiteral("ShiJian")]);
  int pushed = 0;
  for (const MarketService::Push& p : service.advance(120)) {
    if (p.key != 41u) continue;
    const QJsonArray candles = decoded(p.reply)[QStringLiteral("Data")]
                                   .toArray()[0]
                                   .toObject()[QStringLiteral("Data")]
                                   .toArray();
    ASSERT_FALSE(candles.isEmpty());
    // While the day runs its candle keeps its stamp and changes its values. The client recognises
    // by the stamp that it has to replace the last candle and not add one.
    EXPECT_EQ(candles[0].toObject()[QStringLiteral("ShiJian")],
              days.last().toObject()[QStringLiteral("ShiJian")])
        << "a push repeats the forming candle";
    ++pushed;
  }
  // Without this the loop could pass with no push at all.
  EXPECT_GT(pushed, 0);
}

// On an ex-rights day the price drops without a trade. With split=1 the closes before that day are
// divided by the factor so that the curve has no jump; the test compares both forms day by day.
TEST_F(MarketTest, AdjustedCandlesScaleTheDaysBeforeAnExRightsDay) {
  market::Market& m = service.market();
  int i = -1;
  // Searches for an instrument whose ex-rights day is already over, so that its history has days
  // on both sides. If several fit, the last one found is used.
  for (int k = 0; k < m.universe().all().size(); ++k)
    if (m.universe().at(k).exDate.isValid() && m.universe().at(k).exDate < m.clock().day()) i = k;
  ASSERT_GE(i, 0) << "a few instruments have an ex-rights day";
  const market::Instrument& s = m.universe().at(i);
  const QString base = QStringLiteral("/quote/kline?obj=%1&period=1day").arg(s.obj);
  const QJsonArray raw = rows(ask(base))[0].toObject()[QStringLiteral("Data")].toArray();
  const QJsonArray adjusted =
      rows(ask(base + QStringLiteral("&split=1")))[0].toObject()[QStringLiteral("Data")].toArray();
  ASSERT_EQ(raw.size(), adjusted.size());
  // The stamp of the ex-rights day's close. The comparison below is strict, so the day itself and
  // those after it keep their price and only earlier ones are scaled.
  const int64_t exTime = market::MarketClock::epochOf(s.exDate, market::kSessionSeconds);
  for (int k = 0; k < raw.size(); ++k) {
    const double r = raw[k].toObject()[QStringLiteral("ShouPanJia")].toDouble();
    const double a = adjusted[k].toObject()[QStringLiteral("ShouPanJia")].toDouble();
    const bool before = raw[k].toObject()[QStringLiteral("ShiJian")].toDouble() < exTime;
    // With a factor of 1.05 a raw close of 10.50 becomes 10.00. The tolerance is a little over
    // half a cent and so leaves room for rounding to cents.
    EXPECT_NEAR(a, before ? r / s.exFactor : r, 0.006) << k;
  }
  // The same factor must also go into the previous close, or the change in percent shown on the
  // ex-rights day would contain the drop.
  EXPECT_NEAR(m.prevClose(i, s.exDate),
              m.dayClose(i, market::MarketClock::previousTradingDay(s.exDate)) / s.exFactor, 0.006)
      << "the ex-rights day starts from the adjusted close";
}

// Tests both uses of the keyboard search: finding an instrument from what a user types, and
// finding the blocks that a given share belongs to.
TEST_F(MarketTest, KeyboardSearchFindsByCodeInitialsAndName) {
  const market::Instrument& s =
      service.market().universe().at(service.market().universe().find(QStringLiteral("SH600000")));
  // The same share is looked for by its digits, by its initials in lower case as they are typed,
  // and by its Chinese name.
  for (const QString& input : {QStringLiteral("600000"), s.initials.toLower(), s.name}) {
    const QJsonObject answer = rows(ask(
        QStringLiteral("/kbspirit?input=%1&type=6&count=50&market=SH,SZ,B$").arg(input)))[0]
                                   .toObject();
    // The reply repeats the input, which lets the client match an answer to what was typed.
    EXPECT_EQ(answer[QStringLiteral("GuanJianZi")].toString(), input);
    const QJsonArray found =
        answer[QStringLiteral("JieGuo")].toArray()[0].toObject()[QStringLiteral("ShuJu")].toArray();
    // The share only has to be among the results; its rank is not tested.
    bool hit = false;
    for (const QJsonValue v : found)
      hit = hit || v.toObject()[QStringLiteral("DaiMa")].toString() == s.obj;
    EXPECT_TRUE(hit) << qPrintable(input);
    EXPECT_LE(found.size(), 50);
  }
  const QJsonArray related =
      rows(ask(QStringLiteral("/kbspirit?input=SH600000&type=7,8&kuozhan=1")))[0]
          .toObject()[QStringLiteral("JieGuo")]
          .toArray();
  // Two types were asked for, 7 and 8, and each gives a group of its own.
  ASSERT_EQ(related.size(), 2);
  for (const QJsonValue group : related) {
    for (const QJsonValue item : group.toObject()[QStringLiteral("ShuJu")].toArray()) {
      const int i =
          service.market().universe().find(item.toObject()[QStringLiteral("DaiMa")].toString());
      ASSERT_GE(i, 0);
      // Membership is checked in the universe itself: every block found has to list the share
      // among its members.
      EXPECT_TRUE(service.market().universe().at(i).members.contains(
          service.market().universe().find(QStringLiteral("SH600000"))));
    }
  }
}

// Recomputes indicators from the candles the client would get. The first rows matter most, since
// an average has fewer bars there than its window asks for.
TEST_F(MarketTest, IndicatorsFollowTheirDefinitionsFromTheFirstBar) {
  market::Market& m = service.market();
  const int i = m.universe().find(QStringLiteral("SH600000"));
  const QJsonArray candles = rows(ask(QStringLiteral("/quote/kline?obj=SH600000&period=1day")))[0]
                                 .toObject()[QStringLiteral("Data")]
                                 .toArray();
  auto indicator = [this](const char* line) {
    return rows(ask(QString::fromUtf8(line)))[0].toObject()[QStringLiteral("ShuJu")].toArray();
  };
  // Sent without parameters, so the defaults apply; the first column then averages five bars.
  const QJsonArray ma = indicator("/indicator/calc?name=MA&obj=SH600000&period=1day");
  ASSERT_EQ(ma.size(), candles.size());
  // Each row holds its time and an array of results, one for each line of the indicator.
  auto column = [](const QJsonArray& table, int row, int col) {
    return table[row].toObject()[QStringLiteral("JieGuo")].toArray()[col].toDouble();
  };
  auto close = [&candles](int row) {
    return candles[row].toObject()[QStringLiteral("ShouPanJia")].toDouble();
  };
  // With a single bar all six averages equal its close, whatever their windows.
  for (int col = 0; col < 6; ++col)
    EXPECT_NEAR(column(ma, 0, col), close(0), 1e-4) << "the first row averages the one bar";
  // The third row of the five-bar average has three bars and is divided by 3. Dividing by 5 would
  // make the line start far too low.
  EXPECT_NEAR(column(ma, 2, 0), (close(0) + close(1) + close(2)) / 3, 1e-4) << "window filling";
  const int k = ma.size() - 1;
  double sum5 = 0;
  for (int j = k - 4; j <= k; ++j) sum5 += close(j);
  EXPECT_NEAR(column(ma, k, 0), sum5 / 5, 1e-4);
  EXPECT_EQ(ma[k].toObject()[QStringLiteral("ShiJian")],
            candles[k].toObject()[QStringLiteral("ShiJian")]);

  const QJsonArray macd = indicator("/indicator/calc?name=MACD&obj=SH600000&period=1day");
  // Both exponential averages start at the first close, so their difference is 0 there.
  EXPECT_NEAR(column(macd, 0, 0), 0, 1e-9) << "DIFF starts at 0";
  // The third column is twice the difference of the first two. Rounding to four decimals can put
  // each off by 0.00005, together up to 0.00005 + 2 * 0.0001 = 0.00025, just inside the tolerance.
  for (int r = 0; r < macd.size(); ++r)
    EXPECT_NEAR(column(macd, r, 2), 2 * (column(macd, r, 0) - column(macd, r, 1)), 3e-4)
        << "each column rounded to four decimals";
  const QJsonArray kdj = indicator("/indicator/calc?name=KDJ&obj=SH600000&period=1day");
  const QJsonArray rsi = indicator("/indicator/calc?name=RSI&obj=SH600000&period=1day");
  for (int r = 0; r < kdj.size(); ++r) {
    EXPECT_GE(column(kdj, r, 0), 0);
    EXPECT_LE(column(kdj, r, 0), 100);
    // J is 3K - 2D and may leave the range from 0 to 100, so only K is held to it. The rounding of
    // three columns adds up to at most 0.0003 here.
    EXPECT_NEAR(column(kdj, r, 2), 3 * column(kdj, r, 0) - 2 * column(kdj, r, 1), 4e-4);
    for (int c = 0; c < 3; ++c) {
      EXPECT_GE(column(rsi, r, c), 0);
      EXPECT_LE(column(rsi, r, c), 100);
    }
  }
  // The client reads the result columns by position, so their number is part of the interface.
  struct Columns {
    const char* line;
    int count;
  };
  for (const Columns& c : {Columns{"/indicator/calc?name=DDX&obj=SH600000&period=1day", 4},
                           Columns{"/indicator/calc?name=DDY&obj=SH600000&period=1day", 4},
                           Columns{"/indicator/calc?name=DDZ&obj=SH600000&period=1day", 2},
                           Columns{"/indicator/calc?name=TS&obj=SH600000&period=1day", 5},
                           Columns{"/indicator/calc?name=TT&obj=SH600000&period=min", 3},
                           Columns{"/indicator/calc?name=DDXMIN&obj=SH600000&period=min", 2}}) {
    const QJsonArray table = indicator(c.line);
    ASSERT_FALSE(table.isEmpty()) << c.line;
    for (const QJsonValue row : table)
      ASSERT_EQ(row.toObject()[QStringLiteral("JieGuo")].toArray().size(), c.count) << c.line;
  }
  // One row for every minute so far, the forming one included, so the indicator lines up with the
  // minute chart.
  EXPECT_EQ(indicator("/indicator/calc?name=TT&obj=SH600000&period=min").size(),
            m.minutesNow(i).size());
}

// Candles carry their active buys, so the fund-flow values of days and weeks vary in sign
// rather than all reading "every trade a sale".
TEST_F(MarketTest, FundFlowOfCandlesTakesBothSigns) {
  for (const char* line : {"/indicator/calc?name=DDY&obj=SH600000&period=1day",
                           "/indicator/calc?name=DDX&obj=SH600000&period=1day"}) {
    const QJsonArray table =
        rows(ask(QString::fromLatin1(line)))[0].toObject()[QStringLiteral("ShuJu")].toArray();
    // Counts the rows of the first column on either side of zero. Rows that are exactly 0 count
    // for neither, so a column of zeros fails both checks.
    int up = 0, down = 0;
    for (const QJsonValue row : table) {
      const double value = row.toObject()[QStringLiteral("JieGuo")].toArray()[0].toDouble();
      up += value > 0;
      down += value < 0;
    }
    EXPECT_GT(up, 0) << line;
    EXPECT_GT(down, 0) << line;
  }
}

// A day's big orders come from replaying its trades, so a window of the latest days replays
// those days and the 19 before them that the averages read, not the whole history; its rows are
// those of a wider window.
TEST_F(MarketTest, FundFlowOfAWindowReplaysItsDaysOnly) {
  // The window text is appended as it stands and therefore brings its own leading "&".
  auto table = [this](const char* name, const char* window) {
    return rows(ask(QStringLiteral("/indicator/calc?name=%1&obj=SH600000&period=1day%2")
                        .arg(QLatin1String(name), QLatin1String(window))))[0]
        .toObject()[QStringLiteral("ShuJu")]
        .toArray();
  };
  const char* const names[] = {"DDX", "DDY", "DDZ"};
  QJsonArray windows[3];
  // The narrow windows have to come first: the number of days kept is read right after them, and
  // the wider requests below would raise it.
  for (int n = 0; n < 3; ++n) {
    windows[n] = table(names[n], "&start=-100&count=100");
    ASSERT_EQ(windows[n].size(), 100) << names[n];
  }
  // 119 days for all three indicators together, as they read the same replayed days. A count
  // beyond that would show that each one replays for itself or that the whole history is run.
  EXPECT_LE(service.market().fundFlow().pastDaysKept(), 100 + 19);
  for (int n = 0; n < 3; ++n) {
    const QJsonArray wider = table(names[n], "&start=-300&count=300");
    ASSERT_EQ(wider.size(), 300) << names[n];
    // Row 0 of the hundred is row 200 of the three hundred, since both windows end at the newest
    // day. The values must be equal and not just near, so a window must not change where the
    // averages begin.
    for (int k = 0; k < 100; ++k)
      ASSERT_EQ(windows[n][k], wider[200 + k]) << names[n] << " row " << k;
  }
}

// The flows of a run of days, their past days replayed together, are exactly those of the
// trades the tick list gives for each past day and the clock's day's own, for stocks of both
// exchanges and a B share.
TEST_F(MarketTest, FundFlowOfDaysIsThatOfTheirTrades) {
  market::Market& m = service.market();
  for (const char* obj : {"SH600000", "SZ300001", "SZ000001", "SH900901"}) {
    const int i = m.universe().find(QLatin1String(obj));
    ASSERT_GE(i, 0) << obj;
    // What counts as a large or a huge trade differs between instruments, so the limits are asked
    // for each one.
    const double large = m.fundFlow().largeTrade(i), huge = m.fundFlow().hugeTrade(i);
    // Fourteen calendar days back, which must give at least ten trading days, with the clock's day
    // as the last.
    const QVector<QDate> days = m.days(i, m.clock().day().addDays(-14));
    ASSERT_GE(days.size(), 10) << obj;
    ASSERT_EQ(days.last(), m.clock().day());
    const QVector<market::Flow> got = m.fundFlow().days(i, days);
    ASSERT_EQ(got.size(), days.size()) << obj;
    for (int d = 0; d < days.size(); ++d) {
      market::Flow want;
      // The clock's day is not over at 10:30, so not all its minutes have happened and it is taken
      // from day() instead. The past days are added up trade by trade from the public tick data.
      if (d == days.size() - 1) {
        want = m.fundFlow().day(i, days[d]);
      } else {
        for (int k = 0; k < m.minutesPerDay(i); ++k)
          for (const market::Trade& t : m.minuteTrades(i, days[d], k))
            market::FundFlow::add(t, large, huge, &want);
      }
      // Adds the code and the day to any failure below, which would otherwise not tell which round
      // of the loops it came from.
      SCOPED_TRACE(std::string(obj) + " " + days[d].toString(Qt::ISODate).toStdString());
      // Compared without tolerance: the fast way over several days has to give the same numbers as
      // the slow one.
      EXPECT_EQ(got[d].buyVolume, want.buyVolume);
      EXPECT_EQ(got[d].sellVolume, want.sellVolume);
      EXPECT_EQ(got[d].bigBuy, want.bigBuy);
      EXPECT_EQ(got[d].bigSell, want.bigSell);
      EXPECT_EQ(got[d].hugeBuy, want.hugeBuy);
      EXPECT_EQ(got[d].hugeSell, want.hugeSell);
      EXPECT_EQ(got[d].buyTrades, want.buyTrades);
      EXPECT_EQ(got[d].sellTrades, want.sellTrades);
    }
  }
}

TEST_F(MarketTest, NineTurnPicksAreNineClosesAboveOrBelowTheCloseFourBarsBefore) {
  // Run the market to the close, so that each pick rests on finished days.
  service.advance(market::kSessionSeconds - 3600);
  // Each pick names a code and its signals. The signals are then proved from the candles the
  // client itself would ask for.
  const QJsonArray picks = rows(ask(QStringLiteral("/selectstock?type=ts&start=-1")));
  ASSERT_FALSE(picks.isEmpty());
  int checked = 0;
  for (const QJsonValue v : picks) {
    const QString obj = v.toObject()[QStringLiteral("DaiMa")].toString();
    // The adjusted candles are used, since an ex-rights drop in raw prices would look like a fall
    // of the price.
    const QJsonArray days =
        rows(ask(QStringLiteral("/quote/kline?obj=%1&period=1day&split=1").arg(obj)))[0]
            .toObject()[QStringLiteral("Data")]
            .toArray();
    for (const QJsonValue s : v.toObject()[QStringLiteral("ShuJu")].toArray()) {
      const QJsonObject signal = s.toObject();
      const int kind = signal[QStringLiteral("XinHaoLeiXing")].toInt();
      ASSERT_TRUE(kind == 1 || kind == -1);
      int at = -1;
      // Finds the signal's day by its stamp, which must equal a day candle's exactly. If none
      // matches, at stays -1 and the next check ends the test.
      for (int k = 0; k < days.size(); ++k)
        if (days[k].toObject()[QStringLiteral("ShiJian")] ==
            signal[QStringLiteral("XinHaoShiJian")])
          at = k;
      // The first of the nine bars is at - 8 and is compared with the bar four before it, at - 12,
      // so anything less would read before the first candle.
      ASSERT_GE(at, 12) << qPrintable(obj);
      // Nine bars in a row, the signal's own included. Kind 1 needs each close above the one four
      // bars earlier, kind -1 each below; an equal close breaks the row in both directions.
      for (int k = at - 8; k <= at; ++k) {
        const double c = days[k].toObject()[QStringLiteral("ShouPanJia")].toDouble();
        const double c4 = days[k - 4].toObject()[QStringLiteral("ShouPanJia")].toDouble();
        if (kind == 1)
          EXPECT_GT(c, c4) << qPrintable(obj) << " red nine";
        else
          EXPECT_LT(c, c4) << qPrintable(obj) << " green nine";
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

// The stock-pick buttons keep the codes whose first record is a signal of today (-1): records
// come newest first, and green nines (-1) come as well as red ones.
TEST_F(MarketTest, PicksListTheNewestSignalFirstAndMarkTodaysOnes) {
  service.advance(market::kSessionSeconds - 3600);
  // The day's opening, so signals stamped at any time of the running day count as today's.
  const int64_t today = market::MarketClock::epochOf(service.market().clock().day(), 0);
  QSet<int> kinds;
  for (const char* line :
       {"/selectstock?type=ts&start=-1", "/selectstock?type=tt&submod=1&start=-1",
        "/selectstock?type=tt&submod=2&start=-1"}) {
    const QJsonArray picks = rows(ask(QString::fromLatin1(line)));
    ASSERT_FALSE(picks.isEmpty()) << line;
    for (const QJsonValue v : picks) {
      const QJsonArray records = v.toObject()[QStringLiteral("ShuJu")].toArray();
      ASSERT_FALSE(records.isEmpty()) << line;
      // Starts at the largest double so that the first record passes. After that no record may be
      // later than the one before it, while equal times are permitted.
      double newer = std::numeric_limits<double>::max();
      for (const QJsonValue r : records) {
        const QJsonObject record = r.toObject();
        const double time = record[QStringLiteral("XinHaoShiJian")].toDouble();
        EXPECT_LE(time, newer) << line;
        newer = time;
        // The mark is worked out again from the time: -1 for today, 1 for earlier days. The client
        // relies on it and does not compare dates itself.
        EXPECT_EQ(record[QStringLiteral("ShiJianLeiXing")].toInt(), time >= today ? -1 : 1) << line;
        if (QByteArray(line).contains("ts"))
          kinds.insert(record[QStringLiteral("XinHaoLeiXing")].toInt());
      }
      if (QByteArray(line).contains("tt"))
        EXPECT_EQ(records[0].toObject()[QStringLiteral("ShiJianLeiXing")].toInt(), -1)
            << "breakouts are today's";
    }
  }
  EXPECT_TRUE(kinds.contains(1) && kinds.contains(-1)) << "red and green nines";
}

TEST_F(MarketTest, AlertFeedGivesTheLastRowsThenOnlyNewOnes) {
  const QString feed = QStringLiteral(
      "/dxspirit?notice=HJFS,KSFT,GTTS,JSXD,DBMR,DBMC,LSZS,DYZS&gql=block%3D%E8%82%A1%E7%A5%A8%2F%"
      "E5%B8%82"
      "%E5%9C%BA%E5%88%86%E7%B1%BB%2F%E5%85%A8%E9%83%A8A%E8%82%A1&start=-100");
  // The subscription's first answer gives the newest 100 alerts, oldest first, so the last row is
  // the newest one.
  const QJsonObject first = decoded(ask(feed + QStringLiteral("&sub=1"), 31));
  const QJsonArray last100 = first[QStringLiteral("Data")].toArray();
  ASSERT_EQ(last100.size(), 100) << "an hour of a few hundred shares gives more than 100";
  const QStringList chosen = {"HJFS", "KSFT", "GTTS", "JSXD", "DBMR", "DBMC", "LSZS", "DYZS"};
  // Only kinds named in the request may appear; the market produces others as well.
  for (const QJsonValue v : last100)
    EXPECT_TRUE(chosen.contains(v.toObject()[QStringLiteral("TongZhi")].toString()));
  const double newest = last100.last().toObject()[QStringLiteral("ShiJian")].toDouble();
  int added = 0;
  for (const MarketService::Push& p : service.advance(300)) {
    ASSERT_EQ(p.key, 31u);
    const QJsonArray pushed = rows(p.reply);
    EXPECT_FALSE(pushed.isEmpty()) << "a push brings at least one new alert";
    for (const QJsonValue v : pushed) {
      // Alerts already delivered must not come again, so each one pushed is later than the newest
      // of the first answer. A subscription with nothing new sends no push at all.
      EXPECT_GT(v.toObject()[QStringLiteral("ShiJian")].toDouble(), newest);
      ++added;
    }
  }
  EXPECT_GT(added, 0);
  // Cuts the feed's own start off and asks for an earlier page, as the client does when the user
  // scrolls back: 100 rows beginning 200 from the end.
  const int older = decoded(ask(feed.left(feed.indexOf(QLatin1String("&start="))) +
                                QStringLiteral("&start=-200&count=100")))[QStringLiteral("Data")]
                        .toArray()
                        .size();
  EXPECT_EQ(older, 100) << "the hundred before the last hundred";
}

// A gateway started at 10:00 serves alerts of its market clock: the live feed's newest alert,
// as the feed holds them (its first answer, then the pushes, the newest 100 kept), stays
// within the last two finished minutes while the market runs to 10:12, and the hundred held are
// not all the opening's.
TEST(MarketAlerts, TheLiveFeedFollowsTheMarketClockAfterALaterStart) {
  // Starts at 10:00 on a later day and with another seed than the fixture's, as a gateway started
  // during the session would.
  MarketService service(
      1, market::MarketClock::at(market::MarketClock::parseExchangeTime("20261216-100000")));
  const QByteArray token = service.login(QStringLiteral("demo"), nullptr).toUtf8();
  const QByteArray feed =
      "/dxspirit?notice=HJFS,KSFT,GTTS,JSXD,DBMR,DBMC,FZTB,FDTB,DKZT,DKDT&gql=block%3D%E8%82%A1%E7"
      "%A5%A8%2F%E5%B8%82%E5%9C%BA%E5%88%86%E7%B1%BB%2F%E5%85%A8%E9%83%A8A%E8%82%A1&start=-100"
      "&sub=1&yoxtoken=" +
      token;
  // The times of the alerts the client's list would hold, oldest first.
  QList<double> held;
  // Decodes a reply as the fixture does, appends its rows and drops the oldest beyond 100, which
  // is how the live list is kept.
  auto take = [&held](const ServiceReply& reply) {
    zuzavu::UAResponse ua;
    ua.set_qid("5");
    ua.set_counter(1);
    ua.set_data(reply.data.toStdString());
    for (const QJsonValue v :
         DataProcess::replyEnvelope(&ua, true).toObject().value(QStringLiteral("Data")).toArray())
      held << v.toObject()[QStringLiteral("ShiJian")].toDouble();
    while (held.size() > 100) held.removeFirst();
  };
  take(service.answer(ServiceRequest::parse(feed), 41));
  // Thirteen checks with twelve advances between them: the loop stops after checking 10:12, so no
  // push arrives that has not been looked at.
  for (int minute = 0; minute <= 12; ++minute) {
    const int64_t now = service.market().clock().now();
    ASSERT_FALSE(held.isEmpty());
    // Alerts come from finished minutes, so the newest may be up to two minutes old. At 10:05 it
    // has to be from 10:03 or later.
    EXPECT_GE(held.last(), double(now - 120)) << "at 10:" << minute;
    if (minute == 12) break;
    for (const MarketService::Push& p : service.advance(60)) take(p.reply);
  }
  EXPECT_EQ(held.size(), 100);
  EXPECT_GT(held.first(), double(market::MarketClock::minuteTime(QDate(2026, 12, 16), 0)))
      << "the hundred newest are not the opening minute's";
}

}  // namespace

// The finance panel's figures hold together as a company's or a fund's accounts do, in the
// units its titles name, and agree with the price.
TEST_F(MarketTest, FinanceFieldsHoldTogetherAsTheAccountsDo) {
  // The fields of a company's report, in one request, so that all of them describe the same moment
  // and can be set against each other.
  const QString company = QStringLiteral(
      "BaoGaoQi,ZongGuBen,WuXianShouGuHeJi,MeiGuShouYi,MeiGuJingZiChan,JingZiChanShouYiLv,"
      "MeiGuJingYingXianJin,MeiGuGongJiJin,MeiGuWeiFenPei,GuDongQuanYiBi,JingLiRunTongBi,"
      "ZhuYingShouRuTongBi,XiaoShouMaoLiLv,TiaoZhengMeiGuJingZi,ZongZiChan,LiuDongZiChan,"
      "GuDingZiChan,WuXingZiChan,LiuDongFuZhai,ChangQiFuZhai,ZongFuZhai,GuDongQuanYi,"
      "ZiBenGongJiJin,JingYingXianJinLiuLiang,TouZiXianJinLiuLiang,ChouZiXianJinLiuLiang,"
      "XianJinZengJiaE,ZhuYingShouRu,ZhuYingLiRun,YingYeLiRun,TouZiShouYi,YingYeWaiShouZhi,"
      "LiRunZongE,JingLiRun,WeiFenPeiLiRun,ShangShiRiQi,LiuTongAGu,LiuTongBGu,JingWaiShangShiGu,"
      "QiTaLiuTongGu,XianShouGuHeJi,GuoJiaChiGu,GuoYouFaRenGu,JingNeiFaRenGu,JingNeiZiRanRenGu,"
      "QiTaFaQiRenGu,MuJiFaRenGu,JingWaiFaRenGu,JingWaiZiRanRenGu,YouXianGuHuoQiTa,ZuiXinJia,"
      "ShiYingLv,ShiJingLv");
  const QString fund = QStringLiteral(
      "JJBaoGaoQi,JJJiaoYiNeiMa,JJJiJinDaiMa,JJBaoGaoLeiBie,JJQiMoZiChanJingZhi,JJQiMoFenEJingZhi,"
      "JJGuPiaoShiZhi,JJGuPiaoBiLi,JJZhaiQuanShiZhi,JJZhaiQuanBiLi,JJZongZiChan,JJZongFuZhai,"
      "JJWeiFenPeiLiRun,JJTouZiShouYi,JJShouRuZongJi,JJFeiYongZongJi,JJShangShiRiQi,JJLiRunZongE,"
      "JJJingLiRun,JJJingLiRunTongBi,JJQiChuZongFenE,JJChaiFenZengJiaFenE,JJQiMoZongFenE,ZuoShou");
  // Totals are whole units of 10,000 and per-share figures have three decimals, so a product
  // of the two may be off by the share count times half a thousandth.
  auto near = [](double a, double b, double slack) { return std::fabs(a - b) <= slack; };
  QStringList stocks, funds;
  const QVector<market::Instrument>& all = service.market().universe().all();
  // Takes the first A shares up to six, fills up to eight with B shares and adds four funds. The
  // sizes are checked afterwards, so a universe with too few of a kind fails here and not by
  // testing less.
  for (const market::Instrument& s : all) {
    if (s.kind == market::Kind::AShare && stocks.size() < 6) stocks << s.obj;
    if (s.kind == market::Kind::BShare && stocks.size() < 8) stocks << s.obj;
    if (s.kind == market::Kind::Fund && funds.size() < 4) funds << s.obj;
  }
  ASSERT_EQ(stocks.size(), 8);
  ASSERT_EQ(funds.size(), 4);
  for (const QString& obj : stocks) {
    const QJsonArray got = rows(ask(QStringLiteral("/stkdata?obj=%1&field=%2").arg(obj, company)));
    ASSERT_EQ(got.size(), 1) << obj.toStdString();
    const QJsonObject r = got[0].toObject();
    // A field missing from the reply reads as 0, so the checks below that need a positive value
    // are what notices it.
    auto v = [&r](const char* key) { return r[QLatin1String(key)].toDouble(); };
    SCOPED_TRACE(obj.toStdString());
    const double shares = v("ZongGuBen");
    // With 200,000 units of shares, half a thousandth on the per-share figure already makes 100
    // units, and one more covers the rounding of the total.
    const double perShareSlack = shares * 0.0005 + 1;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}0930000000$"))
                    .match(r[QStringLiteral("BaoGaoQi")].toString())
                    .hasMatch())
        << r[QStringLiteral("BaoGaoQi")].toString().toStdString();
    // Assets equal debts plus equity. Each of the three is rounded to a whole unit and may be off
    // by a half, which gives 1.5 in all; the other sums of three totals use the same bound.
    EXPECT_TRUE(near(v("ZongZiChan"), v("ZongFuZhai") + v("GuDongQuanYi"), 1.5));
    EXPECT_TRUE(near(v("ZongFuZhai"), v("LiuDongFuZhai") + v("ChangQiFuZhai"), 1.5));
    EXPECT_TRUE(near(v("GuDongQuanYiBi"), v("GuDongQuanYi") / v("ZongZiChan") * 100, 0.01));
    // Current and fixed assets come in single units, so they are divided by 10,000 to meet the
    // other totals. They stay below the total because a company has further assets.
    EXPECT_LT((v("LiuDongZiChan") + v("GuDingZiChan")) / 1e4 + v("WuXingZiChan"), v("ZongZiChan"));
    EXPECT_TRUE(near(v("GuDongQuanYi"), v("MeiGuJingZiChan") * shares, perShareSlack));
    EXPECT_TRUE(near(v("JingLiRun"), v("MeiGuShouYi") * shares, perShareSlack));
    EXPECT_TRUE(near(v("ZiBenGongJiJin"), v("MeiGuGongJiJin") * shares, perShareSlack));
    EXPECT_TRUE(near(v("WeiFenPeiLiRun"), v("MeiGuWeiFenPei") * shares, perShareSlack));
    EXPECT_TRUE(
        near(v("JingYingXianJinLiuLiang"), v("MeiGuJingYingXianJin") * shares, perShareSlack));
    // Four rounded numbers take part, hence a slack of 2.
    EXPECT_TRUE(near(
        v("XianJinZengJiaE"),
        v("JingYingXianJinLiuLiang") + v("TouZiXianJinLiuLiang") + v("ChouZiXianJinLiuLiang"), 2));
    EXPECT_TRUE(near(v("LiRunZongE"), v("YingYeLiRun") + v("YingYeWaiShouZhi"), 1.5));
    // Net profit is three quarters of the profit before tax in this market.
    EXPECT_TRUE(near(v("JingLiRun"), v("LiRunZongE") * 0.75, 1.5));
    EXPECT_LT(v("TouZiShouYi"), v("YingYeLiRun"));
    EXPECT_GT(v("ZhuYingLiRun"), v("YingYeLiRun") - v("TouZiShouYi"));
    EXPECT_TRUE(near(v("ZhuYingLiRun") / v("ZhuYingShouRu") * 100, v("XiaoShouMaoLiLv"), 0.01));
    EXPECT_TRUE(near(v("JingZiChanShouYiLv"), v("MeiGuShouYi") / v("MeiGuJingZiChan") * 100, 0.2));
    // Share counts are split so that the parts add up exactly. Rounding each part by itself would
    // break this, so one part has to take up the remainder.
    EXPECT_EQ(v("LiuTongAGu") + v("LiuTongBGu") + v("JingWaiShangShiGu") + v("QiTaLiuTongGu"),
              v("WuXianShouGuHeJi"));
    EXPECT_EQ(v("GuoJiaChiGu") + v("GuoYouFaRenGu") + v("JingNeiFaRenGu") + v("JingNeiZiRanRenGu") +
                  v("QiTaFaQiRenGu") + v("MuJiFaRenGu") + v("JingWaiFaRenGu") +
                  v("JingWaiZiRanRenGu") + v("YouXianGuHuoQiTa"),
              v("XianShouGuHeJi"));
    EXPECT_EQ(v("WuXianShouGuHeJi") + v("XianShouGuHeJi"), shares);
    // The ratio has to follow the live price: 12.00 with earnings of 0.50 a share gives 24. One
    // percent of tolerance covers the rounding of the per-share figure.
    EXPECT_TRUE(near(v("ShiYingLv"), v("ZuiXinJia") / v("MeiGuShouYi"), v("ShiYingLv") * 0.01));
    EXPECT_TRUE(near(v("ShiJingLv"), v("ZuiXinJia") / v("MeiGuJingZiChan"), v("ShiJingLv") * 0.01));
    for (const char* per : {"MeiGuShouYi", "MeiGuJingZiChan"}) EXPECT_GT(v(per), 0) << per;
  }
  for (const QString& obj : funds) {
    const QJsonArray got = rows(ask(QStringLiteral("/stkdata?obj=%1&field=%2").arg(obj, fund)));
    ASSERT_EQ(got.size(), 1) << obj.toStdString();
    const QJsonObject r = got[0].toObject();
    auto v = [&r](const char* key) { return r[QLatin1String(key)].toDouble(); };
    SCOPED_TRACE(obj.toStdString());
    // The fund's units at the end of the period, in the same unit of 10,000 as its totals, so that
    // value per unit times units gives the net assets directly.
    const double units = v("JJQiMoZongFenE");
    const double net = v("JJQiMoZiChanJingZhi");
    // The value per unit is the previous close, which keeps the fund's report and its quote in
    // agreement.
    EXPECT_EQ(v("JJQiMoFenEJingZhi"), v("ZuoShou"));
    EXPECT_TRUE(near(net, v("JJQiMoFenEJingZhi") * units, units * 0.00005 + 1));
    EXPECT_TRUE(near(v("JJZongZiChan"), net + v("JJZongFuZhai"), 1.5));
    EXPECT_TRUE(near(v("JJGuPiaoShiZhi"), net * v("JJGuPiaoBiLi") / 100, net * 0.0001 + 1));
    EXPECT_TRUE(near(v("JJZhaiQuanShiZhi"), net * v("JJZhaiQuanBiLi") / 100, net * 0.0001 + 1));
    // Shares and bonds need not make up everything, but together they cannot exceed the net
    // assets.
    EXPECT_LE(v("JJGuPiaoBiLi") + v("JJZhaiQuanBiLi"), 100);
    EXPECT_TRUE(near(v("JJLiRunZongE"), v("JJShouRuZongJi") - v("JJFeiYongZongJi"), 1.5));
    EXPECT_EQ(v("JJJingLiRun"), v("JJLiRunZongE"));
    EXPECT_EQ(v("JJQiChuZongFenE") + v("JJChaiFenZengJiaFenE"), units);
    // The fund's own code is the instrument's without the two letters of the exchange.
    EXPECT_EQ(r[QStringLiteral("JJJiJinDaiMa")].toString(), obj.mid(2));
  }
  // Company and fund fields mean nothing for an index. The field may be absent or null, but must
  // not hold a number.
  const QJsonObject index =
      rows(ask(QStringLiteral("/stkdata?obj=SH000001&field=ZongZiChan,JJZongZiChan")))[0]
          .toObject();
  EXPECT_FALSE(index.contains(QStringLiteral("ZongZiChan")) &&
               !index[QStringLiteral("ZongZiChan")].isNull())
      << "an index has no company report";
}

// Subscriptions with the same parameters share what one instant gives them; each still gets
// every push of its own.
TEST_F(MarketTest, IdenticalSubscriptionsGetIdenticalPushes) {
  const QString page = QStringLiteral(
      "/stkdata?gql=block%3D%E5%B8%82%E5%9C%BA%2F%E6%B2%AA%E6%B7%B1%E5%B8%82%E5%9C%BA%2F%E6%B2%AA"
      "%E6%B7%B1A%E8%82%A1&orderBy=ZhangFu&desc=true&count=40&mode=2&sub=1");
  // Keys 1 and 2 ask for the same page and keys 3 and 4 for the same queue, each pair with
  // identical parameters.
  ASSERT_EQ(ask(page, 1).err, 0);
  ASSERT_EQ(ask(page, 2).err, 0);
  ASSERT_EQ(ask(QStringLiteral("/quote/queue?obj=SH600000&sub=1"), 3).err, 0);
  ASSERT_EQ(ask(QStringLiteral("/quote/queue?obj=SH600000&sub=1"), 4).err, 0);
  // Collects the bytes of each key in the order they were pushed, so the comparison covers both
  // the content and the sequence.
  QMap<uint64_t, QList<QByteArray>> got;
  for (const MarketService::Push& p : service.advance(60)) got[p.key] << p.reply.data;
  // Rules out that two empty lists pass as equal; the same goes for key 3 below.
  EXPECT_GE(got.value(1).size(), 8);
  EXPECT_EQ(got.value(1), got.value(2));
  EXPECT_GT(got.value(3).size(), 0);
  EXPECT_EQ(got.value(3), got.value(4));
  // Sharing must go by the request: a page and a queue served at the same second must not get each
  // other's bytes.
  EXPECT_NE(got.value(1), got.value(3));
}

// Replies written straight as wire bytes hold what the schema's classes write: parsed and
// written again by them, the bytes come out the same (fields in the order of their numbers,
// each once, nested rows and leaders included).
TEST_F(MarketTest, RepliesAreTheBytesTheSchemaClassesWrite) {
  QStringList lines;
  for (const char* line : kRequests) lines << QString::fromUtf8(line);
  QStringList every;
  const google::protobuf::Descriptor* d = zuzavu::StkData::descriptor();
  // Takes every field name from the schema itself, so a field added there later is requested
  // without a change to this test.
  for (int k = 0; k < d->field_count(); ++k) every << QString::fromStdString(d->field(k)->name());
  lines << QStringLiteral("/stkdata?obj=SH600000,SH000001,B$991001,SZ300001&field=") +
               every.join(QLatin1Char(','))
        << QStringLiteral(
               "/stkdata?obj=SH600000,B$991001&field=ZhangFu,Obj,ZuiXinJia,ZhangFu,"
               "ShangZhangJiaShu,ZhangDiePing,ZhongWenJianCheng")
        << QStringLiteral(
               "/stkdata?gql=block%3D%E8%82%A1%E7%A5%A8%2F%E5%B2%9A%E6%B9%BE%E8%87%AA%E5%AE%9A%E4"
               "%B9%89%2F%E8%A1%8C%E4%B8%9A%E6%9D%BF%E5%9D%97&field=LingZhangGu,ZhangDiePing&"
               "orderBy=ZhangFu&count=5");
  for (const QString& line : lines) {
    // The first line added above names every field, and the second names ZhangFu twice and Obj in
    // the middle: neither the order nor the repetition in a request may reach the bytes.
    const ServiceReply reply = ask(line);
    ASSERT_EQ(reply.err, 0) << qPrintable(line);
    zuzavu::MSG msg;
    ASSERT_TRUE(msg.ParseFromArray(reply.data.constData(), reply.data.size())) << qPrintable(line);
    // Parsing alone would accept fields in any order, so the message is written again and
    // compared. A difference points to a field out of order, one written twice or a length encoded
    // differently.
    EXPECT_EQ(QByteArray::fromStdString(msg.SerializeAsString()), reply.data) << qPrintable(line);
  }
}

// A /stkdata subscription reads its request once; its pushes still carry each instant's
// data: the bytes a fresh request gets at that instant.
TEST_F(MarketTest, StkDataPushesAreTheAnswersOfTheirInstant) {
  const QString allA = QStringLiteral(
      "gql=block%3D%E5%B8%82%E5%9C%BA%2F%E6%B2%AA%E6%B7%B1%E5%B8%82%E5%9C%BA%2F%E6%B2%AA%E6%B7%B1A"
      "%E8%82%A1");
  // A page from the top, one counted from the end and a fixed list of codes. The first two change
  // their rows as the sort values move, so a subscription that kept its first selection would be
  // found out.
  const QString lines[] = {
      QStringLiteral("/stkdata?") + allA + QStringLiteral("&orderBy=ZhangFu&desc=true&count=10"),
      QStringLiteral("/stkdata?") + allA +
          QStringLiteral("&orderBy=ChengJiaoLiang&start=-5&field=ZuiXinJia,ChengJiaoLiang"),
      QStringLiteral("/stkdata?obj=SH600000,SZ300001&field=ZuiXinJia,ZhangFu,ShiJian&mode=3"),
  };
  // Keys start at 1, which leaves 0 for the plain questions below; the line of a push is therefore
  // found at key - 1.
  for (uint64_t k = 0; k < 3; ++k)
    ASSERT_EQ(ask(lines[k] + QStringLiteral("&sub=1"), k + 1).err, 0) << qPrintable(lines[k]);
  QHash<uint64_t, int> pushes;
  // One second at a time, so that the comparing request is answered at the instant of the push.
  // Advancing all sixty at once would compare early pushes with the market a minute later.
  for (int second = 0; second < 60; ++second) {
    for (const MarketService::Push& p : service.advance(1)) {
      ++pushes[p.key];
      // The same line without sub=1, so asking adds no subscription.
      EXPECT_EQ(p.reply.data, ask(lines[p.key - 1]).data) << qPrintable(lines[p.key - 1]);
    }
  }
  // Makes sure that enough pushes were compared, since a silent subscription would pass the loop.
  for (uint64_t k = 1; k <= 3; ++k) EXPECT_GE(pushes.value(k), 10) << qPrintable(lines[k - 1]);
}

// Pages of one sort are slices of the whole: sorts of numbers with rows that have none and
// sorts of texts, both ways. Rows with a value come in order, equal names by code.
TEST_F(MarketTest, PagesOfSortsWithMissingValuesAndTextsAreSlicesOfTheWhole) {
  // Every instrument of the market by code: shares, funds, blocks and indexes.
  QStringList codes;
  // Naming all codes in the request brings indexes, blocks and funds into one sort with the
  // shares, which no single block path does here.
  for (const market::Instrument& s : service.market().universe().all()) codes << s.obj;
  const QString list =
      QStringLiteral("/stkdata?obj=") + codes.join(QLatin1Char(',')) + QStringLiteral("&orderBy=");
  struct Case {
    const char* why;
    const char* field;
    bool desc;
    bool someWithout;
  };
  // The last column tells whether some rows are expected to have no value for the sort field.
  const Case cases[] = {
      {"indexes, blocks and funds have no price-earnings ratio", "ShiYingLv", false, true},
      {"the same, descending", "ShiYingLv", true, true},
      {"names sort as texts", "ZhongWenJianCheng", false, false},
      {"names descending", "ZhongWenJianCheng", true, false},
  };
  for (const Case& c : cases) {
    const QString sort = list + QLatin1String(c.field) + QStringLiteral("&desc=") +
                         (c.desc ? QLatin1String("true") : QLatin1String("false"));
    const QJsonArray whole = rows(ask(sort));
    ASSERT_GT(whole.size(), 250) << c.why;
    const QString key = QLatin1String(c.field);
    // A field left out and one sent as null both count as having no value.
    auto has = [&key](const QJsonValue& row) {
      return row.toObject().contains(key) && !row.toObject()[key].isNull();
    };
    int withValue = 0, runs = 0;
    for (int k = 0; k < whole.size(); ++k) {
      withValue += has(whole[k]) ? 1 : 0;
      // Counts stretches of rows that are alike in having a value or not. Values followed by
      // blanks make 2, while values, blanks and values again make 3 and fail the bound below.
      // Either end is allowed for the blanks.
      if (k == 0 || has(whole[k]) != has(whole[k - 1])) ++runs;
      if (k == 0 || !has(whole[k]) || !has(whole[k - 1])) continue;
      const QJsonObject row = whole[k].toObject(), prev = whole[k - 1].toObject();
      // Brings texts and numbers to one form: negative when the previous row is smaller, 0 when
      // equal. For a descending sort the sign is turned, so the check below is the same for both.
      int order = row[key].isString() ? QString::compare(prev[key].toString(), row[key].toString())
                                      : (prev[key].toDouble() < row[key].toDouble()   ? -1
                                         : prev[key].toDouble() > row[key].toDouble() ? 1
                                                                                      : 0);
      if (c.desc) order = -order;
      EXPECT_LE(order, 0) << c.why << " at " << k;
      // Numbers sort unrounded, so only equal texts are ties for certain.
      if (order == 0 && row[key].isString())
        EXPECT_LT(prev[QStringLiteral("Obj")].toString(), row[QStringLiteral("Obj")].toString())
            << c.why << " ties go by code";
    }
    EXPECT_GT(withValue, 0) << c.why;
    // Proves that the case tests what it claims: a sort meant to have blanks must have some, and
    // one of names must have none.
    EXPECT_EQ(withValue < whole.size(), c.someWithout) << c.why;
    EXPECT_LE(runs, 2) << c.why << ": rows without a value stay together at one end";
    // The start of the list, a place inside it and its last seven rows. With blanks at one end,
    // the first or the last page lies at them.
    for (const int first : {0, 37, int(whole.size()) - 7}) {
      const QJsonArray page = rows(ask(sort + QStringLiteral("&start=%1&count=7").arg(first)));
      ASSERT_EQ(page.size(), 7) << c.why;
      for (int k = 0; k < 7; ++k)
        EXPECT_EQ(page[k].toObject()[QStringLiteral("Obj")],
                  whole[first + k].toObject()[QStringLiteral("Obj")])
            << c.why << " page at " << first;
    }
  }
}

// Trades are every second of trading time: the morning's last at 11:30:00, the afternoon's first
// at 13:00:01 and the day's last at 15:00:00, exchange time.
TEST_F(MarketTest, TradesAroundTheLunchBreakKeepTheirSessionTimes) {
  // Reads trades of a finished day by minute index, where the step from minute 119 to 120 crosses
  // the lunch break.
  market::Market& m = service.market();
  const int i = m.universe().find(QStringLiteral("SH600000"));
  const QDate day(2026, 2, 27);
  auto exchangeTime = [](int64_t t) {
    return QDateTime::fromSecsSinceEpoch(t, Qt::OffsetFromUTC, market::kExchangeOffset).time();
  };
  struct Case {
    int minute;
    QTime first;
    QTime last;
  };
  // A minute holds the trades after its beginning up to and including its end: minute 0 runs from
  // 09:30:01 to 09:31:00. So no trade is stamped 09:30:00 or 13:00:00 here, and 11:30:00 belongs
  // to the morning.
  const Case cases[] = {{0, QTime(9, 30, 1), QTime(9, 31)},
                        {119, QTime(11, 29, 1), QTime(11, 30)},
                        {120, QTime(13, 0, 1), QTime(13, 1)},
                        {239, QTime(14, 59, 1), QTime(15, 0)}};
  for (const Case& c : cases) {
    const QVector<market::Trade> trades = m.minuteTrades(i, day, c.minute);
    ASSERT_EQ(trades.size(), market::kStepsPerMinute);
    EXPECT_EQ(exchangeTime(trades.first().time), c.first) << c.minute;
    EXPECT_EQ(exchangeTime(trades.last().time), c.last) << c.minute;
    // Within a minute the trades are evenly spaced by one step, also on both sides of the break.
    for (int j = 1; j < trades.size(); ++j)
      EXPECT_EQ(trades[j].time - trades[j - 1].time, market::kStepSeconds) << c.minute;
  }
}
