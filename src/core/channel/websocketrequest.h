#ifndef WEBSOCKETREQUEST_H
#define WEBSOCKETREQUEST_H

#include <QAbstractSocket>
#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QWebSocket>

#include <functional>

#include "channel/websocketheartbeat.h"

class QTimer;

// The one WebSocket connection to the quote gateway: a gateway token in the URL, each request
// as a text line in one binary frame, heartbeat pings with a pong check, a connect time-out
// and at most three reconnects in a row. Lives on the GUI thread.
class WebSocketRequest : public QObject {
  Q_OBJECT

 public:
  explicit WebSocketRequest(QObject* parent = nullptr);
  ~WebSocketRequest() override;

  void startConnection();
  void stopConnection();
  // Writes the request line; false, and nothing written, unless connected.
  bool send(const QString& url, const QJsonObject& params);
  // Cuts the link at once, as a fault does; the heartbeat reconnects as after any fault.
  void dropLink();

  // What the system buffers for the socket between two turns of the event loop.
  static constexpr int kReceiveBufferBytes = 512 * 1024;

  int state() const { return mBeat.state(); }
  const WebSocketHeartbeat& heartbeat() const { return mBeat; }
  // Replaces the clock (UTC seconds since 1970) of the heartbeat; tests drive ticks with it.
  void setClock(std::function<quint32()> clock);
  // Whether the heartbeat timer is running.
  bool isTimerActive() const;

  // The request line of one request: what goes out as the binary frame.
  static QByteArray requestLine(const QString& url, const QJsonObject& params, int noCompress,
                                QString* qid = nullptr);
  // The request text for the log and the qid registry: fully decoded, secrets as "***".
  static QString requestText(const QString& url, const QJsonObject& params, int noCompress);

 signals:
  void finishedRecvToChannel(QByteArray data);
  void stateChangeToChannel(int state);
  void openToChannel();
  void closeToChannel();
  void errorToChannel(QAbstractSocket::SocketError error);
  void reConnectOverMaxToChannel();
  void sendPing(QByteArray payload);

 public slots:
  void onConnected();
  void onStateChanged(QAbstractSocket::SocketState state);
  void onError(QAbstractSocket::SocketError error);
  void onDisconnected();
  void onFinished(QByteArray msg);
  void onPong(qulonglong elapsedTime, QByteArray payload);
  void onTimeOut();

 private:
  void reconnect();
  quint32 now() const;

  WebSocketHeartbeat mBeat;
  QWebSocket mSocket;
  QString mUrlBase;
  QTimer* mTimer = nullptr;
  int mNoCompress = 0;
  bool mDropping = false;  // dropLink was called; cleared by the next connection
  std::function<quint32()> mClock;
};

#endif  // WEBSOCKETREQUEST_H
