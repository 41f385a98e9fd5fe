// The services of the simulated market: one function per service path, each building its
// reply with the schema classes from the market's state at the clock's instant. A
// subscription keeps a PushState between answers, so that a later answer carries what the
// client expects of it (only new rows, the running candle, the current list). Not
// thread-safe: they run on the gateway's thread.
#ifndef GATEWAY_SERVICES_SERVICES_H
#define GATEWAY_SERVICES_SERVICES_H

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "market.h"
#include "servicerequest.h"

namespace services {

// The logins of the market's accounts and the portfolios kept per user.
class Accounts {
 public:
  explicit Accounts(uint32_t seed) : mSeed(seed) {}
  // Starts a login of the user and returns its token; an earlier login of the same user
  // ends, and its token is returned in ended (empty when there was none).
  QString login(const QString& userName, QString* ended = nullptr);
  void logout(const QString& token) {
    mUsers.remove(token);
    mKickedOff.remove(token);
  }
  bool isLive(const QString& token) const { return mUsers.contains(token); }
  // The token's login was ended by a later login of its user.
  bool wasKickedOff(const QString& token) const { return mKickedOff.contains(token); }
  QString userOf(const QString& token) const { return mUsers.value(token); }
  // A user who never uploaded a list holds the terminal's own starting list, so a first login
  // shows a live portfolio.
  QStringList portfolio(const QString& userName) const {
    return mPortfolios.value(userName, {QStringLiteral("SH000001"), QStringLiteral("SZ399001"),
                                        QStringLiteral("SZ399006"), QStringLiteral("SH600000")});
  }
  void setPortfolio(const QString& userName, const QStringList& objs) {
    mPortfolios.insert(userName, objs);
  }

 private:
  uint32_t mSeed;
  uint64_t mIssued = 0;
  QHash<QString, QString> mUsers;  // live token -> user name
  QSet<QString> mKickedOff;
  QHash<QString, QStringList> mPortfolios;
};

struct ServiceContext {
  market::Market& market;
  Accounts& accounts;
};

struct StkPlan;

// What a subscription has been sent so far.
struct PushState {
  bool answered = false;
  int64_t lastId = 0;    // newest row sent (trade ids, alert times)
  int64_t lastTime = 0;  // time of the newest candle or minute sent
  QDate day;             // the trading day of the last answer
  QByteArray lastData;   // the last answer, to push only changes
  bool nothingNew = false;  // set by a feed of new rows whose later answer has none
  // /stkdata: the request as the first answer read it.
  std::shared_ptr<const StkPlan> stkPlan;
};

using Service = ServiceReply (*)(ServiceContext&, const ServiceRequest&, PushState*);

ServiceReply stkData(ServiceContext& ctx, const ServiceRequest& r, PushState* state);
ServiceReply blockStat(ServiceContext& ctx, const ServiceRequest& r, PushState* state);
ServiceReply quoteMin(ServiceContext& ctx, const ServiceRequest& r, PushState* state);
ServiceReply quoteHistoryMin(ServiceContext& ctx, const ServiceRequest& r, PushState* state);
ServiceReply quoteKline(ServiceContext& ctx, const ServiceRequest& r, PushState* state);
ServiceReply quoteTick(ServiceContext& ctx, const ServiceRequest& r, PushState* state);
ServiceReply quoteReport(ServiceContext& ctx, const ServiceRequest& r, PushState* state);
ServiceReply quoteQueue(ServiceContext& ctx, const ServiceRequest& r, PushState* state);
ServiceReply indicatorCalc(ServiceContext& ctx, const ServiceRequest& r, PushState* state);
ServiceReply dxSpirit(ServiceContext& ctx, const ServiceRequest& r, PushState* state);
ServiceReply selectStock(ServiceContext& ctx, const ServiceRequest& r, PushState* state);
ServiceReply kbSpirit(ServiceContext& ctx, const ServiceRequest& r, PushState* state);
ServiceReply selfStockSync(ServiceContext& ctx, const ServiceRequest& r, PushState* state);
ServiceReply sysMsgKickOff(ServiceContext& ctx, const ServiceRequest& r, PushState* state);

// The candles of a period ("1min" to "year"), oldest first, those before the one holding from
// left out (an invalid from: all); false when the period is not one of the eleven.
bool candles(market::Market& m, int i, const QString& period, bool adjusted, const QDate& from,
             QVector<market::Bar>* out);

// Rows of an indicator over bars: one row of columns per bar; false for an unknown name.
bool indicatorRows(market::Market& m, int i, const QString& name, const QString& parameter,
                   const QVector<market::Bar>& bars, QVector<QVector<double>>* rows);

// The nine-turn and breakout signals of an instrument, oldest first.
struct Signal {
  int64_t time;
  double price;
  int kind;  // nine-turn: 1 red nine (a rising count reached nine), -1 green nine; breakout:
             // 1 first, 2 double
};
QVector<Signal> nineTurnSignals(market::Market& m, int i);
QVector<Signal> breakoutSignals(market::Market& m, int i);

// The kick-off notice pushed to the subscription of an ended login.
ServiceReply kickOffNotice();

// Returns the service of a path, or null when the market has none.
Service serviceFor(const QString& path);

}  // namespace services

#endif  // GATEWAY_SERVICES_SERVICES_H
