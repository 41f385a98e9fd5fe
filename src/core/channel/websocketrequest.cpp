/*
 * Runs one WebSocket whose life is steered by a repeating timer: startConnection opens the link
 * and starts the timer, and each timeout asks mBeat what to do and carries it out. The socket's
 * signals keep mBeat's state and pong time current and are passed on to the channel as signals of
 * this object. Requests go out only while mBeat says Connected; received frames are handed on
 * unparsed. Socket faults never reconnect by themselves, they only change the state that the next
 * tick acts on.
 */
#include "channel/websocketrequest.h"

#include <QDateTime>
#include <QDebug>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

#include "channel/gatewaytoken.h"
#include "channel/qidregistry.h"
#include "channel/requestsecrets.h"
#include "channel/timeofday.h"
#include "pb2json/replyparse.h"
#include "settings/configuresetting.h"
#include "settings/logburstlimit.h"

namespace {

// Builds the query with the fixed items first, then the params in the key order QJsonObject keeps.
// The qid handed back is trimmed, while the query carries the value as it was given; without a
// "qid" param, *qid is left untouched.
QUrlQuery requestQuery(const QJsonObject& params, int noCompress, QString* qid) {
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("output"), QStringLiteral("pb"));
  if (!noCompress) query.addQueryItem(QStringLiteral("compresser"), QStringLiteral("snappy"));
  for (auto it = params.begin(); it != params.end(); ++it) {
    QString value = it.value().toVariant().toString();
    if (qid && it.key() == QLatin1String("qid")) *qid = value.trimmed();
    query.addQueryItem(it.key(), value);
  }
  return query;
}

}  // namespace

WebSocketRequest::WebSocketRequest(QObject* parent)
    : QObject(parent), mSocket(QString(), QWebSocketProtocol::Version13) {
  // Qt's defaults let a frame head announce about 2 GiB, which the socket would buffer before
  // anything sees it. Beyond the reply limit the socket closes the link with 1009 unread.
  mSocket.setMaxAllowedIncomingFrameSize(quint64(zud::kMaxReplyBytes));
  // The frame limit alone would not do: a message may be split into many frames, each below it.
  mSocket.setMaxAllowedIncomingMessageSize(quint64(zud::kMaxReplyBytes));
}

// The socket is disconnected from this object before the abort, so that the signals the abort
// raises do not reach slots of an object being destroyed.
WebSocketRequest::~WebSocketRequest() {
  if (mTimer) mTimer->stop();
  mSocket.disconnect(this);
  mSocket.abort();
}

void WebSocketRequest::setClock(std::function<quint32()> clock) { mClock = std::move(clock); }

// Pings and pongs must be stamped by the same clock, as the heartbeat subtracts one time from the
// other; onPong and onTimeOut therefore both ask here.
quint32 WebSocketRequest::now() const {
  return mClock ? mClock() : quint32(QDateTime::currentSecsSinceEpoch());
}

bool WebSocketRequest::isTimerActive() const { return mTimer && mTimer->isActive(); }

QByteArray WebSocketRequest::requestLine(const QString& url, const QJsonObject& params,
                                         int noCompress, QString* qid) {
  const QUrlQuery query = requestQuery(params, noCompress, qid);
  return (url + QLatin1Char('?') + query.toString(QUrl::PrettyDecoded)).toUtf8();
}

QString WebSocketRequest::requestText(const QString& url, const QJsonObject& params,
                                      int noCompress) {
  // Masked while the delimiters inside values are still encoded, then decoded for reading.
  const QString masked =
      maskRequestSecrets(QString::fromUtf8(requestLine(url, params, noCompress)));
  const int query = masked.indexOf(QLatin1Char('?'));
  return masked.left(query + 1) + QUrlQuery(masked.mid(query + 1)).toString(QUrl::FullyDecoded);
}

// May be called again on a running connection: the old timer and link are stopped first, and the
// unique connections keep each slot from being called twice per signal. The heartbeat has to be
// started before the timer, which takes its period from it.
void WebSocketRequest::startConnection() {
  if (mTimer) mTimer->stop();
  mSocket.close(QWebSocketProtocol::CloseCodeNormal, QString());

  ConfigureSetting* settings = ConfigureSetting::instance();
  const QString token = GatewayToken::instance()->getToken();
  qInfo() << "StartConnection ConfigFile:" << QString();
  const QString host = settings->getHost();
  qInfo() << "zuzavu host:" << host;
  const int heartTime = settings->getHeartTime();
  qInfo() << "mHeartTime:" << heartTime;
  // Kept for all requests until the next start, so a changed setting takes effect only then.
  mNoCompress = settings->getIsNoCompress();
  qInfo() << "WebSocket::isNoCompress:" << mNoCompress;
  // A zero or negative period would spin the timer; the heartbeat falls back to 3 s.
  mBeat.start(heartTime);

  if (!mTimer) mTimer = new QTimer(this);

  connect(&mSocket, &QWebSocket::connected, this, &WebSocketRequest::onConnected,
          Qt::UniqueConnection);
  connect(&mSocket, &QWebSocket::binaryMessageReceived, this, &WebSocketRequest::onFinished,
          Qt::UniqueConnection);
  connect(&mSocket, &QWebSocket::stateChanged, this, &WebSocketRequest::onStateChanged,
          Qt::UniqueConnection);
  connect(&mSocket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
          &WebSocketRequest::onError, Qt::UniqueConnection);
  connect(&mSocket, &QWebSocket::disconnected, this, &WebSocketRequest::onDisconnected,
          Qt::UniqueConnection);
  connect(mTimer, &QTimer::timeout, this, &WebSocketRequest::onTimeOut, Qt::UniqueConnection);
  connect(this, &WebSocketRequest::sendPing, &mSocket, &QWebSocket::ping, Qt::UniqueConnection);
  connect(&mSocket, &QWebSocket::pong, this, &WebSocketRequest::onPong, Qt::UniqueConnection);

  // Kept without the token, so that each reconnect can append the one getToken returns at that
  // moment.
  mUrlBase = QStringLiteral("ws://") + host + QStringLiteral("/ws?token=");
  mSocket.open(QUrl(mUrlBase + token));

  mTimer->start(mBeat.heartTime() * 1000);
}

// The timer has to stop as well: a tick that found the closed link DisConnected would open it
// again.
void WebSocketRequest::stopConnection() {
  if (mTimer) mTimer->stop();
  mSocket.close(QWebSocketProtocol::CloseCodeNormal, QString());
}

void WebSocketRequest::dropLink() {
  // Aborted from the event loop, not from inside the socket's own delivery of a frame; the
  // frames it still delivers until then are not passed on.
  if (mDropping) return;
  mDropping = true;
  // With this object as context, the queued call is discarded if the object is destroyed first.
  // The timer keeps running, which is what brings the link back.
  QMetaObject::invokeMethod(this, [this] { mSocket.abort(); }, Qt::QueuedConnection);
}

// Leaves the heartbeat's counters alone; a restart through mBeat.start would zero the reconnect
// count each time, and the limit would never be reached.
void WebSocketRequest::reconnect() {
  mSocket.close(QWebSocketProtocol::CloseCodeNormal, QString());
  mSocket.open(QUrl(mUrlBase + GatewayToken::instance()->getToken()));
}

bool WebSocketRequest::send(const QString& url, const QJsonObject& params) {
  if (mBeat.state() != TransportState::Connected) return false;
  QString qid;
  const QByteArray line = requestLine(url, params, mNoCompress, &qid);
  const QString text = requestText(url, params, mNoCompress);
  qCDebug(lcRequest) << timeOfDay() << "QWebSocket Send Request:" << text;
  // Recorded before the line is written, so the record is there ahead of any reply. It holds the
  // masked text, not the line that goes out.
  QidRegistry::record(qid, text);
  mSocket.sendBinaryMessage(line);
  return true;
}

void WebSocketRequest::onStateChanged(QAbstractSocket::SocketState state) {
  qInfo() << "QWebSocket state changed,now:" << state;
  // Socket states without a counterpart here, such as host lookup or closing, keep the current
  // state and so emit nothing.
  int next = mBeat.state();
  if (state == QAbstractSocket::UnconnectedState)
    next = TransportState::DisConnected;
  else if (state == QAbstractSocket::ConnectedState)
    next = TransportState::Connected;
  else if (state == QAbstractSocket::ConnectingState)
    next = TransportState::Connecting;
  if (mBeat.setState(next)) emit stateChangeToChannel(next);
}

void WebSocketRequest::onConnected() {
  mDropping = false;
  // The socket takes all the system has buffered in one turn of the event loop and hands every
  // frame of it over before the loop goes on: a flooding gateway could hold the GUI thread for
  // seconds. A smaller system buffer keeps each turn short; a frame larger than it still
  // arrives, in several reads.
  for (QAbstractSocket* tcp : mSocket.findChildren<QAbstractSocket*>())
    tcp->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kReceiveBufferBytes);
  // Zeroes the ping and pong times, so the last link's times cannot fail the new one's first
  // check. The reconnect count stays: only a tick that passes the pong check clears it, so a link
  // that drops before its first tick still counts as a try.
  mBeat.onConnected();
  qInfo() << "QWebSocket onConnected:";
  emit openToChannel();
}

void WebSocketRequest::onDisconnected() {
  qInfo() << timeOfDay() << "QWebSocket onDisconnected:";
  if (mSocket.closeCode() == QWebSocketProtocol::CloseCodeTooMuchData)
    qWarning() << timeOfDay() << "QWebSocket refused a frame or message over"
               << zud::kMaxReplyBytes << "bytes:" << mSocket.closeReason();
  mBeat.setState(TransportState::DisConnected);
  emit closeToChannel();
}

// A failed connect ends here too. It leaves DisConnected, and the next tick decides whether to try
// again.
void WebSocketRequest::onError(QAbstractSocket::SocketError error) {
  mBeat.setState(TransportState::DisConnected);
  emit errorToChannel(error);
  qCritical() << timeOfDay() << "QWebSocket onError:" << error;
}

void WebSocketRequest::onFinished(QByteArray msg) {
  if (!mDropping) emit finishedRecvToChannel(msg);
}

void WebSocketRequest::onPong(qulonglong elapsedTime, QByteArray payload) {
  Q_UNUSED(elapsedTime);
  Q_UNUSED(payload);
  mBeat.onPong(now());
}

void WebSocketRequest::onTimeOut() {
  // The tick has already changed the heartbeat's state and count, hence the count before it
  // travels in the result for the log.
  const WebSocketHeartbeat::Tick tick = mBeat.tick(now());
  if (tick.pongLate) {
    qDebug() << "No recv Ping in time:cost:" << mBeat.cost() << " lastsend:" << mBeat.lastPingSent()
             << " lastrecv:" << mBeat.lastPongReceived();
    qDebug() << "No recv Ping in time and return for HeartTime:" << mBeat.heartTime()
             << "s, Reconnect.";
  }
  switch (tick.action) {
    case WebSocketHeartbeat::SendPing:
      emit sendPing(QByteArray());
      break;
    // With a limit of 3, ticks that find the count at 0, 1 and 2 reconnect, and one that finds 3
    // gives up.
    case WebSocketHeartbeat::Reconnect:
      reconnect();
      qWarning() << timeOfDay()
                 << "QWebSocket onTimeOut to reconnect:" << tick.reconnectCountBefore;
      break;
    case WebSocketHeartbeat::GiveUp:
      // With the timer stopped no further tick comes; only startConnection, which also clears the
      // count, begins anew.
      if (mTimer) mTimer->stop();
      mSocket.close(QWebSocketProtocol::CloseCodeNormal, QString());
      qWarning() << "QWebSocket reconnect count over" << WebSocketHeartbeat::kReconnectLimit
                 << ",so close websocket.";
      emit reConnectOverMaxToChannel();
      break;
    // A connect still within its time-out: the tick only adds to the waiting time.
    case WebSocketHeartbeat::None:
      break;
  }
}
