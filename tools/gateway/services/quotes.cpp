// The chart and trade services of one instrument: minutes, candles, trades, tick-by-tick
// trades and the order queue.
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "MSG.pb.h"
#include "random.h"
#include "replyhelpers.h"
#include "services.h"

namespace services {

namespace {

using market::Bar;
using market::packDecimal;
using market::packInteger;

void setMinute(const Bar& b, double average, int decimals, zuzavu::FenShi* row) {
  row->set_shijian(packInteger(b.time));
  row->set_chengjiaojia(packDecimal(b.close, decimals));
  row->set_chengjiaoliang(packInteger(int64_t(b.volume)));
  row->set_chengjiaoe(packDecimal(b.amount, 0));
  row->set_junjia(packDecimal(average, decimals + 1));
  // The order book's total bid and ask volumes lean the way the minute's active trades did.
  const double buyShare = b.volume > 0 ? b.buyVolume / b.volume : 0.5;
  row->set_weituomairuzongliang(packInteger(int64_t(std::round(b.volume * 4 * (0.5 + buyShare)))));
  row->set_weituomaichuzongliang(packInteger(int64_t(std::round(b.volume * 4 * (1.5 - buyShare)))));
}

// Rows of minutes with their running average price; only minutes at or after from. The sums
// start from before, the candle of the day's minutes ahead of the first one given. An index's
// average is one of its own level, not its members' turnover over their volume. The row of the
// minute ending at opening.time leaves out the opening match, which the auction's rows carry.
template <typename AddRow>
void addMinutes(const QVector<Bar>& minutes, int decimals, int64_t from, AddRow add,
                const Bar& before = Bar(), const Bar& opening = Bar()) {
  double volume = before.volume, priceVolume = before.priceVolume;
  for (const Bar& b : minutes) {
    volume += b.volume;
    priceVolume += b.priceVolume;
    if (b.time < from) continue;
    Bar row = b;
    if (b.time == opening.time) {
      row.volume -= opening.volume;
      row.amount -= opening.amount;
      row.buyVolume -= opening.buyVolume;
    }
    setMinute(row, volume > 0 ? priceVolume / volume : b.close, decimals, add());
  }
}

// The call-auction minutes and the first session's start minute at or after from: each at its
// own price, which is also its average, as no session trade has been done yet.
template <typename AddRow>
int addAuction(const QVector<Bar>& auction, int decimals, int64_t from, AddRow add) {
  int added = 0;
  for (const Bar& b : auction) {
    if (b.time < from) continue;
    setMinute(b, b.close, decimals, add());
    ++added;
  }
  return added;
}

// An index minute's lead line and bull/bear value: the lead swings gently around the price, and
// the bull/bear value is the minute's active-buying share mapped to [-1, 1].
void setIndexMinute(const Bar& b, int decimals, zuzavu::FenShi* row) {
  const double lead = b.close * (1 + 0.003 * std::sin(double(b.time / 60) / 17.0));
  row->set_lingxianzhibiao(packDecimal(lead, decimals));
  const double bullBear = b.volume > 0 ? 2 * b.buyVolume / b.volume - 1 : 0;
  row->set_duokongxian(packDecimal(bullBear, 4));
}

// The day's sessions with the dates they start and end on: a night session starts on the
// evening of the trading day before and ends on the next calendar day.
template <typename Periods>
void setPeriods(const market::SessionTable& table, const QDate& day, Periods* out) {
  for (int s = 0; s < table.sessions().size(); ++s) {
    auto* period = out->Add();
    period->set_kaishishijian(packInteger(table.sessions()[s].start));
    period->set_jieshushijian(packInteger(table.sessions()[s].end));
    period->set_kaishiriqi(
        packInteger(yyyymmdd(market::MarketClock::dateOf(table.sessionStart(day, s)))));
    period->set_jieshuriqi(
        packInteger(yyyymmdd(market::MarketClock::dateOf(table.sessionEnd(day, s)))));
  }
}

void fillHistoryDay(market::Market& m, int i, const QDate& day, zuzavu::FenShiLishi* out) {
  const int d = m.universe().at(i).decimals;
  addMinutes(m.dayMinutes(i, day), d, 0, [out] { return out->add_rows(); });
  out->set_riqi(packInteger(yyyymmdd(day)));
  out->set_zuoshou(packDecimal(m.prevClose(i, day), d));
  setPeriods(m.sessions(i), day, out->mutable_jiaoyishijianduan());
}

}  // namespace

ServiceReply quoteMin(ServiceContext& ctx, const ServiceRequest& r, PushState* state) {
  ServiceReply error;
  const int i = oneInstrument(ctx.market, r, &error);
  if (i < 0) return error;
  bool daysOk = true;
  const int days = r.integer(QStringLiteral("days"), 1, &daysOk);
  if (!daysOk || days < 0) return errorReply(1, QStringLiteral("days must be a number"));
  int64_t from = beginTime(r);
  if (from < 0)
    return errorReply(
        1, QStringLiteral("malformed begin_time: ") + r.value(QStringLiteral("begin_time")));
  const QDate today = ctx.market.clock().day();
  bool newDay = false;
  if (state && state->answered) {
    newDay = state->day != today;
    // Later answers: from the newest minute sent on, which may have grown since.
    from = newDay ? 0 : state->lastTime;
  }
  const int d = ctx.market.universe().at(i).decimals;
  const market::SessionTable& table = ctx.market.sessions(i);
  // Minutes before from are only summed for the average: the day's running candle has them.
  int first = 0;
  for (int step = table.minutes(); step > 0; step /= 2) {
    while (first + step <= table.minutes() && table.minuteTime(today, first + step - 1) < from)
      first += step;
  }
  const QVector<Bar> minutes = ctx.market.minutesNow(i, first);
  // The auction's rows come first while the answer starts at or before the session's start, so
  // that the rows fill consecutive minutes from the first on.
  const int64_t sessionStart = table.sessionStart(today, 0);
  const QVector<Bar> auction =
      from <= sessionStart ? ctx.market.auctionMinutes(i, today) : QVector<Bar>();
  // Where the day has an auction, its match row carries the first trade; the first session
  // minute's row holds the rest, so that the rows add up to the day's volume and amount.
  Bar opening;
  if (table.auctionMinutes() > 0) {
    opening = ctx.market.openingMatch(i, today);
    opening.time = table.minuteTime(today, 0);
  }
  ReplySingle<zuzavu::QuoteMinSingle> message;
  zuzavu::QuoteMinSingle* single = &message.single;
  single->set_obj(ctx.market.universe().at(i).objUtf8);
  addAuction(auction, d, from, [single] { return single->add_data(); });
  addMinutes(
      minutes, d, from, [single] { return single->add_data(); }, ctx.market.candleBefore(i, first),
      opening);
  if (ctx.market.universe().at(i).kind == market::Kind::Index) {
    int row = 0;
    for (const Bar& b : auction)
      if (b.time >= from) setIndexMinute(b, d, single->mutable_data(row++));
    for (const Bar& b : minutes) {
      if (b.time < from) continue;
      setIndexMinute(b, d, single->mutable_data(row++));
    }
  }
  single->set_riqi(packInteger(yyyymmdd(today)));
  single->set_shiqu(packInteger(market::kExchangeOffset / 3600));
  single->set_jihejingjiadianshu(packInteger(table.auctionMinutes()));
  setPeriods(table, today, single->mutable_jiaoyishijianduan());
  single->set_zuoshou(packDecimal(ctx.market.prevClose(i, today), d));
  single->set_qingpan(packInteger(newDay ? 1 : 0));
  if (!(state && state->answered)) {
    QDate day = today;
    for (int k = 1; k < days; ++k) {
      day = market::MarketClock::previousTradingDay(day);
      if (day < ctx.market.universe().at(i).listed) break;
      fillHistoryDay(ctx.market, i, day, single->add_lishifenshi());
    }
  }
  if (state) {
    state->day = today;
    // The newest minute of the day so far, whether or not this answer carried it; before the
    // first trade the auction's match row, which gets its volume with that trade.
    const int soFar =
        std::min(table.minutes(),
                 (ctx.market.stepsNow(i) + market::kStepsPerMinute - 1) / market::kStepsPerMinute);
    state->lastTime =
        soFar > 0 ? table.minuteTime(today, soFar - 1)
        : table.auctionMinutes() > 0
            ? sessionStart - 60 * int64_t(table.auctionMinutes() - table.auctionMatch())
            : 0;
  }
  return singleReply(zuzavu::IDQuoteMinSingle, zuzavu::MSG::kRepDataQuoteMinSingleFieldNumber,
                     *single);
}

ServiceReply quoteHistoryMin(ServiceContext& ctx, const ServiceRequest& r, PushState*) {
  ServiceReply error;
  const int i = oneInstrument(ctx.market, r, &error);
  if (i < 0) return error;
  const QString text = r.value(QStringLiteral("date"));
  const QDate day = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
  if (text.size() != 8 || !day.isValid())
    return errorReply(1, QStringLiteral("malformed date: ") + text);
  ReplySingle<zuzavu::QuoteHistoryMinSingle> message;
  zuzavu::QuoteHistoryMinSingle* single = &message.single;
  single->set_obj(ctx.market.universe().at(i).objUtf8);
  const int d = ctx.market.universe().at(i).decimals;
  const bool traded = day.dayOfWeek() <= 5 && day >= ctx.market.universe().at(i).listed &&
                      day <= ctx.market.clock().day();
  if (traded) {
    zuzavu::FenShiLishi* rows = single->add_data();
    if (day == ctx.market.clock().day()) {
      addMinutes(ctx.market.minutesNow(i), d, 0, [rows] { return rows->add_rows(); });
      rows->set_riqi(packInteger(yyyymmdd(day)));
      rows->set_zuoshou(packDecimal(ctx.market.prevClose(i, day), d));
    } else {
      fillHistoryDay(ctx.market, i, day, rows);
    }
    single->set_zuoshou(packDecimal(ctx.market.prevClose(i, day), d));
  }
  return singleReply(zuzavu::IDQuoteHistoryMinSingle,
                     zuzavu::MSG::kRepDataQuoteHistoryMinSingleFieldNumber, *single);
}

ServiceReply quoteTick(ServiceContext& ctx, const ServiceRequest& r, PushState* state) {
  ServiceReply error;
  const int i = oneInstrument(ctx.market, r, &error);
  if (i < 0) return error;
  bool ok = true;
  const int start = r.integer(QStringLiteral("start"), 0, &ok);
  if (!ok) return errorReply(1, QStringLiteral("start must be a number"));
  const QDate today = ctx.market.clock().day();
  const bool newDay = state && state->answered && state->day != today;
  const int steps = ctx.market.stepsNow(i);
  // Trade k has the id k + 1; later answers start after the newest trade sent.
  int from = start < 0 ? std::max(0, steps + start) : start;
  if (state && state->answered) from = newDay ? 0 : int(state->lastId);
  const QVector<market::Trade> trades = ctx.market.tradesNow(i, from);
  const int d = ctx.market.universe().at(i).decimals;
  ReplySingle<zuzavu::QuoteTickSingle> message;
  zuzavu::QuoteTickSingle* single = &message.single;
  single->set_obj(ctx.market.universe().at(i).objUtf8);
  for (const market::Trade& t : trades) {
    zuzavu::FenBiChengJiao* row = single->add_data();
    row->set_id(packInteger(t.id));
    row->set_shijian(packInteger(t.time));
    row->set_chengjiaojia(packDecimal(t.price, d));
    row->set_chengjiaoliang(packInteger(int64_t(t.volume)));
    row->set_chengjiaoe(packDecimal(t.price * t.volume, 0));
    row->set_chengjiaodanbishu(packInteger(1));
    row->set_shifouzhudongxingmaidan(packInteger(t.buy ? 1 : 0));
    row->set_maimaifangxiang(packInteger(t.buy ? 1 : 2));
    // Each simulated tick is one trade: its own volume and count are the tick's.
    row->set_dancichengjiaoliang(packInteger(int64_t(t.volume)));
    row->set_dancichengjiaodanbishu(packInteger(1));
  }
  single->set_qingpan(packInteger(newDay ? 1 : 0));
  if (state) {
    state->nothingNew = state->answered && !newDay && trades.isEmpty();
    state->day = today;
    if (!trades.isEmpty()) state->lastId = trades.last().id;
  }
  return singleReply(zuzavu::IDQuoteTickSingle, zuzavu::MSG::kRepDataQuoteTickSingleFieldNumber,
                     *single);
}

ServiceReply quoteReport(ServiceContext& ctx, const ServiceRequest& r, PushState* state) {
  ServiceReply error;
  const int i = oneInstrument(ctx.market, r, &error);
  if (i < 0) return error;
  bool ok = true;
  const int start = r.integer(QStringLiteral("start"), 0, &ok);
  if (!ok) return errorReply(1, QStringLiteral("start must be a number"));
  // Each trade of 3 s is one to three orders filled tick by tick.
  const QDate today = ctx.market.clock().day();
  const bool newDay = state && state->answered && state->day != today;
  const int steps = ctx.market.stepsNow(i);
  // A trade gives at least one fill, so the last n fills lie within the last n trades.
  int from = start < 0 ? std::max(0, steps + start) : 0;
  if (state && state->answered) from = newDay ? 0 : int(state->lastId / 4);
  const QVector<market::Trade> trades = ctx.market.tradesNow(i, from);
  struct Fill {
    int64_t id;
    const market::Trade* trade;
    double volume;
  };
  QVector<Fill> fills;
  const market::Instrument& s = ctx.market.universe().at(i);
  for (const market::Trade& t : trades) {
    // Every fill is a whole number of lots, at least one: a trade of fewer lots than its draw
    // of parts has one fill per lot.
    const double lots = std::max(1.0, std::round(t.volume / s.lot));
    const int parts = int(std::min(lots, double(1 + market::mix(s.key, uint64_t(t.id)) % 3)));
    double left = t.volume;
    for (int p = 0; p < parts; ++p) {
      const double v = p == parts - 1 ? left : std::floor(lots / parts) * s.lot;
      left -= v;
      fills << Fill{t.id * 4 + p, &t, v};
    }
  }
  int first = 0;
  if (!(state && state->answered))
    first = start < 0 ? std::max(0, int(fills.size()) + start) : std::min(start, int(fills.size()));
  ReplySingle<zuzavu::QuoteReportSingle> message;
  zuzavu::QuoteReportSingle* single = &message.single;
  single->set_obj(s.objUtf8);
  for (int k = first; k < fills.size(); ++k) {
    zuzavu::ZhubiDangri* row = single->add_data();
    row->set_id(packInteger(fills[k].id));
    row->set_shijian(packInteger(fills[k].trade->time));
    row->set_zuixinjia(packDecimal(fills[k].trade->price, s.decimals));
    // The sign is the side that took the trade: positive when a buyer did, negative a seller.
    const int64_t volume = int64_t(fills[k].volume);
    row->set_chengjiaoliang(packInteger(fills[k].trade->buy ? volume : -volume));
    row->set_zhubiid(packInteger(fills[k].id));
  }
  single->set_qingpan(packInteger(newDay ? 1 : 0));
  if (state) {
    state->nothingNew = state->answered && !newDay && first >= fills.size();
    state->day = today;
    if (!fills.isEmpty()) state->lastId = fills.last().id;
  }
  return singleReply(zuzavu::IDQuoteReportSingle, zuzavu::MSG::kRepDataQuoteReportSingleFieldNumber,
                     *single);
}

ServiceReply quoteQueue(ServiceContext& ctx, const ServiceRequest& r, PushState*) {
  ServiceReply error;
  const int i = oneInstrument(ctx.market, r, &error);
  if (i < 0) return error;
  const market::Snapshot& q = ctx.market.snapshot(i);
  const market::Instrument& s = ctx.market.universe().at(i);
  ReplySingle<zuzavu::QuoteQueueSingle> message;
  zuzavu::QuoteQueueSingle* single = &message.single;
  single->set_obj(s.objUtf8);
  zuzavu::WeiTuoDuiLie* queue = single->add_data();
  queue->set_obj(s.objUtf8);
  queue->set_shijian(packInteger(q.time));
  // The orders waiting at the best bid and ask: their sizes add up to the book's level.
  auto addLevel = [&](double price, double volume, uint64_t salt, auto* levels) {
    if (price <= 0 || volume <= 0) return;
    auto* level = levels->Add();
    level->set_jia(packDecimal(price, s.decimals));
    double left = volume;
    int orders = 0;
    int64_t sizes[50];
    while (left > 0 && orders < 50) {
      const double lots =
          1 + std::floor(market::uniform(market::mix(s.key, salt, uint64_t(orders))) * 20);
      const double v = orders == 49 ? left : std::min(left, lots * s.lot);
      sizes[orders] = packInteger(int64_t(v));
      left -= v;
      ++orders;
    }
    level->mutable_liang()->Add(sizes, sizes + orders);
    level->set_bishu(packInteger(orders));
    level->set_zongliang(packInteger(int64_t(volume)));
  };
  const uint64_t salt = uint64_t(q.time);
  addLevel(q.book.bid[0], q.book.bidVolume[0], salt, queue->mutable_mairuduilie());
  addLevel(q.book.ask[0], q.book.askVolume[0], salt + 7, queue->mutable_maichuduilie());
  return singleReply(zuzavu::IDQuoteQueueSingle, zuzavu::MSG::kRepDataQuoteQueueSingleFieldNumber,
                     *single);
}

}  // namespace services
