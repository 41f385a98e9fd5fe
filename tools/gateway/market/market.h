// The simulated market: prices of every instrument of a Universe from its seed, driven by a
// MarketClock. Each trading day of an instrument has a previous close and a close (a daily
// walk within the price limits, adjusted on an ex-rights day), the minutes of its sessions
// between them (240 for stocks) and a trade in every second of each minute; a day's candle is the
// OHLC of its minutes, a minute the OHLC of its trades, so every view of the same instant agrees.
// Ahead of the first session the call auction fixes the opening price. Blocks and indexes follow
// their members. Nothing is stored but caches and one close per trading day of each instrument
// asked for (a few bytes a day for histories of decades): the same seed and clock give the same
// numbers. Not thread-safe.
#ifndef GATEWAY_MARKET_MARKET_H
#define GATEWAY_MARKET_MARKET_H

#include <QDate>
#include <QHash>
#include <QVector>
#include <array>
#include <cstdint>
#include <vector>

#include "fundflow.h"
#include "instruments.h"
#include "marketclock.h"
#include "sessions.h"

namespace market {

// Prices, volumes and the book move every market second: the fastest push cadence sees a new
// instant each time.
constexpr int kStepSeconds = 1;
constexpr int kStepsPerMinute = 60 / kStepSeconds;
constexpr int kBookLevels = 10;

struct Bar {
  int64_t time = 0;  // Unix seconds of the bar's end (a day: its 15:00)
  double open = 0;
  double high = 0;
  double low = 0;
  double close = 0;
  double volume = 0;     // shares
  double amount = 0;     // yuan
  double buyVolume = 0;  // of trades where the buyer was active
  // Price times volume in the instrument's own units: over the volume, the average price (for
  // indexes and blocks an average of their own level, where amount is their members' turnover).
  double priceVolume = 0;
  int trades = 0;
  bool empty() const { return trades == 0; }
};

struct Trade {
  int64_t id = 0;  // step number of the day, from 1
  int64_t time = 0;
  double price = 0;
  double volume = 0;
  bool buy = true;  // the active side bought
};

struct Book {
  std::array<double, kBookLevels> bid{}, bidVolume{}, ask{}, askVolume{};
};

struct Snapshot {
  QDate day;
  int64_t time = 0;
  double prevClose = 0;
  double limitUp = 0;  // 0: no limits
  double limitDown = 0;
  Bar today;         // open/high/low/close/volume/amount/trades so far
  double price = 0;  // last trade, or the previous close before the first
  double lastVolume = 0;
  double buyVolume = 0;   // active buys (WaiPan)
  double sellVolume = 0;  // active sells (NeiPan)
  double change5 = 0;     // rise over the last five minutes, percent
  Book book;
};

class Market {
 public:
  Market(uint32_t seed, const MarketClock& clock);

  const Universe& universe() const { return mUniverse; }
  const MarketClock& clock() const { return mClock; }
  // Steps the clock; true iff a new trading day began.
  bool advance(int seconds) { return mClock.advance(seconds); }

  double tick(int i) const;
  // Trading days of the instrument from its listing (or since, when valid and later) to the
  // clock's day, oldest first.
  QVector<QDate> days(int i, const QDate& since = QDate());
  // The previous close the day starts from (adjusted on an ex-rights day) and its close.
  double prevClose(int i, const QDate& day);
  double dayClose(int i, const QDate& day);
  // The product of the ex-rights factors of days after day, up to the clock's day: prices of
  // that day divided by it are the adjusted prices of today's scale.
  double adjustment(int i, const QDate& day);
  // The call-auction minutes of a day ahead of its first session, then that session's start
  // minute: the indicative price on the way from the previous close to the opening price, the
  // opening match (the day's first trade) in the auction's last order minute, then the opening
  // price without trades. Times are the minutes' own (09:15 .. 09:30 for stocks).
  QVector<Bar> auctionMinutes(int i, const QDate& day);
  // The opening match: the day's first trade, at the opening price, with its share of the first
  // session minute's amount. Its price alone (no volume, no trades) while the clock's day has
  // not traded yet.
  Bar openingMatch(int i, const QDate& day);
  // The minutes of a whole day (240 for stocks); the clock's day needs minutesNow.
  QVector<Bar> dayMinutes(int i, const QDate& day);
  // The same, made afresh unless cached and not kept: for passes over many past days.
  QVector<Bar> pastMinutes(int i, const QDate& day);
  // The minutes of the clock's day so far from minute first on, the running one included.
  QVector<Bar> minutesNow(int i, int first = 0);
  // The clock's day's candle over its whole minutes before minute: what a running sum over
  // the earlier minutes gives, in the same order.
  Bar candleBefore(int i, int minute);
  // The day candle: the OHLC of its minutes (the clock's day: so far).
  Bar dayBar(int i, const QDate& day);
  // Trades of the clock's day so far, oldest first, from the one of index from (its id is
  // from + 1) on.
  QVector<Trade> tradesNow(int i, int from = 0);
  // Trades of one minute of a day, with their ids.
  QVector<Trade> minuteTrades(int i, const QDate& day, int minute);
  // The instrument at the clock's instant, book included. The reference stays valid; its
  // contents follow the clock, so every request of one instant shares them.
  const Snapshot& snapshot(int i);
  // The same snapshot with every field but the book brought to the clock's instant: what
  // price columns and sorting need, without the book's cost.
  const Snapshot& prices(int i);
  // Trades done so far on the clock's day (0 before 09:30:03).
  int stepsNow() const { return mClock.second() / kStepSeconds; }
  // The same for the instrument, whose sessions need not be the stock day's.
  int stepsNow(int i) const {
    const SessionTable& t = sessions(i);
    return t.isStock() ? stepsNow() : t.stepsAt(mClock.day(), mClock.now());
  }
  const SessionTable& sessions(int i) const { return *mUniverse.at(i).sessions; }
  int minutesPerDay(int i) const { return sessions(i).minutes(); }
  // The trades of one minute of a day into out (kStepsPerMinute of them), made afresh from the
  // day's minutes and not kept: for passes over whole days.
  void makeTrades(int i, const QDate& day, int minute, const QVector<Bar>& minutes, Trade* out);
  // The same from the day's previous close, reading only what never changes: safe to call
  // from several threads at once while the market is not otherwise used.
  void replayTrades(int i, const QDate& day, int minute, const QVector<Bar>& minutes,
                    double previousClose, Trade* out) const;
  // Big-order flow of the instruments' days.
  FundFlow& fundFlow() { return mFundFlow; }

 private:
  // The closes of an instrument's trading days from its listing, in ticks: day k is the k-th
  // weekday from the listing, and its previous close the close before (adjusted on an ex-rights
  // day), so decades of days cost four bytes each.
  struct Chain {
    int first = 0;  // Julian day of the listing
    QVector<int32_t> close;
  };
  Chain& chain(int i, const QDate& until);
  int dayIndex(const Chain& c, const QDate& day) const;
  QDate dayAt(const Chain& c, int k) const;
  double closeAt(int i, const Chain& c, int k) const { return c.close[k] * tick(i); }
  double refAt(int i, const Chain& c, int k) const;
  // Shares (10,000s) whose turnover sizes the instrument's volume: an index's or a block's are
  // its listed members'.
  double volumeShares(int i, const QDate& day) const;
  QVector<Bar> makeMinutes(int i, const QDate& day);
  // The live state of one instrument: its day's data and the snapshot of the last instant
  // asked for. Each step moves the snapshot by what changed; the book only when asked.
  struct Live {
    int julian = 0;  // the day of minutes and running; 0: none yet
    double prevClose = 0;
    int64_t close = 0;  // Unix seconds of the day's 15:00
    QVector<Bar> minutes;
    QVector<Bar> running;
    int tradesMinute = -1;  // the minute whose trades are held
    QVector<Trade> trades;
    int partialMinute = -1;  // the running minute summed in partial, and its trades so far
    int partialCount = 0;
    Bar partial;
    double partialBuy = 0;  // active buys among them
    int step = -1;          // the step of the snapshot's prices
    int64_t instant = -1;
    int bookStep = -1;  // the step of the snapshot's book
    bool lastBuy = true;
    Snapshot snap;
  };
  void updatePrices(int i, Live& live, int julian, int steps);
  void updateBook(int i, Live& live, int steps);
  const QVector<Trade>& liveTrades(int i, Live& live, int minute);
  // The day's candle after each count of whole minutes: entry k covers minutes 0..k-1.
  QVector<Bar> runningCandles(int i, const QDate& day);
  double limitRate(int i) const { return mUniverse.at(i).limitRate; }
  double roundPrice(int i, double p) const;

  Universe mUniverse;
  MarketClock mClock;
  QDate mFirstLiveDay;         // blocks and indexes follow members' minutes from this day on
  std::vector<Chain> mChains;  // by instrument; never resized, so references stay valid
  QHash<quint64, QVector<Bar>> mMinutes;   // (instrument, julian day)
  QHash<quint64, QVector<Bar>> mRunning;   // (instrument, julian day)
  QHash<quint64, Bar> mDayBars;            // past days: (instrument, julian day)
  QHash<quint64, QVector<Trade>> mTrades;  // (instrument, julian day, minute)
  std::vector<Live> mLive;                 // by instrument; never resized
  FundFlow mFundFlow{*this};
  int64_t mNowInstant = -1;  // the instant whose Unix seconds mNow holds
  int64_t mNow = 0;
};

}  // namespace market

#endif  // GATEWAY_MARKET_MARKET_H
