// The market's clock in exchange time (UTC+8, whatever the machine's zone): a trading day
// and the trading seconds elapsed in it, 0 at 09:30 and 14400 at 15:00, lunch left out.
// Weekdays trade; stepping past 15:00 goes on at 09:30 of the next weekday. Tests step it;
// the gateway steps it by the real time that passed. Not thread-safe.
#ifndef GATEWAY_MARKET_MARKETCLOCK_H
#define GATEWAY_MARKET_MARKETCLOCK_H

#include <QDate>
#include <QDateTime>
#include <cstdint>

namespace market {

constexpr int kSessionSeconds = 4 * 3600;
constexpr int kMinutesPerDay = 240;
constexpr int kExchangeOffset = 8 * 3600;

class MarketClock {
 public:
  // 09:30 of the trading day of the instant: that day when it is a weekday, else the next.
  explicit MarketClock(const QDateTime& instant = QDateTime::currentDateTimeUtc());
  MarketClock(const QDate& day, int second);
  // The clock at an exchange date and time: before 09:30 at 09:30, in the lunch break at
  // 11:30, after 15:00 at 15:00; a day off at 09:30 of the next trading day.
  static MarketClock at(const QDateTime& exchangeTime);

  QDate day() const { return mDay; }
  int second() const { return mSecond; }
  // Moves the clock seconds of trading time forward; true iff a new day began.
  bool advance(int seconds);

  // Unix seconds of the current instant.
  int64_t now() const { return epochOf(mDay, mSecond); }
  // Unix seconds of a trading second of a day (14400: 15:00; 7200: 11:30).
  static int64_t epochOf(const QDate& day, int second);
  // Unix seconds of the end of minute m (0..239) of a day: 09:31 for 0, 15:00 for 239.
  static int64_t minuteTime(const QDate& day, int minute) { return epochOf(day, 60 * minute + 60); }
  // Unix seconds of 00:00 of a day in exchange time.
  static int64_t midnight(const QDate& day);
  // The exchange date of Unix seconds.
  static QDate dateOf(int64_t epoch);
  // The weekday after day.
  static QDate nextTradingDay(const QDate& day);
  static QDate previousTradingDay(const QDate& day);
  // The exchange date and time of "YYYYMMDD-HHmmss" (or "YYYYMMDD": its start); invalid
  // when the text is not one.
  static QDateTime parseExchangeTime(const QString& text);

 private:
  QDate mDay;
  int mSecond = 0;
};

}  // namespace market

#endif  // GATEWAY_MARKET_MARKETCLOCK_H
