// The simulated market's night-session futures contract and its fields of several days (fund
// flow, industry, week, month and year changes), through the replies the core decodes.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

#include "marketservicefixture.h"

namespace {

using services::MarketService;
using services::ServiceReply;
using services::ServiceRequest;

// The night-session contract that the tests below look up, ask for and subscribe to.
const QString kNight = QStringLiteral("SQAU9999");

// The fixed offset of eight hours makes the result independent of the time zone of the machine
// running the tests.
int64_t exchangeTime(const QDate& day, int hour, int minute) {
  return QDateTime(day, QTime(hour, minute), Qt::OffsetFromUTC, 8 * 3600).toSecsSinceEpoch();
}

// Gives the integer form in which the replies carry dates: 2 March 2026 becomes 20260302.
int yyyymmdd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")).toInt(); }

// Adds to the service fixture a way to rebuild the minute axis from a reply's own sessions, so the
// rows are checked against the sessions sent with them and not against a table written down twice.
class FieldsTest : public MarketServiceFixture {
 protected:
  // Takes the first object of the reply, so the query should name a single instrument.
  QJsonObject minutes(const QString& query) {
    return data(ask(QStringLiteral("/quote/min?") + query))[0].toObject();
  }
  // The slots the minute screen lays out from a reply's sessions: every minute of each session,
  // a later session without its start minute, after the call-auction minutes ahead of the first.
  static QVector<int64_t> slotTimes(const QJsonArray& sessions, int auction = 0) {
    QVector<int64_t> out;
    for (int s = 0; s < sessions.size(); ++s) {
      const QJsonObject p = sessions[s].toObject();
      // Both numbers come as plain integers, so leading zeros are lost: 230 splits into hour 2 and
      // minute 30.
      auto at = [](const QJsonValue& date, const QJsonValue& hhmm) {
        const QDate d =
            QDate::fromString(QString::number(date.toInt()), QStringLiteral("yyyyMMdd"));
        return exchangeTime(d, hhmm.toInt() / 100, hhmm.toInt() % 100);
      };
      // Start and end each use their own date. With a single date, a session from 21:00 to 02:30
      // would end before it starts and the loop below would add no slots.
      int64_t start = at(p[QStringLiteral("KaiShiRiQi")], p[QStringLiteral("KaiShiShiJian")]);
      const int64_t end = at(p[QStringLiteral("JieShuRiQi")], p[QStringLiteral("JieShuShiJian")]);
      EXPECT_GT(end, start) << "sessions carry the dates they start and end on";
      // Rows of minutes are stamped with the minute's end, so a later session's first row is
      // 09:01, not 09:00. The first session keeps its start slot. For the night contract this
      // gives 331 + 75 + 60 + 90 = 556 slots.
      if (s > 0) start += 60;
      for (int64_t t = start; t <= end; t += 60) out << t;
    }
    // Builds backwards from the first slot: with 5 auction minutes and a 21:00 start, 20:59 is
    // prepended first and 20:55 last. The empty check protects first().
    for (int k = 1; k <= auction && !out.isEmpty(); ++k) out.prepend(out.first() - 60);
    return out;
  }
  // Rows fill consecutive slots from the slot of the first row on.
  static void expectConsecutiveSlots(const QJsonArray& rows, const QVector<int64_t>& layout,
                                     const char* what) {
    // A failed ASSERT leaves this helper but not the calling test, which carries on with its next
    // statement. ASSERT also needs a function returning void, so the helper can't report a result.
    ASSERT_FALSE(rows.isEmpty()) << what;
    // indexOf gives -1 when the first row's time is not a slot at all, which the next check
    // catches before the value is used as an offset.
    const int first =
        layout.indexOf(int64_t(rows[0].toObject()[QStringLiteral("ShiJian")].toDouble()));
    ASSERT_GE(first, 0) << what;
    // Keeps layout[first + k] inside the vector for the whole loop.
    ASSERT_LE(first + rows.size(), layout.size()) << what;
    for (int k = 0; k < rows.size(); ++k)
      ASSERT_EQ(int64_t(rows[k].toObject()[QStringLiteral("ShiJian")].toDouble()),
                layout[first + k])
          << what << " row " << k;
  }
};

// The stock day's steps come from the clock's second without the session walk: both agree on
// every second, the lunch break's edges included.
TEST(SessionTable, StockStepsAreTheClocksSecondsOneStepASecond) {
  const market::SessionTable& stock = market::SessionTable::stock();
  const QDate day(2026, 3, 2);
  ASSERT_TRUE(stock.isStock());
  EXPECT_EQ(stock.minutes(), market::kMinutesPerDay);
  // The bound is inclusive, so the close itself, the last session second, is checked as well.
  for (int second = 0; second <= market::kSessionSeconds; ++second)
    ASSERT_EQ(stock.stepsAt(day, market::MarketClock::epochOf(day, second)), second) << second;
  // Outside trading the count is held: 0 before the open, 7200 through lunch for the two morning
  // hours, and 14400 after the close.
  EXPECT_EQ(stock.stepsAt(day, exchangeTime(day, 9, 0)), 0);
  EXPECT_EQ(stock.stepsAt(day, exchangeTime(day, 12, 0)), 7200);
  EXPECT_EQ(stock.stepsAt(day, exchangeTime(day, 16, 0)), 14400);
}

TEST(SessionTable, NightStepsRunFromTheEveningBeforeAndStopInTheBreaks) {
  const market::SessionTable& night = market::SessionTable::night();
  const QDate monday(2026, 3, 2), friday(2026, 2, 27), saturday(2026, 2, 28);
  EXPECT_FALSE(night.isStock());
  // The night session has 330 minutes from 21:00 to 02:30, the day sessions 75, 60 and 90,
  // together 555.
  EXPECT_EQ(night.minutes(), 555);
  // A wall-clock moment and the number of one-second steps the trading day of Monday 2 March
  // should have behind it by then.
  struct Case {
    QDate day;
    int hour, minute, second;
    int steps;
  };
  // The cases take in the edges and the gaps. 23:59:59 on Friday is 2 h 59 min 59 s after 21:00,
  // so 179 * 60 + 59. Monday 08:00 still has the night's 330 minutes, 10:20 lies in the
  // mid-morning break and stays at 330 + 75 = 405, and 13:00 stays at 465 until trading resumes at
  // 13:30.
  const Case cases[] = {
      {friday, 20, 0, 0, 0},           {friday, 21, 0, 0, 0},
      {friday, 21, 0, 3, 3},           {friday, 23, 59, 59, 179 * 60 + 59},
      {saturday, 2, 30, 0, 330 * 60},  {monday, 8, 0, 0, 330 * 60},
      {monday, 9, 0, 3, 330 * 60 + 3}, {monday, 10, 20, 0, 405 * 60},
      {monday, 11, 30, 0, 465 * 60},   {monday, 13, 0, 0, 465 * 60},
      {monday, 13, 31, 0, 466 * 60},   {monday, 15, 0, 0, 555 * 60},
  };
  // The trading day passed in is Monday throughout, even for moments on Friday and Saturday,
  // because the evening belongs to the trading day that follows it.
  for (const Case& c : cases) {
    const int64_t t = exchangeTime(c.day, c.hour, c.minute) + c.second;
    EXPECT_EQ(night.stepsAt(monday, t), c.steps)
        << qPrintable(c.day.toString()) << " " << c.hour << ":" << c.minute << ":" << c.second;
  }
  // Maps a minute's index to the time it ends. Index 329 is the last night minute at 02:30, and
  // 330 jumps over the weekend to Monday 09:01.
  EXPECT_EQ(night.minuteTime(monday, 0), exchangeTime(friday, 21, 1));
  EXPECT_EQ(night.minuteTime(monday, 329), exchangeTime(saturday, 2, 30));
  EXPECT_EQ(night.minuteTime(monday, 330), exchangeTime(monday, 9, 1));
  EXPECT_EQ(night.minuteTime(monday, 554), exchangeTime(monday, 15, 0));
}

TEST_F(FieldsTest, NightContractLaysItsDayOverTheEveningSessionAndThreeDaySessions) {
  // Asking for 6 days yields today in the main fields and the 5 earlier days in LiShiFenShi.
  const QJsonObject day = minutes(QStringLiteral("obj=") + kNight + QStringLiteral("&days=6"));
  EXPECT_EQ(day[QStringLiteral("RiQi")].toInt(), 20260302);
  EXPECT_EQ(day[QStringLiteral("ShiQu")].toInt(), 8);
  EXPECT_EQ(day[QStringLiteral("JiHeJingJiaDianShu")].toInt(), 5);
  const QJsonArray sessions = day[QStringLiteral("JiaoYiShiJianDuan")].toArray();
  ASSERT_EQ(sessions.size(), 4);
  // Times are hhmm integers without a leading zero, so 230 means 02:30 and is smaller than its
  // start of 2100. The dates alone tell that the session crosses midnight.
  struct Expected {
    int start, end, startDate, endDate;
  };
  // Monday's night session runs from Friday evening into Saturday.
  const Expected expected[] = {{2100, 230, 20260227, 20260228},
                               {900, 1015, 20260302, 20260302},
                               {1030, 1130, 20260302, 20260302},
                               {1330, 1500, 20260302, 20260302}};
  for (int s = 0; s < 4; ++s) {
    const QJsonObject p = sessions[s].toObject();
    EXPECT_EQ(p[QStringLiteral("KaiShiShiJian")].toInt(), expected[s].start) << s;
    EXPECT_EQ(p[QStringLiteral("JieShuShiJian")].toInt(), expected[s].end) << s;
    EXPECT_EQ(p[QStringLiteral("KaiShiRiQi")].toInt(), expected[s].startDate) << s;
    EXPECT_EQ(p[QStringLiteral("JieShuRiQi")].toInt(), expected[s].endDate) << s;
  }
  const QVector<int64_t> layout = slotTimes(sessions, 5);
  // 5 auction slots, 331 for the night session with its start minute, then 75 + 60 + 90 make 561.
  ASSERT_EQ(layout.size(), 561);
  // At 10:30 the night session and 09:00-10:15 are done: the five auction minutes from 20:55
  // on Friday, the session's start minute, then 330 + 75 minutes, the first ending at 21:01.
  const QJsonArray rows = day[QStringLiteral("Data")].toArray();
  ASSERT_EQ(rows.size(), 6 + 405);
  EXPECT_EQ(int64_t(rows[0].toObject()[QStringLiteral("ShiJian")].toDouble()),
            exchangeTime(QDate(2026, 2, 27), 20, 55));
  EXPECT_EQ(int64_t(rows[6].toObject()[QStringLiteral("ShiJian")].toDouble()),
            exchangeTime(QDate(2026, 2, 27), 21, 1));
  // Row 410 is the newest. Rows 6 to 410 are the 405 traded minutes, so it falls on 10:15, the end
  // of the last session traded so far.
  EXPECT_EQ(int64_t(rows.last().toObject()[QStringLiteral("ShiJian")].toDouble()),
            exchangeTime(QDate(2026, 3, 2), 10, 15));
  expectConsecutiveSlots(rows, layout, "today");
  EXPECT_EQ(layout.indexOf(exchangeTime(QDate(2026, 2, 27), 21, 1)), 6);

  // Earlier days: whole days of 555 minutes, each on its own evening and sessions.
  const QJsonArray history = day[QStringLiteral("LiShiFenShi")].toArray();
  ASSERT_EQ(history.size(), 5);
  // The history runs from the newest day to the oldest, so the expected date starts on Friday and
  // steps back one trading day per entry.
  QDate expectedDay(2026, 2, 27);
  for (const QJsonValue v : history) {
    const QJsonObject h = v.toObject();
    EXPECT_EQ(h[QStringLiteral("RiQi")].toInt(), yyyymmdd(expectedDay));
    const QJsonArray hs = h[QStringLiteral("JiaoYiShiJianDuan")].toArray();
    ASSERT_EQ(hs.size(), 4);
    // An earlier day's night session starts on the evening of the trading day before it, which
    // over a weekend is not the calendar day before.
    EXPECT_EQ(hs[0].toObject()[QStringLiteral("KaiShiRiQi")].toInt(),
              yyyymmdd(market::MarketClock::previousTradingDay(expectedDay)));
    const QJsonArray hr = h[QStringLiteral("Rows")].toArray();
    EXPECT_EQ(hr.size(), 555);
    // No auction minutes are passed, so the layout has 556 slots for 555 rows. The rows may begin
    // no later than the second slot, or the length check in the helper fails.
    expectConsecutiveSlots(hr, slotTimes(hs), "history day");
    expectedDay = market::MarketClock::previousTradingDay(expectedDay);
  }

  // The stock day keeps its own table.
  const QJsonObject stock = minutes(QStringLiteral("obj=SH600000"));
  EXPECT_EQ(stock[QStringLiteral("JiHeJingJiaDianShu")].toInt(), 15);
  // The 15 auction minutes are left out here: 09:30 to 11:30 gives 121 slots with the start
  // minute, and the afternoon adds 120.
  EXPECT_EQ(slotTimes(stock[QStringLiteral("JiaoYiShiJianDuan")].toArray()).size(), 241);
}

TEST_F(FieldsTest, NightContractsViewsAgreeLikeAStocks) {
  market::Market& m = service.market();
  const int i = m.universe().find(kNight);
  ASSERT_GE(i, 0);
  // The clock stands at 10:30, just as the third session starts, so the finished minutes are 330 +
  // 75 = 405.
  const QVector<market::Bar> today = m.minutesNow(i);
  ASSERT_EQ(today.size(), 405);
  const QVector<market::Trade> trades = m.tradesNow(i);
  // The contract trades once per step, so the number of trades has to equal its own step count,
  // which differs from that of a stock at the same moment.
  EXPECT_EQ(trades.size(), m.stepsNow(i));
  EXPECT_EQ(trades.last().time, exchangeTime(QDate(2026, 3, 2), 10, 15));
  const market::Snapshot snap = m.snapshot(i);
  // Compared exactly, without a tolerance: the snapshot, the last trade and the last minute's
  // close must give the same price, not merely similar ones.
  EXPECT_EQ(snap.price, trades.last().price);
  EXPECT_EQ(snap.price, today.last().close);
  const QDate friday(2026, 2, 27);
  // The same agreement is checked for a finished day, where the day candle must be the summary of
  // its minutes.
  const QVector<market::Bar> whole = m.dayMinutes(i, friday);
  const market::Bar candle = m.dayBar(i, friday);
  double volume = 0;
  for (const market::Bar& b : whole) volume += b.volume;
  EXPECT_EQ(candle.open, whole.first().open);
  EXPECT_EQ(candle.close, whole.last().close);
  // The sum over 555 minutes may differ in the last bits from a total reached in another order, so
  // this comparison allows a few units of rounding.
  EXPECT_DOUBLE_EQ(candle.volume, volume);
  EXPECT_DOUBLE_EQ(candle.close, m.dayClose(i, friday));

  const QJsonObject quote =
      row(kNight, QStringLiteral("ZhongWenJianCheng,LeiXing,ZuiXinJia,ZuoShou,"
                                 "ChengJiaoLiangDanWei,XiaoShuWei"));
  EXPECT_EQ(quote[QStringLiteral("ZhongWenJianCheng")].toString(), QStringLiteral("黄金主连"));
  EXPECT_EQ(quote[QStringLiteral("LeiXing")].toInt(), 5) << "neither a stock nor a fund";
  EXPECT_DOUBLE_EQ(quote[QStringLiteral("ZuiXinJia")].toDouble(), snap.price);
  // The quote and the minute reply must give the same ZuoShou, as a difference would show two
  // changes for one price.
  const QJsonObject day = minutes(QStringLiteral("obj=") + kNight);
  EXPECT_DOUBLE_EQ(quote[QStringLiteral("ZuoShou")].toDouble(),
                   day[QStringLiteral("ZuoShou")].toDouble());
}

TEST_F(FieldsTest, NightContractPushesInItsSessionsAndRollsToTheNextEvening) {
  // The subscription comes before the clock moves, since the pushes read below are the return
  // values of advance.
  ASSERT_EQ(ask(QStringLiteral("/quote/min?obj=") + kNight + QStringLiteral("&sub=1"), 9).err, 0);
  market::Market& m = service.market();
  const int i = m.universe().find(kNight);
  // 10:30 to 10:31: the third session's first minute.
  QList<MarketService::Push> pushes = service.advance(60);
  ASSERT_FALSE(pushes.isEmpty());
  // Several pushes may come back from one advance; the last one holds the newest rows.
  QJsonArray rows = data(pushes.last().reply)[0].toObject()[QStringLiteral("Data")].toArray();
  ASSERT_FALSE(rows.isEmpty());
  EXPECT_EQ(int64_t(rows.last().toObject()[QStringLiteral("ShiJian")].toDouble()),
            exchangeTime(QDate(2026, 3, 2), 10, 31));
  // The stock lunch ends at 13:00, the contract's at 13:30: nothing new in between.
  service.advance(3600 - 60);
  // 10:30 is session second 3600, and 60 + 3540 more seconds reach 7200, the end of the morning.
  // advance counts session seconds, so the lunch break takes none.
  ASSERT_EQ(m.clock().second(), 7200);
  const int atNoon = m.stepsNow(i);
  // From second 7200, 1800 seconds lead to 13:30 on the stock clock. The contract is still in its
  // own break all that time, so its step count must not move.
  pushes = service.advance(1800);
  EXPECT_EQ(m.stepsNow(i), atNoon);
  EXPECT_TRUE(pushes.isEmpty()) << "no trades between 13:00 and 13:30";
  // Two minutes on, at 13:32, the contract trades again and the pushes resume.
  pushes = service.advance(120);
  ASSERT_FALSE(pushes.isEmpty());
  EXPECT_GT(m.stepsNow(i), atNoon);

  // After 15:00 the next day opens with its night session already traded.
  pushes = service.advance(market::kSessionSeconds - m.clock().second() + 1);
  ASSERT_EQ(m.clock().day(), QDate(2026, 3, 3));
  ASSERT_FALSE(pushes.isEmpty());
  const QJsonObject cleared = data(pushes.last().reply)[0].toObject();
  // The push after the roll has QingPan set to 1 and holds the new day from its first auction
  // minute, not just the latest rows.
  EXPECT_EQ(cleared[QStringLiteral("QingPan")].toInt(), 1);
  EXPECT_EQ(cleared[QStringLiteral("RiQi")].toInt(), 20260303);
  rows = cleared[QStringLiteral("Data")].toArray();
  // 6 rows for the auction and the start minute, 330 + 30 finished minutes, and 1 minute still
  // running make 367.
  ASSERT_EQ(rows.size(), 6 + 360 + 1)
      << "the auction, the night session, 09:00-09:30 and the first second of 09:30-09:31";
  EXPECT_EQ(int64_t(rows[0].toObject()[QStringLiteral("ShiJian")].toDouble()),
            exchangeTime(QDate(2026, 3, 2), 20, 55));
  expectConsecutiveSlots(rows, slotTimes(cleared[QStringLiteral("JiaoYiShiJianDuan")].toArray(), 5),
                         "the new day");
}

// Every trade is one order: the fund-flow fields of the day follow from the ticks' single
// volumes and active sides, whatever the instrument's size.
TEST_F(FieldsTest, FundFlowOfTheDayFollowsFromTheTicks) {
  market::Market& m = service.market();
  const QString fields = QStringLiteral(
      "DDXJinRi,DDYJinRi,DDZJinRi,MaiRuTeDaDanBiLi,MaiChuTeDaDanBiLi,MaiRuDaDanBiLi,"
      "MaiChuDaDanBiLi");
  // 10:30:07 puts a running minute into the sums.
  service.advance(7);
  for (const QString obj : {QStringLiteral("SH600000"), QStringLiteral("SZ300001"),
                            QStringLiteral("SZ000001"), QStringLiteral("SH900901")}) {
    const int i = m.universe().find(obj);
    ASSERT_GE(i, 0) << qPrintable(obj);
    // The limits belong to the instrument, so the same volume can be a large trade in one and an
    // ordinary trade in another.
    const double large = m.fundFlow().largeTrade(i), huge = m.fundFlow().hugeTrade(i);
    const QJsonArray ticks = data(ask(QStringLiteral("/quote/tick?obj=%1").arg(obj)))[0]
                                 .toObject()[QStringLiteral("Data")]
                                 .toArray();
    // A stock has one tick per session second, so 10:30:07 means 3600 + 7 = 3607 ticks. A
    // shortened tick list would make the sums below meaningless.
    ASSERT_EQ(ticks.size(), m.stepsNow()) << qPrintable(obj);
    double buy = 0, sell = 0, bigBuy = 0, bigSell = 0, hugeBuy = 0, hugeSell = 0;
    // Trades are counted apart from their volumes, because DDY rests on the number of trades and
    // the other fields on volume.
    int buys = 0, sells = 0;
    for (const QJsonValue v : ticks) {
      const QJsonObject t = v.toObject();
      const double volume = t[QStringLiteral("DanCiChengJiaoLiang")].toDouble();
      const bool active = t[QStringLiteral("ShiFouZhuDongXingMaiDan")].toInt() == 1;
      (active ? buy : sell) += volume;
      (active ? buys : sells) += 1;
      // The limits are inclusive. A trade of at least the huge limit is added to both sums, so the
      // big sums contain the huge ones.
      if (volume >= large) (active ? bigBuy : bigSell) += volume;
      if (volume >= huge) (active ? hugeBuy : hugeSell) += volume;
    }
    // The universe holds the float in units of ten thousand, while the ticks give plain volumes.
    const double floatShares = m.universe().at(i).floatShares * 1e4;
    // The tolerance of 6e-4 covers a value rounded to three places, which is off by at most 5e-4.
    // The 6e-3 below does the same for two places.
    const QJsonObject r = row(obj, fields);
    EXPECT_NEAR(r[QStringLiteral("DDXJinRi")].toDouble(), (bigBuy - bigSell) / floatShares * 100,
                6e-4)
        << qPrintable(obj);
    // The sign runs against that of DDX: more sell trades than buy trades give a positive value.
    // With 1900 sells and 1707 buys it is 193 / 3607 * 100, about 5.351.
    EXPECT_NEAR(r[QStringLiteral("DDYJinRi")].toDouble(),
                double(sells - buys) / (buys + sells) * 100, 6e-4)
        << qPrintable(obj);
    // The numerator is that of DDX, but it is set against the volume traded so far and not against
    // the float.
    EXPECT_NEAR(r[QStringLiteral("DDZJinRi")].toDouble(), (bigBuy - bigSell) / (buy + sell) * 100,
                6e-4)
        << qPrintable(obj);
    // Buy fields are shares of the buy volume and sell fields shares of the sell volume, so the
    // two sides don't add up to 100 together.
    EXPECT_NEAR(r[QStringLiteral("MaiRuTeDaDanBiLi")].toDouble(), hugeBuy / buy * 100, 6e-3);
    EXPECT_NEAR(r[QStringLiteral("MaiChuTeDaDanBiLi")].toDouble(), hugeSell / sell * 100, 6e-3);
    // The large class excludes the extra-large trades, which are therefore taken off the big sum
    // again.
    EXPECT_NEAR(r[QStringLiteral("MaiRuDaDanBiLi")].toDouble(), (bigBuy - hugeBuy) / buy * 100,
                6e-3);
    EXPECT_NEAR(r[QStringLiteral("MaiChuDaDanBiLi")].toDouble(), (bigSell - hugeSell) / sell * 100,
                6e-3);
  }
  // Across the market the day has big buyers and big sellers, and some extra-large orders.
  const QJsonArray all = data(ask(QStringLiteral(
      "/stkdata?gql=block%3D%E5%B8%82%E5%9C%BA%2F%E6%B2%AA%E6%B7%B1%E5%B8%82%E5%9C%BA%2F%E6%B2%AA"
      "%E6%B7%B1A%E8%82%A1&field=DDXJinRi,MaiRuTeDaDanBiLi,HangYe&orderBy=DDXJinRi&desc=true")));
  ASSERT_GT(all.size(), 250);
  int up = 0, down = 0, huge = 0;
  for (int k = 0; k < all.size(); ++k) {
    const QJsonObject r = all[k].toObject();
    ASSERT_TRUE(r.contains(QStringLiteral("DDXJinRi"))) << "every A share has a value";
    const double ddx = r[QStringLiteral("DDXJinRi")].toDouble();
    // The comparison adds 1 or 0, so a share whose DDX is exactly 0 counts on neither side.
    up += ddx > 0;
    down += ddx < 0;
    huge += r[QStringLiteral("MaiRuTeDaDanBiLi")].toDouble() > 0;
    // Checks the descending order asked for in the query; equal neighbours are allowed.
    if (k > 0) EXPECT_LE(ddx, all[k - 1].toObject()[QStringLiteral("DDXJinRi")].toDouble());
  }
  EXPECT_GT(up, 20);
  EXPECT_GT(down, 20);
  EXPECT_GT(huge, 20);
  // Indexes, blocks and funds have no fund flow: the table shows "--".
  const QJsonObject index = row(QStringLiteral("SH000001"), QStringLiteral("DDXJinRi,DDX5Ri"));
  // The field must be absent, not 0, since a 0 would read as a real and balanced flow.
  EXPECT_FALSE(index.contains(QStringLiteral("DDXJinRi")));
  EXPECT_FALSE(index.contains(QStringLiteral("DDX5Ri")));
}

// The days' figures, read at each close over three months, add up to the figures of 5 and 60
// days and give the positive days.
TEST_F(FieldsTest, FundFlowOfSeveralDaysSumsTheDaysAtTheirCloses) {
  market::Market& m = service.market();
  const QString obj = QStringLiteral("SH600000");
  const int i = m.universe().find(obj);
  ASSERT_LT(m.universe().at(i).listed, QDate(2025, 10, 1)) << "60 days of history";
  QVector<double> ddx, ddy;
  // Whether each day was red, from the day's flow at its close: the field's three places
  // round small values to 0.
  QVector<bool> red;
  const double floatShares = m.universe().at(i).floatShares * 1e4;
  // Goes from 10:30 to the close of the first day, so that the loop starts on a complete day.
  service.advance(market::kSessionSeconds - m.clock().second());
  // 62 days are more than the longest period of 60, so the sums below use nothing but days sampled
  // here.
  for (int day = 0; day < 62; ++day) {
    // A whole day's seconds lead from one close to the next. The first pass skips this because the
    // clock is already at a close.
    if (day > 0) service.advance(market::kSessionSeconds);
    ASSERT_EQ(m.clock().second(), market::kSessionSeconds);
    const QJsonObject r = row(obj, QStringLiteral("DDXJinRi,DDYJinRi"));
    ddx << r[QStringLiteral("DDXJinRi")].toDouble();
    ddy << r[QStringLiteral("DDYJinRi")].toDouble();
    red << (m.fundFlow().day(i, m.clock().day()).ddx(floatShares) > 0);
  }
  // Read without moving the clock, so the periods end on the last day sampled.
  const QJsonObject r = row(obj, QStringLiteral("DDX5Ri,DDY5Ri,DDX60Ri,DDY60Ri,"
                                                "DDXPiaoHongTianShu10,DDXLianXuPiaoHongTianShu"));
  // Adds up the last n entries; n must not exceed the size. With 62 entries and n = 60 it starts
  // at index 2.
  auto sum = [](const QVector<double>& v, int n) {
    double s = 0;
    for (int k = v.size() - n; k < v.size(); ++k) s += v[k];
    return s;
  };
  // Each day's value is rounded to three places.
  EXPECT_NEAR(r[QStringLiteral("DDX5Ri")].toDouble(), sum(ddx, 5), 5 * 6e-4);
  EXPECT_NEAR(r[QStringLiteral("DDY5Ri")].toDouble(), sum(ddy, 5), 5 * 6e-4);
  // The allowance grows with the number of days, as the rounding errors may all point the same
  // way: 60 * 6e-4 = 0.036.
  EXPECT_NEAR(r[QStringLiteral("DDX60Ri")].toDouble(), sum(ddx, 60), 60 * 6e-4);
  EXPECT_NEAR(r[QStringLiteral("DDY60Ri")].toDouble(), sum(ddy, 60), 60 * 6e-4);
  int red10 = 0, run = 0;
  for (int k = red.size() - 10; k < red.size(); ++k) red10 += red[k];
  // Counts back from the latest day and stops at the first day that was not red, so the run is 0
  // if the latest day itself was not. It is capped at 60 days, here index 2.
  for (int k = red.size() - 1; k >= red.size() - 60 && red[k]; --k) ++run;
  EXPECT_EQ(r[QStringLiteral("DDXPiaoHongTianShu10")].toInt(), red10);
  EXPECT_EQ(r[QStringLiteral("DDXLianXuPiaoHongTianShu")].toInt(), run);
  // The ten days must be mixed, or a field that counts all days or none would pass.
  EXPECT_GT(red10, 0);
  EXPECT_LT(red10, 10);
}

// The charts' fund-flow indicators are the table's: the day's DDX, DDY and DDZ on the last day
// bar, and the minute DDX adding up to the day's DDX.
TEST_F(FieldsTest, ChartIndicatorsAgreeWithTheTablesFundFlow) {
  // Seven seconds into a minute, so the chart and the table must both include the minute still
  // running.
  service.advance(7);
  const QJsonObject r =
      row(QStringLiteral("SZ300001"), QStringLiteral("DDXJinRi,DDYJinRi,DDZJinRi"));
  // Returns the results of the newest row. The check inside is an EXPECT because ASSERT can't be
  // used in a function that returns a value.
  auto lastRow = [this](const char* name, const char* period) {
    const QJsonArray table =
        data(ask(QStringLiteral("/indicator/calc?name=%1&obj=SZ300001&period=%2")
                     .arg(QLatin1String(name), QLatin1String(period))))[0]
            .toObject()[QStringLiteral("ShuJu")]
            .toArray();
    EXPECT_FALSE(table.isEmpty()) << name;
    return table.last().toObject()[QStringLiteral("JieGuo")].toArray();
  };
  EXPECT_NEAR(lastRow("DDX", "1day")[0].toDouble(), r[QStringLiteral("DDXJinRi")].toDouble(), 6e-4);
  EXPECT_NEAR(lastRow("DDY", "1day")[0].toDouble(), r[QStringLiteral("DDYJinRi")].toDouble(), 6e-4);
  EXPECT_NEAR(lastRow("DDZ", "1day")[0].toDouble(), r[QStringLiteral("DDZJinRi")].toDouble(), 6e-4);
  const QJsonArray minute = lastRow("DDXMIN", "min");
  // The second result of the minute indicator is the running total, so on the last minute it must
  // have reached the day's figure.
  EXPECT_NEAR(minute[1].toDouble(), r[QStringLiteral("DDXJinRi")].toDouble(), 6e-4);
  // A missing value also reads as 0, so without this check two absent figures would pass as equal.
  EXPECT_NE(minute[1].toDouble(), 0);
}

TEST_F(FieldsTest, EveryAShareHasTheIndustryOfABlockThatListsIt) {
  const market::Universe& u = service.market().universe();
  QVector<int> industries;
  // Fills the list with the universe indexes of the industry blocks, which is why they can be
  // passed to at() below.
  ASSERT_TRUE(u.list(QStringLiteral("股票/岚湾自定义/行业板块"), &industries));
  int shares = 0;
  for (int i = 0; i < u.all().size(); ++i) {
    const QJsonObject r = row(u.at(i).obj, QStringLiteral("HangYe"));
    // Other kinds must not carry the field at all, and they take no part in the count of shares.
    if (u.at(i).kind != market::Kind::AShare) {
      EXPECT_FALSE(r.contains(QStringLiteral("HangYe"))) << qPrintable(u.at(i).obj);
      continue;
    }
    ++shares;
    const QString industry = r[QStringLiteral("HangYe")].toString();
    bool listed = false;
    for (int b : industries) {
      QVector<int> members;
      ASSERT_TRUE(u.list(u.at(b).fullPath, &members));
      // Name and membership must hold for the same block. A share may be listed in several blocks;
      // one match is enough.
      listed |= u.at(b).name == industry && members.contains(i);
    }
    EXPECT_TRUE(listed) << qPrintable(u.at(i).obj) << " " << qPrintable(industry);
  }
  // Keeps the test from passing on a universe with few or no shares, where the loop would check
  // next to nothing.
  EXPECT_GT(shares, 250);
}

// On Monday 2 March the week and the month begin: their changes are the day's; the year's is
// the change from the last close of 2025, on adjusted candles across an ex-rights day.
TEST_F(FieldsTest, WeekMonthAndYearChangesRunFromTheCloseBeforeThePeriod) {
  for (const QString obj :
       {QStringLiteral("SH000001"), QStringLiteral("SH600000"), QStringLiteral("IXDJIA")}) {
    const QJsonObject r = row(
        obj, QStringLiteral("ZhangFu,ZuiXinJia,DangZhouZhangFu,DangYueZhangFu,DangNianZhangFu"));
    // Two figures rounded to two places can differ by 0.01 when they come from slightly different
    // sums, which 0.011 allows.
    EXPECT_NEAR(r[QStringLiteral("DangZhouZhangFu")].toDouble(),
                r[QStringLiteral("ZhangFu")].toDouble(), 0.011)
        << qPrintable(obj);
    EXPECT_NEAR(r[QStringLiteral("DangYueZhangFu")].toDouble(),
                r[QStringLiteral("ZhangFu")].toDouble(), 0.011)
        << qPrintable(obj);
    const QJsonArray candles =
        data(ask(QStringLiteral("/quote/kline?obj=%1&period=1day&split=1").arg(obj)))[0]
            .toObject()[QStringLiteral("Data")]
            .toArray();
    // Overwritten by each candle dated before 2026, so with candles in time order it ends as the
    // last close of 2025. It stays 0 if there is no such candle, and the check after the loop then
    // stops the test.
    double base = 0;
    for (const QJsonValue v : candles) {
      const QJsonObject c = v.toObject();
      if (market::MarketClock::dateOf(int64_t(c[QStringLiteral("ShiJian")].toDouble())).year() <
          2026)
        base = c[QStringLiteral("ShouPanJia")].toDouble();
    }
    ASSERT_GT(base, 0) << qPrintable(obj);
    const double price = r[QStringLiteral("ZuiXinJia")].toDouble();
    // With a base of 10 and a price of 11 the expected change is (11 / 10 - 1) * 100 = 10 percent.
    EXPECT_NEAR(r[QStringLiteral("DangNianZhangFu")].toDouble(), (price / base - 1) * 100, 0.02)
        << qPrintable(obj);
  }
}

}  // namespace
