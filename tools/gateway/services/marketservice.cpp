/*
 * Routes requests to their handlers by path and keeps subscriptions that are answered again as the
 * market clock moves. A request first passes the login check and runs its handler once; if it
 * subscribes and succeeds, it is stored with its state and the clock readings of that answer.
 * Advancing the clock reruns the handlers that are due and passes on only changed data, while an
 * immediate push skips both tests. Logins that end another login turn into notices for the
 * subscriptions watching that token. The handlers work on one market and one set of accounts
 * through the shared context.
 */
#include "marketservice.h"

#include <QStringList>

namespace services {

namespace {

const QHash<QString, Service>& serviceTable() {
  static const QHash<QString, Service> table = {
      {QStringLiteral("/stkdata"), &stkData},
      {QStringLiteral("/blockstat"), &blockStat},
      {QStringLiteral("/quote/min"), &quoteMin},
      {QStringLiteral("/quote/history/min"), &quoteHistoryMin},
      {QStringLiteral("/quote/kline"), &quoteKline},
      {QStringLiteral("/quote/tick"), &quoteTick},
      {QStringLiteral("/quote/report"), &quoteReport},
      {QStringLiteral("/quote/queue"), &quoteQueue},
      {QStringLiteral("/indicator/calc"), &indicatorCalc},
      {QStringLiteral("/dxspirit"), &dxSpirit},
      {QStringLiteral("/selectstock"), &selectStock},
      {QStringLiteral("/kbspirit"), &kbSpirit},
      {QStringLiteral("/selfstocksync"), &selfStockSync},
      {QStringLiteral("/sysmsg/iskickoff"), &sysMsgKickOff},
  };
  return table;
}

}  // namespace

// An unknown path gives a null pointer, which serves and answer test for.
Service serviceFor(const QString& path) { return serviceTable().value(path, nullptr); }

MarketService::MarketService(uint32_t seed, const market::MarketClock& clock)
    : mMarket(seed, clock), mAccounts(seed), mContext{mMarket, mAccounts} {}

bool MarketService::serves(const QString& path) { return serviceFor(path) != nullptr; }

// The least number of seconds between two regular answers. Zero keeps a subscription out of
// advance and pushNow, so a kick-off watch hears only from kickOffToken.
int MarketService::cadenceOf(const ServiceRequest& r) {
  if (r.path == QLatin1String("/sysmsg/iskickoff")) return 0;
  if (r.path == QLatin1String("/stkdata")) {
    const QString mode = r.value(QStringLiteral("mode"));
    if (mode == QLatin1String("2")) return 5;
    if (mode == QLatin1String("3")) return 1;
  }
  return 3;
}

// Subscriptions with the same non-empty key share one answer per instant. The token and sub are
// left out so that different logins can share, and sorting makes the order of parameters
// irrelevant. A service may be listed here only if its answer depends on neither the login nor the
// subscription's state; the others get an empty key and run separately.
QString MarketService::shareKeyOf(const ServiceRequest& r, Service service) {
  if (service != &stkData && service != &quoteQueue && service != &blockStat) return QString();
  QStringList parts;
  for (auto it = r.params.constBegin(); it != r.params.constEnd(); ++it) {
    if (it.key() == QLatin1String("yoxtoken") || it.key() == QLatin1String("sub")) continue;
    parts << it.key() + QLatin1Char('=') + it.value();
  }
  parts.sort();
  return r.path + QLatin1Char('?') + parts.join(QLatin1Char('&'));
}

ServiceReply MarketService::answer(const ServiceRequest& request, uint64_t key) {
  const Service service = serviceFor(request.path);
  if (!service) return errorReply(404, QStringLiteral("unknown service ") + request.path);
  const QString token = request.value(QStringLiteral("yoxtoken"));
  // A login ended elsewhere before its kick-off watch arrived still hears why it ended.
  if (service == &sysMsgKickOff && mAccounts.wasKickedOff(token)) return kickOffNotice();
  if (!mAccounts.isLive(token)) return errorReply(401, QStringLiteral("yoxtoken is no live login"));
  // Without a subscription the handler gets no state, so handlers must accept a null pointer.
  if (!request.subscribes() || key == 0) return service(mContext, request, nullptr);
  Subscription sub;
  sub.request = request;
  sub.service = service;
  sub.cadence = cadenceOf(request);
  sub.shareKey = shareKeyOf(request, service);
  // answered is still false during this run and is set only afterwards. quoteKline relies on that:
  // its first answer follows the paging, later ones start from the newest candle sent.
  const ServiceReply reply = service(mContext, request, &sub.state);
  if (reply.err != 0) return reply;  // a failed request leaves nothing to push
  sub.state.answered = true;
  sub.state.lastData = reply.data;
  sub.lastPush = mMarket.clock().now();
  sub.lastStep = mMarket.stepsNow();
  sub.lastDay = mMarket.clock().day();
  // A subscription already stored under this key is replaced.
  mSubscriptions.insert(key, sub);
  return reply;
}

void MarketService::cancel(uint64_t key) { mSubscriptions.remove(key); }

QList<MarketService::Push> MarketService::advance(int seconds) {
  QList<Push> pushes;
  // Going second by second lets one long call yield several pushes for a subscription, in the
  // order of time.
  for (int s = 0; s < seconds; ++s) {
    mMarket.advance(1);
    const int64_t now = mMarket.clock().now();
    const int step = mMarket.stepsNow();
    const QDate day = mMarket.clock().day();
    QHash<QString, ServiceReply> shared;  // answers of this instant by share key
    for (auto it = mSubscriptions.begin(); it != mSubscriptions.end(); ++it) {
      Subscription& sub = it.value();
      if (sub.cadence == 0) continue;
      // Within a day both the cadence and a new market step are needed: after an answer at second
      // 100 with cadence 3, second 102 is too early and 103 is due if the step has moved. A change
      // of day makes the subscription due at once.
      if (sub.lastDay == day && (now - sub.lastPush < sub.cadence || sub.lastStep == step))
        continue;
      // Cleared before each run, so that a mark left by an earlier run cannot hold back this
      // answer.
      sub.state.nothingNew = false;
      ServiceReply reply;
      const auto known =
          sub.shareKey.isEmpty() ? shared.constEnd() : shared.constFind(sub.shareKey);
      if (known != shared.constEnd()) {
        reply = known.value();
      } else {
        reply = sub.service(mContext, sub.request, &sub.state);
        if (!sub.shareKey.isEmpty()) shared.insert(sub.shareKey, reply);
      }
      // Noted before the tests below, so a failed or unchanged answer also waits a full cadence
      // for its next try.
      sub.lastPush = now;
      sub.lastStep = step;
      sub.lastDay = day;
      if (reply.err != 0 || sub.state.nothingNew || reply.data == sub.state.lastData) continue;
      sub.state.lastData = reply.data;
      pushes << Push{it.key(), reply};
    }
  }
  return pushes;
}

// Answers all subscriptions with a cadence at once, even if their data is unchanged. The readings
// are renewed, so the next regular answer on the same day is a full cadence away.
QList<MarketService::Push> MarketService::pushNow() {
  QList<Push> pushes;
  for (auto it = mSubscriptions.begin(); it != mSubscriptions.end(); ++it) {
    Subscription& sub = it.value();
    if (sub.cadence == 0) continue;
    const ServiceReply reply = sub.service(mContext, sub.request, &sub.state);
    if (reply.err != 0) continue;
    sub.state.lastData = reply.data;
    sub.lastPush = mMarket.clock().now();
    sub.lastStep = mMarket.stepsNow();
    sub.lastDay = mMarket.clock().day();
    pushes << Push{it.key(), reply};
  }
  return pushes;
}

QList<MarketService::Push> MarketService::kickOffToken(const QString& token) {
  QList<Push> pushes;
  // An empty token means that no login was ended, so there is nobody to notify.
  if (token.isEmpty()) return pushes;
  for (auto it = mSubscriptions.begin(); it != mSubscriptions.end(); ++it) {
    // The watch is only notified, not removed; it stays stored until cancel or a new subscription
    // under its key.
    if (it.value().request.path == QLatin1String("/sysmsg/iskickoff") &&
        it.value().request.value(QStringLiteral("yoxtoken")) == token)
      pushes << Push{it.key(), kickOffNotice()};
  }
  return pushes;
}

// The new login may end an earlier one, whose token comes back in ended. With a null pushes no
// notices are built, though a watch arriving later with the old token is still told by answer.
QString MarketService::login(const QString& userName, QList<Push>* pushes) {
  QString ended;
  const QString token = mAccounts.login(userName, &ended);
  if (pushes) *pushes = kickOffToken(ended);
  return token;
}

QList<MarketService::Push> MarketService::kickOff(const QString& userName) {
  QList<Push> pushes;
  QString ended;
  // A fresh login of the user ends the current one; its own token is dropped at once.
  const QString token = mAccounts.login(userName, &ended);
  mAccounts.logout(token);
  return kickOffToken(ended);
}

}  // namespace services
