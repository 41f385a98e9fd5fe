// The gateway as a WebSocket server, driven by a client of our own at frame level: handshake
// variants, frames that must fail the connection (and act on nothing), the close handshake, and
// a client that floods pings without reading the pongs.
#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>

#include "gatewayfixture.h"
#include "rawwebsocket.h"

namespace {

using rawws::clientFrame;
using rawws::closePayload;
using rawws::finalFrame;

constexpr int kContinuation = 0x0, kText = 0x1, kBinary = 0x2, kClose = 0x8, kPing = 0x9,
              kPong = 0xA;
constexpr int kFin = 0x80;

// A TCP client of the gateway's port that gathers everything it receives.
class RawClient {
 public:
  explicit RawClient(quint16 port) {
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] { in += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, port);
  }

  // Sends a handshake head; returns the response head (empty when none came).
  QByteArray exchangeHead(const QByteArray& head) {
    socket.write(head);
    waitFor([this] {
      return in.contains("\r\n\r\n") || socket.state() == QAbstractSocket::UnconnectedState;
    });
    const int end = in.indexOf("\r\n\r\n");
    if (end < 0) return QByteArray();
    const QByteArray response = in.left(end + 4);
    in.remove(0, end + 4);
    return response;
  }

  // The server frames received so far.
  QList<rawws::ServerFrame> frames() {
    received += rawws::takeServerFrames(&in);
    return received;
  }
  bool closedByPeer() const { return socket.state() == QAbstractSocket::UnconnectedState; }

  QTcpSocket socket;
  QByteArray in;
  QList<rawws::ServerFrame> received;
};

class WebSocketProtocolTest : public GatewayFixture {
 protected:
  QByteArray wsTarget() {
    return "/ws?token=" + QUrl::toPercentEncoding(GatewayToken::instance()->getToken());
  }
  QByteArray hostField() const { return gateway.host().toLatin1(); }

  // A client whose WebSocket is open.
  std::unique_ptr<RawClient> openClient() {
    auto client = std::make_unique<RawClient>(gateway.port());
    const QByteArray response = client->exchangeHead(rawws::handshake(hostField(), wsTarget()));
    EXPECT_TRUE(response.startsWith("HTTP/1.1 101 ")) << response.constData();
    return client;
  }
};

// A handshake the RFC does not allow is refused with 400 (426 with the version the gateway
// speaks for another or no version), a wrong token with 401; only a proper one is upgraded.
TEST_F(WebSocketProtocolTest, HandshakesAreCheckedBeforeTheToken) {
  const QByteArray key = "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
  struct Case {
    const char* why;
    QByteArray requestLine;  // empty: "GET <target> HTTP/1.1"
    QByteArray fields;       // the head's fields after the request line
    const char* status;
    const char* field;  // a field the response must hold, or null
  };
  const QByteArray host = "Host: " + hostField() + "\r\n";
  const QByteArray upgrade = "Upgrade: websocket\r\n";
  const QByteArray connection = "Connection: Upgrade\r\n";
  const QByteArray version = "Sec-WebSocket-Version: 13\r\n";
  const Case cases[] = {
      {"a proper handshake", "", host + upgrade + connection + key + version, "101", nullptr},
      {"Connection as a list of tokens, in any case", "",
       host + upgrade + "Connection: keep-alive, upgrade\r\n" + key + version, "101", nullptr},
      {"no Host", "", upgrade + connection + key + version, "400", nullptr},
      {"no Upgrade", "", host + connection + key + version, "400", nullptr},
      {"an Upgrade to another protocol", "", host + "Upgrade: h2c\r\n" + connection + key + version,
       "400", nullptr},
      {"no Connection", "", host + upgrade + key + version, "400", nullptr},
      {"a Connection without upgrade", "",
       host + upgrade + "Connection: keep-alive\r\n" + key + version, "400", nullptr},
      {"HTTP/1.0", "GET %1 HTTP/1.0", host + upgrade + connection + key + version, "400", nullptr},
      {"a POST", "POST %1 HTTP/1.1", host + upgrade + connection + key + version, "400", nullptr},
      {"no key", "", host + upgrade + connection + version, "400", nullptr},
      {"a key that is not Base64", "",
       host + upgrade + connection + "Sec-WebSocket-Key: not base64 at all!!\r\n" + version, "400",
       nullptr},
      {"a key of 12 bytes", "",
       host + upgrade + connection + "Sec-WebSocket-Key: MTIzNDU2Nzg5MDEy\r\n" + version, "400",
       nullptr},
      {"no version", "", host + upgrade + connection + key, "426", "sec-websocket-version: 13"},
      {"version 8", "", host + upgrade + connection + key + "Sec-WebSocket-Version: 8\r\n", "426",
       "sec-websocket-version: 13"},
  };
  for (const Case& c : cases) {
    RawClient client(gateway.port());
    const QByteArray line = c.requestLine.isEmpty() ? QByteArray("GET %1 HTTP/1.1") : c.requestLine;
    const QByteArray head = QByteArray(line).replace("%1", wsTarget()) + "\r\n" + c.fields + "\r\n";
    const QByteArray response = client.exchangeHead(head);
    EXPECT_TRUE(response.startsWith(QByteArray("HTTP/1.1 ") + c.status + ' '))
        << c.why << ": " << response.constData();
    if (c.field) EXPECT_TRUE(response.toLower().contains(c.field)) << c.why;
  }
  RawClient stranger(gateway.port());
  EXPECT_TRUE(stranger.exchangeHead(rawws::handshake(hostField(), "/ws?token=fa4efa03%3A1%3Aab"))
                  .startsWith("HTTP/1.1 401 "))
      << "a proper handshake with a token of no credential set";
}

// Each row is sent on a fresh WebSocket, followed by a ping. A frame the RFC says fails the
// connection gets a close frame with its code and a reason, and nothing sent with it or after
// it is acted on: no request is recorded or answered, no ping gets its pong. Frames the RFC
// allows are acted on.
TEST_F(WebSocketProtocolTest, FramesThatMustFailTheConnectionAreActedOnNever) {
  const QByteArray request = "/nowhere?output=pb&qid=1";
  const QByteArray anotherRequest = "/nowhere?output=pb&qid=2";
  struct Case {
    const char* why;
    QByteArray bytes;
    int closeCode;  // 0: the connection stays open
    int requests;   // requests acted on
  };
  const Case cases[] = {
      {"RSV1 on a request without an agreed extension", clientFrame(kFin | 0x40 | kBinary, request),
       1002, 0},
      {"RSV2 on a ping", clientFrame(kFin | 0x20 | kPing, ""), 1002, 0},
      {"RSV3 on a request", clientFrame(kFin | 0x10 | kText, request), 1002, 0},
      {"reserved data opcode 3", clientFrame(kFin | 0x3, request), 1002, 0},
      {"reserved control opcode 0xB", clientFrame(kFin | 0xB, ""), 1002, 0},
      {"a ping of 126 bytes", finalFrame(kPing, QByteArray(126, 'p')), 1002, 0},
      {"a fragmented ping", clientFrame(kPing, "p"), 1002, 0},
      {"a fragmented close", clientFrame(kClose, closePayload(1000)), 1002, 0},
      {"a continuation with no message open", clientFrame(kFin | kContinuation, request), 1002, 0},
      {"a new data frame while a fragmented message is open",
       clientFrame(kBinary, request.left(5)) + clientFrame(kFin | kBinary, anotherRequest), 1002,
       0},
      {"an unmasked request", clientFrame(kFin | kBinary, request, false), 1002, 0},
      {"a text request that is not UTF-8", finalFrame(kText, request + "\xC3\x28"), 1007, 0},
      {"an overlong UTF-8 form", finalFrame(kText, request + "\xC0\xAF"), 1007, 0},
      {"a UTF-16 surrogate in UTF-8", finalFrame(kText, request + "\xED\xA0\x80"), 1007, 0},
      {"a code point above U+10FFFF", finalFrame(kText, request + "\xF4\x90\x80\x80"), 1007, 0},
      {"a text message whose fragments end inside a character",
       clientFrame(kText, request) + clientFrame(kFin | kContinuation, "\xE2\x82"), 1007, 0},
      {"a frame beyond the size limit",
       QByteArray("\x82\xFF", 2) + QByteArray::fromHex("0000000001000001"), 1009, 0},
      // Allowed: acted on.
      {"a request", finalFrame(kBinary, request), 0, 1},
      {"a text request with a character split across fragments",
       clientFrame(kText, request + "&name=\xE2\x82") + clientFrame(kFin | kContinuation, "\xAC"),
       0, 1},
      {"a ping between the fragments of a request",
       clientFrame(kBinary, request.left(5)) + finalFrame(kPing, "between") +
           clientFrame(kFin | kContinuation, request.mid(5)),
       0, 1},
      {"a pong nobody asked for", finalFrame(kPong, "unasked"), 0, 0},
      {"a ping of 125 bytes", finalFrame(kPing, QByteArray(125, 'p')), 0, 0},
  };
  for (const Case& c : cases) {
    const int recorded = gateway.frames().size();
    const std::unique_ptr<RawClient> client = openClient();
    client->socket.write(c.bytes + finalFrame(kPing, "last"));
    if (c.closeCode == 0) {
      ASSERT_TRUE(waitFor([&] {
        const QList<rawws::ServerFrame> got = client->frames();
        return !got.isEmpty() && got.last().opcode() == kPong && got.last().payload == "last";
      })) << c.why;
      EXPECT_EQ(gateway.frames().size() - recorded, c.requests) << c.why;
      EXPECT_FALSE(client->closedByPeer()) << c.why;
      continue;
    }
    ASSERT_TRUE(waitFor([&] {
      const QList<rawws::ServerFrame> got = client->frames();
      return !got.isEmpty() && got.last().opcode() == kClose;
    })) << c.why;
    const QList<rawws::ServerFrame> got = client->frames();
    EXPECT_EQ(got.size(), 1) << c.why << ": nothing but the close frame";
    EXPECT_EQ(got.last().firstByte, kFin | kClose) << c.why;
    EXPECT_EQ(got.last().closeCode(), c.closeCode) << c.why;
    EXPECT_FALSE(got.last().closeReason().isEmpty()) << c.why << ": a close says why";
    EXPECT_EQ(gateway.frames().size(), recorded) << c.why << ": no request acted on";
    // The client answers the close as a client does; the gateway then ends the connection.
    client->socket.write(finalFrame(kClose, closePayload(c.closeCode)));
    EXPECT_TRUE(waitFor([&] { return client->closedByPeer(); })) << c.why;
  }
  EXPECT_TRUE(waitFor([&] { return gateway.openSocketCount() == 0; }));
}

// A client's close is answered with its code; a close no endpoint may send, a 1-byte one or
// one whose reason is not UTF-8 fails the connection instead: codes 1005, 1006 and 1015 and
// those outside the ranges in use are never sent.
TEST_F(WebSocketProtocolTest, ClosesAreAnsweredWithCodesAnEndpointMaySend) {
  struct Case {
    const char* why;
    QByteArray payload;
    int answerCode;  // 0: a close without a code
    bool failure;    // the answer says why
  };
  const Case cases[] = {
      {"an empty close", QByteArray(), 0, false},
      {"normal", closePayload(1000, "bye"), 1000, false},
      {"going away", closePayload(1001), 1001, false},
      {"a registered code", closePayload(1011), 1011, false},
      {"a library's code", closePayload(3000), 3000, false},
      {"a private code", closePayload(4999), 4999, false},
      {"a 1-byte payload", QByteArray(1, '\x03'), 1002, true},
      {"1005 (no code) sent", closePayload(1005), 1002, true},
      {"1006 (dropped) sent", closePayload(1006), 1002, true},
      {"1015 (TLS) sent", closePayload(1015), 1002, true},
      {"1004 (reserved)", closePayload(1004), 1002, true},
      {"999, below the range", closePayload(999), 1002, true},
      {"2999, reserved for the RFC", closePayload(2999), 1002, true},
      {"5000, above the range", closePayload(5000), 1002, true},
      {"a reason that is not UTF-8", closePayload(1000, "\xFF"), 1007, true},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<RawClient> client = openClient();
    client->socket.write(finalFrame(kClose, c.payload));
    ASSERT_TRUE(waitFor([&] {
      const QList<rawws::ServerFrame> got = client->frames();
      return !got.isEmpty() && got.last().opcode() == kClose;
    })) << c.why;
    const rawws::ServerFrame answer = client->frames().last();
    EXPECT_NE(answer.payload.size(), 1) << c.why;
    EXPECT_EQ(answer.closeCode(), c.answerCode) << c.why;
    if (c.failure) EXPECT_FALSE(answer.closeReason().isEmpty()) << c.why;
    if (c.failure) client->socket.write(finalFrame(kClose, closePayload(c.answerCode)));
    EXPECT_TRUE(waitFor([&] { return client->closedByPeer(); })) << c.why;
  }
}

// A client that sends pings and never reads its pongs is dropped once what waits for it
// passes a few megabytes; another client is answered meanwhile and after.
TEST_F(WebSocketProtocolTest, AClientThatNeverReadsIsDroppedAndOthersGoOn) {
  const std::unique_ptr<RawClient> greedy = openClient();
  QObject::disconnect(&greedy->socket, &QTcpSocket::readyRead, nullptr, nullptr);
  greedy->socket.setReadBufferSize(1);  // takes nothing from the kernel: it fills up
  const QByteArray pings = finalFrame(kPing, QByteArray(125, 'p')).repeated(8192);
  for (int k = 0; k < 32; ++k) greedy->socket.write(pings);  // 32 MiB of pings
  const std::unique_ptr<RawClient> other = openClient();
  other->socket.write(finalFrame(kPing, "other"));
  EXPECT_TRUE(waitFor([&] {
    const QList<rawws::ServerFrame> got = other->frames();
    return !got.isEmpty() && got.last().payload == "other";
  }));
  EXPECT_TRUE(waitFor([&] { return gateway.openSocketCount() == 1; }, 30000))
      << "the gateway queued without bound";
  other->socket.write(finalFrame(kBinary, "/nowhere?output=pb&qid=7"));
  EXPECT_TRUE(waitFor([&] {
    const QList<rawws::ServerFrame> got = other->frames();
    return !got.isEmpty() && got.last().opcode() == kBinary;
  }));
}

}  // namespace
