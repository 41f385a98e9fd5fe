// What the screens read from the simulated market: the rows a request selects, the call-auction
// minutes, the sides of trades, the figures of indexes and plates against a stock's, the columns
// of every list, the order book at the price limits, the pushes of the fastest mode and the
// candles of the longest periods.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "marketservicefixture.h"

namespace {

using services::MarketService;
using services::ServiceReply;
using services::ServiceRequest;

const QString kAllA = QStringLiteral(
    "block%3D%E5%B8%82%E5%9C%BA%2F%E6%B2%AA%E6%B7%B1%E5%B8%82%E5%9C%BA%2F%E6%B2%AA%E6%B7%B1A"
    "%E8%82%A1");

QTime exchangeClock(double unixSeconds) {
  return QDateTime::fromSecsSinceEpoch(qint64(unixSeconds), Qt::OffsetFromUTC,
                                       market::kExchangeOffset)
      .time();
}

class ScreensTest : public MarketServiceFixture {
 protected:
  QStringList objs(const QJsonArray& rows) {
    QStringList out;
    for (const QJsonValue v : rows) out << v.toObject()[QStringLiteral("Obj")].toString();
    return out;
  }
  QStringList members(const QString& path) {
    QVector<int> picked;
    EXPECT_TRUE(service.market().universe().list(path, &picked)) << qPrintable(path);
    QStringList out;
    for (int i : picked) out << service.market().universe().at(i).obj;
    return out;
  }
};

// A block names the rows on its own: the codes that travel beside it (the list the member list
// was opened from) add nothing, and the count is the block's.
TEST_F(ScreensTest, ABlockSelectorAnswersItsMembersWhateverCodesTravelBesideIt) {
  const QString block = QStringLiteral("股票/岚湾自定义/指数板块/板块综合/") +
                        service.market()
                            .universe()
                            .at(service.market().universe().find(QStringLiteral("B$991001")))
                            .name;
  const QStringList blockMembers = members(block);
  ASSERT_GT(blockMembers.size(), 5);
  // JiaoYiDaiMa is the code without its market.
  QStringList byCode = blockMembers;
  std::sort(byCode.begin(), byCode.end(),
            [](const QString& a, const QString& b) { return a.mid(2) < b.mid(2); });
  const QString gql =
      QStringLiteral("block%3D") + QString::fromUtf8(QUrl::toPercentEncoding(block));
  const QString outsider = QStringLiteral("SZ399001");
  ASSERT_FALSE(blockMembers.contains(outsider));
  struct Case {
    const char* why;
    QString params;
    QStringList rows;  // in order when the request sorts, else as a set
    int count;
  };
  const Case cases[] = {
      {"the block alone", QStringLiteral("gql=") + gql, blockMembers, int(blockMembers.size())},
      {"codes alone",
       QStringLiteral("obj=SH600000,") + outsider,
       {QStringLiteral("SH600000"), outsider},
       2},
      {"the block with the portfolio's codes",
       QStringLiteral("gql=") + gql + QStringLiteral("&obj=SH000001,SH600000,") + outsider,
       blockMembers, int(blockMembers.size())},
      {"a page of the paged member list",
       QStringLiteral("gql=") + gql + QStringLiteral("&obj=SH000001,") + outsider +
           QStringLiteral("&mode=3&field=ZhongWenJianCheng,ZhangFu,ZuiXinJia&orderby=JiaoYiDaiMa"
                          "&start=2&count=3"),
       byCode.mid(2, 3), int(blockMembers.size())},
  };
  for (const Case& c : cases) {
    const QJsonObject e = envelope(ask(QStringLiteral("/stkdata?") + c.params));
    QStringList got = objs(e.value(QStringLiteral("Data")).toArray());
    QStringList want = c.rows;
    if (!c.params.contains(QLatin1String("orderby"))) {
      got.sort();
      want.sort();
    }
    EXPECT_EQ(got, want) << c.why;
    EXPECT_EQ(e.value(QStringLiteral("ObjCount")).toInt(), c.count) << c.why;
  }
}

// The day's first answer holds the call auction: indicative prices from 09:15, the opening
// match at 09:25 with the opening price and the first trade's volume, the opening price without
// trades to 09:30, then the session's minutes; a later answer from 09:30 on starts there, and
// earlier days keep their session minutes only.
TEST_F(ScreensTest, TheMinuteAnswerStartsWithTheCallAuction) {
  for (const QString& obj : {QStringLiteral("SH600000"), QStringLiteral("SZ000001"),
                             QStringLiteral("SH000001"), QStringLiteral("B$991001")}) {
    const QJsonObject day = data(ask(QStringLiteral("/quote/min?days=2&obj=") + obj))[0].toObject();
    EXPECT_EQ(day[QStringLiteral("JiHeJingJiaDianShu")].toInt(), 15);
    const QJsonArray rows = day[QStringLiteral("Data")].toArray();
    ASSERT_EQ(rows.size(), 16 + 60) << qPrintable(obj) << ": auction, 09:30, 09:31 .. 10:30";
    for (int k = 0; k < rows.size(); ++k)
      ASSERT_EQ(exchangeClock(rows[k].toObject()[QStringLiteral("ShiJian")].toDouble()),
                QTime(9, 15).addSecs(60 * k))
          << qPrintable(obj) << " row " << k;
    const QJsonObject quote =
        row(obj, QStringLiteral("KaiPanJia,ZuoShou,ZhangTing,DieTing,XiaoShuWei"));
    const QJsonObject first = data(ask(QStringLiteral("/quote/tick?start=0&obj=") + obj))[0]
                                  .toObject()[QStringLiteral("Data")]
                                  .toArray()[0]
                                  .toObject();
    const double open = quote[QStringLiteral("KaiPanJia")].toDouble();
    EXPECT_DOUBLE_EQ(first[QStringLiteral("ChengJiaoJia")].toDouble(), open);
    struct Expected {
      int row;
      bool opening;  // at the opening price
      bool matched;  // with the opening match's volume
    };
    const Expected expected[] = {
        {10, true, true}, {11, true, false}, {14, true, false}, {15, true, false}};
    for (const Expected& e : expected) {
      const QJsonObject r = rows[e.row].toObject();
      EXPECT_DOUBLE_EQ(r[QStringLiteral("ChengJiaoJia")].toDouble(), open) << e.row;
      EXPECT_DOUBLE_EQ(r[QStringLiteral("JunJia")].toDouble(), open) << e.row;
      EXPECT_DOUBLE_EQ(r[QStringLiteral("ChengJiaoLiang")].toDouble(),
                       e.matched ? first[QStringLiteral("DanCiChengJiaoLiang")].toDouble() : 0)
          << e.row;
    }
    const bool limited = quote.contains(QStringLiteral("ZhangTing"));
    for (int k = 0; k < 10; ++k) {
      const QJsonObject r = rows[k].toObject();
      const double price = r[QStringLiteral("ChengJiaoJia")].toDouble();
      EXPECT_GT(price, 0) << k;
      EXPECT_EQ(r[QStringLiteral("ChengJiaoLiang")].toDouble(), 0) << "indicative only, " << k;
      if (limited) {
        EXPECT_LE(price, quote[QStringLiteral("ZhangTing")].toDouble()) << k;
        EXPECT_GE(price, quote[QStringLiteral("DieTing")].toDouble()) << k;
      }
    }
    const QJsonArray before = day[QStringLiteral("LiShiFenShi")]
                                  .toArray()[0]
                                  .toObject()[QStringLiteral("Rows")]
                                  .toArray();
    ASSERT_EQ(before.size(), 240) << "an earlier day has no auction minutes";
    EXPECT_EQ(exchangeClock(before[0].toObject()[QStringLiteral("ShiJian")].toDouble()),
              QTime(9, 31));
  }
  const QJsonArray later =
      data(ask(QStringLiteral("/quote/min?obj=SH600000&begin_time=20260302-093000")))[0]
          .toObject()[QStringLiteral("Data")]
          .toArray();
  ASSERT_EQ(later.size(), 61);
  EXPECT_EQ(exchangeClock(later[0].toObject()[QStringLiteral("ShiJian")].toDouble()), QTime(9, 30));
}

// The rows of the day's minute answer, its auction rows included, add up to the day's volume
// and amount as the snapshot gives them, and the ticks to its volume: the opening match is
// counted once, in its 09:25 row, and only once it is done (amounts to the yuan each row rounds
// to). Stocks, an index, a block and a contract with a night session, at instants across a day.
TEST_F(ScreensTest, TheDaysMinutesAddUpToTheSnapshotAuctionRowsIncluded) {
  struct Instant {
    const char* why;
    int second;
  };
  const Instant instants[] = {
      {"before the opening trade", 0}, {"the opening trade alone", 1},
      {"within the first minute", 45}, {"mid-morning", 3600},
      {"in the afternoon", 9000},      {"the whole day", market::kSessionSeconds}};
  const QString volumeField = QStringLiteral("ChengJiaoLiang");
  const QString amountField = QStringLiteral("ChengJiaoE");
  for (const Instant& at : instants) {
    MarketService fresh(7, market::MarketClock(QDate(2026, 3, 2), at.second));
    const QString login = fresh.login(QStringLiteral("demo"), nullptr);
    auto rows = [&](const QString& line) {
      return data(fresh.answer(
          ServiceRequest::parse((line + QStringLiteral("&yoxtoken=") + login).toUtf8())))[0]
          .toObject();
    };
    for (const char* obj : {"SH600000", "SZ300001", "SH000001", "B$991001", "SQAU9999"}) {
      const QString code = QString::fromLatin1(obj);
      const QJsonArray minutes =
          rows(QStringLiteral("/quote/min?obj=") + code)[QStringLiteral("Data")].toArray();
      double volume = 0, amount = 0;
      for (const QJsonValue v : minutes) {
        volume += v.toObject()[volumeField].toDouble();
        amount += v.toObject()[amountField].toDouble();
      }
      const QJsonObject day =
          rows(QStringLiteral("/stkdata?field=ChengJiaoLiang,ChengJiaoE&obj=") + code);
      const double dayVolume = day[volumeField].toDouble();
      const double dayAmount = day[amountField].toDouble();
      EXPECT_EQ(volume, dayVolume) << obj << ", " << at.why;
      EXPECT_NEAR(amount, dayAmount, 0.5 * (minutes.size() + 1)) << obj << ", " << at.why;
      double tickVolume = 0;
      for (const QJsonValue v :
           rows(QStringLiteral("/quote/tick?start=0&obj=") + code)[QStringLiteral("Data")]
               .toArray())
        tickVolume += v.toObject()[QStringLiteral("DanCiChengJiaoLiang")].toDouble();
      EXPECT_EQ(tickVolume, dayVolume) << obj << ", " << at.why;
    }
  }
}

// Over a whole day every trade and every fill of a trade is at least one lot of its instrument
// (100 shares, fund units or contracts; an index's or a plate's volume is its members' shares, one
// by one), the fills carry the trade's side in their sign and add up to its volume, and the day's
// fills add up to the day's volume. Small trades are the ones a split into parts can empty.
TEST_F(ScreensTest, EveryFillOfTheDayIsAtLeastALotAndTheFillsOfATradeAddUpToIt) {
  MarketService whole(7, market::MarketClock(QDate(2026, 3, 2), market::kSessionSeconds));
  const QString login = whole.login(QStringLiteral("demo"), nullptr);
  auto rows = [&](const QString& line) {
    return data(whole.answer(
        ServiceRequest::parse((line + QStringLiteral("&yoxtoken=") + login).toUtf8())))[0]
        .toObject();
  };
  struct Case {
    QString obj;
    double lot;
  };
  QVector<Case> cases;
  const market::Universe& universe = whole.market().universe();
  for (const market::Instrument& s : universe.all())
    if (s.kind == market::Kind::AShare && cases.size() < 20) cases << Case{s.obj, 100};
  for (const market::Kind kind : {market::Kind::BShare, market::Kind::Fund}) {
    for (const market::Instrument& s : universe.all()) {
      if (s.kind != kind) continue;
      cases << Case{s.obj, 100};
      break;
    }
  }
  cases << Case{QStringLiteral("SQAU9999"), 100} << Case{QStringLiteral("SH000001"), 1}
        << Case{QStringLiteral("B$991001"), 1};
  int smallTrades = 0;  // of two lots or less: the ones an even split into parts empties
  for (const Case& c : cases) {
    const std::string obj = c.obj.toStdString();
    QHash<qint64, double> tradeVolume;
    QHash<qint64, bool> tradeBought;
    for (const QJsonValue v :
         rows(QStringLiteral("/quote/tick?start=0&obj=") + c.obj)[QStringLiteral("Data")]
             .toArray()) {
      const QJsonObject t = v.toObject();
      const qint64 id = qint64(t[QStringLiteral("Id")].toDouble());
      const double volume = t[QStringLiteral("DanCiChengJiaoLiang")].toDouble();
      EXPECT_GE(volume, c.lot) << obj << " trade " << id;
      EXPECT_EQ(std::fmod(volume, c.lot), 0) << obj << " trade " << id;
      tradeVolume.insert(id, volume);
      tradeBought.insert(id, t[QStringLiteral("MaiMaiFangXiang")].toInt() == 1);
    }
    ASSERT_FALSE(tradeVolume.isEmpty()) << obj;
    QHash<qint64, double> filled;
    QHash<qint64, int> fillCount;
    double dayFilled = 0;
    const QJsonArray fills =
        rows(QStringLiteral("/quote/report?start=0&obj=") + c.obj)[QStringLiteral("Data")]
            .toArray();
    for (const QJsonValue v : fills) {
      const QJsonObject f = v.toObject();
      const qint64 trade = qint64(f[QStringLiteral("ZhubiId")].toDouble()) / 4;
      const double volume = f[QStringLiteral("ChengJiaoLiang")].toDouble();
      ASSERT_TRUE(tradeVolume.contains(trade)) << obj << " fill of trade " << trade;
      EXPECT_GE(std::fabs(volume), c.lot) << obj << " fill of trade " << trade;
      EXPECT_EQ(std::fmod(std::fabs(volume), c.lot), 0) << obj << " fill of trade " << trade;
      EXPECT_EQ(volume > 0, tradeBought.value(trade)) << obj << " fill of trade " << trade;
      filled[trade] += std::fabs(volume);
      ++fillCount[trade];
      dayFilled += std::fabs(volume);
    }
    for (auto it = tradeVolume.constBegin(); it != tradeVolume.constEnd(); ++it) {
      EXPECT_EQ(filled.value(it.key()), it.value()) << obj << " trade " << it.key();
      EXPECT_GE(fillCount.value(it.key()), 1) << obj << " trade " << it.key();
      EXPECT_LE(fillCount.value(it.key()), 3) << obj << " trade " << it.key();
      if (c.lot == 100 && it.value() <= 2 * c.lot) ++smallTrades;
    }
    const double dayVolume = rows(QStringLiteral("/stkdata?field=ChengJiaoLiang&obj=") +
                                  c.obj)[QStringLiteral("ChengJiaoLiang")]
                                 .toDouble();
    EXPECT_EQ(dayFilled, dayVolume) << obj;
  }
  EXPECT_GT(smallTrades, 0) << "the day has the small trades this is about";
}

// Tick-by-tick volumes carry the side that took the trade, as the trade ticks' direction does:
// a falling stock shows sells, a rising one buys, and both show some of each.
TEST_F(ScreensTest, TickByTickVolumesAreSignedByTheActiveSide) {
  auto extreme = [this](bool desc) {
    return objs(data(ask(QStringLiteral("/stkdata?gql=") + kAllA +
                         QStringLiteral("&orderBy=ZhangFu&count=1") +
                         (desc ? QStringLiteral("&desc=true") : QString()))))[0];
  };
  struct Case {
    const char* why;
    QString obj;
    bool falling;
  };
  const Case cases[] = {{"the day's biggest fall", extreme(false), true},
                        {"the day's biggest rise", extreme(true), false}};
  for (const Case& c : cases) {
    const QJsonArray ticks = data(ask(QStringLiteral("/quote/tick?start=-200&obj=") + c.obj))[0]
                                 .toObject()[QStringLiteral("Data")]
                                 .toArray();
    QHash<qint64, int> side;
    for (const QJsonValue v : ticks)
      side.insert(qint64(v.toObject()[QStringLiteral("Id")].toDouble()),
                  v.toObject()[QStringLiteral("MaiMaiFangXiang")].toInt());
    const QJsonArray fills = data(ask(QStringLiteral("/quote/report?start=-100&obj=") + c.obj))[0]
                                 .toObject()[QStringLiteral("Data")]
                                 .toArray();
    ASSERT_EQ(fills.size(), 100) << c.why;
    int buys = 0, sells = 0, sellsDown = 0, down = 0;
    double previous = 0;
    for (const QJsonValue v : fills) {
      const QJsonObject f = v.toObject();
      const double volume = f[QStringLiteral("ChengJiaoLiang")].toDouble();
      const double price = f[QStringLiteral("ZuiXinJia")].toDouble();
      ASSERT_NE(volume, 0) << c.why;
      const qint64 trade = qint64(f[QStringLiteral("ZhubiId")].toDouble()) / 4;
      ASSERT_TRUE(side.contains(trade)) << c.why;
      EXPECT_EQ(volume > 0, side.value(trade) == 1) << c.why << ": the tick's side, " << trade;
      (volume > 0 ? buys : sells) += 1;
      if (previous > 0 && price < previous) {
        ++down;
        sellsDown += volume < 0;
      }
      previous = price;
    }
    EXPECT_GT(buys, 0) << c.why;
    EXPECT_GT(sells, 0) << c.why;
    EXPECT_EQ(sellsDown, down) << c.why << ": a trade below the one before was a sale";
    const QJsonObject q = row(c.obj, QStringLiteral("NeiPan,WaiPan,ZhangFu"));
    EXPECT_EQ(q[QStringLiteral("ZhangFu")].toDouble() < 0, c.falling) << c.why;
  }
}

// An index's or a plate's average is one of its own level and its volume ratio one of its own
// volume history, in the ranges a stock's are; what it does not have is absent.
TEST_F(ScreensTest, IndexesAndPlatesHaveFiguresOfTheirOwn) {
  const QString quote = QStringLiteral(
      "ZuiXinJia,JunJia,ZuiGaoJia,ZuiDiJia,LiangBi,HuanShou,ZongShiZhi,LiuTongShiZhi,WeiBi,"
      "WeiCha,WeiTuoMaiRuJia1,WeiTuoMaiChuLiang1,LiuTongAGu,ZongGuBen,ShiYingLv,ShiXiaoLv,"
      "ZongMaiRu,RongZiRongQuanBiaoJi");
  struct Case {
    const char* obj;
    bool trades;      // an instrument with shares and a book of its own
    bool hasMembers;  // market values and turnover from members
  };
  const Case cases[] = {{"SH600000", true, false}, {"SZ300001", true, false},
                        {"SH000001", false, true}, {"SZ399006", false, true},
                        {"B$991001", false, true}, {"B$994003", false, true},
                        {"IXDJIA", false, false},  {"HIHSI", false, false}};
  for (const Case& c : cases) {
    const QString obj = QLatin1String(c.obj);
    const QJsonObject r = row(obj, quote);
    const double high = r[QStringLiteral("ZuiGaoJia")].toDouble();
    const double low = r[QStringLiteral("ZuiDiJia")].toDouble();
    const double average = r[QStringLiteral("JunJia")].toDouble();
    EXPECT_GE(average, low * 0.999) << c.obj;
    EXPECT_LE(average, high * 1.001) << c.obj;
    const double ratio = r[QStringLiteral("LiangBi")].toDouble();
    EXPECT_GT(ratio, 0.2) << c.obj;
    EXPECT_LT(ratio, 5) << c.obj;
    for (const char* field :
         {"WeiBi", "WeiCha", "WeiTuoMaiRuJia1", "WeiTuoMaiChuLiang1", "LiuTongAGu", "ZongGuBen",
          "ShiYingLv", "ShiXiaoLv", "ZongMaiRu", "RongZiRongQuanBiaoJi"})
      EXPECT_EQ(r.contains(QLatin1String(field)), c.trades) << c.obj << " " << field;
    for (const char* field : {"HuanShou", "ZongShiZhi", "LiuTongShiZhi"})
      EXPECT_EQ(r.contains(QLatin1String(field)), c.trades || c.hasMembers)
          << c.obj << " " << field;
    if (r.contains(QStringLiteral("HuanShou"))) {
      EXPECT_GT(r[QStringLiteral("HuanShou")].toDouble(), 0) << c.obj;
      EXPECT_LT(r[QStringLiteral("HuanShou")].toDouble(), 10) << c.obj;
    }
    // The minute chart's average line runs within the day's range too.
    const QJsonArray minutes = data(ask(QStringLiteral("/quote/min?obj=") + obj))[0]
                                   .toObject()[QStringLiteral("Data")]
                                   .toArray();
    ASSERT_GT(minutes.size(), 16) << c.obj;
    for (int k = 16; k < minutes.size(); ++k) {
      const double a = minutes[k].toObject()[QStringLiteral("JunJia")].toDouble();
      EXPECT_GE(a, low * 0.999) << c.obj << " minute " << k;
      EXPECT_LE(a, high * 1.001) << c.obj << " minute " << k;
    }
    EXPECT_NEAR(minutes.last().toObject()[QStringLiteral("JunJia")].toDouble(), average,
                std::max(0.02, average * 1e-4))
        << c.obj;
  }
  // Across each list the volume ratios centre on 1, as a market's do.
  const QStringList lists = {
      QStringLiteral("gql=") + kAllA,
      QStringLiteral("obj=SH000001,SZ399001,SZ399005,SZ399006,SH000300,SZ399106,SH000016,"
                     "SH000905,SZ399004"),
      QStringLiteral("gql=block%3D%E8%82%A1%E7%A5%A8%2F%E5%B2%9A%E6%B9%BE%E8%87%AA%E5%AE%9A%E4%B9"
                     "%89%2F%E6%9D%BF%E5%9D%97%E7%BB%BC%E5%90%88")};
  for (const QString& list : lists) {
    QVector<double> ratios;
    for (const QJsonValue v : data(ask(QStringLiteral("/stkdata?field=LiangBi&") + list)))
      ratios << v.toObject()[QStringLiteral("LiangBi")].toDouble();
    ASSERT_GT(ratios.size(), 5) << qPrintable(list);
    std::sort(ratios.begin(), ratios.end());
    EXPECT_GT(ratios[ratios.size() / 2], 0.5) << qPrintable(list);
    EXPECT_LT(ratios[ratios.size() / 2], 2) << qPrintable(list);
    EXPECT_LT(ratios.last(), 6) << qPrintable(list);
  }
}

// The running minute's bull/bear value counts its active buys so far like a whole minute's.
TEST_F(ScreensTest, TheRunningMinuteOfAnIndexHasItsBuyersAndSellers) {
  service.advance(20);
  const QJsonArray minutes = data(ask(QStringLiteral("/quote/min?obj=SH000001")))[0]
                                 .toObject()[QStringLiteral("Data")]
                                 .toArray();
  ASSERT_EQ(minutes.size(), 16 + 61);
  const double running = minutes.last().toObject()[QStringLiteral("DuoKongXian")].toDouble();
  EXPECT_GT(running, -1) << "twenty trades are not all sales";
  EXPECT_LT(running, 1) << "nor all purchases";
}

// Every column of every column set has its field on the rows of the lists that show it; the
// fields an instrument of the list does not have are the only ones left out.
TEST_F(ScreensTest, EveryColumnOfEveryListHasItsField) {
  const QString hidden =
      QStringLiteral("LeiXing,RongZiRongQuanBiaoJi,LiuTongAGu,XiaoShuWei,ChengJiaoLiangDanWei");
  const QString basic =
      QStringLiteral(
          "ZhongWenJianCheng,ZuiXinJia,ZhangDie,ZhangFu,ChengJiaoLiang,HuanShou,XianShou,"
          "ChengJiaoE,"
          "FenZhongZhangFu5,ZuoShou,KaiPanJia,ZuiGaoJia,ZuiDiJia,HangYe,ShiYingLv,ShiJingLv,"
          "ShiXiaoLv,WeiTuoMaiRuJia1,WeiTuoMaiChuJia1,NeiPan,WaiPan,ZhenFu,LiangBi,JunJia,WeiBi,"
          "WeiCha,ZongShiZhi,LiuTongShiZhi,BaoGaoQi,") +
      hidden;
  const QString flow =
      QStringLiteral(
          "ZhongWenJianCheng,ZuiXinJia,ZhangFu,DDXJinRi,DDYJinRi,DDZJinRi,DDX5Ri,DDY5Ri,DDX60Ri,"
          "DDY60Ri,DDXPiaoHongTianShu10,DDXLianXuPiaoHongTianShu,MaiRuTeDaDanBiLi,"
          "MaiChuTeDaDanBiLi,MaiRuDaDanBiLi,MaiChuDaDanBiLi,ZuoShou,") +
      hidden;
  const QString funds =
      QStringLiteral(
          "ZhongWenJianCheng,ZuiXinJia,ZhangDie,ZhangFu,ChengJiaoLiang,ChengJiaoE,FenZhongZhangFu5,"
          "LiangBi,XianShou,WeiTuoMaiRuLiang1,WeiTuoMaiRuJia1,WeiTuoMaiChuJia1,WeiTuoMaiChuLiang1,"
          "ZuoShou,KaiPanJia,ZuiGaoJia,ZuiDiJia,ZhenFu,JunJia,WeiBi,WeiCha,WaiPan,NeiPan,") +
      hidden;
  const QString commonIndexes =
      QStringLiteral(
          "ZhongWenJianCheng,ZuiXinJia,ZhangDie,ZhangFu,ZuoShou,KaiPanJia,ZuiGaoJia,ZuiDiJia,"
          "DangZhouZhangFu,DangYueZhangFu,DangNianZhangFu,") +
      hidden;
  const QString plainIndexes =
      QStringLiteral(
          "ZhongWenJianCheng,ZuiXinJia,ZhangDie,ZhangFu,ChengJiaoLiang,XianShou,ChengJiaoE,"
          "FenZhongZhangFu5,ZuoShou,KaiPanJia,ZuiGaoJia,ZuiDiJia,NeiPan,WaiPan,ZhenFu,LiangBi,") +
      hidden;
  const QStringList stockOnly = {QStringLiteral("LiuTongAGu")};
  const QStringList aggregateAbsent = {QStringLiteral("RongZiRongQuanBiaoJi"),
                                       QStringLiteral("LiuTongAGu"),
                                       QStringLiteral("ShiYingLv"),
                                       QStringLiteral("ShiJingLv"),
                                       QStringLiteral("ShiXiaoLv"),
                                       QStringLiteral("WeiTuoMaiRuJia1"),
                                       QStringLiteral("WeiTuoMaiChuJia1"),
                                       QStringLiteral("WeiBi"),
                                       QStringLiteral("WeiCha"),
                                       QStringLiteral("HangYe")};
  struct Case {
    const char* set;
    QString fields;
    QStringList obj;
    QStringList absent;  // fields the instrument does not have
  };
  const Case cases[] = {
      {"basic quotes, Shanghai share", basic, {QStringLiteral("SH600000")}, {}},
      {"basic quotes, growth board share", basic, {QStringLiteral("SZ300001")}, {}},
      {"basic quotes, B share",
       basic,
       {QStringLiteral("SH900901")},
       {QStringLiteral("LiuTongAGu"), QStringLiteral("HangYe")}},
      {"basic quotes, a plate row of a plate list",
       basic,
       {QStringLiteral("B$991001")},
       aggregateAbsent},
      {"fund flow, shares", flow, {QStringLiteral("SH600000"), QStringLiteral("SZ000001")}, {}},
      {"funds", funds, {QStringLiteral("SH510010"), QStringLiteral("SZ160105")}, stockOnly},
      {"common indexes",
       commonIndexes,
       {QStringLiteral("SH000001"), QStringLiteral("IXDJIA")},
       {QStringLiteral("RongZiRongQuanBiaoJi"), QStringLiteral("LiuTongAGu")}},
      {"plain indexes",
       plainIndexes,
       {QStringLiteral("SH000300"), QStringLiteral("SZ399106")},
       {QStringLiteral("RongZiRongQuanBiaoJi"), QStringLiteral("LiuTongAGu")}},
  };
  for (const Case& c : cases) {
    for (const QString& obj : c.obj) {
      const QJsonObject r = row(obj, c.fields);
      for (const QString& field : c.fields.split(QLatin1Char(','))) {
        EXPECT_EQ(r.contains(field), !c.absent.contains(field))
            << c.set << ": " << qPrintable(obj) << " " << qPrintable(field);
        if (r.contains(field) && !r[field].isString())
          EXPECT_TRUE(std::isfinite(r[field].toDouble())) << qPrintable(field);
      }
    }
  }
}

// The price-to-sales ratio is the market value over the main revenue of the latest report.
TEST_F(ScreensTest, PriceToSalesFollowsTheMarketValueAndTheRevenue) {
  for (const QString& obj :
       {QStringLiteral("SH600000"), QStringLiteral("SZ000002"), QStringLiteral("SH900901")}) {
    const QJsonObject r = row(obj, QStringLiteral("ShiXiaoLv,ZongShiZhi,ZhuYingShouRu"));
    ASSERT_TRUE(r.contains(QStringLiteral("ShiXiaoLv"))) << qPrintable(obj);
    const double ratio =
        r[QStringLiteral("ZongShiZhi")].toDouble() / r[QStringLiteral("ZhuYingShouRu")].toDouble();
    EXPECT_NEAR(r[QStringLiteral("ShiXiaoLv")].toDouble(), ratio, 0.006 + ratio * 1e-6)
        << qPrintable(obj);
    EXPECT_GT(ratio, 0.05) << qPrintable(obj);
    EXPECT_LT(ratio, 200) << qPrintable(obj);
  }
}

// A level of the book beyond a price limit is not there: its fields are absent, never a price of
// 0, and the levels within the limits stay.
TEST_F(ScreensTest, BookLevelsBeyondThePriceLimitsAreAbsent) {
  QString fields;
  for (const char* side : {"MaiRu", "MaiChu"})
    for (const char* part : {"Jia", "Liang"})
      for (int n = 1; n <= 5; ++n)
        fields += QStringLiteral("WeiTuo%1%2%3,KuoZhan%1%2%3,")
                      .arg(QLatin1String(side), QLatin1String(part))
                      .arg(n);
  fields += QStringLiteral("ZhangTing,DieTing,ZuiXinJia");
  market::Market& m = service.market();
  int found = 0;
  // A share near a limit appears within a few days of the market's steps.
  for (int step = 0; step < 60 && found == 0; ++step) {
    if (step > 0) service.advance(1800);
    for (int i = 0; i < m.universe().all().size(); ++i) {
      const market::Instrument& s = m.universe().at(i);
      if (s.limitRate <= 0 || s.kind == market::Kind::Index || s.kind == market::Kind::Block)
        continue;
      const market::Snapshot& q = m.snapshot(i);
      const double t = m.tick(i);
      if (q.price + 9 * t <= q.limitUp + t / 2 && q.price - 9 * t >= q.limitDown - t / 2) continue;
      ++found;
      const QJsonObject r = row(s.obj, fields);
      const double up = r[QStringLiteral("ZhangTing")].toDouble();
      const double down = r[QStringLiteral("DieTing")].toDouble();
      int absent = 0;
      for (const char* side : {"MaiRu", "MaiChu"}) {
        for (int level = 1; level <= 10; ++level) {
          const QString prefix = level <= 5 ? QStringLiteral("WeiTuo") : QStringLiteral("KuoZhan");
          const int n = level <= 5 ? level : level - 5;
          const QString price = prefix + QLatin1String(side) + QStringLiteral("Jia%1").arg(n);
          const QString volume = prefix + QLatin1String(side) + QStringLiteral("Liang%1").arg(n);
          EXPECT_EQ(r.contains(price), r.contains(volume)) << qPrintable(s.obj + price);
          if (!r.contains(price)) {
            ++absent;
            continue;
          }
          EXPECT_GT(r[price].toDouble(), 0) << qPrintable(s.obj + price);
          EXPECT_LE(r[price].toDouble(), up + t / 2) << qPrintable(s.obj + price);
          EXPECT_GE(r[price].toDouble(), down - t / 2) << qPrintable(s.obj + price);
          EXPECT_GT(r[volume].toDouble(), 0) << qPrintable(s.obj + volume);
        }
      }
      EXPECT_GT(absent, 0) << qPrintable(s.obj) << " stands within ten ticks of a limit";
    }
  }
  EXPECT_GT(found, 0) << "no share came near a limit";
}

// Each mode pushes at its own rate, and every push of the fastest mode has moved: a new trade
// and a new book each second.
TEST_F(ScreensTest, EveryPushOfTheFastestModeHasNewValues) {
  struct Case {
    const char* mode;
    int pushes;  // in 12 s
  };
  const Case cases[] = {{"3", 12}, {"2", 2}};
  uint64_t key = 1;
  for (const Case& c : cases) {
    ASSERT_EQ(ask(QStringLiteral("/stkdata?obj=SH600000&field=ChengJiaoLiang,ShiJian,"
                                 "WeiTuoMaiRuLiang1,WeiTuoMaiChuLiang1&sub=1&mode=") +
                      QLatin1String(c.mode),
                  key)
                  .err,
              0);
    ++key;
  }
  QHash<uint64_t, QVector<QJsonObject>> rows;
  for (const MarketService::Push& p : service.advance(12))
    rows[p.key] << data(p.reply)[0].toObject();
  for (int k = 0; k < 2; ++k) {
    const QVector<QJsonObject>& got = rows.value(uint64_t(k + 1));
    EXPECT_EQ(got.size(), cases[k].pushes) << "mode " << cases[k].mode;
    for (int n = 1; n < got.size(); ++n) {
      EXPECT_GT(got[n][QStringLiteral("ChengJiaoLiang")].toDouble(),
                got[n - 1][QStringLiteral("ChengJiaoLiang")].toDouble())
          << "mode " << cases[k].mode << " push " << n;
      EXPECT_GT(got[n][QStringLiteral("ShiJian")].toDouble(),
                got[n - 1][QStringLiteral("ShiJian")].toDouble());
    }
  }
  int bookMoves = 0;
  const QVector<QJsonObject>& fast = rows.value(1);
  for (int n = 1; n < fast.size(); ++n)
    bookMoves += fast[n][QStringLiteral("WeiTuoMaiRuLiang1")] !=
                     fast[n - 1][QStringLiteral("WeiTuoMaiRuLiang1")] ||
                 fast[n][QStringLiteral("WeiTuoMaiChuLiang1")] !=
                     fast[n - 1][QStringLiteral("WeiTuoMaiChuLiang1")];
  EXPECT_GE(bookMoves, fast.size() - 2) << "the book moves with the trades";
}

// Every share and fund lists a decade or more before the clock: the yearly and half-yearly
// candles are enough for their shorter averages to part.
TEST_F(ScreensTest, LongPeriodsHaveADecadeOfCandlesAndDistinctAverages) {
  const market::Universe& u = service.market().universe();
  int latest = 0;
  for (int i = 1; i < u.all().size(); ++i)
    if (u.at(i).listed > u.at(latest).listed) latest = i;
  EXPECT_LE(u.at(latest).listed, QDate(2016, 3, 2));
  struct Case {
    const char* period;
    int minBars;
    int parting;  // averages of periods up to this many bars differ
  };
  const Case cases[] = {{"year", 11, 10},    {"halfyear", 21, 20}, {"season", 41, 30},
                        {"month", 121, 120}, {"week", 520, 120},   {"1day", 2500, 120}};
  for (const QString& obj : {u.at(latest).obj, QStringLiteral("SH000001")}) {
    for (const Case& c : cases) {
      const QJsonArray bars = data(ask(QStringLiteral("/quote/kline?split=1&period=%1&obj=%2")
                                           .arg(QLatin1String(c.period), obj)))[0]
                                  .toObject()[QStringLiteral("Data")]
                                  .toArray();
      EXPECT_GE(bars.size(), c.minBars) << qPrintable(obj) << " " << c.period;
      const QJsonArray ma = data(ask(QStringLiteral("/indicator/calc?name=MA&parameter=P1%3D5%2C"
                                                    "P2%3D10%2CP3%3D20%2CP4%3D30%2CP5%3D60%2C"
                                                    "P6%3D120&split=1&period=%1&obj=%2")
                                         .arg(QLatin1String(c.period), obj)))[0]
                                .toObject()[QStringLiteral("ShuJu")]
                                .toArray();
      ASSERT_EQ(ma.size(), bars.size()) << c.period;
      const QJsonArray last = ma.last().toObject()[QStringLiteral("JieGuo")].toArray();
      const int periods[] = {5, 10, 20, 30, 60, 120};
      QSet<qint64> distinct;
      int asked = 0;
      for (int p = 0; p < 6; ++p) {
        if (periods[p] > c.parting) break;
        distinct.insert(qint64(std::llround(last[p].toDouble() * 1000)));
        ++asked;
      }
      EXPECT_EQ(distinct.size(), asked) << qPrintable(obj) << " " << c.period;
    }
  }
}

}  // namespace
