#ifndef GATEWAYCONTROL_H
#define GATEWAYCONTROL_H

#include <QObject>
#include <QString>
#include <QStringList>

#include "testgateway.h"

// What the end-to-end QML tests may do with the gateway the real channel talks to: read the
// request lines it recorded, script its replies, step its market's clock, push now, kick the
// login off, and kill or revive it. Owns the gateway; lives on the GUI thread like it.
class GatewayControl : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString host READ host CONSTANT)
  Q_PROPERTY(QString userName READ userName CONSTANT)
  Q_PROPERTY(QString password READ password CONSTANT)
  Q_PROPERTY(QString userToken READ userToken)
  Q_PROPERTY(QString basicUserName READ basicUserName CONSTANT)
  Q_PROPERTY(QString basicPassword READ basicPassword CONSTANT)

 public:
  explicit GatewayControl(QObject* parent = nullptr);

  // Listens on 127.0.0.1 with the given credential sets; true iff listening.
  bool start(const QList<TestGateway::Credentials>& credentials);

  QString host() const { return mGateway.host(); }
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
  Q_INVOKABLE QStringList httpTargets() const { return mGateway.httpTargets(); }
  Q_INVOKABLE int openSocketCount() const { return mGateway.openSocketCount(); }
  Q_INVOKABLE int subscriptionCount(const QString& qid) const;

  Q_INVOKABLE void setReply(const QString& path, const QString& data, int err);
  Q_INVOKABLE void setSilent(const QString& path) { mGateway.setSilent(path); }
  Q_INVOKABLE void clearScript(const QString& path) { mGateway.clearScript(path); }
  Q_INVOKABLE int push(const QString& qid, const QString& data);

  // The news body served at the path: the text in GB18030, zlib-compressed.
  Q_INVOKABLE void setNewsText(const QString& path, const QString& text) {
    mGateway.setNewsText(path, text);
  }
  // The code of the market's first instrument of the type (LeiXing), or "" when it has none.
  Q_INVOKABLE QString firstInstrument(int leiXing) const;

  // Moves the market clock forward (its pushes go out); the clock moves only by this.
  Q_INVOKABLE void stepMarket(int seconds) { mGateway.stepMarket(seconds); }
  // Sends every market subscription its current answer.
  Q_INVOKABLE void pushMarketNow() { mGateway.pushMarketNow(); }
  // As if the account logged in on another terminal.
  Q_INVOKABLE void kickOff() { mGateway.kickOff(userName()); }

  // As if the gateway shut down: the port closes and every WebSocket gets a close frame.
  Q_INVOKABLE void stop();
  // As if the gateway process died: the port closes and every connection is cut without a
  // close frame.
  Q_INVOKABLE void kill();
  // Listens again on the same port.
  Q_INVOKABLE void revive();

 private:
  TestGateway mGateway;
  int mMark = 0;
};

#endif  // GATEWAYCONTROL_H
