// The services of the simulated market: one function per service path, each building its
// reply with the schema classes from the market's state at the clock's instant. A
// subscription keeps a PushState between answers, so that a later answer carries what the
// client expects of it (only new rows, the running candle, the current list). Not
// thread-safe: they run on the gateway's thread.
#ifndef GATEWAY_SERVICES_SERVICES_H
#define GATEWAY_SERVICES_SERVICES_H

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>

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
  void logout(const QString& token) { mUsers.remove(token); }
  bool isLive(const QString& token) const { return mUsers.contains(token); }
  QString userOf(const QString& token) const { return mUsers.value(token); }
  QStringList portfolio(const QString& userName) const { return mPortfolios.value(userName); }
  void setPortfolio(const QString& userName, const QStringList& objs) {
    mPortfolios.insert(userName, objs);
  }

 private:
  uint32_t mSeed;
  uint64_t mIssued = 0;
  QHash<QString, QString> mUsers;  // live token -> user name
  QHash<QString, QStringList> mPortfolios;
};

struct ServiceContext {
  market::Market& market;
  Accounts& accounts;
};

// What a subscription has been sent so far.
struct PushState {
  bool answered = false;
  int64_t lastId = 0;    // newest row sent (trade ids, alert times)
  int64_t lastTime = 0;  // time of the newest candle or minute sent
  QDate day;             // the trading day of the last answer
  QByteArray lastData;   // the last answer, to push only changes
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
ServiceReply kbSpirit(ServiceContext& ctx, const ServiceRequest& r, PushState* state);
ServiceReply selfStockSync(ServiceContext& ctx, const ServiceRequest& r, PushState* state);
ServiceReply sysMsgKickOff(ServiceContext& ctx, const ServiceRequest& r, PushState* state);

// The kick-off notice pushed to the subscription of an ended login.
ServiceReply kickOffNotice();

// Returns the service of a path, or null when the market has none.
Service serviceFor(const QString& path);

}  // namespace services

#endif  // GATEWAY_SERVICES_SERVICES_H
