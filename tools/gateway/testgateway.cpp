#include "testgateway.h"

#include <snappy.h>
#include <zlib.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QPointer>
#include <QTcpSocket>
#include <QTextCodec>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

#include "httpmessage.h"
#include "marketservice.h"
#include "usercentre.h"
#include "webpages.h"
#include "websocketframe.h"
#include "yoxua.pb.h"

using gateway::httpResponse;

namespace {

// What may wait to be sent to one client: one that reads nothing is dropped beyond it.
constexpr qint64 kMaxQueuedBytes = 4 * 1024 * 1024;
// What is taken from one client at a turn of the event loop, and what its socket holds unread:
// a client that floods is served in slices between the others.
constexpr qint64 kReadSlice = 64 * 1024;
// How long a close frame waits for the client's answer before the connection is cut.
constexpr int kCloseWaitMs = 1000;

}  // namespace

// Belongs to one qid on one connection; subscribing again under that qid replaces it and restarts
// the counter.
struct TestGateway::Subscription {
  bool compress = false;
  quint32 counter = 0;       // answers sent so far
  // Stays 0 when the market does not hold the subscription: a fixed reply, a silent path or an
  // answer with an error.
  quint64 key = 0;           // the market's key of the subscription
  bool errorPushes = false;  // its request matched setErrorPushes
};

// Made in onNewConnection, held by mSockets, and deleted by closeConnection or the destructor.
struct TestGateway::Connection {
  // Closing: our close frame is sent; only the client's close is awaited, nothing else is acted
  // on. Done: answered, failed or dropped; whatever comes is ignored.
  enum Kind { Head, WebSocket, Closing, Done };
  QTcpSocket* socket = nullptr;
  Kind kind = Head;
  // Stays true when the kind moves on to Closing or Done, so closeConnection can still tell that a
  // WebSocket has ended.
  bool upgraded = false;
  bool readScheduled = false;  // the rest of the socket's bytes is taken at a later turn
  QByteArray heldHead;         // a handshake kept under HoldHandshake, answered when it ends
  // Bytes received but not yet used: part of a head, or frames not yet complete.
  QByteArray buffer;
  bool messageOpen = false;  // a fragmented data message is being received
  // Kept from the first frame, because continuation frames do not repeat the type.
  bool messageText = false;
  QByteArray message;                          // its fragments so far
  QHash<QString, Subscription> subscriptions;  // by qid
};

TestGateway::TestGateway(QObject* parent) : QObject(parent) {
  connect(&mServer, &QTcpServer::newConnection, this, &TestGateway::onNewConnection);
  connect(&mMarketTimer, &QTimer::timeout, this, [this] { stepMarket(1); });
  connect(&mErrorTimer, &QTimer::timeout, this, &TestGateway::pushErrors);
}

// The timer is stopped first, so without realTime the market is advanced here only through
// stepMarket.
void TestGateway::attachMarket(quint32 seed, const market::MarketClock& clock, bool realTime) {
  mMarket = std::make_unique<services::MarketService>(seed, clock);
  mMarketTimer.stop();
  if (realTime) mMarketTimer.start(1000);
}

// Finds the subscriptions holding each push's key and sends them the reply under their own qid,
// counter and compression. Walking the connections is sound because sendFrame never deletes one:
// it marks it Done and leaves the removal to a later turn.
template <typename Pushes>
void TestGateway::deliver(const Pushes& pushes) {
  for (const auto& push : pushes) {
    for (Connection* c : qAsConst(mSockets)) {
      if (c->kind != Connection::WebSocket) continue;
      for (auto it = c->subscriptions.begin(); it != c->subscriptions.end(); ++it) {
        if (it.value().key != push.key) continue;
        sendFrame(*c, gateway::kBinary,
                  replyFrame(it.key(), push.reply.err, ++it.value().counter, push.reply.data,
                             it.value().compress));
      }
    }
  }
}

// A rate of zero or less switches the pushes off. The match is tested when a client subscribes, so
// it must be set before the subscription it is meant for.
void TestGateway::setErrorPushes(const QString& match, const QByteArray& text, int perSecond) {
  mErrorMatch = perSecond > 0 ? match : QString();
  mErrorText = text;
  mErrorTimer.stop();
  // Whole milliseconds: 3 per second gives 333, and rates above 1000 are held at 1 so that the
  // interval never becomes 0.
  if (!mErrorMatch.isEmpty()) mErrorTimer.start(std::max(1, 1000 / perSecond));
}

void TestGateway::pushErrors() {
  for (Connection* c : qAsConst(mSockets)) {
    if (c->kind != Connection::WebSocket) continue;
    for (auto it = c->subscriptions.begin(); it != c->subscriptions.end(); ++it) {
      if (!it.value().errorPushes) continue;
      // Errors take the next number of the subscription's counter, so they stand in one sequence
      // with its data pushes.
      sendFrame(*c, gateway::kBinary,
                replyFrame(it.key(), 500, ++it.value().counter, mErrorText, it.value().compress));
    }
  }
}

void TestGateway::stepMarket(int seconds) {
  if (mMarket) deliver(mMarket->advance(seconds));
}

void TestGateway::pushMarketNow() {
  if (mMarket) deliver(mMarket->pushNow());
}

void TestGateway::kickOff(const QString& userName) {
  if (mMarket) deliver(mMarket->kickOff(userName));
}

// The sockets are disconnected from this object before the abort, which would otherwise signal
// back into it. They are children of the server and are destroyed with it; the Connection records
// are not, so they are deleted here.
TestGateway::~TestGateway() {
  mMarketTimer.stop();
  for (Connection* c : qAsConst(mSockets)) {
    c->socket->disconnect(this);
    c->socket->abort();
    delete c;
  }
}

// Port 0 lets the system choose. The real port is kept, so that setFault can open the same one
// again.
bool TestGateway::listen(quint16 port) {
  if (!mServer.listen(QHostAddress::LocalHost, port)) return false;
  mPort = mServer.serverPort();
  return true;
}

QString TestGateway::host() const { return QStringLiteral("127.0.0.1:%1").arg(mPort); }

// Refuse stops new connections but leaves the open ones alone; another fault listens again on the
// earlier port, provided listen once succeeded. The new fault is stored before held handshakes are
// answered, so they are treated under it: a change to HangHandshake leaves them unanswered.
void TestGateway::setFault(Fault fault) {
  mFault = fault;
  if (fault == Refuse) {
    mServer.close();
  } else if (!mServer.isListening() && mPort != 0) {
    mServer.listen(QHostAddress::LocalHost, mPort);
  }
  if (fault != HoldHandshake) answerHeldHandshakes();
}

int TestGateway::heldHandshakeCount() const {
  int count = 0;
  for (const Connection* c : mSockets) count += c->heldHead.isEmpty() ? 0 : 1;
  return count;
}

void TestGateway::answerHeldHandshakes() {
  // Answering can end a connection, so each is looked up again.
  const QList<QTcpSocket*> sockets = mSockets.keys();
  for (QTcpSocket* s : sockets) {
    Connection* c = mSockets.value(s);
    if (!c || c->heldHead.isEmpty()) continue;
    const QByteArray head = c->heldHead;
    // Emptied before the call, because readSlice parses nothing for a connection while a head is
    // held.
    c->heldHead.clear();
    handleHead(*c, head);
  }
}

// A reply set here wins over the market for the same path.
void TestGateway::setReply(const QString& path, const QByteArray& data, int err) {
  mReplies.insert(path, Reply{data, err});
}

// Takes plain text and packs it as newsBody does, while setNewsBody serves its bytes unchanged.
// Both are looked up by the path without its query.
void TestGateway::setNewsText(const QString& path, const QString& text) {
  mNews.insert(path, newsBody(text));
}

void TestGateway::setNewsBody(const QString& path, const QByteArray& body) {
  mNews.insert(path, body);
}

// The user token is handed out only while no market is attached; with one, the market's login
// supplies it.
void TestGateway::setAccount(const QString& userName, const QString& passwordMd5,
                             const QString& userToken) {
  mUserName = userName;
  mPasswordMd5 = passwordMd5;
  mUserToken = userToken;
}

void TestGateway::setBasicAccount(const QString& userName, const QString& passwordMd5) {
  mBasicUserName = userName;
  mBasicPasswordMd5 = passwordMd5;
}

// Switching off also resets the count of dropped frames, so marks taken earlier no longer apply.
// Switching on keeps what is there.
void TestGateway::setRecording(bool on) {
  mRecording = on;
  if (on) return;
  mFrames = QList<QByteArray>();
  mTokens = QStringList();
  mHttpTargets = QStringList();
  mFrameBytes = 0;
  mDroppedFrames = 0;
}

// At least one frame is allowed. Smaller limits take effect when the next frame or text is
// recorded, not at once.
void TestGateway::setRecordingLimits(int frames, qint64 bytes) {
  mRecordedLimit = std::max(1, frames);
  mRecordedBytesLimit = std::max<qint64>(0, bytes);
}

// The mark counts frames from the start of the recording, dropped ones included. With 5 dropped
// and 10 kept, mark 8 skips 3 and returns 7; mark 2 returns the 10 that are left; mark 15 returns
// none.
QList<QByteArray> TestGateway::framesSince(qint64 mark) const {
  const qint64 skip = std::max<qint64>(0, mark - mDroppedFrames);
  return skip >= mFrames.size() ? QList<QByteArray>() : mFrames.mid(int(skip));
}

void TestGateway::record(const QByteArray& frame) {
  if (!mRecording) return;
  mFrames << frame;
  mFrameBytes += frame.size();
  // The newest frame stays even when it alone exceeds the byte limit.
  while (mFrames.size() > 1 &&
         (mFrames.size() > mRecordedLimit || mFrameBytes > mRecordedBytesLimit)) {
    mFrameBytes -= mFrames.takeFirst().size();
    ++mDroppedFrames;
  }
}

void TestGateway::recordText(QStringList* texts, const QString& text) {
  if (!mRecording) return;
  *texts << text;
  while (texts->size() > mRecordedLimit) texts->removeFirst();
}

// Counts connections that hold the qid, since a connection has at most one subscription for it.
int TestGateway::subscriptionCount(const QString& qid) const {
  int n = 0;
  for (const Connection* c : mSockets) n += c->subscriptions.contains(qid) ? 1 : 0;
  return n;
}

// Expects appCode:expiry:digest. The expiry is compared with the machine's clock, not the
// market's. The token is then rebuilt for each credential set and compared as a whole, so an
// expiry with a leading zero or a digest in capitals does not match.
bool TestGateway::verifyToken(const QString& token) const {
  const QStringList parts = token.split(QLatin1Char(':'));
  if (parts.size() != 3) return false;
  bool ok = false;
  const qint64 expiry = parts[1].toLongLong(&ok);
  if (!ok || expiry <= QDateTime::currentSecsSinceEpoch()) return false;
  for (const Credentials& c : mCredentials) {
    if (c.appCode == parts[0] && tokenOf(c, expiry) == token) return true;
  }
  return false;
}

// The digest is HMAC-SHA1 over appId, expiry and appSecret joined by underscores, with appSecret
// also as the key, written as 40 lower-case hex digits.
QString TestGateway::tokenOf(const Credentials& c, qint64 expiry) {
  const QString stamp = QString::number(expiry);
  const QByteArray input =
      (c.appId + QLatin1Char('_') + stamp + QLatin1Char('_') + c.appSecret).toLatin1();
  const QByteArray digest =
      QMessageAuthenticationCode::hash(input, c.appSecret.toLatin1(), QCryptographicHash::Sha1);
  return c.appCode + QLatin1Char(':') + stamp + QLatin1Char(':') +
         QString::fromLatin1(digest.toHex());
}

QByteArray TestGateway::replyFrame(const QString& qid, int err, quint32 counter,
                                   const QByteArray& data, bool compress) {
  zuzavu::UAResponse reply;
  reply.set_qid(qid.toStdString());
  reply.set_err(err);
  reply.set_counter(counter);
  reply.set_data(data.toStdString());
  const std::string bytes = reply.SerializeAsString();
  // Compression covers the whole serialized message, qid and counter included, so the receiver
  // must know from its own request whether to unpack first.
  if (!compress) return QByteArray::fromStdString(bytes);
  std::string packed;
  snappy::Compress(bytes.data(), bytes.size(), &packed);
  return QByteArray::fromStdString(packed);
}

QList<TestGateway::Credentials> TestGateway::fakeCredentials() {
  return {{QStringLiteral("00000000000000000000000000000001"), QStringLiteral("FakeSecret01"),
           QStringLiteral("fa4efa01")},
          {QStringLiteral("00000000000000000000000000000002"), QStringLiteral("FakeSecret02"),
           QStringLiteral("fa4efa02")},
          {QStringLiteral("00000000000000000000000000000003"), QStringLiteral("FakeSecret03"),
           QStringLiteral("fa4efa03")}};
}

// Sections are numbered from 1 in list order. An existing file is replaced, and a failed write can
// leave a partial one behind.
bool TestGateway::writeCredentialsFile(const QString& path, const QList<Credentials>& sets) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  int set = 1;
  for (const Credentials& c : sets) {
    const QByteArray section =
        QStringLiteral("[Credentials%1]\nappId=%2\nappSecret=%3\nappCode=%4\n")
            .arg(set++)
            .arg(c.appId, c.appSecret, c.appCode)
            .toUtf8();
    if (file.write(section) != section.size()) return false;
  }
  return true;
}

QByteArray TestGateway::newsBody(const QString& text) {
  const QByteArray raw = QTextCodec::codecForName("GB18030")->fromUnicode(text);
  // The worst-case size, so compress2 has room for the result; it then sets size to the real
  // length, to which the buffer is cut.
  uLongf size = compressBound(uLong(raw.size()));
  QByteArray out(int(size), Qt::Uninitialized);
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), 6);
  out.resize(int(size));
  return out;
}

void TestGateway::onNewConnection() {
  // One signal can stand for several waiting connections, so the queue is emptied.
  while (QTcpSocket* socket = mServer.nextPendingConnection()) {
    auto* c = new Connection;
    c->socket = socket;
    // At 256 KiB unread Qt stops taking bytes from the system, and TCP then slows the sender.
    socket->setReadBufferSize(4 * kReadSlice);
    mSockets.insert(socket, c);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    // Queued: a write that fails ends the socket at once, possibly while the connections are
    // being walked.
    const QPointer<QTcpSocket> guarded(socket);
    connect(
        socket, &QTcpSocket::disconnected, this,
        [this, guarded] {
          if (guarded) closeConnection(guarded);
        },
        Qt::QueuedConnection);
  }
}

// Taking the entry out first makes a second call harmless, which matters because timers and queued
// signals may still ask for the same socket.
void TestGateway::closeConnection(QTcpSocket* socket) {
  Connection* c = mSockets.take(socket);
  if (!c) return;
  if (mMarket) {
    // Ends the subscriptions in the market while their keys are still at hand; a key of 0 was
    // never accepted there.
    for (const Subscription& s : qAsConst(c->subscriptions))
      if (s.key) mMarket->cancel(s.key);
  }
  const bool wasWebSocket = c->upgraded;
  delete c;
  // Before the abort, so that its signals do not come back here. The socket is deleted later
  // because this can run inside one of its own signals.
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
  if (wasWebSocket) emit connectionClosed();
}

void TestGateway::dropAll() {
  // A copy of the keys, since closing removes entries from the map being walked.
  const QList<QTcpSocket*> sockets = mSockets.keys();
  for (QTcpSocket* s : sockets) closeConnection(s);
}

// WebSocket clients get a close frame and time to answer it; those already closing are left to
// their timer, and the others are cut.
void TestGateway::closeAll() {
  const QList<QTcpSocket*> sockets = mSockets.keys();
  for (QTcpSocket* s : sockets) {
    Connection* c = mSockets.value(s);
    if (!c) continue;
    if (c->kind == Connection::WebSocket)
      startClose(*c, gateway::kCloseGoingAway, "going away");
    else if (c->kind != Connection::Closing)
      closeConnection(s);
  }
}

void TestGateway::startClose(Connection& c, int code, const QByteArray& reason) {
  sendFrame(c, gateway::kClose, gateway::closePayload(code, reason));
  if (c.kind == Connection::Done) return;  // dropped already
  c.kind = Connection::Closing;
  c.socket->flush();
  // Cuts the connection if the client's close has not ended it by then; if it has, the timer finds
  // nothing to do.
  closeAfter(c.socket, kCloseWaitMs);
}

void TestGateway::refuseFrame(Connection& c, int code) {
  // Past a frame that cannot be read nothing can be: the close frame goes out, then the
  // connection ends.
  sendFrame(c, gateway::kClose,
            gateway::closePayload(
                code, code == gateway::kCloseTooBig ? "frame too big" : "unmasked frame"));
  // Makes readSlice throw away whatever still arrives while the close frame drains.
  c.kind = Connection::Done;
  c.buffer.clear();
  c.socket->disconnectFromHost();
  closeAfter(c.socket, kCloseWaitMs);
}

// Safe to leave running when the socket goes first: the guarded pointer is then null. With 0 ms
// the close happens at a later turn of the event loop, not inside the caller.
void TestGateway::closeAfter(QTcpSocket* socket, int ms) {
  const QPointer<QTcpSocket> guarded(socket);
  QTimer::singleShot(ms, this, [this, guarded] {
    if (guarded) closeConnection(guarded);
  });
}

void TestGateway::onReadyRead(QTcpSocket* socket) {
  Connection* c = mSockets.value(socket);
  // While a slice is scheduled, new arrivals wait for it, so a client cannot gain extra turns by
  // sending in small pieces.
  if (c && !c->readScheduled) readSlice(*c);
}

void TestGateway::readSlice(Connection& c) {
  QTcpSocket* socket = c.socket;
  if (c.kind == Connection::Done) {
    socket->readAll();
    return;
  }
  c.buffer += socket->read(kReadSlice);
  if (!c.heldHead.isEmpty()) return;  // nothing more is read before the handshake's answer
  if (c.kind == Connection::Head) {
    const int end = c.buffer.indexOf("\r\n\r\n");
    if (end >= 0) {
      const QByteArray head = c.buffer.left(end);
      // Removes the head with its blank line. What remains may already be the first frames, which
      // handleHead passes on after the upgrade.
      c.buffer.remove(0, end + 4);
      handleHead(c, head);
    } else if (c.buffer.size() > gateway::kMaxHeadBytes) {
      answerAndClose(c, httpResponse(400, "Bad Request", QByteArray(), "text/plain"));
    }
  } else {
    handleFrames(c);
  }
  // The rest waits for a later turn, after what the other clients sent.
  Connection* left = mSockets.value(socket);
  // The handlers above may have deleted the connection, so from here on only the looked-up pointer
  // is used, never c.
  if (!left || left->kind == Connection::Done || socket->bytesAvailable() == 0) return;
  left->readScheduled = true;
  const QPointer<QTcpSocket> guarded(socket);
  QTimer::singleShot(0, this, [this, guarded] {
    Connection* c = guarded ? mSockets.value(guarded) : nullptr;
    if (!c) return;
    c->readScheduled = false;
    readSlice(*c);
  });
}

// Qt sends the pending bytes before it disconnects, and the disconnected signal then leads to
// closeConnection. HTTP connections therefore carry a single answer each.
void TestGateway::answerAndClose(Connection& c, const QByteArray& response) {
  c.socket->write(response);
  c.kind = Connection::Done;
  c.socket->disconnectFromHost();
}

void TestGateway::handleHead(Connection& c, const QByteArray& head) {
  QTcpSocket* socket = c.socket;
  gateway::HttpHead request;
  if (!gateway::parseHttpHead(head, &request) || request.method != "GET") {
    answerAndClose(c, httpResponse(400, "Bad Request", QByteArray(), "text/plain"));
    return;
  }
  const QString target = QString::fromUtf8(request.target);
  const QUrl url(QStringLiteral("http://gateway") + target);
  if (url.path() != QLatin1String("/ws")) {
    handleHttp(c, target, request);
    return;
  }
  // The client gets neither an answer nor a disconnect; its socket stays open and its bytes are
  // discarded.
  if (mFault == HangHandshake) {
    c.kind = Connection::Done;
    return;
  }
  // Kept before the handshake is counted or its token recorded, so both happen once, when it is
  // answered.
  if (mFault == HoldHandshake) {
    c.heldHead = head;
    return;
  }
  const QString token = QUrlQuery(url).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
  ++mHandshakeCount;
  recordText(&mTokens, token);
  // The form of the handshake is judged before its token: a malformed one gets 400 or 426 even if
  // the token is wrong as well.
  switch (gateway::handshakeRefusal(request)) {
    case 0:
      break;
    case 426:
      answerAndClose(c, httpResponse(426, "Upgrade Required", QByteArray(), "text/plain",
                                     "Sec-WebSocket-Version: 13\r\n"));
      return;
    default:
      answerAndClose(c, httpResponse(400, "Bad Request", QByteArray(), "text/plain"));
      return;
  }
  if (!verifyToken(token)) {
    answerAndClose(c, httpResponse(401, "Unauthorized", QByteArray(), "text/plain"));
    return;
  }
  const QByteArray accept = gateway::acceptKey(request.fields.value("sec-websocket-key"));
  socket->write(
      "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
      "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
      accept + "\r\n\r\n");
  c.kind = Connection::WebSocket;
  c.upgraded = true;
  emit handshakeDone();
  if (mFault == DropAfterConnect) {
    socket->flush();
    // The short delay lets the handshake's answer reach the client before the cut.
    closeAfter(socket, 50);
    return;
  }
  // A client may send frames together with its handshake; no further readyRead need come for bytes
  // already in the buffer.
  if (!c.buffer.isEmpty()) handleFrames(c);
}

// The order of the branches sets the precedence: user centre, fixed news bodies, the /usr/crm
// commands, then the market's web pages. A news body set for a path thus hides the market's page
// there. Without a market those pages give 404.
void TestGateway::handleHttp(Connection& c, const QString& target,
                             const gateway::HttpHead& request) {
  recordText(&mHttpTargets, target);
  const QUrl url(QStringLiteral("http://gateway") + target);
  QByteArray response;
  if (gateway::answerUserCentre(request, mUserName, mPasswordMd5, &response)) {
    // The stand-in user centre shares the port.
  } else if (mNews.contains(url.path())) {
    response = httpResponse(200, "OK", mNews.value(url.path()), "application/octet-stream");
  } else if (url.path() == QLatin1String("/usr/crm")) {
    const QUrlQuery query(url);
    const QString cmd = query.queryItemValue(QStringLiteral("cmd"), QUrl::FullyDecoded);
    QJsonObject answer;
    // Failures on this path are told in the JSON; the HTTP status stays 200.
    if (!verifyToken(query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded))) {
      answer.insert(QStringLiteral("Err"), 1);
      answer.insert(QStringLiteral("Data"),
                    QJsonObject{{QStringLiteral("desc"), QStringLiteral("token invalid")}});
    } else if (cmd == QLatin1String("login")) {
      const QString uname = query.queryItemValue(QStringLiteral("uname"), QUrl::FullyDecoded);
      const QString upass = query.queryItemValue(QStringLiteral("upass"), QUrl::FullyDecoded);
      // The check for an empty name keeps an account that was never set from matching a login
      // without a name.
      const bool basic =
          !mBasicUserName.isEmpty() && uname == mBasicUserName && upass == mBasicPasswordMd5;
      const bool ok =
          basic || (!mUserName.isEmpty() && uname == mUserName && upass == mPasswordMd5);
      const QString user = basic ? mBasicUserName : mUserName;
      QJsonObject row;
      row.insert(QStringLiteral("Result"), ok ? 0 : 1);
      row.insert(QStringLiteral("Msg"), ok ? QString() : QStringLiteral("用户名或密码错误"));
      if (ok) {
        QList<services::MarketService::Push> kicked;
        // The login may return pushes for existing subscriptions; they are delivered before this
        // request is answered.
        mLastUserToken = mMarket ? mMarket->login(user, &kicked) : mUserToken;
        deliver(kicked);
        row.insert(QStringLiteral("UserName"), user);
        row.insert(QStringLiteral("ZudToken"), mLastUserToken);
        row.insert(QStringLiteral("UserTid"), 1);
        // The demo account holds the Level-2 right, the basic one does not.
        row.insert(QStringLiteral("Extra"),
                   basic ? QStringLiteral("{\"PZ9\":0}") : QStringLiteral("{\"PZ9\":3}"));
      }
      answer.insert(QStringLiteral("Err"), 0);
      answer.insert(QStringLiteral("Data"),
                    QJsonObject{{QStringLiteral("RepDataUserLogin"), QJsonArray{row}}});
    } else {
      // A logout ends the login of its user token: the market answers it no more.
      if (cmd == QLatin1String("logout") && mMarket)
        mMarket->accounts().logout(
            query.queryItemValue(QStringLiteral("yoxtoken"), QUrl::FullyDecoded));
      answer.insert(QStringLiteral("Err"), 0);
    }
    response = httpResponse(200, "OK", QJsonDocument(answer).toJson(QJsonDocument::Compact),
                            "application/json; charset=utf-8");
  } else if (services::WebPage page;
             mMarket && services::webPage(mMarket->market(), host(), url, &page)) {
    response = httpResponse(200, "OK", page.body, page.contentType.constData());
  } else {
    response = httpResponse(404, "Not Found", QByteArray(), "text/plain");
  }
  answerAndClose(c, response);
}

// May set the connection to Done, so a caller that goes on to change the kind must check it first,
// as startClose does.
void TestGateway::sendFrame(Connection& c, int opcode, const QByteArray& payload) {
  if (c.kind == Connection::Done) return;
  c.socket->write(gateway::serverFrame(opcode, payload));
  if (c.socket->bytesToWrite() <= kMaxQueuedBytes) return;
  // Gives the system a chance to take the bytes, so that only what it refuses counts against the
  // limit.
  c.socket->flush();
  // A client that does not read what it asked for is dropped, as a real server drops it.
  if (c.socket->bytesToWrite() > kMaxQueuedBytes) {
    c.kind = Connection::Done;
    closeAfter(c.socket, 0);  // not at once: the caller may be walking the connections
  }
}

void TestGateway::handleFrames(Connection& c) {
  // One pass over the buffer: the bytes taken are removed once, at the end.
  int offset = 0;
  while (c.kind == Connection::WebSocket || c.kind == Connection::Closing) {
    gateway::ClientFrame frame;
    // A result of 0 means the frame is still incomplete, a negative one that it is refused;
    // otherwise it is the number of bytes used.
    const int used = gateway::readClientFrame(c.buffer, offset, &frame);
    if (used == 0) break;
    if (used < 0) {
      refuseFrame(c, frame.refusal);
      return;
    }
    offset += used;
    // Copied because handleFrame can delete the connection, after which c must not be touched, not
    // even to trim its buffer.
    QTcpSocket* socket = c.socket;
    handleFrame(c, frame);
    if (!mSockets.contains(socket)) return;
  }
  c.buffer.remove(0, offset);
  // A client that sent one large message does not keep its room for as long as it stays.
  if (c.buffer.capacity() > 4 * kReadSlice && c.buffer.size() <= kReadSlice) c.buffer.squeeze();
}

void TestGateway::handleFrame(Connection& c, const gateway::ClientFrame& frame) {
  if (c.kind == Connection::Closing) {
    if (frame.opcode == gateway::kClose) closeConnection(c.socket);
    return;
  }
  // Needs to know whether a message is open, since that decides if a continuation or a new data
  // frame is allowed.
  if (gateway::frameViolation(frame, c.messageOpen)) {
    startClose(c, gateway::kCloseProtocolError, "protocol error");
    return;
  }
  switch (frame.opcode) {
    case gateway::kPing:
      ++mPingCount;
      if (mFault != NeverPong) sendFrame(c, gateway::kPong, frame.payload);
      return;
    case gateway::kPong:
      return;
    case gateway::kClose:
      if (const int code = gateway::closeViolation(frame.payload)) {
        startClose(
            c, code,
            code == gateway::kCloseInvalidData ? "close reason not UTF-8" : "invalid close frame");
        return;
      }
      // The client's code comes back, its reason does not.
      sendFrame(c, gateway::kClose, frame.payload.left(2));
      // closeConnection aborts the socket, which discards unsent bytes, so the answer is pushed
      // out first.
      c.socket->flush();
      closeConnection(c.socket);
      return;
    default:
      break;
  }
  // Control frames have returned above, so they can arrive between the fragments of a message
  // without disturbing it.
  if (frame.opcode != gateway::kContinuation) {
    c.messageOpen = true;
    c.messageText = frame.opcode == gateway::kText;
    c.message.clear();
  }
  c.message += frame.payload;
  // Limits the sum of the fragments, which a check of single frames would not catch.
  if (c.message.size() > gateway::kMaxFrameBytes) {
    startClose(c, gateway::kCloseTooBig, "message too big");
    return;
  }
  if (!frame.fin) return;
  c.messageOpen = false;
  const QByteArray message = std::move(c.message);
  c.message = QByteArray();
  // Checked on the joined message, because a character may be split between two fragments.
  if (c.messageText && !gateway::isValidUtf8(message)) {
    startClose(c, gateway::kCloseInvalidData, "text not UTF-8");
    return;
  }
  handleRequest(c, message);
}

// A message reads as a path with a query, like "/path?qid=1&sub=1". The qid is returned in the
// reply, so the client can match the two.
void TestGateway::handleRequest(Connection& c, const QByteArray& frame) {
  record(frame);
  emit frameReceived(frame);
  const QString line = QString::fromUtf8(frame);
  const int mark = line.indexOf(QLatin1Char('?'));
  const QString path = mark < 0 ? line : line.left(mark);
  const QUrlQuery query(mark < 0 ? QString() : line.mid(mark + 1));
  const QString qid = query.queryItemValue(QStringLiteral("qid"), QUrl::FullyDecoded).trimmed();
  const bool compress =
      query.queryItemValue(QStringLiteral("compresser")) == QLatin1String("snappy");
  if (path == QLatin1String("/cancel")) {
    // An unknown qid yields an empty subscription with key 0, so nothing is cancelled. A cancel
    // gets no answer.
    const Subscription ended = c.subscriptions.take(qid);
    if (mMarket && ended.key) mMarket->cancel(ended.key);
    return;
  }
  const bool subscribes = query.queryItemValue(QStringLiteral("sub")) == QLatin1String("1");
  Subscription* sub = nullptr;
  if (subscribes) {
    const Subscription earlier = c.subscriptions.value(qid);
    // Ends the earlier subscription in the market, which would otherwise keep one whose key no
    // connection holds.
    if (mMarket && earlier.key) mMarket->cancel(earlier.key);
    sub = &c.subscriptions.insert(qid, Subscription{compress, 0, 0}).value();
    // Matched as a reader sees the line, whatever the client encoded.
    sub->errorPushes =
        !mErrorMatch.isEmpty() && QUrl::fromPercentEncoding(frame).contains(mErrorMatch);
  }
  // The subscription made above stays, so a silent path can still receive calls to push.
  if (mSilent.contains(path)) return;
  const auto it = mReplies.constFind(path);
  Reply reply;
  if (it != mReplies.constEnd()) {
    reply = it.value();
  } else if (mMarket && services::MarketService::serves(path)) {
    // A request without sub=1 passes key 0, which asks for a single answer.
    const quint64 key = sub ? mNextSubscriptionKey++ : 0;
    const services::ServiceReply answer =
        mMarket->answer(services::ServiceRequest::parse(frame), key);
    // After an error the key stays 0, so later there is nothing to cancel in the market.
    if (sub && answer.err == 0) sub->key = key;
    reply = Reply{answer.data, answer.err};
  } else {
    reply = Reply{QByteArray("unknown service ") + path.toUtf8(), 404};
  }
  // A subscription's first answer carries 1 and its next push 2; single answers carry 1.
  const quint32 counter = sub ? ++sub->counter : 1;
  sendFrame(c, gateway::kBinary, replyFrame(qid, reply.err, counter, reply.data, compress));
}

// Sends the data to each open connection subscribed to the qid and returns how many there were.
// The market is not involved, so this also works for fixed replies.
int TestGateway::push(const QString& qid, const QByteArray& data) {
  int sent = 0;
  for (Connection* c : qAsConst(mSockets)) {
    if (c->kind != Connection::WebSocket || !c->subscriptions.contains(qid)) continue;
    Subscription& s = c->subscriptions[qid];
    sendFrame(*c, gateway::kBinary, replyFrame(qid, 0, ++s.counter, data, s.compress));
    ++sent;
  }
  return sent;
}

// The bytes go out as the payload of a binary frame without the reply message around them, and no
// subscription's counter moves.
int TestGateway::sendRawFrame(const QByteArray& frame) {
  int sent = 0;
  for (Connection* c : qAsConst(mSockets)) {
    if (c->kind != Connection::WebSocket) continue;
    sendFrame(*c, gateway::kBinary, frame);
    ++sent;
  }
  return sent;
}
