/*
 * Produces prices, candles, trades and order books as repeatable functions of the seed, the
 * instrument and the day. Data flows from coarse to fine: chain() walks daily closes forward,
 * makeMinutes() draws a day that ends on its close, and replayTrades() splits a minute into trades
 * that add up to it. The current day is made whole at once, and the live methods show just the
 * part that the clock has reached. Caches therefore save time and hold no unique data, so they are
 * emptied when they grow too large. Returned references point to live slots that later calls
 * overwrite.
 */
#include "market.h"

#include <algorithm>
#include <cmath>

#include "random.h"

namespace market {

namespace {

// More trading at the open and before the close.
double intradayShape(int minute, int minutes) {
  // The middle of the minute as a fraction of the day. The curve is 0.6 at midday and rises to
  // nearly 2.2 at both ends.
  const double x = (minute + 0.5) / minutes;
  return 0.6 + 1.6 * (x - 0.5) * (x - 0.5) * 4;
}

struct Step {
  double price;
  double volume;
  double amount;
};

// The trades of a minute: the first at the open, the last at the close, one each at the
// high and the low, so that their OHLC is the minute's.
void minuteSteps(const Bar& bar, uint64_t key, double unit, double tickSize,
                 std::array<Step, kStepsPerMinute>* out) {
  const uint64_t h = mix(key);
  // The first and last steps are reserved for the open and the close; high and low fall on two
  // different steps between them, which takes at least two inner steps.
  constexpr uint64_t inner = kStepsPerMinute - 2;
  const int atHigh = 1 + int(h % inner);
  int atLow = 1 + int((h >> 8) % inner);
  // On a clash the low moves to the next inner step and wraps round: with 18 inner steps and both
  // on 18, it goes to 18 % 18 + 1 = 1.
  if (atLow == atHigh) atLow = atHigh % int(inner) + 1;
  double weights[kStepsPerMinute];
  double total = 0;
  // Weights run from 0.5 to 1.5, so no step gets more than about three times the share of another
  // before rounding.
  for (int j = 0; j < kStepsPerMinute; ++j) total += weights[j] = 0.5 + uniform(key + 100 + j);
  double left = bar.volume;
  for (int j = 0; j < kStepsPerMinute; ++j) {
    Step& s = (*out)[size_t(j)];
    double p;
    if (j == 0)
      p = bar.open;
    else if (j == kStepsPerMinute - 1)
      p = bar.close;
    else if (j == atHigh)
      p = bar.high;
    else if (j == atLow)
      p = bar.low;
    else {
      // A straight line from open to close with noise of 0.3 times the minute's range. Clamping it
      // to the range keeps the high and low set above as the true extremes.
      p = bar.open + (bar.close - bar.open) * j / (kStepsPerMinute - 1) +
          (bar.high - bar.low) * 0.3 * gaussian(key + 200 + j);
      p = std::round(std::clamp(p, bar.low, bar.high) / tickSize) * tickSize;
    }
    s.price = p;
    // The last step takes what is left, so the volumes add up exactly to the minute's despite the
    // rounding.
    if (j == kStepsPerMinute - 1) {
      s.volume = left;
    } else {
      // Rounds down to whole units but gives at least one: a share of 80 with a unit of 100
      // becomes 0 and is lifted to 100. That lifting can use up the volume early, so min() with
      // what is left stops the sum from overshooting.
      const double share = std::floor(bar.volume * weights[j] / total / unit) * unit;
      s.volume = std::min(left, std::max(unit, share));
    }
    left -= s.volume;
    s.amount = bar.volume > 0 ? bar.amount * s.volume / bar.volume : 0;
  }
}

// The key of an instrument's day in the caches. Qt hashes a 64-bit key by folding its halves,
// which sends an instrument's days and a day's instruments into a few buckets; mixed, they
// spread (the mix is one to one, so keys stay distinct).
quint64 dayKey(int i, const QDate& day) {
  return mix((quint64(uint32_t(i)) << 32) | uint32_t(day.toJulianDay()));
}

// Weekdays before a Julian day, counted from Julian day 0 (a Monday).
int64_t weekdaysBefore(int64_t julian) { return julian / 7 * 5 + std::min<int64_t>(julian % 7, 5); }

// A day's log-price pulls back towards where the instrument started by this share, so that
// decades of daily walks stay at prices a market shows.
constexpr double kReversion = 0.004;

}  // namespace

// The day of construction is kept as mFirstLiveDay and does not follow the clock; makeMinutes()
// uses it to choose how an instrument with members gets its minutes.
Market::Market(uint32_t seed, const MarketClock& clock)
    : mUniverse(seed), mClock(clock), mFirstLiveDay(clock.day()) {
  // Sized once, one slot per instrument. chain() calls itself for members while holding a
  // reference to its own slot, so resizing this later would break that reference.
  mChains.resize(size_t(mUniverse.all().size()));
  mLive.resize(size_t(mUniverse.all().size()));
}

double Market::tick(int i) const {
  // Plain literals for the usual decimals, with pow() for others; 2 decimals give 0.01.
  static const double ticks[] = {1, 0.1, 0.01, 0.001, 0.0001};
  const int d = mUniverse.at(i).decimals;
  return d >= 0 && d < 5 ? ticks[d] : std::pow(10.0, -d);
}

// Rounds to the nearest tick, with one tick as the lowest result. Prices are used as divisors and
// inside logarithms, so zero must not occur.
double Market::roundPrice(int i, double p) const {
  const double t = tick(i);
  return std::max(t, std::round(p / t) * t);
}

// Position of a day in the chain, or -1 for a weekend, a day before the listing or a day the chain
// has not reached yet.
int Market::dayIndex(const Chain& c, const QDate& day) const {
  if (!day.isValid() || day.dayOfWeek() > 5) return -1;
  // Subtracting two weekday counts skips weekends: for a listing on Tuesday, the next Monday is 10
  // - 6 = 4, after Tuesday 0 to Friday 3.
  const int64_t k = weekdaysBefore(day.toJulianDay()) - weekdaysBefore(c.first);
  return k >= 0 && k < c.close.size() ? int(k) : -1;
}

// The inverse of dayIndex(): whole weeks of five closes, then the rest, plus two days if that rest
// crosses a weekend. From a Tuesday, k = 4 gives 1 + 4 = 5, so 4 + 2 = 6 days later, a Monday.
QDate Market::dayAt(const Chain& c, int k) const {
  const int64_t weekday = c.first % 7;  // 0 .. 4: the listing is a weekday
  const int64_t through = weekday + k % 5;
  return QDate::fromJulianDay(c.first + int64_t(k / 5) * 7 + k % 5 + (through >= 5 ? 2 : 0));
}

// The reference price of day k: the close before it, divided by exFactor on the ex-rights day. A
// close of 12.00 with a factor of 1.2 becomes 10.00. It needs close k - 1 to be in the chain
// already.
double Market::refAt(int i, const Chain& c, int k) const {
  const Instrument& s = mUniverse.at(i);
  if (k == 0) return s.listPrice;
  const double before = closeAt(i, c, k - 1);
  return s.exDate.isValid() && dayAt(c, k) == s.exDate ? roundPrice(i, before / s.exFactor)
                                                       : before;
}

// In units of 10,000 shares, like floatShares. An index or a block sums its members listed by that
// day, since it has no shares of its own.
double Market::volumeShares(int i, const QDate& day) const {
  const Instrument& s = mUniverse.at(i);
  if (s.kind != Kind::Index && s.kind != Kind::Block) return s.floatShares;
  double shares = 0;
  for (int m : s.members)
    if (mUniverse.at(m).listed <= day) shares += mUniverse.at(m).floatShares;
  return shares;
}

// Extends the closes up to and including until, and leaves existing ones unchanged. Instruments
// with members call back here through dayClose() and prevClose(); the recursion stops there,
// because members are A shares, which have none. Before the listing it returns the chain as it is,
// possibly empty.
Market::Chain& Market::chain(int i, const QDate& until) {
  Chain& c = mChains[size_t(i)];
  const Instrument& s = mUniverse.at(i);
  if (c.close.isEmpty()) {
    QDate listed = s.listed;
    while (listed.dayOfWeek() > 5) listed = listed.addDays(1);
    c.first = int(listed.toJulianDay());
  }
  if (until.toJulianDay() < c.first) return c;
  // The day after until is counted, so until itself is included: asking for the listing day gives
  // one close.
  const int64_t last = weekdaysBefore(until.toJulianDay() + 1) - weekdaysBefore(c.first);
  if (last > c.close.size()) c.close.reserve(int(last));
  const double t = tick(i);
  // Goes forward from the first missing day, as each reference needs the close before it.
  for (int k = c.close.size(); k < last; ++k) {
    const QDate day = dayAt(c, k);
    const double ref = refAt(i, c, k);
    double close;
    // Keyed by the date, so a close does not depend on which call extended the chain or how far.
    const uint64_t key = mix(s.key, uint64_t(day.toJulianDay()));
    if (!s.members.isEmpty()) {
      double sum = 0;
      int n = 0;
      for (int m : s.members) {
        if (mUniverse.at(m).listed > day) continue;
        // The change is measured against the adjusted reference, so a member's ex-rights day does
        // not show up as a fall.
        sum += dayClose(m, day) / prevClose(m, day);
        ++n;
      }
      // The members' mean daily change compounds to more than their own levels do: the same
      // pull back keeps the level where a market's indexes stand.
      close = (n ? ref * sum / n : ref * (1 + 0.002 * gaussian(key))) *
              std::exp(-kReversion * std::log(ref / s.listPrice));
    } else {
      // The anchor is divided by exFactor as well; otherwise the pull would slowly lift the price
      // back to its level before the ex-rights day. A list price of 24 with a factor of 1.2
      // anchors at 20.
      const double anchor =
          s.listPrice / (s.exDate.isValid() && day >= s.exDate ? s.exFactor : 1.0);
      // A price at twice its anchor is pulled down by 0.004 * ln 2, about 0.28% a day; one below
      // its anchor is pushed up.
      close = ref *
              std::exp(s.volatility * gaussian(key) + 0.0002 - kReversion * std::log(ref / anchor));
    }
    if (s.limitRate > 0)
      close = std::clamp(close, ref * (1 - s.limitRate), ref * (1 + s.limitRate));
    close = roundPrice(i, close);
    if (s.limitRate > 0) {
      // The limits are prices on the tick too: never round past them.
      const double up = std::floor(ref * (1 + s.limitRate) / t + 1e-6) * t;
      // Up rounds down and down rounds up: a reference of 10.03 at 10% gives 11.03 and 9.03, from
      // 11.033 and 9.027. The 1e-6 keeps a limit that lies exactly on a tick from losing one to
      // floating-point error.
      const double down = std::ceil(ref * (1 - s.limitRate) / t - 1e-6) * t;
      close = std::clamp(close, down, up);
    }
    // Stored as a whole number of ticks, so 12.34 is kept as 1234.
    c.close << int32_t(std::llround(close / t));
  }
  return c;
}

// Trading days from since to today. An invalid since, or one before the listing, starts at the
// listing; a weekend starts at the Monday after it.
QVector<QDate> Market::days(int i, const QDate& since) {
  const Chain& c = chain(i, mClock.day());
  int k = 0;
  if (since.isValid() && since.toJulianDay() > c.first)
    k = int(weekdaysBefore(since.toJulianDay()) - weekdaysBefore(c.first));
  const int today = int(mClock.day().toJulianDay());
  QVector<QDate> out;
  out.reserve(std::max(0, int(c.close.size()) - k));
  for (; k < c.close.size(); ++k) {
    const QDate day = dayAt(c, k);
    // The chain can reach past today if a later day was asked for earlier.
    if (day.toJulianDay() > today) break;
    out << day;
  }
  return out;
}

// The reference price of the day. Weekends and days before the listing have no place in the chain
// and fall back to listPrice.
double Market::prevClose(int i, const QDate& day) {
  // Grows the chain to today at least, so queries for old days do not extend it bit by bit.
  const Chain& c = chain(i, std::max(day, mClock.day()));
  const int k = dayIndex(c, day);
  return k < 0 ? mUniverse.at(i).listPrice : refAt(i, c, k);
}

double Market::dayClose(int i, const QDate& day) {
  const Chain& c = chain(i, std::max(day, mClock.day()));
  const int k = dayIndex(c, day);
  return k < 0 ? mUniverse.at(i).listPrice : closeAt(i, c, k);
}

// Gives exFactor for days before the ex-rights day, but only once the clock has reached that day;
// otherwise 1.
double Market::adjustment(int i, const QDate& day) {
  const Instrument& s = mUniverse.at(i);
  return s.exDate.isValid() && day < s.exDate && s.exDate <= mClock.day() ? s.exFactor : 1.0;
}

// Makes the whole day, including minutes the clock has not reached, so callers must cut today
// themselves. It either averages the members' minutes or draws a random path; in both cases the
// last minute closes on dayClose(), which ties minutes to daily candles.
QVector<Bar> Market::makeMinutes(int i, const QDate& day) {
  const Instrument& s = mUniverse.at(i);
  const double ref = prevClose(i, day);
  const double close = dayClose(i, day);
  const double t = tick(i);
  // Without a price limit the bounds are 1e18 and one tick, so the clamp below needs no special
  // case.
  const double up = s.limitRate > 0 ? std::floor(ref * (1 + s.limitRate) / t + 1e-6) * t : 1e18;
  const double down = s.limitRate > 0 ? std::ceil(ref * (1 - s.limitRate) / t - 1e-6) * t : t;
  auto clampPrice = [&](double p) { return std::clamp(roundPrice(i, p), down, up); };
  // Hides the function dayKey() inside this method. The extra constant separates these draws from
  // the one behind the daily close.
  const uint64_t dayKey = mix(s.key, uint64_t(day.toJulianDay()), 0x3111ull);
  const int length = minutesPerDay(i);
  QVector<Bar> bars(length);
  // The instrument's own trading: a turnover of its shares spread over the day.
  const double turnover = 0.004 + 0.02 * uniform(dayKey + 999);
  // The factor 1e4 turns units of 10,000 shares into shares. With 50000 units, a turnover of 1%
  // and 240 minutes, this gives about 20833 shares a minute; tiny instruments get at least 2000.
  const double perMinute = std::max(2000.0, volumeShares(i, day) * 1e4 * turnover / length);
  auto ownVolume = [&](int k) {
    const double volume = perMinute * intradayShape(k, length) * (0.5 + uniform(dayKey + 700 + k));
    // Whole hundreds, and at least one hundred per step, so that minuteSteps() can give a lot of
    // 100 to each trade.
    return std::max(double(kStepsPerMinute * 100), std::round(volume / 100) * 100);
  };
  // A fund trades its own units at its own price; an index's or a block's turnover is its
  // members'.
  const bool ownTurnover = s.kind != Kind::Index && s.kind != Kind::Block;

  bool followed = false;
  // Before the first live day, members are not consulted, so a past day of a fund or an index
  // costs one path instead of the minutes of up to 30 members.
  if (!s.members.isEmpty() && day >= mFirstLiveDay) {
    QVector<int> listed;
    for (int m : s.members)
      if (mUniverse.at(m).listed <= day) listed << m;
    if (!listed.isEmpty()) {
      followed = true;
      QVector<double> memberRef;
      QVector<QVector<Bar>> memberBars;
      // The bars are copies, so they survive if dayMinutes() empties its cache during this loop.
      for (int m : listed) {
        memberRef << prevClose(m, day);
        memberBars << dayMinutes(m, day);
      }
      for (int k = 0; k < length; ++k) {
        double o = 0, h = 0, l = 0, c = 0, v = 0, a = 0;
        for (int n = 0; n < listed.size(); ++n) {
          // Uses the same minute number for members and follower, so a member's day must have at
          // least as many minutes.
          const Bar& mb = memberBars[n][k];
          // Each price is taken relative to the member's own reference, so expensive shares weigh
          // no more than cheap ones. Ratios of 1.01 and 0.995 average 1.0025, which puts a
          // reference of 3000 at 3007.5.
          o += mb.open / memberRef[n];
          h += mb.high / memberRef[n];
          l += mb.low / memberRef[n];
          c += mb.close / memberRef[n];
          v += mb.volume;
          a += mb.amount;
        }
        const double count = listed.size();
        Bar& b = bars[k];
        b.open = roundPrice(i, ref * o / count);
        // The daily close includes a pull back that the members' mean lacks, so the last minute
        // takes it directly.
        b.close = k == length - 1 ? close : roundPrice(i, ref * c / count);
        // Open and close are included because the last close may lie outside the averaged range.
        b.high = std::max({roundPrice(i, ref * h / count), b.open, b.close});
        b.low = std::min({roundPrice(i, ref * l / count), b.open, b.close});
        b.volume = ownTurnover ? ownVolume(k) : v;
        b.amount = ownTurnover ? b.volume * (b.open + b.high + b.low + b.close) / 4 : a;
      }
    }
  }
  if (!followed) {
    // The opening gap has a spread of 0.3 times the daily volatility and stays within the price
    // limits.
    const double open = clampPrice(ref * (1 + 0.3 * s.volatility * gaussian(dayKey)));
    // Dividing by the square root of the length makes the minute moves add up to about 1.2 times
    // the daily volatility.
    const double sigma = s.volatility * 1.2 / std::sqrt(double(length)) * ref;
    QVector<double> walk(length);
    double w = 0;
    for (int k = 0; k < length; ++k) walk[k] = w += sigma * gaussian(dayKey + 1 + k);
    const double end = walk.last();
    double previous = open;
    for (int k = 0; k < length; ++k) {
      Bar& b = bars[k];
      // Removes the walk's final value in proportion to the time passed, so the noise is zero at
      // the end: if the walk ends at 0.4, half of that, 0.2, is taken off halfway. Added to the
      // line from open to close, this lands on the close without a jump.
      const double bridge = walk[k] - end * (k + 1) / length;
      // Opens at the previous close, so the path has no gaps between minutes.
      b.open = k == 0 ? open : previous;
      b.close =
          k == length - 1 ? close : clampPrice(open + (close - open) * (k + 1) / length + bridge);
      const double wick = std::fabs(gaussian(dayKey + 500 + k)) * sigma * 0.5;
      b.high = clampPrice(std::max(b.open, b.close) + wick);
      b.low = clampPrice(std::min(b.open, b.close) - wick);
      // Repeated after the clamp and the rounding, so that the range surely contains the open and
      // the close.
      b.high = std::max({b.high, b.open, b.close});
      b.low = std::min({b.low, b.open, b.close});
      b.volume = ownVolume(k);
      b.amount = b.volume * (b.open + b.high + b.low + b.close) / 4;
      previous = b.close;
    }
  }
  const SessionTable& table = sessions(i);
  for (int k = 0; k < length; ++k) {
    Bar& b = bars[k];
    b.time = table.minuteTime(day, k);
    b.trades = kStepsPerMinute;
    b.priceVolume = b.volume * (b.open + b.high + b.low + b.close) / 4;
    // Active buys: the minute's volume split by where it closed in its range.
    const double up = b.high > b.low ? (b.close - b.low) / (b.high - b.low) : 0.5;
    // A close at the high makes the volume all buys, at the low none, and a flat minute counts
    // half. The result is rounded to hundreds.
    b.buyVolume = std::round(b.volume * up / 100) * 100;
  }
  return bars;
}

// Returns count + 1 one-price candles, the last stamped at the session start, or nothing if the
// session table has no auction. Before the match the price wanders towards the open; from the
// match on it stays there.
QVector<Bar> Market::auctionMinutes(int i, const QDate& day) {
  const SessionTable& table = sessions(i);
  const int count = table.auctionMinutes();
  QVector<Bar> out;
  if (count <= 0) return out;
  const Instrument& s = mUniverse.at(i);
  const double ref = prevClose(i, day);
  const Bar opening = openingMatch(i, day);
  const double open = opening.open;
  const double t = tick(i);
  const double up = s.limitRate > 0 ? std::floor(ref * (1 + s.limitRate) / t + 1e-6) * t : 1e18;
  const double down = s.limitRate > 0 ? std::ceil(ref * (1 - s.limitRate) / t - 1e-6) * t : t;
  const int match = table.auctionMatch();
  const int64_t start = table.sessionStart(day, 0);
  const uint64_t key = mix(s.key, uint64_t(day.toJulianDay()), 0xA0C7ull);
  out.reserve(count + 1);
  for (int k = 0; k <= count; ++k) {
    Bar b;
    b.time = start - int64_t(count - k) * 60;
    double price = open;
    if (k < match) {
      // Orders come and go: the indicative price wanders on its way to the opening price.
      const double way = ref + (open - ref) * (k + 1) / (match + 1);
      // Grows with the gap to the opening price, with a floor of two ticks. The factor below
      // shrinks it to the match: with a match at 10, minute 5 keeps half.
      const double wander = (std::fabs(open - ref) * 0.5 + 2 * t) * gaussian(key + uint64_t(k));
      price = std::clamp(roundPrice(i, way + wander * (match - k) / match), down, up);
    }
    b.open = b.high = b.low = b.close = price;
    // Only this candle carries the matched trade; the others show a price and get no volume.
    if (k == match) {
      b.volume = opening.volume;
      b.trades = opening.trades;
      b.buyVolume = opening.buyVolume;
      b.amount = opening.amount;
      b.priceVolume = opening.priceVolume;
    }
    out << b;
  }
  return out;
}

// The opening match is the first trade of the first minute, so it agrees with the trades and
// candles that follow.
Bar Market::openingMatch(int i, const QDate& day) {
  const QVector<Bar> minutes = dayMinutes(i, day);
  Trade trades[kStepsPerMinute];
  makeTrades(i, day, 0, minutes, trades);
  Bar b;
  b.time = trades[0].time;
  b.open = b.high = b.low = b.close = trades[0].price;
  // Before today's first step the price is given without volume, as the trade has not happened
  // yet.
  if (day == mClock.day() && stepsNow(i) == 0) return b;
  const Bar& first = minutes[0];
  b.volume = trades[0].volume;
  // The minute's amount is shared out by volume: half of the volume gets half of the amount.
  b.amount = first.volume > 0 ? first.amount * b.volume / first.volume : 0;
  b.priceVolume = first.volume > 0 ? first.priceVolume * b.volume / first.volume : 0;
  b.buyVolume = trades[0].buy ? b.volume : 0;
  b.trades = 1;
  return b;
}

// Cached minutes of a day. It returns a copy, so callers keep their bars when the cache is
// emptied.
QVector<Bar> Market::dayMinutes(int i, const QDate& day) {
  const quint64 key = dayKey(i, day);
  auto it = mMinutes.find(key);
  if (it == mMinutes.end()) {
    if (mMinutes.size() > 8000) mMinutes.clear();
    // makeMinutes() may add members' days to this cache itself. It finishes before the insert, and
    // the old iterator is replaced, so those additions do no harm.
    it = mMinutes.insert(key, makeMinutes(i, day));
  }
  return it.value();
}

// Uses cached minutes if there are some but does not store new ones, so reading a long history
// does not push out the days in use.
QVector<Bar> Market::pastMinutes(int i, const QDate& day) {
  const auto kept = mMinutes.constFind(dayKey(i, day));
  return kept != mMinutes.constEnd() ? kept.value() : makeMinutes(i, day);
}

QVector<Trade> Market::minuteTrades(int i, const QDate& day, int minute) {
  // Multiplying by 1024 leaves room for the minute below the day, so keys stay distinct while a
  // minute number is under 1024.
  const quint64 cacheKey =
      mix(((quint64(uint32_t(i)) << 32) | uint32_t(day.toJulianDay())) * 1024 + quint64(minute));
  const auto cached = mTrades.constFind(cacheKey);
  if (cached != mTrades.constEnd()) return cached.value();
  if (mTrades.size() > 30000) mTrades.clear();
  QVector<Trade> out(kStepsPerMinute);
  makeTrades(i, day, minute, dayMinutes(i, day), out.data());
  mTrades.insert(cacheKey, out);
  return out;
}

// Only the first minute needs the previous close, so the lookup is skipped for the others and the
// 0 passed instead is not read.
void Market::makeTrades(int i, const QDate& day, int minute, const QVector<Bar>& minutes,
                        Trade* out) {
  replayTrades(i, day, minute, minutes, minute == 0 ? prevClose(i, day) : 0, out);
}

// Turns a minute into its trades from the arguments alone, without reading or filling a cache. out
// must have room for kStepsPerMinute trades.
void Market::replayTrades(int i, const QDate& day, int minute, const QVector<Bar>& minutes,
                          double previousClose, Trade* out) const {
  const Instrument& s = mUniverse.at(i);
  const Bar& bar = minutes.at(minute);
  std::array<Step, kStepsPerMinute> steps;
  minuteSteps(bar, mix(s.key, uint64_t(day.toJulianDay()) * 1000 + uint64_t(minute)), s.lot,
              tick(i), &steps);
  double previous = minute == 0 ? previousClose : minutes.at(minute - 1).close;
  // minuteTime() stamps the end of a minute, so its start is 60 seconds earlier.
  const int64_t minuteStart = sessions(i).minuteTime(day, minute) - 60;
  for (int j = 0; j < kStepsPerMinute; ++j) {
    Trade& t = out[j];
    // Numbers the trades through the day, starting at 1.
    t.id = int64_t(minute) * kStepsPerMinute + j + 1;
    t.time = minuteStart + (j + 1) * kStepSeconds;
    t.price = steps[size_t(j)].price;
    t.volume = steps[size_t(j)].volume;
    // A higher price than the trade before means a buy, a lower one a sell. Equal prices are
    // decided by a draw keyed on the id, so a replay gives the same side.
    t.buy = t.price > previous || (t.price == previous && uniform(s.key + uint64_t(t.id)) < 0.5);
    previous = t.price;
  }
}

// Today's candles from minute first on: the finished ones, then the running one built from the
// trades so far. A negative first counts as 0, and one past the running minute gives an empty
// result.
QVector<Bar> Market::minutesNow(int i, int first) {
  const QDate day = mClock.day();
  const int steps = stepsNow(i);
  const int full = steps / kStepsPerMinute;
  const int partial = steps % kStepsPerMinute;
  const QVector<Bar> all = dayMinutes(i, day);
  first = std::max(0, first);
  if (full >= minutesPerDay(i)) return first == 0 ? all : all.mid(first);
  QVector<Bar> out;
  out.reserve(std::max(0, full + 1 - first));
  for (int k = first; k < full; ++k) out.append(all[k]);
  if (partial > 0 && first <= full) {
    // Only the first partial trades are read below, so the high, low and close of the unfinished
    // minute do not give away later prices.
    const QVector<Trade> trades = minuteTrades(i, day, full);
    const Bar& whole = all[full];
    Bar b;
    b.time = whole.time;
    b.open = trades[0].price;
    b.high = b.low = b.open;
    for (int j = 0; j < partial; ++j) {
      b.high = std::max(b.high, trades[j].price);
      b.low = std::min(b.low, trades[j].price);
      b.close = trades[j].price;
      b.volume += trades[j].volume;
      if (trades[j].buy) b.buyVolume += trades[j].volume;
    }
    // The full minute's amount scaled by volume: 500 of 2000 shares get a quarter of it. This
    // meets the full amount exactly when the minute ends.
    b.amount = whole.volume > 0 ? whole.amount * b.volume / whole.volume : 0;
    b.priceVolume = whole.volume > 0 ? whole.priceVolume * b.volume / whole.volume : 0;
    b.trades = partial;
    out << b;
  }
  return out;
}

// The day's candle over the minutes before this one; 0 gives the empty candle, and larger numbers
// stop at the full day.
Bar Market::candleBefore(int i, int minute) {
  const QVector<Bar> running = runningCandles(i, mClock.day());
  return running.at(std::clamp(minute, 0, minutesPerDay(i)));
}

Bar Market::dayBar(int i, const QDate& day) {
  // Today still changes, so it comes from the live prices and is not cached.
  if (day == mClock.day()) return prices(i).today;
  const quint64 key = dayKey(i, day);
  const auto cached = mDayBars.constFind(key);
  if (cached != mDayBars.constEnd()) return cached.value();
  // A past day's minutes are made for its candle and not kept: long histories stay small.
  const auto kept = mMinutes.constFind(key);
  const QVector<Bar> minutes = kept != mMinutes.constEnd() ? kept.value() : makeMinutes(i, day);
  Bar b;
  for (const Bar& m : minutes) {
    // Minutes made here have trades, so a count of 0 marks the first one. Without this the low
    // would start from the empty candle's value.
    if (b.trades == 0) {
      b.open = m.open;
      b.high = m.high;
      b.low = m.low;
    }
    b.high = std::max(b.high, m.high);
    b.low = std::min(b.low, m.low);
    b.close = m.close;
    b.volume += m.volume;
    b.amount += m.amount;
    b.priceVolume += m.priceVolume;
    b.buyVolume += m.buyVolume;
    b.trades += m.trades;
  }
  b.time = MarketClock::epochOf(day, kSessionSeconds);
  // Decades of days of every instrument would not fit: a few hundred thousand candles do.
  if (mDayBars.size() > 400000) mDayBars.clear();
  mDayBars.insert(key, b);
  return b;
}

// Today's trades from the zero-based number from up to now. With 20 steps a minute, from = 45 and
// 70 steps done, minute 2 gives trades 5 to 19 and minute 3 trades 0 to 9, 25 in total.
QVector<Trade> Market::tradesNow(int i, int from) {
  const QDate day = mClock.day();
  const int steps = stepsNow(i);
  from = std::max(0, from);
  QVector<Trade> out;
  out.reserve(std::max(0, steps - from));
  for (int m = from / kStepsPerMinute; m * kStepsPerMinute < steps && m < minutesPerDay(i); ++m) {
    const QVector<Trade> t = minuteTrades(i, day, m);
    const int first = std::max(0, from - m * kStepsPerMinute);
    const int last = std::min(kStepsPerMinute, steps - m * kStepsPerMinute);
    for (int j = first; j < last; ++j) out << t[j];
  }
  return out;
}

// Entry k sums the first k minutes, so there is one more entry than minutes and entry 0 is empty.
// The candle at a minute is then one lookup instead of a sum.
QVector<Bar> Market::runningCandles(int i, const QDate& day) {
  const quint64 key = dayKey(i, day);
  auto it = mRunning.find(key);
  if (it == mRunning.end()) {
    if (mRunning.size() > 4000) mRunning.clear();
    const QVector<Bar> minutes = dayMinutes(i, day);
    QVector<Bar> running;
    running.reserve(minutes.size() + 1);
    Bar d;
    running.append(d);
    for (const Bar& b : minutes) {
      if (d.trades == 0) {
        d.open = b.open;
        d.high = b.high;
        d.low = b.low;
      }
      d.high = std::max(d.high, b.high);
      d.low = std::min(d.low, b.low);
      d.close = b.close;
      d.volume += b.volume;
      d.amount += b.amount;
      d.priceVolume += b.priceVolume;
      d.buyVolume += b.buyVolume;
      d.trades += b.trades;
      running.append(d);
    }
    it = mRunning.insert(key, running);
  }
  return it.value();
}

// Refreshes the price part of the snapshot at the cost of what changed: nothing within the same
// second, the time alone within the same step, the prices otherwise. The order book may be out of
// date; snapshot() brings it up to date. Copy the result to keep it beyond the next call.
const Snapshot& Market::prices(int i) {
  const int julian = int(mClock.day().toJulianDay());
  const int steps = stepsNow(i);
  // Joins day and second into one number, unique as long as the second stays below 100000.
  const int64_t instant = int64_t(julian) * 100000 + mClock.second();
  Live& live = mLive[size_t(i)];
  if (live.instant == instant) return live.snap;
  if (live.julian != julian || live.step != steps) updatePrices(i, live, julian, steps);
  // The time is shared between instruments, so the clock is asked once per instant however many
  // are read.
  if (mNowInstant != instant) {
    mNow = mClock.now();
    mNowInstant = instant;
  }
  live.snap.time = mNow;
  live.instant = instant;
  return live.snap;
}

const Snapshot& Market::snapshot(int i) {
  // Must come first: it sets the step and the last trade that the book is built from.
  prices(i);
  Live& live = mLive[size_t(i)];
  if (live.bookStep != live.step) updateBook(i, live, live.step);
  return live.snap;
}

// Keeps one minute's trades per instrument. The result is overwritten when another minute is asked
// for, so a caller must not hold two at once.
const QVector<Trade>& Market::liveTrades(int i, Live& live, int minute) {
  if (live.tradesMinute != minute) {
    // Made in place, not through the cache of minutes' trades: every instrument a page
    // sorts needs its running minute, and a cache entry for each would only grow the heap.
    live.trades.resize(kStepsPerMinute);
    // Reads the day and minutes stored in live, which updatePrices() has to fill first on a new
    // day.
    makeTrades(i, live.snap.day, minute, live.minutes, live.trades.data());
    live.tradesMinute = minute;
  }
  return live.trades;
}

void Market::updatePrices(int i, Live& live, int julian, int steps) {
  const Instrument& s = mUniverse.at(i);
  Snapshot& snap = live.snap;
  // Day-wide data is loaded once per day; later steps reuse it.
  if (live.julian != julian) {
    live.julian = julian;
    snap.day = mClock.day();
    live.prevClose = prevClose(i, snap.day);
    live.minutes = dayMinutes(i, snap.day);
    live.running = runningCandles(i, snap.day);
    // Minute numbers repeat from day to day, so without this reset, and that of partialMinute,
    // yesterday's trades could be taken for today's.
    live.tradesMinute = -1;
    live.trades.clear();
    live.partialMinute = -1;
    live.close = MarketClock::epochOf(snap.day, kSessionSeconds);
    snap.prevClose = live.prevClose;
    const double t = tick(i);
    // Zero stands for no limit, and updateBook() tests for that.
    snap.limitUp = snap.limitDown = 0;
    if (s.limitRate > 0) {
      snap.limitUp = std::floor(snap.prevClose * (1 + s.limitRate) / t + 1e-6) * t;
      snap.limitDown = std::ceil(snap.prevClose * (1 - s.limitRate) / t - 1e-6) * t;
    }
  }
  live.step = steps;
  // Marks the book as outdated; it is rebuilt when snapshot() is next called.
  live.bookStep = -1;
  const int full = std::min(steps / kStepsPerMinute, minutesPerDay(i));
  const int partial = full < minutesPerDay(i) ? steps % kStepsPerMinute : 0;
  const QVector<Bar>& running = live.running;
  const QVector<Bar>& minutes = live.minutes;
  // Starts from the finished minutes; the running one is added below.
  snap.today = running.at(full);
  snap.today.time = live.close;
  const Trade* current = nullptr;
  if (partial > 0) {
    current = liveTrades(i, live, full).constData();
    // The running minute grows by the trades since the last step asked for; volumes are
    // whole shares, so adding them one step at a time gives the same sums.
    if (live.partialMinute != full || live.partialCount > partial) {
      // Starts over for a new minute, and also when the clock has gone back within the same one,
      // since trades cannot be taken out of the sums.
      live.partialMinute = full;
      live.partialCount = 0;
      live.partial = Bar();
      live.partial.open = current[0].price;
      live.partial.high = live.partial.low = live.partial.open;
      live.partialBuy = 0;
    }
    Bar& p = live.partial;
    for (int j = live.partialCount; j < partial; ++j) {
      p.high = std::max(p.high, current[j].price);
      p.low = std::min(p.low, current[j].price);
      p.close = current[j].price;
      p.volume += current[j].volume;
      if (current[j].buy) live.partialBuy += current[j].volume;
    }
    live.partialCount = partial;
    const Bar& whole = minutes.at(full);
    // Works on a copy: live.partial keeps the plain sums for the next step, while the amounts are
    // derived afresh from the volume so far.
    Bar b = p;
    b.amount = whole.volume > 0 ? whole.amount * b.volume / whole.volume : 0;
    b.priceVolume = whole.volume > 0 ? whole.priceVolume * b.volume / whole.volume : 0;
    b.trades = partial;
    // In the first minute today is still empty, so its range comes from the running minute;
    // otherwise the low would be compared with an empty candle.
    if (snap.today.trades == 0) {
      snap.today.open = b.open;
      snap.today.high = b.high;
      snap.today.low = b.low;
    }
    snap.today.high = std::max(snap.today.high, b.high);
    snap.today.low = std::min(snap.today.low, b.low);
    snap.today.close = b.close;
    snap.today.volume += b.volume;
    snap.today.amount += b.amount;
    snap.today.priceVolume += b.priceVolume;
    snap.today.trades += b.trades;
  }
  snap.price = snap.today.trades ? snap.today.close : snap.prevClose;
  snap.lastVolume = snap.buyVolume = snap.sellVolume = snap.change5 = 0;
  live.lastBuy = true;
  if (steps > 0) {
    // When a minute has just ended, the last trade belongs to the minute before full. That one
    // exists, because steps is above zero and partial is zero.
    const Trade trade =
        partial > 0 ? current[partial - 1] : liveTrades(i, live, full - 1)[kStepsPerMinute - 1];
    snap.lastVolume = trade.volume;
    live.lastBuy = trade.buy;
    snap.buyVolume = running.at(full).buyVolume + (partial > 0 ? live.partialBuy : 0);
    // What was not bought actively counts as sold, so both sides add up to the day's volume.
    snap.sellVolume = snap.today.volume - snap.buyVolume;
    const int minutesSoFar = full + (partial > 0 ? 1 : 0);
    // With 10 minutes so far, the latest is number 9 and this gives number 4, five minutes
    // earlier. In the first five minutes it is negative and the previous close is used.
    const int back = minutesSoFar - 1 - 5;
    const double before = back >= 0 ? minutes.at(back).close : snap.prevClose;
    snap.change5 = before > 0 ? (snap.price - before) / before * 100 : 0;
  }
}

void Market::updateBook(int i, Live& live, int steps) {
  const Instrument& s = mUniverse.at(i);
  Snapshot& snap = live.snap;
  const double t = tick(i);
  // The step is part of the key, so asking again within a step shows the same book and the next
  // step a new one.
  const uint64_t bookKey = mix(s.key, uint64_t(snap.day.toJulianDay()), uint64_t(steps));
  // A buy trades at the best ask and a sell at the best bid, so the last price sits on that side
  // with a spread of one tick. After a buy at 10.00 with a tick of 0.01, the bid is 9.99 and the
  // ask 10.00.
  const double bestBid = live.lastBuy ? snap.price - t : snap.price;
  const double bestAsk = live.lastBuy ? snap.price : snap.price + t;
  // Indexes and blocks are not traded: no book.
  const double unit = s.kind == Kind::Index || s.kind == Kind::Block ? 0 : s.lot;
  for (int l = 0; l < kBookLevels; ++l) {
    const double bid = roundPrice(i, bestBid - l * t);
    const double ask = roundPrice(i, bestAsk + l * t);
    // Tests the price before rounding, because roundPrice() lifts anything lower to one tick and
    // would repeat that level. The half tick allows for floating-point error at the limit.
    const bool bidOk =
        unit > 0 && bestBid - l * t > t / 2 && (!snap.limitDown || bid >= snap.limitDown - t / 2);
    const bool askOk = unit > 0 && (!snap.limitUp || ask <= snap.limitUp + t / 2);
    snap.book.bid[size_t(l)] = bidOk ? bid : 0;
    // From 1 to 300 units; an empty level has price 0 and volume 0.
    snap.book.bidVolume[size_t(l)] =
        bidOk ? unit * (1 + std::floor(uniform(bookKey + l) * 300)) : 0;
    snap.book.ask[size_t(l)] = askOk ? ask : 0;
    snap.book.askVolume[size_t(l)] =
        askOk ? unit * (1 + std::floor(uniform(bookKey + 50 + l) * 300)) : 0;
  }
  live.bookStep = steps;
}

}  // namespace market
