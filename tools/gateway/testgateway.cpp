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

#include "httpmessage.h"
#include "marketservice.h"
#include "usercentre.h"
#include "webpages.h"
#include "websocketframe.h"
#include "yoxua.pb.h"

using gateway::httpResponse;

struct TestGateway::Subscription {
  bool compress = false;
  quint32 counter = 0;  // answers sent so far
  quint64 key = 0;      // the market's key of the subscription
};

struct TestGateway::Connection {
  enum Kind { Head, WebSocket, Done };
  QTcpSocket* socket = nullptr;
  Kind kind = Head;
  QByteArray buffer;
  QByteArray message;                          // fragments of the data message being received
  QHash<QString, Subscription> subscriptions;  // by qid
  bool closing = false;  // our close frame is sent; the client's answer ends it
};

TestGateway::TestGateway(QObject* parent) : QObject(parent) {
  connect(&mServer, &QTcpServer::newConnection, this, &TestGateway::onNewConnection);
  connect(&mMarketTimer, &QTimer::timeout, this, [this] { stepMarket(1); });
}

void TestGateway::attachMarket(quint32 seed, const market::MarketClock& clock, bool realTime) {
  mMarket = std::make_unique<services::MarketService>(seed, clock);
  mMarketTimer.stop();
  if (realTime) mMarketTimer.start(1000);
}

template <typename Pushes>
void TestGateway::deliver(const Pushes& pushes) {
  for (const auto& push : pushes) {
    for (Connection* c : qAsConst(mSockets)) {
      for (auto it = c->subscriptions.begin(); it != c->subscriptions.end(); ++it) {
        if (it.value().key != push.key) continue;
        sendFrame(c->socket, gateway::kBinary,
                  replyFrame(it.key(), push.reply.err, ++it.value().counter, push.reply.data,
                             it.value().compress));
      }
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

TestGateway::~TestGateway() {
  mMarketTimer.stop();
  for (Connection* c : qAsConst(mSockets)) {
    c->socket->disconnect(this);
    c->socket->abort();
    delete c;
  }
}

bool TestGateway::listen(quint16 port) {
  if (!mServer.listen(QHostAddress::LocalHost, port)) return false;
  mPort = mServer.serverPort();
  return true;
}

QString TestGateway::host() const { return QStringLiteral("127.0.0.1:%1").arg(mPort); }

void TestGateway::setFault(Fault fault) {
  mFault = fault;
  if (fault == Refuse) {
    mServer.close();
  } else if (!mServer.isListening() && mPort != 0) {
    mServer.listen(QHostAddress::LocalHost, mPort);
  }
}

void TestGateway::setReply(const QString& path, const QByteArray& data, int err) {
  mReplies.insert(path, Reply{data, err});
}

void TestGateway::setNewsText(const QString& path, const QString& text) {
  mNews.insert(path, newsBody(text));
}

void TestGateway::setNewsBody(const QString& path, const QByteArray& body) {
  mNews.insert(path, body);
}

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

int TestGateway::subscriptionCount(const QString& qid) const {
  int n = 0;
  for (const Connection* c : mSockets) n += c->subscriptions.contains(qid) ? 1 : 0;
  return n;
}

bool TestGateway::verifyToken(const QString& token) const {
  const QStringList parts = token.split(QLatin1Char(':'));
  if (parts.size() != 3) return false;
  bool ok = false;
  const qint64 expiry = parts[1].toLongLong(&ok);
  if (!ok || expiry <= QDateTime::currentSecsSinceEpoch()) return false;
  for (const Credentials& c : mCredentials) {
    if (c.appCode != parts[0]) continue;
    const QByteArray input =
        (c.appId + QLatin1Char('_') + parts[1] + QLatin1Char('_') + c.appSecret).toLatin1();
    const QByteArray digest =
        QMessageAuthenticationCode::hash(input, c.appSecret.toLatin1(), QCryptographicHash::Sha1);
    if (QString::fromLatin1(digest.toHex()) == parts[2]) return true;
  }
  return false;
}

QByteArray TestGateway::replyFrame(const QString& qid, int err, quint32 counter,
                                   const QByteArray& data, bool compress) {
  zuzavu::UAResponse reply;
  reply.set_qid(qid.toStdString());
  reply.set_err(err);
  reply.set_counter(counter);
  reply.set_data(data.toStdString());
  const std::string bytes = reply.SerializeAsString();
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
  uLongf size = compressBound(uLong(raw.size()));
  QByteArray out(int(size), Qt::Uninitialized);
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), 6);
  out.resize(int(size));
  return out;
}

void TestGateway::onNewConnection() {
  while (QTcpSocket* socket = mServer.nextPendingConnection()) {
    auto* c = new Connection;
    c->socket = socket;
    mSockets.insert(socket, c);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { closeConnection(socket); });
  }
}

void TestGateway::closeConnection(QTcpSocket* socket) {
  Connection* c = mSockets.take(socket);
  if (!c) return;
  if (mMarket) {
    for (const Subscription& s : qAsConst(c->subscriptions))
      if (s.key) mMarket->cancel(s.key);
  }
  const bool wasWebSocket = c->kind == Connection::WebSocket;
  delete c;
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
  if (wasWebSocket) emit connectionClosed();
}

void TestGateway::dropAll() {
  const QList<QTcpSocket*> sockets = mSockets.keys();
  for (QTcpSocket* s : sockets) closeConnection(s);
}

void TestGateway::closeAll() {
  const QList<QTcpSocket*> sockets = mSockets.keys();
  for (QTcpSocket* s : sockets) {
    Connection* c = mSockets.value(s);
    if (c->kind != Connection::WebSocket) {
      closeConnection(s);
      continue;
    }
    c->closing = true;
    sendFrame(s, gateway::kClose, QByteArray("\x03\xe9", 2));
    s->flush();
    const QPointer<QTcpSocket> socket(s);
    QTimer::singleShot(1000, this, [this, socket] {
      if (socket && mSockets.contains(socket)) closeConnection(socket);
    });
  }
}

void TestGateway::onReadyRead(QTcpSocket* socket) {
  Connection* c = mSockets.value(socket);
  if (!c) return;
  c->buffer += socket->readAll();
  if (c->kind == Connection::Head) {
    const int end = c->buffer.indexOf("\r\n\r\n");
    if (end < 0) {
      if (c->buffer.size() > gateway::kMaxHeadBytes) closeConnection(socket);
      return;
    }
    const QByteArray head = c->buffer.left(end);
    c->buffer.remove(0, end + 4);
    handleHead(*c, head);
    return;  // the connection may be gone
  }
  if (c->kind == Connection::WebSocket) handleFrames(*c);
}

void TestGateway::handleHead(Connection& c, const QByteArray& head) {
  QTcpSocket* socket = c.socket;
  gateway::HttpHead request;
  if (!gateway::parseHttpHead(head, &request) || request.method != "GET") {
    socket->write(httpResponse(400, "Bad Request", QByteArray(), "text/plain"));
    c.kind = Connection::Done;
    socket->disconnectFromHost();
    return;
  }
  const QString target = QString::fromUtf8(request.target);
  const QUrl url(QStringLiteral("http://gateway") + target);
  if (url.path() != QLatin1String("/ws")) {
    handleHttp(c, target, request);
    return;
  }
  if (mFault == HangHandshake) {
    c.kind = Connection::Done;
    return;
  }
  const QString token = QUrlQuery(url).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
  mTokens << token;
  const QByteArray key = request.fields.value("sec-websocket-key");
  if (key.isEmpty() || !verifyToken(token)) {
    socket->write(httpResponse(401, "Unauthorized", QByteArray(), "text/plain"));
    c.kind = Connection::Done;
    socket->disconnectFromHost();
    return;
  }
  const QByteArray accept = gateway::acceptKey(key);
  socket->write(
      "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
      "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
      accept + "\r\n\r\n");
  c.kind = Connection::WebSocket;
  emit handshakeDone();
  if (mFault == DropAfterConnect) {
    socket->flush();
    QTimer::singleShot(50, this, [this, socket] {
      if (mSockets.contains(socket)) closeConnection(socket);
    });
    return;
  }
  if (!c.buffer.isEmpty()) handleFrames(c);
}

void TestGateway::handleHttp(Connection& c, const QString& target,
                             const gateway::HttpHead& request) {
  QTcpSocket* socket = c.socket;
  mHttpTargets << target;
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
    if (!verifyToken(query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded))) {
      answer.insert(QStringLiteral("Err"), 1);
      answer.insert(QStringLiteral("Data"),
                    QJsonObject{{QStringLiteral("desc"), QStringLiteral("token invalid")}});
    } else if (cmd == QLatin1String("login")) {
      const QString uname = query.queryItemValue(QStringLiteral("uname"), QUrl::FullyDecoded);
      const QString upass = query.queryItemValue(QStringLiteral("upass"), QUrl::FullyDecoded);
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
  socket->write(response);
  c.kind = Connection::Done;
  socket->disconnectFromHost();
}

void TestGateway::sendFrame(QTcpSocket* socket, int opcode, const QByteArray& payload) {
  socket->write(gateway::serverFrame(opcode, payload));
}

void TestGateway::handleFrames(Connection& c) {
  QTcpSocket* socket = c.socket;
  for (;;) {
    gateway::ClientFrame frame;
    const int used = gateway::readClientFrame(c.buffer, &frame);
    if (used == 0) return;
    if (used < 0) {
      closeConnection(socket);
      return;
    }
    c.buffer.remove(0, used);
    if (frame.opcode == gateway::kPing) {
      ++mPingCount;
      if (mFault != NeverPong) sendFrame(socket, gateway::kPong, frame.payload);
    } else if (frame.opcode == gateway::kClose) {
      if (!c.closing) sendFrame(socket, gateway::kClose, frame.payload.left(2));
      socket->flush();
      closeConnection(socket);
      return;
    } else if (frame.opcode == gateway::kContinuation || frame.opcode == gateway::kText ||
               frame.opcode == gateway::kBinary) {
      c.message += frame.payload;
      if (c.message.size() > gateway::kMaxFrameBytes) {
        closeConnection(socket);
        return;
      }
      if (frame.fin) {
        const QByteArray message = c.message;
        c.message.clear();
        handleRequest(c, message);
        if (!mSockets.contains(socket)) return;
      }
    }
  }
}

void TestGateway::handleRequest(Connection& c, const QByteArray& frame) {
  mFrames << frame;
  emit frameReceived(frame);
  const QString line = QString::fromUtf8(frame);
  const int mark = line.indexOf(QLatin1Char('?'));
  const QString path = mark < 0 ? line : line.left(mark);
  const QUrlQuery query(mark < 0 ? QString() : line.mid(mark + 1));
  const QString qid = query.queryItemValue(QStringLiteral("qid"), QUrl::FullyDecoded).trimmed();
  const bool compress =
      query.queryItemValue(QStringLiteral("compresser")) == QLatin1String("snappy");
  if (path == QLatin1String("/cancel")) {
    const Subscription ended = c.subscriptions.take(qid);
    if (mMarket && ended.key) mMarket->cancel(ended.key);
    return;
  }
  const bool subscribes = query.queryItemValue(QStringLiteral("sub")) == QLatin1String("1");
  Subscription* sub = nullptr;
  if (subscribes) {
    const Subscription earlier = c.subscriptions.value(qid);
    if (mMarket && earlier.key) mMarket->cancel(earlier.key);
    sub = &c.subscriptions.insert(qid, Subscription{compress, 0, 0}).value();
  }
  if (mSilent.contains(path)) return;
  const auto it = mReplies.constFind(path);
  Reply reply;
  if (it != mReplies.constEnd()) {
    reply = it.value();
  } else if (mMarket && services::MarketService::serves(path)) {
    const quint64 key = sub ? mNextSubscriptionKey++ : 0;
    const services::ServiceReply answer =
        mMarket->answer(services::ServiceRequest::parse(frame), key);
    if (sub && answer.err == 0) sub->key = key;
    reply = Reply{answer.data, answer.err};
  } else {
    reply = Reply{QByteArray("unknown service ") + path.toUtf8(), 404};
  }
  const quint32 counter = sub ? ++sub->counter : 1;
  sendFrame(c.socket, gateway::kBinary, replyFrame(qid, reply.err, counter, reply.data, compress));
}

int TestGateway::push(const QString& qid, const QByteArray& data) {
  int sent = 0;
  for (Connection* c : qAsConst(mSockets)) {
    if (c->kind != Connection::WebSocket || !c->subscriptions.contains(qid)) continue;
    Subscription& s = c->subscriptions[qid];
    sendFrame(c->socket, gateway::kBinary, replyFrame(qid, 0, ++s.counter, data, s.compress));
    ++sent;
  }
  return sent;
}

void TestGateway::sendRawFrame(const QByteArray& frame) {
  for (Connection* c : qAsConst(mSockets)) {
    if (c->kind == Connection::WebSocket) sendFrame(c->socket, gateway::kBinary, frame);
  }
}
