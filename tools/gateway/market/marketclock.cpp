/*
 * Maps exchange wall time to a day plus trading seconds and back to Unix seconds. Constructors and
 * advance carry seconds past the close into following weekdays, while epochOf puts the lunch gap
 * back in. Exchange dates are read by shifting UTC by the fixed offset, so the machine's zone
 * plays no part.
 */
#include "marketclock.h"

#include <algorithm>

namespace market {

namespace {

// An invalid date has dayOfWeek 0 and passes, which ends the weekday loops.
bool isTradingDay(const QDate& day) { return day.dayOfWeek() <= 5; }

}  // namespace

MarketClock::MarketClock(const QDateTime& instant) {
  mDay = instant.toUTC().addSecs(kExchangeOffset).date();
  while (!isTradingDay(mDay)) mDay = mDay.addDays(1);
}

MarketClock::MarketClock(const QDate& day, int second) : mDay(day), mSecond(second) {
  while (!isTradingDay(mDay)) mDay = mDay.addDays(1);
  if (mSecond < 0) mSecond = 0;
  // Strictly greater, so 14400 stays as 15:00 of the same day; Friday with 14401 becomes Monday
  // with 1.
  while (mSecond > kSessionSeconds) {
    mSecond -= kSessionSeconds;
    mDay = nextTradingDay(mDay);
  }
}

MarketClock MarketClock::at(const QDateTime& exchangeTime) {
  const QDateTime local = exchangeTime.toUTC().addSecs(kExchangeOffset);
  const QDate day = local.date();
  if (!isTradingDay(day)) return MarketClock(day, 0);
  const int t = local.time().msecsSinceStartOfDay() / 1000;
  const int open = 9 * 3600 + 30 * 60, lunch = 11 * 3600 + 30 * 60, noon = 13 * 3600;
  int second = 0;
  if (t <= open)
    second = 0;
  else if (t <= lunch)
    second = t - open;
  else if (t <= noon)
    second = 7200;
  else
    second = std::min(kSessionSeconds, 7200 + t - noon);
  return MarketClock(day, second);
}

bool MarketClock::advance(int seconds) {
  bool rolled = false;
  // A negative step counts as zero: the clock never runs backwards.
  mSecond += qMax(0, seconds);
  while (mSecond > kSessionSeconds) {
    mSecond -= kSessionSeconds;
    mDay = nextTradingDay(mDay);
    rolled = true;
  }
  return rolled;
}

int64_t MarketClock::midnight(const QDate& day) {
  // Days since the Unix epoch's Julian day: no date-time object for the hot path.
  constexpr int64_t kEpochJulianDay = 2440588;
  // An invalid date's Julian day is a huge negative sentinel that would overflow the
  // multiplication below.
  if (!day.isValid())
    return QDateTime(day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch() - kExchangeOffset;
  return (day.toJulianDay() - kEpochJulianDay) * 86400 - kExchangeOffset;
}

int64_t MarketClock::epochOf(const QDate& day, int second) {
  const int morning = 9 * 3600 + 30 * 60;
  const int afternoon = 13 * 3600;
  // Second 7200 is 11:30:00 and 7201 is 13:00:01, so 13:00:00 itself is never returned.
  const int offset = second <= 7200 ? morning + second : afternoon + (second - 7200);
  return midnight(day) + offset;
}

QDate MarketClock::dateOf(int64_t epoch) {
  return QDateTime::fromSecsSinceEpoch(epoch + kExchangeOffset, Qt::UTC).date();
}

QDate MarketClock::nextTradingDay(const QDate& day) {
  QDate d = day.addDays(1);
  while (!isTradingDay(d)) d = d.addDays(1);
  return d;
}

QDate MarketClock::previousTradingDay(const QDate& day) {
  QDate d = day.addDays(-1);
  while (!isTradingDay(d)) d = d.addDays(-1);
  return d;
}

QDateTime MarketClock::parseExchangeTime(const QString& text) {
  QDateTime t;
  if (text.size() == 8) {
    t = QDateTime(QDate::fromString(text, QStringLiteral("yyyyMMdd")), QTime(0, 0), Qt::UTC);
  } else if (text.size() == 15) {
    t = QDateTime::fromString(text, QStringLiteral("yyyyMMdd-HHmmss"));
    // Relabels the parsed digits as UTC without converting them.
    t.setTimeSpec(Qt::UTC);
  }
  // Text of any other length leaves t null and ends here.
  if (!t.isValid() || !t.date().isValid()) return QDateTime();
  return QDateTime(t.date(), t.time(), Qt::OffsetFromUTC, kExchangeOffset);
}

}  // namespace market
