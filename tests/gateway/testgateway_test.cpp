// The test gateway itself: the account service, HTTP errors and large request frames.
#include "testgateway.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <QWebSocket>

#include "gatewayfixture.h"
#include "marketservice.h"
#include "yoxua.pb.h"

namespace {

// Drives the gateway as a client would: HTTP requests go through a QNetworkAccessManager,
// WebSocket requests through a QWebSocket, and the checks compare what the client received with
// what the gateway recorded or counted. The WebSocket tests share one order: configure the
// gateway, open with a token, wait for the connected state, send, then wait for a count to be
// reached before looking at results. Replies and pushes arrive only while events are processed, so
// a check made without such a wait is itself a statement that the effect is immediate. The last
// test builds its own gateway instead of using the fixture's.
class TestGatewayTest : public GatewayFixture {
 protected:
  // GET of a path on the gateway; returns the status and fills body.
  int get(const QString& pathAndQuery, QByteArray* body) {
    // The path is joined to the host as plain text, so it has to begin with a slash and bring its
    // query already encoded.
    QNetworkReply* reply = mManager.get(
        QNetworkRequest(QUrl(QStringLiteral("http://") + gateway.host() + pathAndQuery)));
    // QNetworkAccessManager::get returns at once and the reply fills in as events run; body and
    // status mean something only after this wait.
    waitFor([&] { return reply->isFinished(); });
    *body = reply->readAll();
    // With no HTTP response the attribute is an invalid QVariant and toInt() gives 0, so a failed
    // connection cannot pass for a 200 or a 404.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The reply belongs to the caller. Body and status have been copied out by now, so nothing
    // refers to it once the event loop deletes it.
    reply->deleteLater();
    return status;
  }

  // Builds the account service's target. The password travels as its MD5 hex text, the same form
  // the tests hand to setAccount and setBasicAccount, so the gateway compares like with like.
  QString crmQuery(const QString& cmd, const QString& user, const QString& password) {
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("cmd"), cmd);
    q.addQueryItem(QStringLiteral("uname"), user);
    q.addQueryItem(QStringLiteral("upass"), md5(password));
    // QUrlQuery expects values in percent-encoded form. Encoding the token here turns a colon into
    // %3A, and toString keeps that as it is instead of encoding it twice.
    q.addQueryItem(
        QStringLiteral("token"),
        QString::fromLatin1(QUrl::toPercentEncoding(GatewayToken::instance()->getToken())));
    return QStringLiteral("/usr/crm?&") + q.toString(QUrl::FullyEncoded);
  }

  // Hashes the UTF-8 bytes and gives 32 lower-case hex digits; account setup and login query both
  // go through here, so the two forms cannot drift apart.
  static QString md5(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
  }

  // GoogleTest creates a new fixture object for each test, so connections and cookies held by the
  // manager do not pass from one test to the next.
  QNetworkAccessManager mManager;
};

// The Level-2 right travels in the login row's Extra: both low bits of PZ9 for the demo
// account, neither for the basic one; a wrong password of either is refused.
TEST_F(TestGatewayTest, BasicAccountLogsInWithoutTheLevel2Right) {
  // The two accounts get different passwords; the crossed rows of the table below depend on that.
  gateway.setAccount(QStringLiteral("demo"), md5(QStringLiteral("demo")),
                     QStringLiteral("demo-user-token"));
  gateway.setBasicAccount(QStringLiteral("basic"), md5(QStringLiteral("basic")));
  // The last two rows use a password that is valid, but for the other account. A gateway that
  // accepted any known password would give Result 0 there instead of 1. Extra is compared as text,
  // so even a space inside its JSON would count as a difference.
  const struct {
    const char* user;
    const char* password;
    int result;
    const char* extra;
  } cases[] = {{"demo", "demo", 0, "{\"PZ9\":3}"},
               {"basic", "basic", 0, "{\"PZ9\":0}"},
               {"basic", "demo", 1, ""},
               {"demo", "basic", 1, ""}};
  for (const auto& c : cases) {
    // A refused login is still HTTP 200; the refusal is told in the row, not in the status.
    QByteArray body;
    ASSERT_EQ(get(crmQuery(QStringLiteral("login"), QString::fromLatin1(c.user),
                           QString::fromLatin1(c.password)),
                  &body),
              200);
    // Missing keys do not stop this chain, they lead to an empty row that reads as Result 0 with
    // no Extra. Each case still notices: accepted logins expect an Extra, refused ones expect
    // Result 1.
    const QJsonObject row = QJsonDocument::fromJson(body)
                                .object()
                                .value(QStringLiteral("Data"))
                                .toObject()
                                .value(QStringLiteral("RepDataUserLogin"))
                                .toArray()
                                .at(0)
                                .toObject();
    EXPECT_EQ(row.value(QStringLiteral("Result")).toInt(), c.result) << c.user << c.password;
    EXPECT_EQ(row.value(QStringLiteral("Extra")).toString(), QString::fromLatin1(c.extra))
        << c.user << c.password;
    if (c.result == 0)
      EXPECT_EQ(row.value(QStringLiteral("UserName")).toString(), QString::fromLatin1(c.user));
  }
}

// One gateway goes through login, wrong password, logout and a bad request in turn. An outcome can
// show at three levels: the HTTP status, Err of the whole answer, and Result of the login row.
TEST_F(TestGatewayTest, AccountServiceLogsTheDemoUserInAndOut) {
  gateway.setAccount(QStringLiteral("demo"), md5(QStringLiteral("demo")),
                     QStringLiteral("demo-user-token"));
  QByteArray body;
  ASSERT_EQ(
      get(crmQuery(QStringLiteral("login"), QStringLiteral("demo"), QStringLiteral("demo")), &body),
      200);
  QJsonObject answer = QJsonDocument::fromJson(body).object();
  EXPECT_EQ(answer.value(QStringLiteral("Err")).toInt(), 0);
  const QJsonObject row = answer.value(QStringLiteral("Data"))
                              .toObject()
                              .value(QStringLiteral("RepDataUserLogin"))
                              .toArray()
                              .at(0)
                              .toObject();
  EXPECT_EQ(row.value(QStringLiteral("Result")).toInt(), 0);
  // ZudToken is the third argument of setAccount handed back, which ties the row to the account
  // set up above.
  EXPECT_EQ(row.value(QStringLiteral("ZudToken")).toString(), QStringLiteral("demo-user-token"));
  EXPECT_EQ(row.value(QStringLiteral("UserName")).toString(), QStringLiteral("demo"));

  // Only the password differs from the accepted login, so the refusal can come from nothing else
  // in the query.
  ASSERT_EQ(get(crmQuery(QStringLiteral("login"), QStringLiteral("demo"), QStringLiteral("wrong")),
                &body),
            200);
  answer = QJsonDocument::fromJson(body).object();
  const QJsonObject refused = answer.value(QStringLiteral("Data"))
                                  .toObject()
                                  .value(QStringLiteral("RepDataUserLogin"))
                                  .toArray()
                                  .at(0)
                                  .toObject();
  EXPECT_EQ(refused.value(QStringLiteral("Result")).toInt(), 1);
  // The wording of the message is left open; a refused login only has to say something.
  EXPECT_FALSE(refused.value(QStringLiteral("Msg")).toString().isEmpty());

  ASSERT_EQ(get(crmQuery(QStringLiteral("logout"), QString(), QString()), &body), 200);
  EXPECT_EQ(QJsonDocument::fromJson(body).object().value(QStringLiteral("Err")).toInt(), 0);

  // This target is written by hand, with no upass and with a token that GatewayToken did not make.
  // It is refused through Err of the whole answer, whereas the wrong password above was reported
  // in the row.
  ASSERT_EQ(get(QStringLiteral("/usr/crm?&cmd=login&uname=demo&token=fa4efa03%3A1%3Aab"), &body),
            200);
  EXPECT_EQ(QJsonDocument::fromJson(body).object().value(QStringLiteral("Err")).toInt(), 1);
}

TEST_F(TestGatewayTest, UnknownPathsAreNotFound) {
  QByteArray body;
  EXPECT_EQ(get(QStringLiteral("/nothing/here"), &body), 404);
}

TEST_F(TestGatewayTest, LargeRequestFramesAreRecordedWhole) {
  QWebSocket socket;
  socket.open(QUrl(QStringLiteral("ws://") + gateway.host() + QStringLiteral("/ws?token=") +
                   GatewayToken::instance()->getToken()));
  ASSERT_TRUE(waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
  // The two sizes need different WebSocket length fields: 204829 bytes exceed 65535 and take the
  // 64-bit form, 329 bytes take the 16-bit one. Sending the small message right behind the big one
  // also shows that reading resumes at the correct byte.
  const QByteArray big = "/stkdata?output=pb&qid=1&gql=" + QByteArray(200 * 1024, 'x');
  const QByteArray mid = "/stkdata?output=pb&qid=2&gql=" + QByteArray(300, 'y');
  socket.sendBinaryMessage(big);
  socket.sendBinaryMessage(mid);
  ASSERT_TRUE(waitFor([&] { return gateway.frames().size() == 2; }));
  // Compared inside EXPECT_TRUE, because a failing EXPECT_EQ would print both 200 KiB arrays.
  EXPECT_TRUE(gateway.frames()[0] == big);
  EXPECT_TRUE(gateway.frames()[1] == mid);
}

TEST_F(TestGatewayTest, SilentPathsAreRecordedAndSubscribedButNeverAnswered) {
  // Set before anything is sent, so that the first /quiet request already finds the path silent.
  gateway.setSilent(QStringLiteral("/quiet"));
  QWebSocket socket;
  int answers = 0;
  QObject::connect(&socket, &QWebSocket::binaryMessageReceived, [&answers] { ++answers; });
  socket.open(QUrl(QStringLiteral("ws://") + gateway.host() + QStringLiteral("/ws?token=") +
                   GatewayToken::instance()->getToken()));
  ASSERT_TRUE(waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
  socket.sendBinaryMessage("/quiet?output=pb&qid=1");
  socket.sendBinaryMessage("/quiet?output=pb&qid=2&sub=1");
  // The request that is answered goes last on purpose. Its answer marks the point where the two
  // quiet requests before it have been taken in, so the checks after the wait need no delay to
  // prove that no answer came.
  socket.sendBinaryMessage("/loud?output=pb&qid=3");
  ASSERT_TRUE(waitFor([&] { return answers == 1; }));
  EXPECT_EQ(gateway.frames().size(), 3);
  // Subscriptions are looked up by qid. Silence holds back the answer to qid 2 but not its
  // subscription.
  EXPECT_EQ(gateway.subscriptionCount(QStringLiteral("2")), 1);
  // push returns how many subscriptions it reached. An empty payload still makes a frame, which
  // arrives as the second answer: silence concerns replies, not pushes.
  EXPECT_EQ(gateway.push(QStringLiteral("2"), QByteArray()), 1);
  ASSERT_TRUE(waitFor([&] { return answers == 2; }));
}

// A shutdown ends the WebSocket with a close frame, so the client sees a clean close and no
// socket error; a drop leaves it a cut connection, which it reports as an error.
TEST_F(TestGatewayTest, CloseAllSendsGoingAwayAndDropAllCuts) {
  // Both passes use the same gateway, so closeAll must end the open connections without ending the
  // listening; otherwise the second pass could not connect.
  for (const bool graceful : {true, false}) {
    QWebSocket socket;
    QList<QAbstractSocket::SocketError> errors;
    // QWebSocket has both a signal and a getter named error; QOverload picks the signal by its
    // argument.
    QObject::connect(&socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error),
                     [&errors](QAbstractSocket::SocketError e) { errors << e; });
    socket.open(QUrl(QStringLiteral("ws://") + gateway.host() + QStringLiteral("/ws?token=") +
                     GatewayToken::instance()->getToken()));
    ASSERT_TRUE(waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    if (graceful)
      gateway.closeAll();
    else
      gateway.dropAll();
    ASSERT_TRUE(waitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
    // The client and the gateway notice the end separately, so each side is waited for. This wait
    // also lets the next pass start with no connection left over.
    ASSERT_TRUE(waitFor([&] { return gateway.openSocketCount() == 0; }));
    if (graceful) {
      // The going-away code is 1001 and can only come from a close frame that was received.
      EXPECT_EQ(socket.closeCode(), QWebSocketProtocol::CloseCodeGoingAway);
      EXPECT_TRUE(errors.isEmpty());
    } else {
      // Comparing whole lists asks for exactly one error of this kind, not merely for one among
      // others.
      const QList<QAbstractSocket::SocketError> cut{QAbstractSocket::RemoteHostClosedError};
      EXPECT_EQ(errors, cut);
    }
  }
}

// A held handshake is answered only once the hold ends, and the connection then serves as any.
TEST_F(TestGatewayTest, HeldHandshakeIsAnsweredWhenTheHoldEnds) {
  // The fault has to be in place before the socket opens, or the handshake would be answered
  // straight away.
  gateway.setFault(TestGateway::HoldHandshake);
  QWebSocket socket;
  int answers = 0;
  QObject::connect(&socket, &QWebSocket::binaryMessageReceived, [&answers] { ++answers; });
  socket.open(QUrl(QStringLiteral("ws://") + gateway.host() + QStringLiteral("/ws?token=") +
                   GatewayToken::instance()->getToken()));
  // Waits on the gateway's count, since a client whose handshake is held has no event of its own
  // to wait for.
  ASSERT_TRUE(waitFor([&] { return gateway.heldHandshakeCount() == 1; }));
  // A held handshake is counted apart and enters handshakeCount only when it is answered: 0 here,
  // 1 after the release.
  EXPECT_EQ(gateway.handshakeCount(), 0);
  EXPECT_NE(socket.state(), QAbstractSocket::ConnectedState);

  // Clearing the fault releases the held handshakes within the call itself, so their count is 0 on
  // the next line with no wait between. The client learns of it only when events run.
  gateway.setFault(TestGateway::NoFault);
  EXPECT_EQ(gateway.heldHandshakeCount(), 0);
  ASSERT_TRUE(waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
  EXPECT_EQ(gateway.handshakeCount(), 1);
  socket.sendBinaryMessage("/loud?output=pb&qid=1");
  ASSERT_TRUE(waitFor([&] { return answers == 1; }));
}

// The envelope of a reply frame (never compressed here): qid, Err and Counter.
struct Envelope {
  QString qid;
  int err;
  // 1 on the first answer to a request, then one more for each push to the same qid; the tests
  // tell pushes from first answers by it.
  quint32 counter;
};
// Copies the three values out, so an Envelope stays usable after the received frame is gone.
Envelope envelopeOf(const QByteArray& frame) {
  zuzavu::UAResponse ua;
  ua.ParseFromArray(frame.constData(), frame.size());
  return Envelope{QString::fromStdString(ua.qid()), ua.err(), ua.counter()};
}

// Follows five requests on one socket through pushes, a second login, a logout, a cancel and the
// close. The waits use running totals of answers, 5, 8, 9 and 10, so a request added in the middle
// shifts the later totals and indexes.
TEST_F(TestGatewayTest, CountersStartAtOneForEveryRequestAndCountItsPushes) {
  gateway.setReply(QStringLiteral("/scripted"), QByteArray());
  gateway.setAccount(QStringLiteral("demo"), md5(QStringLiteral("demo")), QString());
  gateway.attachMarket(2, market::MarketClock(QDate(2026, 3, 2), 600), false);
  QByteArray body;
  ASSERT_EQ(
      get(crmQuery(QStringLiteral("login"), QStringLiteral("demo"), QStringLiteral("demo")), &body),
      200);
  // Known only after the login. This token names the user and goes into yoxtoken of each request;
  // the token in the socket's address is a different one and admits the connection.
  const QByteArray token = gateway.lastUserToken().toUtf8();
  ASSERT_FALSE(token.isEmpty());
  QWebSocket socket;
  QList<Envelope> answers;
  QObject::connect(&socket, &QWebSocket::binaryMessageReceived,
                   [&answers](const QByteArray& f) { answers << envelopeOf(f); });
  socket.open(QUrl(QStringLiteral("ws://") + gateway.host() + QStringLiteral("/ws?token=") +
                   GatewayToken::instance()->getToken()));
  ASSERT_TRUE(waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
  socket.sendBinaryMessage("/scripted?output=pb&qid=1&sub=1");
  socket.sendBinaryMessage("/quote/tick?output=pb&qid=2&obj=SH600000&start=-100&sub=1&yoxtoken=" +
                           token);
  socket.sendBinaryMessage("/quote/queue?output=pb&qid=3&obj=SH600000&yoxtoken=" + token);
  // The same request as qid 3 apart from the token, so the 401 expected below is due to the token
  // alone.
  socket.sendBinaryMessage("/quote/queue?output=pb&qid=4&obj=SH600000&yoxtoken=nobody");
  socket.sendBinaryMessage("/sysmsg/iskickoff?output=pb&qid=5&sub=1&yoxtoken=" + token);
  // Each of the five requests gets one first answer, whether it subscribes or not and whether it
  // is accepted or refused.
  ASSERT_TRUE(waitFor([&] { return answers.size() == 5; }));
  // Five ones and not 1 to 5: the counter belongs to the request, not to the connection.
  for (const Envelope& e : answers)
    EXPECT_EQ(e.counter, 1u) << qPrintable(e.qid) << " the first answer of each request";
  // Answers come in the order of the requests, so index 3 is qid 4.
  EXPECT_EQ(answers[3].err, 401) << "a token of no live login";

  // Here the test pushes to qid 1 itself, while the market step below produces the pushes for qid
  // 2.
  EXPECT_EQ(gateway.push(QStringLiteral("1"), QByteArray()), 1);
  gateway.stepMarket(6);
  // Five first answers, one push by hand and two from the market steps make 8.
  ASSERT_TRUE(waitFor([&] { return answers.size() == 8; }));
  // Grouped by qid, since only the order within one request matters. mid(5) leaves out the first
  // answers, so qid 1 shows {2} and qid 2 shows {2, 3}.
  QHash<QString, QList<quint32>> counters;
  for (const Envelope& e : answers.mid(5)) counters[e.qid] << e.counter;
  EXPECT_EQ(counters.value(QStringLiteral("1")), (QList<quint32>{2}));
  EXPECT_EQ(counters.value(QStringLiteral("2")), (QList<quint32>{2, 3}));

  // A second login of the account ends this one: its kick-off subscription hears of it.
  ASSERT_EQ(
      get(crmQuery(QStringLiteral("login"), QStringLiteral("demo"), QStringLiteral("demo")), &body),
      200);
  // No request was sent for this ninth answer: the second login pushed it to qid 5, whose first
  // answer had counter 1.
  ASSERT_TRUE(waitFor([&] { return answers.size() == 9; }));
  EXPECT_EQ(answers.last().qid, QStringLiteral("5"));
  EXPECT_EQ(answers.last().counter, 2u);

  // The latest login logs out: its token is refused from then on.
  const QByteArray latest = gateway.lastUserToken().toUtf8();
  // The token is appended to the finished query because crmQuery has no parameter for it; it tells
  // the service which login to end.
  ASSERT_EQ(get(crmQuery(QStringLiteral("logout"), QString(), QString()) +
                    QStringLiteral("&yoxtoken=") + QString::fromLatin1(latest),
                &body),
            200);
  // Again the request of qid 3. It was served while its login lived and gets 401 now that the
  // login has ended.
  socket.sendBinaryMessage("/quote/queue?output=pb&qid=6&obj=SH600000&yoxtoken=" + latest);
  ASSERT_TRUE(waitFor([&] { return answers.size() == 10; }));
  EXPECT_EQ(answers.last().err, 401);

  socket.sendBinaryMessage("/cancel?output=pb&qid=2");
  // The cancel is seen through the market's count, not through an answer. One subscription has to
  // outlast it, so cancelling a qid does not clear the whole connection; the close below removes
  // the rest.
  ASSERT_TRUE(waitFor([&] { return gateway.market()->subscriptionCount() == 1; }));
  socket.close();
  ASSERT_TRUE(waitFor([&] { return gateway.market()->subscriptionCount() == 0; }))
      << "a closed connection leaves no subscription behind";
}

// A gateway in trouble answers the matching subscriptions with error texts, again and again;
// other requests are answered as before.
TEST_F(TestGatewayTest, ErrorPushesGoToTheMatchingSubscriptionsOnly) {
  const QByteArray text(3000, 'e');
  // The text to match is written with a plain comma, while qid 1 below sends it as %2C and still
  // matches, so matching works on the decoded request.
  gateway.setErrorPushes(QStringLiteral("obj=SH000001,SZ399001"), text, 50);
  QWebSocket socket;
  QList<Envelope> answers;
  QList<QByteArray> data;
  // Both lists grow by one for each frame, so index i means the same frame in answers and in data.
  QObject::connect(&socket, &QWebSocket::binaryMessageReceived, [&](const QByteArray& f) {
    answers << envelopeOf(f);
    zuzavu::UAResponse ua;
    ua.ParseFromArray(f.constData(), f.size());
    data << QByteArray::fromStdString(ua.data());
  });
  socket.open(QUrl(QStringLiteral("ws://") + gateway.host() + QStringLiteral("/ws?token=") +
                   GatewayToken::instance()->getToken()));
  ASSERT_TRUE(waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
  socket.sendBinaryMessage("/stkdata?output=pb&qid=1&obj=SH000001%2CSZ399001&sub=1");
  socket.sendBinaryMessage("/stkdata?output=pb&qid=2&obj=SH600000&sub=1");
  // Matches the text but does not subscribe, so it may get its first answer and nothing more.
  socket.sendBinaryMessage("/stkdata?output=pb&qid=3&obj=SH000001,SZ399001");
  // Three first answers and at least three pushes. The pushes keep coming, so the total may
  // already be past 6 when it is looked at.
  ASSERT_TRUE(waitFor([&] { return answers.size() >= 6; }));
  int pushes = 0;
  for (int i = 0; i < answers.size(); ++i) {
    // Counter 1 is a first answer, from 2 on it is a push; the first answers of all three requests
    // are skipped here.
    if (answers[i].counter < 2) continue;
    ++pushes;
    EXPECT_EQ(answers[i].qid, QStringLiteral("1")) << "only a matching subscription";
    EXPECT_EQ(answers[i].err, 500);
    EXPECT_EQ(data[i], text);
  }
  EXPECT_GE(pushes, 3);
  gateway.setErrorPushes(QString(), QByteArray(), 0);
}

// Recording keeps the newest frames within its limits, the oldest dropped first; a mark taken
// before still finds the frames after it, and recording off forgets them all.
TEST_F(TestGatewayTest, RecordingKeepsTheNewestFramesWithinItsLimits) {
  // At most 5 frames and at most 1000 bytes; the cases below exceed one limit at a time.
  gateway.setRecordingLimits(5, 1000);
  QWebSocket socket;
  socket.open(QUrl(QStringLiteral("ws://") + gateway.host() + QStringLiteral("/ws?token=") +
                   GatewayToken::instance()->getToken()));
  ASSERT_TRUE(waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
  // The size is a minimum: the head "/quiet?qid=0&pad=" has 17 bytes already, so size 10 adds no
  // padding. The same number and size give the same bytes, which lets the expected frames be
  // rebuilt instead of stored.
  auto line = [](int n, int size) {
    const QByteArray head = "/quiet?qid=" + QByteArray::number(n) + "&pad=";
    return head + QByteArray(std::max(0, size - head.size()), 'x');
  };
  gateway.setSilent(QStringLiteral("/quiet"));
  // Waits on recordedFrames, which also counts frames dropped since. The number of frames kept
  // would not do, as it stops growing at the limit.
  auto send = [&](int first, int count, int size) {
    const qint64 before = gateway.recordedFrames();
    for (int n = first; n < first + count; ++n) socket.sendBinaryMessage(line(n, size));
    return waitFor([&] { return gateway.recordedFrames() == before + count; });
  };
  // The cases build on one another: frame numbers run on through the table (0 to 2, 3 to 11, 12 to
  // 14, then 15), so a row cannot be moved or resized alone.
  struct Case {
    const char* why;
    int count;
    int size;
    int mark;  // recorded frames before the mark
    QList<int> kept;
    QList<int> sinceMark;
  };
  // Second row: 12 frames recorded, the newest five are 7 to 11. Third: three frames of 400 bytes
  // make 1200, over 1000, so 12 goes and 13 and 14 stay with 800. Fourth: 3000 bytes exceed the
  // limit alone, yet the newest frame is kept.
  const Case cases[] = {
      {"within the limits everything is kept", 3, 10, 1, {0, 1, 2}, {1, 2}},
      {"beyond the count the oldest go", 9, 10, 7, {7, 8, 9, 10, 11}, {7, 8, 9, 10, 11}},
      {"beyond the bytes the oldest go", 3, 400, 13, {13, 14}, {13, 14}},
      {"a frame larger than the bytes is kept alone", 1, 3000, 14, {15}, {15}},
  };
  int next = 0;
  for (const Case& c : cases) {
    ASSERT_TRUE(send(next, c.count, c.size)) << c.why;
    next += c.count;
    QList<QByteArray> expected;
    // Derives the size from the frame number, as the table sent it: 10 up to number 11, 400 for 12
    // to 14, 3000 for 15. It must change together with the table.
    for (int n : c.kept) expected << line(n, n >= 15 ? 3000 : n >= 12 ? 400 : 10);
    EXPECT_EQ(gateway.frames(), expected) << c.why;
    QList<QByteArray> since;
    for (int n : c.sinceMark) since << line(n, n >= 15 ? 3000 : n >= 12 ? 400 : 10);
    // A mark counts from the first frame ever recorded, not from the first one kept. With 12
    // recorded and 7 dropped, mark 7 is the oldest kept frame, number 7.
    EXPECT_EQ(gateway.framesSince(c.mark), since) << c.why;
  }
  // 16 in all, though only one frame is still kept: dropping does not lower the count.
  EXPECT_EQ(gateway.recordedFrames(), next);

  // Turning it off also clears what was recorded before, within the call.
  gateway.setRecording(false);
  EXPECT_TRUE(gateway.frames().isEmpty());
  EXPECT_TRUE(gateway.tokens().isEmpty());
  // Taken as a starting value, so the check below does not depend on how many handshakes came
  // earlier.
  const int handshakes = gateway.handshakeCount();
  QWebSocket second;
  second.open(QUrl(QStringLiteral("ws://") + gateway.host() + QStringLiteral("/ws?token=") +
                   GatewayToken::instance()->getToken()));
  ASSERT_TRUE(waitFor([&] { return second.state() == QAbstractSocket::ConnectedState; }));
  EXPECT_EQ(gateway.handshakeCount(), handshakes + 1) << "handshakes are counted all the same";
  EXPECT_TRUE(gateway.tokens().isEmpty());
}

// A gateway that no test asked to record, as the program runs it all day, keeps nothing of the
// requests, handshakes and HTTP targets it served, and a client that leaves takes its
// connection and subscriptions with it.
TEST(TestGatewayAlone, KeepsNothingOfWhatItServedAndForgetsAClientThatLeft) {
  TestGateway alone;
  alone.setCredentials(fakeCredentials());
  alone.attachMarket(7, market::MarketClock(QDate(2026, 3, 2), 600), false);
  ASSERT_TRUE(alone.listen());
  // Logs in on the market directly and not over HTTP, so the request for /none is the one plain
  // HTTP request this gateway serves.
  const QByteArray token = alone.market()->login(QStringLiteral("demo"), nullptr).toUtf8();
  // Made from a listed credential and a time 3600 seconds ahead, since this gateway is given its
  // credentials here instead of by the fixture.
  const QString credential =
      TestGateway::tokenOf(fakeCredentials().last(), QDateTime::currentSecsSinceEpoch() + 3600);
  QNetworkAccessManager manager;
  QNetworkReply* page = manager.get(
      QNetworkRequest(QUrl(QStringLiteral("http://") + alone.host() + QStringLiteral("/none"))));
  ASSERT_TRUE(waitFor([&] { return page->isFinished(); }));
  page->deleteLater();

  QWebSocket socket;
  int answers = 0;
  QObject::connect(&socket, &QWebSocket::binaryMessageReceived, [&answers] { ++answers; });
  socket.open(QUrl(QStringLiteral("ws://") + alone.host() + QStringLiteral("/ws?token=") +
                   QString::fromLatin1(QUrl::toPercentEncoding(credential))));
  ASSERT_TRUE(waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
  // With 1 KiB of padding each, the requests come to more than 300 KiB, enough for kept frames to
  // show plainly.
  constexpr int kRequests = 300;
  const QByteArray padding(1024, 'p');
  for (int n = 0; n < kRequests; ++n)
    socket.sendBinaryMessage("/quote/queue?output=pb&obj=SH600000&qid=" + QByteArray::number(n) +
                             "&pad=" + padding + "&yoxtoken=" + token);
  socket.sendBinaryMessage("/quote/tick?output=pb&obj=SH600000&start=-5&sub=1&qid=t&yoxtoken=" +
                           token);
  // One answer to each of the 300 requests and one to the subscription, so all have been served
  // before the records are looked at.
  ASSERT_TRUE(waitFor([&] { return answers == kRequests + 1; }));
  // The 300 requests carry no sub=1 and leave nothing behind; the one subscription is qid t.
  EXPECT_EQ(alone.market()->subscriptionCount(), 1);
  EXPECT_TRUE(alone.frames().isEmpty()) << alone.frames().size() << " request frames kept";
  EXPECT_TRUE(alone.tokens().isEmpty());
  EXPECT_TRUE(alone.httpTargets().isEmpty());

  socket.close();
  // Once the connection is no longer counted, its subscriptions must be gone too: the two checks
  // below follow with no wait of their own.
  ASSERT_TRUE(waitFor([&] { return alone.openSocketCount() == 0; }));
  EXPECT_EQ(alone.market()->subscriptionCount(), 0);
  EXPECT_EQ(alone.subscriptionCount(QStringLiteral("t")), 0);
}

}  // namespace
