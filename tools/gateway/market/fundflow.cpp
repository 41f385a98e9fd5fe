/*
 * Sums an instrument's simulated trades into flows and derives percentages from them. A past day
 * is replayed from its minute bars and kept in mDays; the clock's day grows in mToday by whole
 * minutes, while its running minute is summed afresh on each request. Requests for several days
 * replay the missing ones on several threads, but the shared tables are touched by the calling
 * thread alone.
 */
#include "fundflow.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "market.h"
#include "random.h"

namespace market {

void Flow::add(const Flow& f) {
  buyVolume += f.buyVolume;
  sellVolume += f.sellVolume;
  bigBuy += f.bigBuy;
  bigSell += f.bigSell;
  hugeBuy += f.hugeBuy;
  hugeSell += f.hugeSell;
  buyTrades += f.buyTrades;
  sellTrades += f.sellTrades;
}

double Flow::ddx(double floatShares) const {
  return floatShares > 0 ? (bigBuy - bigSell) / floatShares * 100 : 0;
}

// Positive when sells outnumber buys: 40 buys and 60 sells give 20. A flow without trades gives 0
// instead of a division by zero.
double Flow::ddy() const {
  const int orders = buyTrades + sellTrades;
  return orders > 0 ? double(sellTrades - buyTrades) / orders * 100 : 0;
}

double Flow::ddz() const {
  const double volume = buyVolume + sellVolume;
  return volume > 0 ? (bigBuy - bigSell) / volume * 100 : 0;
}

double FundFlow::largeTrade(int i) const {
  // The market's mean turnover of 1.4 % a day spread over the day's trades.
  const Instrument& s = mMarket.universe().at(i);
  const double perMinute = std::max(2000.0, s.floatShares * 1e4 * 0.014 / mMarket.minutesPerDay(i));
  // Rounds to lots of 100 and never goes below one lot: a usual trade of 520 gives 780, hence 800,
  // and extra-large then starts at 1600.
  return 100 * std::max(1.0, std::round(perMinute / kStepsPerMinute * 1.5 / 100));
}

double FundFlow::hugeTrade(int i) const { return 2 * largeTrade(i); }

// Both limits are inclusive, and an extra-large trade counts as large too. With limits of 800 and
// 1600, a sale of 1700 enters sellVolume, bigSell and hugeSell, one of 900 only the first two.
void FundFlow::add(const Trade& t, double large, double huge, Flow* flow) {
  const double big = t.volume >= large ? t.volume : 0;
  const double extra = t.volume >= huge ? t.volume : 0;
  if (t.buy) {
    flow->buyVolume += t.volume;
    flow->bigBuy += big;
    flow->hugeBuy += extra;
    ++flow->buyTrades;
  } else {
    flow->sellVolume += t.volume;
    flow->bigSell += big;
    flow->hugeSell += extra;
    ++flow->sellTrades;
  }
}

Flow FundFlow::minute(int i, const QDate& day, int minute, const QVector<Bar>& minutes,
                      double large) {
  Trade trades[kStepsPerMinute];
  mMarket.makeTrades(i, day, minute, minutes, trades);
  Flow f;
  // The 2 * large here and in the other loops has to agree with hugeTrade().
  for (const Trade& t : trades) add(t, large, 2 * large, &f);
  return f;
}

// Extends the stored minutes up to fullMinutes and starts afresh when the clock's day changes. It
// never shrinks them, so there may be more than asked for, and callers pick their entry by the
// count they passed.
FundFlow::Today& FundFlow::today(int i, int fullMinutes) {
  if (mToday.empty()) mToday.resize(size_t(mMarket.universe().all().size()));
  Today& t = mToday[size_t(i)];
  const QDate day = mMarket.clock().day();
  if (t.julian != int(day.toJulianDay())) {
    t.julian = int(day.toJulianDay());
    t.minutes.clear();
    // The leading empty flow keeps running one entry longer than minutes: after minutes m0 and m1
    // it holds 0, m0 and m0 + m1, so running.at(2) sums both.
    t.running = {Flow()};
  }
  if (t.minutes.size() < fullMinutes) {
    const QVector<Bar> minutes = mMarket.dayMinutes(i, day);
    const double large = largeTrade(i);
    while (t.minutes.size() < fullMinutes) {
      t.minutes << minute(i, day, t.minutes.size(), minutes, large);
      Flow sum = t.running.last();
      sum.add(t.minutes.last());
      t.running << sum;
    }
  }
  return t;
}

Flow FundFlow::partialMinute(int i, int* full) {
  const int steps = mMarket.stepsNow(i);
  const int n = mMarket.minutesPerDay(i);
  *full = std::min(steps / kStepsPerMinute, n);
  // Once all the day's minutes are full there is no running one, and minuteTrades is not asked for
  // a minute past the end.
  const int partial = *full < n ? steps % kStepsPerMinute : 0;
  Flow f;
  if (partial > 0) {
    const QVector<Trade> trades = mMarket.minuteTrades(i, mMarket.clock().day(), *full);
    const double large = largeTrade(i);
    for (int j = 0; j < partial; ++j) add(trades[j], large, 2 * large, &f);
  }
  return f;
}

Flow FundFlow::day(int i, const QDate& day) {
  const QDate now = mMarket.clock().day();
  if (day == now) {
    int full = 0;
    const Flow partial = partialMinute(i, &full);
    Flow f = today(i, full).running.at(full);
    f.add(partial);
    return f;
  }
  quint64 key = 0;
  // Days after the clock's and days before the listing give an empty flow and are not kept.
  if (!past(i, day, &key)) return Flow();
  const auto cached = mDays.constFind(key);
  if (cached != mDays.constEnd()) return cached.value();
  const Flow f =
      replayDay(i, day, mMarket.pastMinutes(i, day), mMarket.prevClose(i, day), largeTrade(i));
  keep(key, f);
  return f;
}

Flow FundFlow::replayDay(int i, const QDate& day, const QVector<Bar>& minutes,
                         double previousClose, double large) const {
  Flow flow;
  for (int k = 0; k < minutes.size(); ++k) {
    Trade trades[kStepsPerMinute];
    mMarket.replayTrades(i, day, k, minutes, previousClose, trades);
    Flow f;
    for (const Trade& t : trades) add(t, large, 2 * large, &f);
    flow.add(f);
  }
  return flow;
}

void FundFlow::keep(quint64 key, const Flow& flow) {
  // Dropping everything costs only new replays, since a past day's flow can be computed again.
  if (mDays.size() > 2000000) mDays.clear();
  mDays.insert(key, flow);
}

bool FundFlow::past(int i, const QDate& day, quint64* key) const {
  if (day >= mMarket.clock().day() || day < mMarket.universe().at(i).listed) return false;
  *key = mix((quint64(uint32_t(i)) << 32) | uint32_t(day.toJulianDay()));
  return true;
}

// Today's flow, kept days and days outside the range are answered at once; the rest are gathered
// with their bars and previous close before any thread starts, as the market's other calls are not
// thread-safe. A missing day listed twice is replayed twice, with the same result.
QVector<Flow> FundFlow::days(int i, const QVector<QDate>& days) {
  QVector<Flow> out(days.size());
  struct Replay {
    int at;
    quint64 key;
    QVector<Bar> minutes;
    double prevClose;
    Flow flow;
  };
  std::vector<Replay> replays;
  for (int k = 0; k < days.size(); ++k) {
    quint64 key = 0;
    if (!past(i, days[k], &key) || mDays.contains(key))
      out[k] = day(i, days[k]);
    else
      replays.push_back(
          Replay{k, key, mMarket.pastMinutes(i, days[k]), mMarket.prevClose(i, days[k]), Flow()});
  }
  // A page of fund-flow rows replays the trades of many days, which the one thread answering
  // the heartbeat too could not do in time on a loaded machine: the days' replays read only
  // what never changes, so they run side by side on every core.
  const double large = largeTrade(i);
  std::atomic<size_t> next{0};
  auto work = [&] {
    // The atomic counter hands each index to one thread, so no two write the same entry, and the
    // vector must not grow meanwhile.
    for (size_t r = next++; r < replays.size(); r = next++) {
      Replay& replay = replays[r];
      replay.flow = replayDay(i, days[replay.at], replay.minutes, replay.prevClose, large);
    }
  };
  // The calling thread works too: 8 cores and 3 replays make 2 helpers. hardware_concurrency() may
  // return 0, in which case the caller does everything alone.
  const size_t threads = std::min<size_t>(std::thread::hardware_concurrency(), replays.size());
  std::vector<std::thread> helpers;
  for (size_t n = 1; n < threads; ++n) helpers.emplace_back(work);
  work();
  // The helpers use locals by reference, and their flows may be read only after the join.
  for (std::thread& t : helpers) t.join();
  for (const Replay& replay : replays) {
    keep(replay.key, replay.flow);
    out[replay.at] = replay.flow;
  }
  return out;
}

QVector<Flow> FundFlow::minutesNow(int i) {
  int full = 0;
  const Flow partial = partialMinute(i, &full);
  QVector<Flow> out = today(i, full).minutes.mid(0, full);
  // At an exact minute boundary the partial flow has no trades and adds no empty entry.
  if (partial.buyTrades + partial.sellTrades > 0) out << partial;
  return out;
}

}  // namespace market
