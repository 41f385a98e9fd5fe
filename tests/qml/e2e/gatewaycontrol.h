#ifndef GATEWAYCONTROL_H
#define GATEWAYCONTROL_H

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <type_traits>
#include <utility>

#include "testgateway.h"

// What the end-to-end QML tests may do with the gateway the real channel talks to: read the
// request lines it recorded, script its replies, step its market's clock, push now, kick the
// login off, and kill or revive it. Owns the gateway, which runs on a thread of its own: the
// screens' rendering on the GUI thread must not hold up its answers (a late pong is a dead
// gateway to the channel). Every call waits for the gateway to have done it.
class GatewayControl : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString host READ host CONSTANT)
  Q_PROPERTY(QString userName READ userName CONSTANT)
  Q_PROPERTY(QString password READ password CONSTANT)
  Q_PROPERTY(QString userToken READ userToken)
  Q_PROPERTY(QString basicUserName READ basicUserName CONSTANT)
  Q_PROPERTY(QString basicPassword READ basicPassword CONSTANT)

 private:
  // Runs f(gateway) on the gateway's thread and returns what it returns.
  template <typename F>
  auto call(F&& f) const {
    using R = decltype(f(*mGateway));
    if constexpr (std::is_void_v<R>) {
      QMetaObject::invokeMethod(mAnchor, [&] { f(*mGateway); }, Qt::BlockingQueuedConnection);
    } else {
      R result{};
      QMetaObject::invokeMethod(
          mAnchor, [&] { result = f(*mGateway); }, Qt::BlockingQueuedConnection);
      return result;
    }
  }

 public:
  explicit GatewayControl(QObject* parent = nullptr);
  ~GatewayControl() override;

  // Starts the gateway's thread and listens on 127.0.0.1 with the given credential sets; true
  // iff listening. Once only, after the application object exists.
  bool start(const QList<TestGateway::Credentials>& credentials);

  QString host() const { return mHost; }
  QString userName() const;
  QString password() const;
  // The account without the Level-2 right.
  QString basicUserName() const;
  QString basicPassword() const;
  // The user token of the latest login (each login gets its own).
  QString userToken() const;

  // Request lines received on the WebSocket since the last mark, oldest first.
  Q_INVOKABLE QStringList requestLines() const;
  Q_INVOKABLE void markRequests();
  // Request targets of plain HTTP ("/usr/crm?..."), oldest first.
  Q_INVOKABLE QStringList httpTargets() const {
    return call([](TestGateway& g) { return g.httpTargets(); });
  }
  Q_INVOKABLE int openSocketCount() const {
    return call([](TestGateway& g) { return g.openSocketCount(); });
  }
  Q_INVOKABLE int subscriptionCount(const QString& qid) const;
  // WebSocket handshakes asked of the gateway so far: each connect and reconnect adds one.
  Q_INVOKABLE int handshakeCount() const {
    return call([](TestGateway& g) { return g.handshakeCount(); });
  }

  Q_INVOKABLE void setReply(const QString& path, const QString& data, int err);
  Q_INVOKABLE void setSilent(const QString& path) {
    call([&](TestGateway& g) { g.setSilent(path); });
  }
  Q_INVOKABLE void clearScript(const QString& path) {
    call([&](TestGateway& g) { g.clearScript(path); });
  }
  Q_INVOKABLE int push(const QString& qid, const QString& data);

  // The news body served at the path: the text in GB18030, zlib-compressed.
  Q_INVOKABLE void setNewsText(const QString& path, const QString& text) {
    call([&](TestGateway& g) { g.setNewsText(path, text); });
  }
  // The code of the market's first instrument of the type (LeiXing), or "" when it has none.
  Q_INVOKABLE QString firstInstrument(int leiXing) const;

  // Moves the market clock forward (its pushes go out); the clock moves only by this.
  Q_INVOKABLE void stepMarket(int seconds) {
    call([&](TestGateway& g) { g.stepMarket(seconds); });
  }
  // Sends every market subscription its current answer.
  Q_INVOKABLE void pushMarketNow() {
    call([](TestGateway& g) { g.pushMarketNow(); });
  }
  // As if the account logged in on another terminal.
  Q_INVOKABLE void kickOff() {
    const QString user = userName();
    call([&](TestGateway& g) { g.kickOff(user); });
  }

  // As if the gateway shut down: the port closes and every WebSocket gets a close frame.
  Q_INVOKABLE void stop();
  // As if the gateway process died: the port closes and every connection is cut without a
  // close frame.
  Q_INVOKABLE void kill();
  // Listens again on the same port.
  Q_INVOKABLE void revive();

 private:
  QThread mThread;
  QObject* mAnchor = nullptr;       // lives on mThread: the context of every call
  TestGateway* mGateway = nullptr;  // made, used and deleted on mThread only
  QString mHost;
  qint64 mMark = 0;  // of the gateway's recorded frames
};

#endif  // GATEWAYCONTROL_H
