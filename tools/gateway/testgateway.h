#ifndef TESTGATEWAY_H
#define TESTGATEWAY_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTimer>
#include <memory>

#include "marketclock.h"

namespace services {
class MarketService;
}

class QTcpSocket;
namespace gateway {
struct HttpHead;
struct ClientFrame;
}  // namespace gateway

// A quote gateway for tests and local runs: one port on 127.0.0.1 serves the WebSocket
// "/ws?token=" (token checked against the configured credential sets) and plain HTTP (the
// account service "/usr/crm" and news bodies). When a test asks, it records the request frames
// (see setRecording), answers with scripted UAResponse frames (snappy-compressed when the request
// asks for it), pushes updates to subscriptions, honours "/cancel" and can be put into fault modes.
// With a market attached, requests without a scripted reply are answered by the simulated market,
// each login gets a token of its own and subscriptions get the market's pushes. A reply's Counter
// is 1 for the first answer of a request and counts up with each push. Lives on the thread that
// created it; nothing here is thread-safe.
class TestGateway : public QObject {
  Q_OBJECT

 public:
  enum Fault {
    NoFault,
    Refuse,            // the port is closed: every connect is refused
    DropAfterConnect,  // the handshake is answered, then the connection is cut
    NeverPong,         // pings are never answered
    HangHandshake,     // WebSocket handshakes are read but never answered
    HoldHandshake,     // WebSocket handshakes are read and answered once the fault is cleared
  };

  struct Credentials {
    QString appId;
    QString appSecret;
    QString appCode;
  };

  struct Reply {
    QByteArray data;
    int err = 0;
  };

  explicit TestGateway(QObject* parent = nullptr);
  ~TestGateway() override;

  // Listens on 127.0.0.1; port 0 picks a free one. Returns true iff listening.
  bool listen(quint16 port = 0);
  quint16 port() const { return mPort; }
  // "127.0.0.1:<port>", the form of the client's gateway host setting.
  QString host() const;

  void setCredentials(const QList<Credentials>& credentials) { mCredentials = credentials; }
  void setFault(Fault fault);
  Fault fault() const { return mFault; }

  // Every request of this service path is answered with this reply (Data bytes and Err).
  void setReply(const QString& path, const QByteArray& data, int err = 0);
  // Requests of this service path are recorded (and subscribed) but never answered.
  void setSilent(const QString& path) { mSilent.insert(path); }
  // Drops the scripted reply and the silence of this path: the market answers it again.
  void clearScript(const QString& path) {
    mReplies.remove(path);
    mSilent.remove(path);
  }
  // From then on, every subscription whose request line contains `match` is also sent an error
  // reply (Err 500, Data `text`) perSecond times a second, as a gateway in trouble may answer
  // every push. An empty match ends it.
  void setErrorPushes(const QString& match, const QByteArray& text, int perSecond);
  // Sends an update to every open subscription (a request with sub=1) of the qid.
  int push(const QString& qid, const QByteArray& data);
  // Sends raw bytes as one binary frame to every open WebSocket; returns how many it went to.
  int sendRawFrame(const QByteArray& frame);
  // Cuts every open connection without a close frame.
  void dropAll();
  // Ends every open WebSocket with a close frame (1001, going away), as a gateway that shuts
  // down does; the connection is cut once the client answers it, or after a second.
  void closeAll();

  // Serves the simulated market of the seed from the clock's instant on. With realTime the
  // market clock follows the real time (a step each second); otherwise only stepMarket moves it.
  void attachMarket(quint32 seed, const market::MarketClock& clock, bool realTime);
  services::MarketService* market() const { return mMarket.get(); }
  // Moves the market clock forward and sends the pushes that became due.
  void stepMarket(int seconds);
  // Sends every market subscription its current answer now.
  void pushMarketNow();
  // Ends the current login of the user; its kick-off subscriptions get their notice.
  void kickOff(const QString& userName);
  // The user token of the latest successful login.
  QString lastUserToken() const { return mLastUserToken; }

  // The news body served at the path: the text in GB18030, zlib-compressed.
  void setNewsText(const QString& path, const QString& text);
  void setNewsBody(const QString& path, const QByteArray& body);
  // The demo account of "/usr/crm": the name and the MD5 of the password (lower-case hex).
  void setAccount(const QString& userName, const QString& passwordMd5, const QString& userToken);
  // An account of "/usr/crm" without the Level-2 right: the name and the MD5 of the password.
  void setBasicAccount(const QString& userName, const QString& passwordMd5);

  // What a test may read of what clients sent: request frames, handshake tokens and HTTP
  // targets. Nothing is kept unless recording is on, so a gateway that serves all day does not
  // grow with its requests. Turning it off forgets what was kept.
  void setRecording(bool on);
  bool recording() const { return mRecording; }
  // What recording keeps: the newest frames request frames, handshake tokens and HTTP targets
  // of each, and of the request frames no more than bytes together, the newest always; the
  // oldest are dropped first.
  void setRecordingLimits(int frames, qint64 bytes);
  static constexpr int kRecordedFrames = 100000;
  static constexpr qint64 kRecordedBytes = 64 * 1024 * 1024;

  // The kept request frames, oldest first.
  QList<QByteArray> frames() const { return mFrames; }
  // Request frames recorded so far, dropped ones included: a mark for framesSince.
  qint64 recordedFrames() const { return mDroppedFrames + mFrames.size(); }
  // The kept frames of those recorded after the mark, oldest first.
  QList<QByteArray> framesSince(qint64 mark) const;
  QStringList tokens() const { return mTokens; }
  QStringList httpTargets() const { return mHttpTargets; }
  // WebSocket handshakes asked for so far, recorded or not.
  int handshakeCount() const { return mHandshakeCount; }
  // WebSocket handshakes read under HoldHandshake and not answered yet.
  int heldHandshakeCount() const;
  int pingCount() const { return mPingCount; }
  int openSocketCount() const { return mSockets.size(); }
  int subscriptionCount(const QString& qid) const;

  // True iff token is code:expiry:hmac of a configured credential set and not expired.
  bool verifyToken(const QString& token) const;
  // The token of a credential set that expires at expiry (Unix seconds), as a client builds it.
  static QString tokenOf(const Credentials& credentials, qint64 expiry);

  // Builds one reply frame, snappy-compressed when compress is true.
  static QByteArray replyFrame(const QString& qid, int err, quint32 counter, const QByteArray& data,
                               bool compress);
  // zlib (RFC 1950) of the text in GB18030.
  static QByteArray newsBody(const QString& text);

  // Three obviously fake credential sets; set 3 is the client's default choice.
  static QList<Credentials> fakeCredentials();
  // Writes sets as the client's credentials file ([Credentials1] …); false when it cannot.
  static bool writeCredentialsFile(const QString& path, const QList<Credentials>& sets);

 signals:
  void frameReceived(QByteArray frame);
  void handshakeDone();
  void connectionClosed();

 private slots:
  void onNewConnection();

 private:
  struct Connection;
  struct Subscription;
  void onReadyRead(QTcpSocket* socket);
  // Takes a slice of what the socket holds and acts on it; schedules the rest.
  void readSlice(Connection& c);
  void handleHead(Connection& c, const QByteArray& head);
  void answerHeldHandshakes();
  void handleHttp(Connection& c, const QString& target, const gateway::HttpHead& request);
  void answerAndClose(Connection& c, const QByteArray& response);
  void handleFrames(Connection& c);
  void handleFrame(Connection& c, const gateway::ClientFrame& frame);
  void handleRequest(Connection& c, const QByteArray& frame);
  // Queues a frame; a client with more than a few megabytes waiting is dropped.
  void sendFrame(Connection& c, int opcode, const QByteArray& payload);
  // Sends a close frame with the code and reason; the client's close, or a second, ends it.
  void startClose(Connection& c, int code, const QByteArray& reason);
  // Ends a connection whose frame cannot be read, with a close frame that says why.
  void refuseFrame(Connection& c, int code);
  // Cuts the connection after ms unless it has ended by then.
  void closeAfter(QTcpSocket* socket, int ms);
  void closeConnection(QTcpSocket* socket);
  template <typename Pushes>
  void deliver(const Pushes& pushes);
  void pushErrors();
  void record(const QByteArray& frame);
  void recordText(QStringList* texts, const QString& text);

  QTcpServer mServer;
  quint16 mPort = 0;
  Fault mFault = NoFault;
  QList<Credentials> mCredentials;
  QHash<QString, Reply> mReplies;
  QSet<QString> mSilent;
  QHash<QString, QByteArray> mNews;
  QString mUserName;
  QString mPasswordMd5;
  QString mUserToken;
  QString mBasicUserName;
  QString mBasicPasswordMd5;
  QHash<QTcpSocket*, Connection*> mSockets;
  bool mRecording = false;
  int mRecordedLimit = kRecordedFrames;
  qint64 mRecordedBytesLimit = kRecordedBytes;
  QList<QByteArray> mFrames;  // kept while recording
  qint64 mFrameBytes = 0;     // their sizes together
  qint64 mDroppedFrames = 0;  // recorded, then dropped for the limits
  QStringList mTokens;
  QStringList mHttpTargets;
  int mHandshakeCount = 0;
  int mPingCount = 0;
  std::unique_ptr<services::MarketService> mMarket;
  QTimer mMarketTimer;
  quint64 mNextSubscriptionKey = 1;
  QString mErrorMatch;  // of setErrorPushes; empty: none
  QByteArray mErrorText;
  QTimer mErrorTimer;
  QString mLastUserToken;
};

#endif  // TESTGATEWAY_H
