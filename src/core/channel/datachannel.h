#ifndef DATACHANNEL_H
#define DATACHANNEL_H

#include <QAbstractSocket>
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

#include "channel/httprequest.h"
#include "channel/pushslots.h"
#include "channel/replymailbox.h"
#include "channel/websocketrequest.h"

class DataProcess;
namespace zuzavu {
class UAResponse;
}
namespace zud {
struct FrameFault;
}
class QNetworkReply;
class QProcess;
class QThread;
class QTimer;

// The native object behind the QML singleton Channel: owns the WebSocket and HTTP transports,
// the pool of reply-decoding workers with the table that pins each qid to one worker, the
// updater and log-level timers, and turns transport events into the signals QML sees. Lives
// on the GUI thread; only the DataProcess workers run on threads of their own.
class DataChannel : public QObject {
  Q_OBJECT

 public:
  enum State { Ready = 0, Connecting = 1, Connected = 2, DisConnected = 3 };
  Q_ENUM(State)

  explicit DataChannel(QObject* parent = nullptr);
  ~DataChannel() override;

  Q_INVOKABLE int getState();
  Q_INVOKABLE QString getHost();
  Q_INVOKABLE QString getToken();
  Q_INVOKABLE qulonglong getMachineId();
  Q_INVOKABLE void setUserInfo(QString userinfo);
  Q_INVOKABLE void setUserToken(QString token);
  Q_INVOKABLE QString getConfigValue(QString parent, QString key);

  // The text of a news body: zlib inflated, decoded from GB18030; empty when it does not inflate.
  static QString decodeNewsBody(const QByteArray& body);

  // For tests: the workers of the current start and the worker a qid is pinned to (-1: none).
  const std::vector<DataProcess*>& workers() const { return mWorkers; }
  int pinnedWorker(const QByteArray& qid) const { return mPinTable.value(qid, -1); }
  WebSocketRequest* webSocket() { return &mWebSocket; }
  // For tests and benchmarks: the envelopes waiting for the screens, and the reply bytes handed
  // to the workers and not yet taken by the screens.
  const ReplyMailbox& mailbox() const { return mMailbox; }
  std::int64_t queuedBytes() const;

  // Reply bytes that may wait between the socket and the screens; a gateway that sends more
  // than the terminal takes loses its link, as for any fault, and the reconnect starts afresh.
  static constexpr std::int64_t kMaxQueuedBytes = 128 * 1024 * 1024;
  // How long one turn of the GUI thread's event loop hands envelopes to the screens before it
  // lets input, timers and painting in.
  static constexpr int kDeliverySliceMs = 8;

 signals:
  void message(QJsonValue data);
  void open();
  void close();
  void reconnectfail();
  void error(QAbstractSocket::SocketError err);
  void stateChanged();
  void startDataChannel();
  void stopDataChannel();
  void messageNews(QString data);

 public slots:
  void send(QString url, QJsonObject params);
  void sendNews(QString url);
  void onStartDataChannel();
  void onStopDataChannel();

 private slots:
  void onMessage(QJsonValue data);
  void onWebSocketStateChanged(int state);
  void onWebSocketConnected();
  void onWebSocketDisconnected();
  void onWebSocketReConnectOverMax();
  void onWebSocketError(QAbstractSocket::SocketError error);
  void onHttpConnected();
  void onHttpDisconnected();
  void onFinishedHttpReply(QNetworkReply* reply);
  void onFinishedHttpReplyNews(QNetworkReply* reply);
  void onFinishedWebSocketReply(QByteArray msg);
  void onTimeOutCheckUpdate();
  void onTimeOutLogLevelUpdate();
  void deliverReplies();

 private:
  void StartDataChannel();
  void CloseDataChannel();
  void startUpdater();
  void logUnparsedFrame(int size, const zuzavu::UAResponse& ua, const zud::FrameFault& fault);

  int mState = Ready;
  int mWebSocketState = DisConnected;
  int mHttpState = DisConnected;
  int mWorkerCount = 1;
  int mNextWorker = 0;
  QHash<QByteArray, int> mPinTable;  // reply Qid -> worker index
  std::vector<DataProcess*> mWorkers;
  // Changes whenever the workers are stopped, so a delivery under way can tell its workers went.
  std::uint64_t mWorkerGeneration = 0;
  std::vector<QThread*> mThreads;
  HttpRequest mHttpQuote;
  HttpRequest mHttpNews;
  WebSocketRequest mWebSocket;
  QTimer* mTimerCheckUpdate = nullptr;
  QProcess* mCheckUpdateProcess = nullptr;
  QTimer* mTimerReLoadLogLevel = nullptr;
  QString mUserInfo;
  QString mUserToken;
  int mNoCompress = 0;
  ReplyMailbox mMailbox;
  PushSlots mPushSlots;
  QHash<QByteArray, ReplyMailbox::Kind> mPushKinds;  // qid -> the kind of its pushes
  std::atomic<std::int64_t> mWorkerBytes{0};
  std::int64_t mPeakQueuedBytes = 0;  // most bytes waiting since the last trim
  static constexpr std::int64_t kTrimAfterBytes = 8 * 1024 * 1024;  // Data bytes handed to the workers, not yet handled
};

#endif  // DATACHANNEL_H
