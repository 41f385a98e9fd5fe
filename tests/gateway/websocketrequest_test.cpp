// The WebSocket transport against the local gateway: handshake token, request lines on the
// wire, heartbeat and reconnects. Ticks are driven by hand with a fake clock wherever the
// behaviour does not depend on real time.
#include "channel/websocketrequest.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>

#include "gatewayfixture.h"

namespace {

// Holds the transport under test and the clock that it reads. The clock is declared before the
// transport, so it is destroyed after it and the lambda given to setClock() never outlives the
// value it reads.
class WebSocketRequestTest : public GatewayFixture {
 protected:
  // A heartbeat period far beyond the test, so that only hand-driven ticks happen.
  void SetUp() override {
    GatewayFixture::SetUp();
    writeSettings(QStringLiteral("heartTime=1000\n"));
    // The lambda reads the member at each call, so a test moves time just by adding to clock.
    transport.setClock([this] { return clock; });
  }

  // A failed ASSERT here returns from this helper only; the calling test goes on with its next
  // line.
  void connectTransport() {
    transport.startConnection();
    ASSERT_TRUE(waitFor([&] { return transport.state() == WebSocketHeartbeat::Connected; }));
  }

  quint32 clock = 1700000000;
  WebSocketRequest transport;
};

// Checks the first token, drops the connection from the gateway's side and compares the token of
// the reconnect that follows.
TEST_F(WebSocketRequestTest, HandshakeCarriesAVerifiedTokenAndEachReconnectAFreshOne) {
  connectTransport();
  const qint64 connectedAt = QDateTime::currentSecsSinceEpoch();  // the token is no later
  ASSERT_EQ(gateway.tokens().size(), 1);
  const QString token = gateway.tokens().first();
  // Three parts split by colons: a fixed prefix, a decimal number and 40 lower-case hex digits.
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^fa4efa03:[0-9]+:[0-9a-f]{40}$")).match(token).hasMatch())
      << token.toStdString();
  EXPECT_TRUE(gateway.verifyToken(token));

  // Tokens carry whole seconds of the real clock; wait into the next second so that the new
  // one differs.
  ASSERT_TRUE(waitFor([&] { return QDateTime::currentSecsSinceEpoch() > connectedAt; }));
  // If connectedAt was 100, the first token carries at most 100 and the wait ended at 101 or
  // later, so the two tokens cannot share a second.
  gateway.dropAll();
  ASSERT_TRUE(waitFor([&] { return transport.state() == WebSocketHeartbeat::DisConnected; }));
  // With a period of 1000 s the timer will not fire during the test, so the reconnect has to be
  // started by this tick.
  transport.onTimeOut();
  ASSERT_TRUE(waitFor([&] { return transport.state() == WebSocketHeartbeat::Connected; }));
  ASSERT_EQ(gateway.tokens().size(), 2);
  EXPECT_NE(gateway.tokens()[1], token);
  EXPECT_TRUE(gateway.verifyToken(gateway.tokens()[1]));
}

// The gateway knows every fake credential but the last one, and is expected to turn the
// transport's token down.
TEST_F(WebSocketRequestTest, GatewayRefusesATokenOfUnknownCredentials) {
  QList<TestGateway::Credentials> others = fakeCredentials();
  others.removeLast();
  gateway.setCredentials(others);
  QSignalSpy opened(&transport, &WebSocketRequest::openToChannel);
  QSignalSpy closed(&transport, &WebSocketRequest::closeToChannel);
  transport.startConnection();
  // Waiting for the token as well as the close shows that the handshake did reach the gateway; a
  // failed TCP connection would also close, but leave no token.
  ASSERT_TRUE(waitFor([&] { return gateway.tokens().size() == 1 && closed.size() >= 1; }));
  EXPECT_EQ(opened.size(), 0);
  EXPECT_EQ(transport.state(), WebSocketHeartbeat::DisConnected);
}

// One request with the two lines it may become. The path to send is cut from the compressed line,
// so both lines must start with the same path.
struct LineCase {
  const char* reason;
  QJsonObject params;
  const char* compressed;
  const char* uncompressed;
};

TEST_F(WebSocketRequestTest, RequestLinesGoOutByteForByte) {
  // QJsonObject keeps its keys sorted, so the order in which params are written here does not
  // matter: yoxtoken is listed first in the first case and still goes out last.
  const QList<LineCase> cases = {
      {"qid as a whole number, items in key order after output and compresser",
       {{"yoxtoken", "fake-user-token"}, {"qid", 7}, {"obj", "SH600000"}},
       "/stkdata?output=pb&compresser=snappy&obj=SH600000&qid=7&yoxtoken=fake-user-token",
       "/stkdata?output=pb&obj=SH600000&qid=7&yoxtoken=fake-user-token"},
      {"a value with a space stays a space",
       {{"gql", "block=a b"}, {"qid", 8}},
       "/stkdata?output=pb&compresser=snappy&gql=block%3Da b&qid=8",
       "/stkdata?output=pb&gql=block%3Da b&qid=8"},
      {"an encoded comma stays encoded",
       {{"field", "ZuiXinJia%2CZhangFu"}, {"qid", 9}},
       "/stkdata?output=pb&compresser=snappy&field=ZuiXinJia%2CZhangFu&qid=9",
       "/stkdata?output=pb&field=ZuiXinJia%2CZhangFu&qid=9"},
      {"Chinese text goes out as UTF-8",
       {{"input", "浦发银行"}, {"qid", 10}},
       "/kbspirit?output=pb&compresser=snappy&input=浦发银行&qid=10",
       "/kbspirit?output=pb&input=浦发银行&qid=10"},
      {"an empty value keeps its '='; a null is a null text, which the query writes bare",
       {{"desc", true}, {"empty", ""}, {"none", QJsonValue()}, {"qid", 11}},
       "/stkdata?output=pb&compresser=snappy&desc=true&empty=&none&qid=11",
       "/stkdata?output=pb&desc=true&empty=&none&qid=11"},
  };
  // Pass 0 runs with isNoCompress=1 and pass 1 without it. The settings are written before each
  // connect, and each pass uses a connection of its own.
  for (int compress = 0; compress < 2; ++compress) {
    SCOPED_TRACE(compress ? "compressed" : "uncompressed");
    writeSettings(compress ? QStringLiteral("heartTime=1000\n")
                           : QStringLiteral("heartTime=1000\nisNoCompress=1\n"));
    connectTransport();
    // The gateway's list keeps growing over both passes. With five cases, before is 0 and then 5,
    // so the second pass compares frames 5 to 9.
    const int before = gateway.frames().size();
    for (const LineCase& c : cases) {
      const QString url = QString::fromUtf8(c.compressed).section(QLatin1Char('?'), 0, 0);
      EXPECT_TRUE(transport.send(url, c.params)) << c.reason;
    }
    ASSERT_TRUE(waitFor([&] { return gateway.frames().size() == before + cases.size(); }));
    for (int i = 0; i < cases.size(); ++i) {
      EXPECT_EQ(gateway.frames()[before + i].toStdString(),
                std::string(compress ? cases[i].compressed : cases[i].uncompressed))
          << cases[i].reason;
    }
    // The next pass must not start until this connection is gone, or connectTransport() could take
    // the old Connected state for the new one.
    transport.stopConnection();
    ASSERT_TRUE(waitFor([&] { return transport.state() == WebSocketHeartbeat::DisConnected; }));
  }
}

// Global because a Qt message handler is a plain function pointer and cannot capture a test's
// locals.
QStringList gCaptured;
void captureMessage(QtMsgType, const QMessageLogContext&, const QString& msg) { gCaptured << msg; }

TEST_F(WebSocketRequestTest, NoLogLineCarriesTheUserTokenOrTheGatewayToken) {
  gCaptured.clear();
  const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
  connectTransport();
  transport.send(QStringLiteral("/stkdata"),
                 {{"qid", 21}, {"yoxtoken", "fake-user-token"}, {"obj", "SH600000"}});
  transport.send(QStringLiteral("/usr/prop"), {{"qid", 22}, {"token", "fa4efa03:1:feed"}});
  // The handler stays installed until both frames have arrived, so that lines logged while
  // connecting and sending are captured too.
  ASSERT_TRUE(waitFor([&] { return gateway.frames().size() == 2; }));
  qInstallMessageHandler(previous);
  const QString all = gCaptured.join(QLatin1Char('\n'));
  EXPECT_TRUE(all.contains(QStringLiteral("yoxtoken=***")));
  EXPECT_TRUE(all.contains(QStringLiteral("token=***")));
  EXPECT_FALSE(all.contains(QStringLiteral("fake-user-token")));
  EXPECT_FALSE(all.contains(QStringLiteral("feed")));
  // Section 2 onwards of prefix:number:digits is the 40 hex digits; the prefix and the number are
  // not looked for in the log.
  EXPECT_FALSE(all.contains(gateway.tokens().first().section(QLatin1Char(':'), 2)));
  // The masking concerns the log alone: the request on the wire still carries the real value.
  EXPECT_TRUE(gateway.frames()[0].contains("yoxtoken=fake-user-token"));
}

TEST_F(WebSocketRequestTest, NothingIsWrittenWhileDisconnected) {
  EXPECT_FALSE(transport.send(QStringLiteral("/stkdata"), {{"qid", 1}}));
  connectTransport();
  transport.stopConnection();
  ASSERT_TRUE(waitFor([&] { return transport.state() == WebSocketHeartbeat::DisConnected; }));
  EXPECT_FALSE(transport.send(QStringLiteral("/stkdata"), {{"qid", 2}}));
  // Connected again, a marker request goes out after anything written before.
  connectTransport();
  ASSERT_TRUE(transport.send(QStringLiteral("/stkdata"), {{"qid", 3}}));
  ASSERT_TRUE(waitFor([&] { return !gateway.frames().isEmpty(); }));
  // One connection delivers frames in order, so had qid 1 or 2 been written to this one, it would
  // come before qid 3 and fail these checks.
  EXPECT_EQ(gateway.frames().size(), 1);
  EXPECT_TRUE(gateway.frames().first().contains("qid=3"));
}

// Ticks one to three each start a reconnect and raise the count to 1, 2 and 3; the fourth reports
// the give-up and stops the timer.
TEST_F(WebSocketRequestTest, RefusingGatewayGetsThreeReconnectsThenOneGiveUp) {
  gateway.setFault(TestGateway::Refuse);
  QSignalSpy gaveUp(&transport, &WebSocketRequest::reConnectOverMaxToChannel);
  transport.startConnection();
  ASSERT_TRUE(waitFor([&] { return transport.state() == WebSocketHeartbeat::DisConnected; }));
  for (int reconnect = 1; reconnect <= 3; ++reconnect) {
    transport.onTimeOut();
    EXPECT_EQ(transport.heartbeat().reconnectCount(), reconnect);
    // Each attempt must have failed before the next tick, since a tick that finds the transport
    // still Connecting may leave it alone instead of counting a reconnect.
    ASSERT_TRUE(waitFor([&] { return transport.state() == WebSocketHeartbeat::DisConnected; }));
    EXPECT_EQ(gaveUp.size(), 0);
  }
  transport.onTimeOut();
  EXPECT_EQ(gaveUp.size(), 1);
  EXPECT_FALSE(transport.isTimerActive());
}

// A successful connection sets the reconnect count back to 0, so five rounds, more than the limit
// of three, never lead to a give-up.
TEST_F(WebSocketRequestTest, NeverPongingGatewayIsDroppedAndReconnectedWithoutEnd) {
  gateway.setFault(TestGateway::NeverPong);
  QSignalSpy gaveUp(&transport, &WebSocketRequest::reConnectOverMaxToChannel);
  for (int round = 0; round < 5; ++round) {
    // Later rounds start on the connection that the previous round's third tick made.
    if (round == 0) connectTransport();
    // First tick pings; the second finds no pong yet is still within the period; the third
    // finds the ping unanswered and reconnects.
    clock += 1000;
    transport.onTimeOut();
    // The count is expected to be 1, 3, 5, 7 and 9 over the rounds: two pings a round, the first
    // of them sent by this tick.
    ASSERT_TRUE(waitFor([&] { return gateway.pingCount() == round * 2 + 1; }));
    EXPECT_EQ(transport.heartbeat().reconnectCount(), 0);
    clock += 1000;
    transport.onTimeOut();
    EXPECT_EQ(transport.state(), WebSocketHeartbeat::Connected);
    clock += 1000;
    transport.onTimeOut();
    EXPECT_EQ(transport.heartbeat().reconnectCount(), 1);
    ASSERT_TRUE(waitFor([&] { return transport.state() == WebSocketHeartbeat::Connected; }));
  }
  EXPECT_EQ(gaveUp.size(), 0);
  // One token for the first connection and one for each of the five reconnects.
  EXPECT_EQ(gateway.tokens().size(), 6);
}

// The fake clock stands still here, so it is the number of ticks and not the time passed that ends
// the attempt.
TEST_F(WebSocketRequestTest, HangingHandshakeIsAbandonedOnTheSecondTick) {
  gateway.setFault(TestGateway::HangHandshake);
  transport.startConnection();
  ASSERT_TRUE(waitFor([&] { return transport.state() == WebSocketHeartbeat::Connecting; }));
  transport.onTimeOut();
  EXPECT_EQ(transport.state(), WebSocketHeartbeat::Connecting);
  EXPECT_EQ(transport.heartbeat().reconnectCount(), 0);
  // Lifted before the second tick, so that the new attempt meets a gateway that answers.
  gateway.setFault(TestGateway::NoFault);
  transport.onTimeOut();  // gives up the hanging attempt and reconnects in the same tick
  EXPECT_EQ(transport.heartbeat().reconnectCount(), 1);
  ASSERT_TRUE(waitFor([&] { return transport.state() == WebSocketHeartbeat::Connected; }));
}

// The spies keep a count of an open that may be over too quickly for a wait on state() to see.
TEST_F(WebSocketRequestTest, DropAfterConnectIsReportedAsOpenThenClose) {
  gateway.setFault(TestGateway::DropAfterConnect);
  QSignalSpy opened(&transport, &WebSocketRequest::openToChannel);
  QSignalSpy closed(&transport, &WebSocketRequest::closeToChannel);
  transport.startConnection();
  ASSERT_TRUE(waitFor([&] { return opened.size() == 1 && closed.size() >= 1; }));
  EXPECT_EQ(transport.state(), WebSocketHeartbeat::DisConnected);
}

// Real time, generous bounds: with a 1 s period the timer itself drives the give-up.
TEST_F(WebSocketRequestTest, RealTimerGivesUpOnARefusingGateway) {
  writeSettings(QStringLiteral("heartTime=1\n"));
  // Takes the fake clock away, which would otherwise stand still while the real timer runs.
  transport.setClock(nullptr);
  gateway.setFault(TestGateway::Refuse);
  QSignalSpy gaveUp(&transport, &WebSocketRequest::reConnectOverMaxToChannel);
  transport.startConnection();
  // No tick is driven by hand: three reconnects and the give-up take four ticks, so about four
  // seconds at this period.
  ASSERT_TRUE(waitFor([&] { return gaveUp.size() == 1; }));
  // The real timer must get time to fire again for a second give-up to show; a machine too
  // busy for it can only miss a fault here, not fail.
  spin(2500);
  EXPECT_EQ(gaveUp.size(), 1);
}

}  // namespace
