// The simulated market as the gateway serves it: answers request lines with the service of
// their path, keeps the subscriptions and, as the market clock steps, gives the pushes that
// are due (each path at its cadence, only when the answer changed), and runs the logins of
// the accounts with their kick-off notices. No sockets: the gateway hands it requests and
// sends what it returns. Not thread-safe.
#ifndef GATEWAY_SERVICES_MARKETSERVICE_H
#define GATEWAY_SERVICES_MARKETSERVICE_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <cstdint>

#include "market.h"
#include "servicerequest.h"
#include "services.h"

namespace services {

class MarketService {
 public:
  MarketService(uint32_t seed, const market::MarketClock& clock);

  market::Market& market() { return mMarket; }
  Accounts& accounts() { return mAccounts; }

  // True iff the market serves the path.
  static bool serves(const QString& path);
  // Answers one request. A request with sub=1 becomes subscription key (the caller's own
  // number, unique among the open ones) and is pushed to until cancel(key).
  ServiceReply answer(const ServiceRequest& request, uint64_t key = 0);
  void cancel(uint64_t key);
  int subscriptionCount() const { return mSubscriptions.size(); }

  struct Push {
    uint64_t key;
    ServiceReply reply;
  };
  // Steps the market clock seconds forward, second by second, and returns the pushes due on
  // the way, in time order.
  QList<Push> advance(int seconds);
  // Answers every subscription that has a periodic answer now, changed or not.
  QList<Push> pushNow();
  // Logs the user in; the kick-off subscriptions of the login it ends get their notice.
  QString login(const QString& userName, QList<Push>* pushes);
  // Ends every login of the user with a kick-off notice to its subscriptions.
  QList<Push> kickOff(const QString& userName);

 private:
  struct Subscription {
    ServiceRequest request;
    Service service = nullptr;
    int cadence = 0;  // seconds between pushes; 0: never periodic
    int64_t lastPush = 0;
    int lastStep = -1;
    QDate lastDay;
    PushState state;
    // Subscriptions of services that keep no state and the same parameters get the same
    // answer in one instant: it is built once for all of them. Empty: not shared.
    QString shareKey;
  };
  static int cadenceOf(const ServiceRequest& r);
  static QString shareKeyOf(const ServiceRequest& r, Service service);
  QList<Push> kickOffToken(const QString& token);

  market::Market mMarket;
  Accounts mAccounts;
  ServiceContext mContext;
  QMap<uint64_t, Subscription> mSubscriptions;  // ordered, so pushes come in a fixed order
};

}  // namespace services

#endif  // GATEWAY_SERVICES_MARKETSERVICE_H
