// /quote/kline: candles of one instrument in eleven periods, adjusted or not, paged or from a
// begin time.
#include <algorithm>

#include "MSG.pb.h"
#include "replyhelpers.h"
#include "services.h"

namespace services {

namespace {

using market::Bar;

// Folds b into the candle. Zero trades marks the candle as still empty, so its open, high and low
// come from b; otherwise the starting low would win the min below. Bars have to arrive in time
// order, because close and time are taken from the latest one. A bar without trades leaves the
// count at zero, and the next bar then sets the open again.
void merge(Bar* into, const Bar& b) {
  if (into->trades == 0) {
    into->open = b.open;
    into->high = b.high;
    into->low = b.low;
  }
  into->high = std::max(into->high, b.high);
  into->low = std::min(into->low, b.low);
  into->close = b.close;
  into->volume += b.volume;
  into->buyVolume += b.buyVolume;
  into->amount += b.amount;
  into->priceVolume += b.priceVolume;
  into->trades += b.trades;
  into->time = b.time;
}

// Minutes of a period of n minutes: each candle ends at its last minute.
QVector<Bar> minuteCandles(const QVector<Bar>& minutes, int n) {
  QVector<Bar> out;
  for (int k = 0; k < minutes.size(); ++k) {
    // Grouping goes by position, not by clock time: with n = 5 the bars 0 to 4 form the first
    // candle and bar 5 starts the second. The last candle may hold fewer bars, so seven minutes
    // give one candle of five and one of two.
    if (k % n == 0) out << Bar();
    merge(&out.last(), minutes[k]);
  }
  return out;
}

// The key of the day's candle in a period of days: days with the same key form one candle.
int periodKey(const QDate& d, const QString& period) {
  if (period == QLatin1String("week")) {
    int year = 0;
    // weekNumber also yields the year that the ISO week belongs to, which differs from d.year()
    // around New Year. 2024-12-30 lies in week 1 of 2025 and gets 202501; with d.year() it would
    // get 202401, the key of a week in January 2024.
    const int week = d.weekNumber(&year);
    return year * 100 + week;
  }
  if (period == QLatin1String("month")) return d.year() * 100 + d.month();
  // August 2024 gives (8 - 1) / 3 = 2 and so 20242; the half year below gives 7 / 6 = 1 and so
  // 20241.
  if (period == QLatin1String("season")) return d.year() * 10 + (d.month() - 1) / 3;
  if (period == QLatin1String("halfyear")) return d.year() * 10 + (d.month() - 1) / 6;
  if (period == QLatin1String("year")) return d.year();
  // Single days: the Julian day number differs for each date, so no two days are joined.
  return int(d.toJulianDay());
}

// The first day of the period of days that holds d.
QDate periodStart(const QDate& d, const QString& period) {
  // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back two days to its
  // Monday.
  if (period == QLatin1String("week")) return d.addDays(1 - d.dayOfWeek());
  if (period == QLatin1String("month")) return QDate(d.year(), d.month(), 1);
  // The integer division rounds down to the start of the quarter: August gives 7 / 3 * 3 + 1 = 7,
  // so July 1.
  if (period == QLatin1String("season")) return QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1);
  if (period == QLatin1String("halfyear")) return QDate(d.year(), (d.month() - 1) / 6 * 6 + 1, 1);
  if (period == QLatin1String("year")) return QDate(d.year(), 1, 1);
  return d;
}

// Only the four prices are adjusted; volumes, amounts and the trade count stay as traded.
void scale(Bar* b, double factor) {
  b->open /= factor;
  b->high /= factor;
  b->low /= factor;
  b->close /= factor;
}

}  // namespace

// Replaces the content of out and returns false only for an unknown period. With a valid from,
// minute periods drop the days before it, while periods of days keep the whole period around it,
// so that its candle is complete.
bool candles(market::Market& m, int i, const QString& period, bool adjusted, const QDate& from,
             QVector<Bar>* out) {
  static const QHash<QString, int> minutePeriods = {{QStringLiteral("1min"), 1},
                                                    {QStringLiteral("5min"), 5},
                                                    {QStringLiteral("15min"), 15},
                                                    {QStringLiteral("30min"), 30},
                                                    {QStringLiteral("60min"), 60}};
  static const QStringList dayPeriods = {QStringLiteral("1day"),     QStringLiteral("week"),
                                         QStringLiteral("month"),    QStringLiteral("season"),
                                         QStringLiteral("halfyear"), QStringLiteral("year")};
  out->clear();
  if (minutePeriods.contains(period)) {
    // Weekdays trade, so three calendar weeks hold the last ten trading days.
    const QVector<QDate> days = m.days(i, m.clock().day().addDays(-21));
    const int n = minutePeriods.value(period);
    // Minute candles of the last ten trading days.
    for (int k = std::max(0, int(days.size()) - 10); k < days.size(); ++k) {
      const QDate& day = days[k];
      if (from.isValid() && day < from) continue;
      // Candles are built day by day, so none spans two days. Today's minutes come from
      // minutesNow, those of earlier days from dayMinutes.
      QVector<Bar> bars =
          minuteCandles(day == m.clock().day() ? m.minutesNow(i) : m.dayMinutes(i, day), n);
      const double factor = adjusted ? m.adjustment(i, day) : 1.0;
      // One factor holds for the whole day, so scaling the finished candles gives the same prices
      // as scaling their minutes.
      for (Bar& b : bars) scale(&b, factor);
      *out += bars;
    }
    return true;
  }
  if (!dayPeriods.contains(period)) return false;
  // Days before the period that holds from are left out; a history since listing is long.
  const QVector<QDate> days = m.days(i, from.isValid() ? periodStart(from, period) : QDate());
  int lastKey = -1;
  const int fromKey = from.isValid() ? periodKey(from, period) : 0;
  for (const QDate& day : days) {
    // A day before from stays if it shares its period: for a Wednesday in the weekly period,
    // Monday and Tuesday still count towards the open and the volume.
    if (from.isValid() && day < from && periodKey(day, period) != fromKey) continue;
    Bar b = m.dayBar(i, day);
    // A day without trades must not reach merge, where it would overwrite the close and time of
    // the candle.
    if (b.trades == 0) continue;
    // Scaling comes before merging, since the days of one candle can have different factors.
    if (adjusted) scale(&b, m.adjustment(i, day));
    const int key = periodKey(day, period);
    if (key != lastKey || out->isEmpty()) {
      *out << Bar();
      lastKey = key;
    }
    merge(&out->last(), b);
  }
  return true;
}

ServiceReply quoteKline(ServiceContext& ctx, const ServiceRequest& r, PushState* state) {
  ServiceReply error;
  const int i = oneInstrument(ctx.market, r, &error);
  if (i < 0) return error;
  const QString period = r.value(QStringLiteral("period"));
  const bool adjusted = r.value(QStringLiteral("split")) == QLatin1String("1");
  // Later answers: from the newest candle sent on, which may have grown.
  const bool later = state && state->answered;
  const QDate from = later ? market::MarketClock::dateOf(state->lastTime) : QDate();
  QVector<Bar> bars;
  if (!candles(ctx.market, i, period, adjusted, from, &bars))
    return errorReply(1, QStringLiteral("unknown period: ") + period);
  // Negative means malformed, zero means that no begin time limits the answer.
  const int64_t begin = beginTime(r);
  if (begin < 0)
    return errorReply(
        1, QStringLiteral("malformed begin_time: ") + r.value(QStringLiteral("begin_time")));
  bool startOk = true, countOk = true;
  const int start = r.integer(QStringLiteral("start"), 0, &startOk);
  const int count = r.integer(QStringLiteral("count"), bars.size(), &countOk);
  if (!startOk || !countOk)
    return errorReply(1, QStringLiteral("start and count must be integers"));
  int first = 0, end = bars.size();
  if (later) {
    // The search includes the last candle sent. If that candle has grown since, merge has moved
    // its time forward, so it is still found at or after lastTime.
    first = int(std::lower_bound(bars.begin(), bars.end(), state->lastTime,
                                 [](const Bar& b, int64_t t) { return b.time < t; }) -
                bars.begin());
  } else if (begin > 0) {
    first = int(std::lower_bound(bars.begin(), bars.end(), begin,
                                 [](const Bar& b, int64_t t) { return b.time < t; }) -
                bars.begin());
  } else {
    // A negative start counts from the end: of 100 candles, start -20 and count 5 give the candles
    // 80 to 84. A start before the first candle becomes 0, one past the end gives no rows, and a
    // negative count counts as 0. Neither value has an effect on later answers or with a begin
    // time.
    first = start < 0 ? std::max(0, int(bars.size()) + start) : std::min(start, int(bars.size()));
    end = std::min(int(bars.size()), first + std::max(0, count));
  }
  const int d = ctx.market.universe().at(i).decimals;
  ReplySingle<zuzavu::QuoteKlineSingle> message;
  zuzavu::QuoteKlineSingle* single = &message.single;
  single->set_obj(ctx.market.universe().at(i).objUtf8);
  for (int k = first; k < end; ++k) {
    const Bar& b = bars[k];
    zuzavu::KXian* row = single->add_data();
    row->set_shijian(market::packInteger(b.time));
    row->set_kaipanjia(market::packDecimal(b.open, d));
    row->set_zuigaojia(market::packDecimal(b.high, d));
    row->set_zuidijia(market::packDecimal(b.low, d));
    row->set_shoupanjia(market::packDecimal(b.close, d));
    row->set_chengjiaoliang(market::packInteger(int64_t(b.volume)));
    row->set_chengjiaoe(market::packDecimal(b.amount, 0));
    row->set_chengjiaobishu(market::packInteger(b.trades));
  }
  // Remembers the newest candle, even if paging left it out of this answer, so later answers go on
  // from there. Without candles the old time stays.
  if (state && !bars.isEmpty()) state->lastTime = bars.last().time;
  return singleReply(zuzavu::IDQuoteKlineSingle, zuzavu::MSG::kRepDataQuoteKlineSingleFieldNumber,
                     *single);
}

}  // namespace services
