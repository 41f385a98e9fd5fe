// Big-order fund flow of the simulated market: every trade is one order of its volume (the
// DanCiChengJiaoLiang of a tick), large from a size of the instrument's own and extra-large
// from twice that, counted on its active side. A day's flow sums its trades; the clock's day
// grows by the trades done so far, minute by minute. Not thread-safe, like the market it
// belongs to.
#ifndef GATEWAY_MARKET_FUNDFLOW_H
#define GATEWAY_MARKET_FUNDFLOW_H

#include <QDate>
#include <QHash>
#include <QVector>
#include <cstdint>
#include <vector>

namespace market {

class Market;
struct Bar;
struct Trade;

struct Flow {
  double buyVolume = 0;  // of trades whose active side bought
  double sellVolume = 0;
  double bigBuy = 0;  // large and extra-large trades
  double bigSell = 0;
  double hugeBuy = 0;  // extra-large trades
  double hugeSell = 0;
  int buyTrades = 0;
  int sellTrades = 0;

  void add(const Flow& f);
  // DDX: net big-order buying in percent of the tradable shares.
  double ddx(double floatShares) const;
  // DDY: sell orders less buy orders in percent of all orders: small sellers meeting buyers.
  double ddy() const;
  // DDZ: net big-order buying in percent of the volume.
  double ddz() const;
};

class FundFlow {
 public:
  explicit FundFlow(Market& market) : mMarket(market) {}

  // Volumes from which a trade of the instrument is large and extra-large: one and a half
  // and three times its usual trade, in whole lots.
  double largeTrade(int i) const;
  double hugeTrade(int i) const;
  // Adds one trade to flow, large from the volume large and extra-large from huge.
  static void add(const Trade& t, double large, double huge, Flow* flow);
  // The flow of a past day, or of the clock's day up to its latest trade.
  Flow day(int i, const QDate& day);
  // The same for each of days, in their order.
  QVector<Flow> days(int i, const QVector<QDate>& days);
  // The flow of each minute of the clock's day so far, the running one included.
  QVector<Flow> minutesNow(int i);
  // The past days whose trades were replayed, each kept once.
  int pastDaysKept() const { return mDays.size(); }

 private:
  // The clock's day of one instrument: its whole minutes so far, and their sums before each.
  struct Today {
    int julian = 0;
    QVector<Flow> minutes;
    QVector<Flow> running;  // entry k sums minutes 0 .. k - 1
  };
  Today& today(int i, int fullMinutes);
  // The trades of the running minute so far; full receives the whole minutes before it.
  Flow partialMinute(int i, int* full);
  Flow minute(int i, const QDate& day, int minute, const QVector<Bar>& minutes, double large);
  // Whether day is a past trading day of the instrument, whose flow mDays keeps under key.
  bool past(int i, const QDate& day, quint64* key) const;
  // The flow of a past day's trades replayed from its minutes, reading only what never changes:
  // safe on several threads at once.
  Flow replayDay(int i, const QDate& day, const QVector<Bar>& minutes, double previousClose,
                 double large) const;
  // Keeps a past day's flow, forgetting all once there are very many.
  void keep(quint64 key, const Flow& flow);

  Market& mMarket;
  QHash<quint64, Flow> mDays;  // past days: (instrument, julian day)
  std::vector<Today> mToday;   // by instrument
};

}  // namespace market

#endif  // GATEWAY_MARKET_FUNDFLOW_H
