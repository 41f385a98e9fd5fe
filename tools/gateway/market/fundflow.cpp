#include "fundflow.h"

#include <algorithm>
#include <cmath>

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
  return 100 * std::max(1.0, std::round(perMinute / kStepsPerMinute * 1.5 / 100));
}

double FundFlow::hugeTrade(int i) const { return 2 * largeTrade(i); }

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
  for (const Trade& t : trades) add(t, large, 2 * large, &f);
  return f;
}

FundFlow::Today& FundFlow::today(int i, int fullMinutes) {
  if (mToday.empty()) mToday.resize(size_t(mMarket.universe().all().size()));
  Today& t = mToday[size_t(i)];
  const QDate day = mMarket.clock().day();
  if (t.julian != int(day.toJulianDay())) {
    t.julian = int(day.toJulianDay());
    t.minutes.clear();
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
  if (day > now || day < mMarket.universe().at(i).listed) return Flow();
  const quint64 key = mix((quint64(uint32_t(i)) << 32) | uint32_t(day.toJulianDay()));
  const auto cached = mDays.constFind(key);
  if (cached != mDays.constEnd()) return cached.value();
  const QVector<Bar> minutes = mMarket.pastMinutes(i, day);
  const double large = largeTrade(i);
  Flow f;
  for (int k = 0; k < minutes.size(); ++k) f.add(minute(i, day, k, minutes, large));
  if (mDays.size() > 2000000) mDays.clear();
  mDays.insert(key, f);
  return f;
}

QVector<Flow> FundFlow::minutesNow(int i) {
  int full = 0;
  const Flow partial = partialMinute(i, &full);
  QVector<Flow> out = today(i, full).minutes.mid(0, full);
  if (partial.buyTrades + partial.sellTrades > 0) out << partial;
  return out;
}

}  // namespace market
