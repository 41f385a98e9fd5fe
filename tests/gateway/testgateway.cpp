/*
 * Plays the gateway on loopback: one port serves WebSocket requests under /ws and plain HTTP for
 * news bodies and the login. Bytes pass from onReadyRead to handleHead, which either answers over
 * HTTP or upgrades the connection. From then on handleFrames joins fragments into messages and
 * handleRequest answers them from the prepared replies. mSockets maps each socket to its
 * Connection, and closeConnection ends both together. The set* methods change what later requests
 * meet, so a test prepares a reply before the request that needs it.
 */
#include "testgateway.h"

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

#include <snappy.h>
#include <zlib.h>

#include "yoxua.pb.h"

namespace {

const int kMaxHeadBytes = 64 * 1024;
// Bounds both the declared length of one frame and the joined fragments of one message, so many
// small fragments can't exceed it either.
const int kMaxFrameBytes = 16 * 1024 * 1024;
const char kWebSocketGuid[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

QByteArray httpResponse(int status, const char* reason, const QByteArray& body,
                        const char* contentType) {
  QByteArray r = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
  r += "Content-Type: ";
  r += contentType;
  r += "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
  return r + body;
}

}  // namespace

// Per-socket state, owned through mSockets. It starts as Head and moves once, to WebSocket after
// an accepted handshake or to Done after an HTTP answer or a hung handshake. In Done, incoming
// bytes are buffered but not interpreted.
struct TestGateway::Connection {
  enum Kind { Head, WebSocket, Done };
  QTcpSocket* socket = nullptr;
  Kind kind = Head;
  QByteArray buffer;
  QByteArray message;                  // fragments of the data message being received
  QHash<QString, bool> subscriptions;  // qid -> answers snappy-compressed
  bool closing = false;                // our close frame is sent; the client's answer ends it
};

TestGateway::TestGateway(QObject* parent) : QObject(parent) {
  connect(&mServer, &QTcpServer::newConnection, this, &TestGateway::onNewConnection);
}

// The signals are cut before abort because disconnected would otherwise run closeConnection, which
// removes from mSockets while this loop walks it and deletes the same Connection.
TestGateway::~TestGateway() {
  for (Connection* c : qAsConst(mSockets)) {
    c->socket->disconnect(this);
    c->socket->abort();
    delete c;
  }
}

// With port 0 the system picks a free port. The port actually bound is kept in mPort, which host()
// reports and setFault needs to reopen the same address.
bool TestGateway::listen(quint16 port) {
  if (!mServer.listen(QHostAddress::LocalHost, port)) return false;
  mPort = mServer.serverPort();
  return true;
}

QString TestGateway::host() const { return QStringLiteral("127.0.0.1:%1").arg(mPort); }

// Refuse stops only new connections; those already accepted stay open. Changing to another fault
// listens again on the old port, so a client can reconnect to the same host(). The mPort check
// keeps a gateway that never listened from being opened here.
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

// The password is compared as given with the upass parameter, with no hashing here. While the user
// name is empty, handleHttp refuses every login.
void TestGateway::setAccount(const QString& userName, const QString& passwordMd5,
                             const QString& userToken) {
  mUserName = userName;
  mPasswordMd5 = passwordMd5;
  mUserToken = userToken;
}

// Counts connections, not requests: a qid subscribed twice on one socket is one entry, while the
// same qid on two sockets gives 2.
int TestGateway::subscriptionCount(const QString& qid) const {
  int n = 0;
  for (const Connection* c : mSockets) n += c->subscriptions.contains(qid) ? 1 : 0;
  return n;
}

// A token is appCode:expiry:digest, with expiry in seconds since the epoch and strictly in the
// future. The digest is HMAC-SHA1, keyed with appSecret, over appId, expiry and appSecret joined
// by underscores; for expiry 2000000000 that text is appId_2000000000_appSecret. The expiry goes
// in exactly as it was sent, and the digest must be lower-case hex, as toHex writes it.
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

// Compression covers the whole serialized envelope, qid and err included, so a client must unpack
// before it can tell which request is answered.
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
    // The number is filled in first, then the three strings in one call, so a percent sign
    // followed by a digit inside a value isn't taken for a placeholder.
    const QByteArray section =
        QStringLiteral("[Credentials%1]\nappId=%2\nappSecret=%3\nappCode=%4\n")
            .arg(set++)
            .arg(c.appId, c.appSecret, c.appCode)
            .toUtf8();
    if (file.write(section) != section.size()) return false;
  }
  return true;
}

// Encodes as GB18030, then deflates into a zlib stream. size goes in as the capacity, the worst
// case from compressBound, and comes back as the bytes written, hence the final resize.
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

// Taking the entry out first makes a second call for the same socket a no-op. The Connection is
// freed here, so callers must not touch it afterwards. The socket itself goes by deleteLater,
// since this often runs inside one of its own signals. Only upgraded connections emit
// connectionClosed.
void TestGateway::closeConnection(QTcpSocket* socket) {
  Connection* c = mSockets.take(socket);
  if (!c) return;
  const bool wasWebSocket = c->kind == Connection::WebSocket;
  delete c;
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
  if (wasWebSocket) emit connectionClosed();
}

void TestGateway::dropAll() {
  // Works on a copy of the keys because closeConnection removes entries from mSockets.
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
    // The payload is close code 1001 in network order: 0x03 * 256 + 0xE9 = 769 - 1 + 233 = 1001,
    // going away.
    sendFrame(s, 0x8, QByteArray("\x03\xe9", 2));
    s->flush();
    // The client's close frame normally ends the connection in handleFrames before the second is
    // up. The guarded pointer turns null once the socket is deleted, so a later socket at the same
    // address isn't closed by mistake.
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
    // A head may arrive in pieces, so nothing is parsed until its blank line is there. Whatever
    // follows those four bytes stays in the buffer as the first WebSocket frames.
    const int end = c->buffer.indexOf("\r\n\r\n");
    if (end < 0) {
      if (c->buffer.size() > kMaxHeadBytes) closeConnection(socket);
      return;
    }
    const QByteArray head = c->buffer.left(end);
    c->buffer.remove(0, end + 4);
    handleHead(*c, head);
    return;  // the connection may be gone
  }
  if (c->kind == Connection::WebSocket) handleFrames(*c);
}

// Lines are split at the line feed and trimmed, which also drops the carriage return. Field names
// are lower-cased because HTTP ignores their case; of a repeated field the last value counts.
void TestGateway::handleHead(Connection& c, const QByteArray& head) {
  QTcpSocket* socket = c.socket;
  const QList<QByteArray> lines = head.split('\n');
  const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
  if (requestLine.size() != 3 || requestLine[0] != "GET") {
    socket->write(httpResponse(400, "Bad Request", QByteArray(), "text/plain"));
    c.kind = Connection::Done;
    socket->disconnectFromHost();
    return;
  }
  QHash<QByteArray, QByteArray> headers;
  for (int i = 1; i < lines.size(); ++i) {
    const int colon = lines[i].indexOf(':');
    if (colon > 0)
      headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
  }
  const QString target = QString::fromUtf8(requestLine[1]);
  const QUrl url(QStringLiteral("http://gateway") + target);
  if (url.path() != QLatin1String("/ws")) {
    handleHttp(c, target);
    return;
  }
  if (mFault == HangHandshake) {
    c.kind = Connection::Done;
    return;
  }
  const QString token = QUrlQuery(url).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
  // Recorded before the check, so rejected tokens are listed too; a handshake left hanging above
  // is not.
  mTokens << token;
  const QByteArray key = headers.value("sec-websocket-key");
  if (key.isEmpty() || !verifyToken(token)) {
    socket->write(httpResponse(401, "Unauthorized", QByteArray(), "text/plain"));
    c.kind = Connection::Done;
    socket->disconnectFromHost();
    return;
  }
  const QByteArray accept =
      QCryptographicHash::hash(key + kWebSocketGuid, QCryptographicHash::Sha1).toBase64();
  socket->write(
      "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
      "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
      accept + "\r\n\r\n");
  c.kind = Connection::WebSocket;
  emit handshakeDone();
  if (mFault == DropAfterConnect) {
    // The 101 answer is pushed out now because closeConnection aborts the socket, which discards
    // unsent bytes.
    socket->flush();
    QTimer::singleShot(50, this, [this, socket] {
      if (mSockets.contains(socket)) closeConnection(socket);
    });
    return;
  }
  // Frames that came in the same read as the head raise no further readyRead, so they must be
  // handled here.
  if (!c.buffer.isEmpty()) handleFrames(c);
}

// A bad token and a bad password fail at different levels, both with HTTP status 200: the first
// gives Err 1, the second Err 0 with Result 1 in the login row.
void TestGateway::handleHttp(Connection& c, const QString& target) {
  QTcpSocket* socket = c.socket;
  mHttpTargets << target;
  const QUrl url(QStringLiteral("http://gateway") + target);
  QByteArray response;
  if (mNews.contains(url.path())) {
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
      const bool ok =
          !mUserName.isEmpty() &&
          query.queryItemValue(QStringLiteral("uname"), QUrl::FullyDecoded) == mUserName &&
          query.queryItemValue(QStringLiteral("upass"), QUrl::FullyDecoded) == mPasswordMd5;
      QJsonObject row;
      row.insert(QStringLiteral("Result"), ok ? 0 : 1);
      row.insert(QStringLiteral("Msg"), ok ? QString() : QStringLiteral("用户名或密码错误"));
      if (ok) {
        row.insert(QStringLiteral("UserName"), mUserName);
        row.insert(QStringLiteral("ZudToken"), mUserToken);
        row.insert(QStringLiteral("UserTid"), 1);
        row.insert(QStringLiteral("Extra"), QStringLiteral("{}"));
      }
      answer.insert(QStringLiteral("Err"), 0);
      answer.insert(QStringLiteral("Data"),
                    QJsonObject{{QStringLiteral("RepDataUserLogin"), QJsonArray{row}}});
    } else {
      answer.insert(QStringLiteral("Err"), 0);
    }
    response = httpResponse(200, "OK", QJsonDocument(answer).toJson(QJsonDocument::Compact),
                            "application/json; charset=utf-8");
  } else {
    response = httpResponse(404, "Not Found", QByteArray(), "text/plain");
  }
  socket->write(response);
  c.kind = Connection::Done;
  // Closes only after the pending response is written; the disconnected signal then leads to
  // closeConnection.
  socket->disconnectFromHost();
}

// Writes one final, unmasked frame with the shortest length form: 5 bytes give the length byte 5,
// while 300 bytes give 126, 1, 44, since 1 * 256 + 44 = 300.
void TestGateway::sendFrame(QTcpSocket* socket, int opcode, const QByteArray& payload) {
  QByteArray frame;
  frame.append(char(0x80 | opcode));
  const quint64 n = quint64(payload.size());
  if (n < 126) {
    frame.append(char(n));
  } else if (n <= 0xFFFF) {
    frame.append(char(126));
    frame.append(char(n >> 8));
    frame.append(char(n & 0xFF));
  } else {
    frame.append(char(127));
    for (int i = 7; i >= 0; --i) frame.append(char((n >> (8 * i)) & 0xFF));
  }
  frame += payload;
  socket->write(frame);
}

// Returns the bytes the first frame takes up, 0 while it is incomplete, or -1 if it is unmasked or
// too long. The limit is tested before the payload is awaited, so an oversized frame is refused on
// its header alone.
int TestGateway::readFrame(const QByteArray& b, ClientFrame* frame) {
  if (b.size() < 2) return 0;
  const quint8 b0 = quint8(b[0]);
  const quint8 b1 = quint8(b[1]);
  const bool masked = b1 & 0x80;
  quint64 length = b1 & 0x7F;
  int offset = 2;
  if (length == 126) {
    if (b.size() < 4) return 0;
    length = (quint64(quint8(b[2])) << 8) | quint8(b[3]);
    offset = 4;
  } else if (length == 127) {
    if (b.size() < 10) return 0;
    length = 0;
    for (int i = 0; i < 8; ++i) length = (length << 8) | quint8(b[2 + i]);
    offset = 10;
  }
  // Frames from a client are always masked.
  if (!masked || length > quint64(kMaxFrameBytes)) return -1;
  // The 4 is the masking key. A 300-byte payload needs 4 + 4 + 300 = 308 bytes; the limit checked
  // above keeps the sum within int.
  const qint64 total = offset + 4 + qint64(length);
  if (b.size() < total) return 0;
  frame->fin = b0 & 0x80;
  frame->opcode = b0 & 0x0F;
  const char* mask = b.constData() + offset;
  frame->payload = b.mid(offset + 4, int(length));
  for (int i = 0; i < frame->payload.size(); ++i) {
    frame->payload[i] = char(frame->payload[i] ^ mask[i % 4]);
  }
  return int(total);
}

// Handles every complete frame in the buffer and leaves a partial one for the next read. Control
// frames don't touch c.message, so a ping may come between two fragments. Other opcodes are
// consumed without effect.
void TestGateway::handleFrames(Connection& c) {
  QTcpSocket* socket = c.socket;
  for (;;) {
    ClientFrame frame;
    const int used = readFrame(c.buffer, &frame);
    if (used == 0) return;
    if (used < 0) {
      closeConnection(socket);
      return;
    }
    c.buffer.remove(0, used);
    if (frame.opcode == 0x9) {
      ++mPingCount;
      if (mFault != NeverPong) sendFrame(socket, 0xA, frame.payload);
    } else if (frame.opcode == 0x8) {
      // Echoes just the two-byte close code. If closeAll already sent a close frame, this one is
      // the client's answer and gets no reply.
      if (!c.closing) sendFrame(socket, 0x8, frame.payload.left(2));
      socket->flush();
      closeConnection(socket);
      return;
    } else if (frame.opcode == 0x0 || frame.opcode == 0x1 || frame.opcode == 0x2) {
      c.message += frame.payload;
      if (c.message.size() > kMaxFrameBytes) {
        closeConnection(socket);
        return;
      }
      if (frame.fin) {
        const QByteArray message = c.message;
        c.message.clear();
        handleRequest(c, message);
        // c lives only as long as its entry in mSockets, so the loop may read its buffer again
        // only while the socket is still listed.
        if (!mSockets.contains(socket)) return;
      }
    }
  }
}

// A request reads like /path?qid=7&sub=1&compresser=snappy. A cancel gets no reply.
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
    c.subscriptions.remove(qid);
    return;
  }
  // Stored before the silent check, so a path that never answers can still receive pushes. The
  // compression choice is kept for them.
  if (query.queryItemValue(QStringLiteral("sub")) == QLatin1String("1")) {
    c.subscriptions.insert(qid, compress);
  }
  if (mSilent.contains(path)) return;
  const auto it = mReplies.constFind(path);
  const Reply reply = it != mReplies.constEnd()
                          ? it.value()
                          : Reply{QByteArray("unknown service ") + path.toUtf8(), 404};
  // One counter runs over replies and pushes on all connections, so a single client may see gaps.
  sendFrame(c.socket, 0x2, replyFrame(qid, reply.err, mCounter++, reply.data, compress));
}

// Builds the envelope per connection, as each has its own counter value and compression choice.
// Returns how many connections were sent the data, 0 if none subscribed.
int TestGateway::push(const QString& qid, const QByteArray& data) {
  int sent = 0;
  for (Connection* c : qAsConst(mSockets)) {
    if (c->kind != Connection::WebSocket || !c->subscriptions.contains(qid)) continue;
    sendFrame(c->socket, 0x2, replyFrame(qid, 0, mCounter++, data, c->subscriptions.value(qid)));
    ++sent;
  }
  return sent;
}

// The bytes go out as the payload of a well-formed binary frame to each WebSocket, subscribed or
// not, without an envelope, so a test can send data that doesn't decode.
void TestGateway::sendRawFrame(const QByteArray& frame) {
  for (Connection* c : qAsConst(mSockets)) {
    if (c->kind == Connection::WebSocket) sendFrame(c->socket, 0x2, frame);
  }
}
