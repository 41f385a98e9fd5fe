// The data channel end to end against the local gateway: connection signals, requests, the
// worker pool and its qid pinning, reconnect give-up and news texts.
#include "channel/datachannel.h"

#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QSignalSpy>
#include <QTextCodec>
#include <QThread>

#include "MSG.pb.h"
#include "channel/dataprocess.h"
#include "gatewayfixture.h"
#include "settings/logfile.h"

namespace {

// Runs a real channel against the local gateway while the test holds the clock. The period of 1000
// seconds keeps the heartbeat timer out of the way, so tests that need a tick call `onTimeOut`
// themselves.
class DataChannelTest : public GatewayFixture {
 protected:
  void SetUp() override {
    GatewayFixture::SetUp();
    writeSettings(QStringLiteral("heartTime=1000\n"));
  }

  // Starts the channel, or restarts it, and waits for one open signal counted from this call,
  // since the spy is new each time. The clock lambda refers to the fixture, so the channel must
  // not outlive it. A failed assertion here returns from this helper, not from the calling test.
  void startAndWaitOpen(DataChannel& channel) {
    QSignalSpy opened(&channel, &DataChannel::open);
    channel.onStartDataChannel();
    channel.webSocket()->setClock([this] { return clock; });
    ASSERT_TRUE(waitFor([&] { return opened.size() == 1; }));
  }

  // Records, for every reply envelope, the worker thread that built it.
  void watchWorkers(DataChannel& channel) {
    // Call this after the start, because it connects to the workers that exist at that moment. The
    // direct connection runs the lambda on the thread that emits, so `currentThread()` is the
    // worker's own; a queued one would not show who decoded the reply.
    for (DataProcess* worker : channel.workers()) {
      QObject::connect(
          worker, &DataProcess::message, worker,
          [this](QJsonValue data) {
            QMutexLocker locker(&mLock);
            mThreadsByQid[data.toObject().value(QStringLiteral("Qid")).toString()]
                << QThread::currentThread();
          },
          Qt::DirectConnection);
    }
  }

  // Returns a copy made under the lock, so the caller can go through it while workers still
  // append.
  QList<QThread*> threadsOf(const QString& qid) {
    QMutexLocker locker(&mLock);
    return mThreadsByQid.value(qid);
  }

  quint32 clock = 1700000000;

 private:
  QMutex mLock;  // guards mThreadsByQid, written on the worker threads
  QMap<QString, QList<QThread*>> mThreadsByQid;
};

TEST_F(DataChannelTest, OpenAndCloseFollowTheWebSocketAndRequestsWaitForIt) {
  DataChannel channel;
  QSignalSpy opened(&channel, &DataChannel::open);
  QSignalSpy closed(&channel, &DataChannel::close);
  QSignalSpy messages(&channel, &DataChannel::message);
  EXPECT_EQ(channel.getState(), DataChannel::Ready);

  // Sent before the start, this request is dropped, not queued: the first frame the gateway sees
  // below is that of qid 2.
  channel.send(QStringLiteral("/stkdata"), {{"qid", 1}});
  startAndWaitOpen(channel);
  EXPECT_EQ(channel.getState(), DataChannel::Connected);
  channel.send(QStringLiteral("/stkdata"), {{"qid", 2}});
  ASSERT_TRUE(waitFor([&] { return messages.size() == 1; }));
  ASSERT_EQ(gateway.frames().size(), 1);
  EXPECT_EQ(gateway.frames()[0], QByteArray("/stkdata?output=pb&compresser=snappy&qid=2"));
  EXPECT_EQ(messages[0][0].value<QJsonValue>().toObject().value(QStringLiteral("Qid")).toString(),
            QStringLiteral("2"));

  gateway.dropAll();
  ASSERT_TRUE(waitFor([&] { return closed.size() == 1; }));
  EXPECT_EQ(channel.getState(), DataChannel::DisConnected);
  // Sent while disconnected, so it is lost as qid 1 was. The manual tick that follows brings the
  // connection back, which the 1000 second timer would not do in time.
  channel.send(QStringLiteral("/stkdata"), {{"qid", 3}});
  channel.webSocket()->onTimeOut();
  ASSERT_TRUE(waitFor([&] { return opened.size() == 2; }));
  // A marker request behind anything the reopened socket sends: once the gateway has it, a
  // resent request would be there too.
  channel.send(QStringLiteral("/stkdata"), {{"qid", 4}});
  ASSERT_TRUE(waitFor([&] { return gateway.frames().size() >= 2; }));
  // The gateway's list runs on across the reconnect: one frame for qid 2, one for qid 4, and none
  // for 1 or 3.
  EXPECT_EQ(gateway.frames().size(), 2);
  EXPECT_EQ(gateway.frames().last(), QByteArray("/stkdata?output=pb&compresser=snappy&qid=4"));
  EXPECT_EQ(opened.size(), 2);
}

TEST_F(DataChannelTest, FailedConnectReportsErrorAndCloseForPendingRequests) {
  gateway.setFault(TestGateway::Refuse);
  DataChannel channel;
  QSignalSpy closed(&channel, &DataChannel::close);
  QSignalSpy errors(&channel, &DataChannel::error);
  channel.onStartDataChannel();
  // Waits for both signals, so the test does not depend on which of them comes first.
  ASSERT_TRUE(waitFor([&] { return errors.size() >= 1 && closed.size() >= 1; }));
  EXPECT_EQ(errors[0][0].value<QAbstractSocket::SocketError>(),
            QAbstractSocket::ConnectionRefusedError);
  EXPECT_EQ(channel.getState(), DataChannel::DisConnected);
}

// The start's own connect fails first, then ticks one to three each try again, and the fourth
// gives up.
TEST_F(DataChannelTest, ThreeFailedReconnectsStopTheChannelAndSignalOnce) {
  gateway.setFault(TestGateway::Refuse);
  DataChannel channel;
  QSignalSpy failed(&channel, &DataChannel::reconnectfail);
  channel.onStartDataChannel();
  channel.webSocket()->setClock([this] { return clock; });
  for (int tick = 0; tick < 4; ++tick) {
    // Each tick must find the last attempt already failed; one that came during a connect would
    // not be a decision about a refused reconnect.
    ASSERT_TRUE(waitFor([&] { return channel.webSocket()->state() == DataChannel::DisConnected; }));
    channel.webSocket()->onTimeOut();
  }
  EXPECT_EQ(failed.size(), 1);
  // Giving up stops the channel as a whole: its workers are gone and the heartbeat timer no longer
  // runs, so nothing tries again by itself.
  EXPECT_TRUE(channel.workers().empty());
  EXPECT_FALSE(channel.webSocket()->isTimerActive());
}

TEST_F(DataChannelTest, WithTwoWorkersEveryReplyOfAQidIsDecodedByOneWorker) {
  writeSettings(QStringLiteral("heartTime=1000\nthreadCount=2\n"));
  DataChannel channel;
  QSignalSpy messages(&channel, &DataChannel::message);
  startAndWaitOpen(channel);
  ASSERT_EQ(channel.workers().size(), 2u);
  // Watching starts before the first request, so the first reply of qid 5 is recorded along with
  // its later pushes.
  watchWorkers(channel);

  channel.send(QStringLiteral("/stkdata"), {{"qid", 5}, {"sub", 1}});
  ASSERT_TRUE(waitFor([&] { return messages.size() == 1; }));
  channel.send(QStringLiteral("/stkdata"), {{"qid", 6}});
  ASSERT_TRUE(waitFor([&] { return messages.size() == 2; }));
  // The two qids land on different workers, without which the thread comparison below would prove
  // nothing.
  EXPECT_EQ(channel.pinnedWorker("5"), 1);
  EXPECT_EQ(channel.pinnedWorker("6"), 0);

  // Each push with rows of its own, so that none gives way to the next.
  for (int i = 0; i < 7; ++i) {
    zuzavu::MSG msg;
    msg.set_id(27);
    msg.add_repdatastkdata()->set_obj("SH60000" + std::to_string(i));
    // The result is the number of subscribers reached; 1 shows that the subscription of qid 5 is
    // live.
    EXPECT_EQ(gateway.push(QStringLiteral("5"), QByteArray::fromStdString(msg.SerializeAsString())),
              1);
  }
  // Nine is the first reply to qid 5, the reply to qid 6 and the seven pushes.
  ASSERT_TRUE(waitFor([&] { return messages.size() == 9; }));
  // A worker posts a reply to the channel before its own signal reaches the watcher.
  ASSERT_TRUE(waitFor([&] {
    return threadsOf(QStringLiteral("5")).size() >= 8 && threadsOf(QStringLiteral("6")).size() >= 1;
  }));
  const QList<QThread*> threads = threadsOf(QStringLiteral("5"));
  ASSERT_EQ(threads.size(), 8);
  for (QThread* t : threads) EXPECT_EQ(t, threads.first());
  // `value(0)` gives a null pointer for an empty list, where indexing would be out of range.
  EXPECT_NE(threadsOf(QStringLiteral("6")).value(0), threads.first());
  EXPECT_EQ(channel.pinnedWorker("5"), 1);

  // A cancelled subscription gets no more updates.
  channel.send(QStringLiteral("/cancel"), {{"qid", 5}});
  // The cancel has no reply to wait for here, so the gateway's own count tells when it has
  // arrived; the push after it then reaches nobody.
  ASSERT_TRUE(waitFor([&] { return gateway.subscriptionCount(QStringLiteral("5")) == 0; }));
  EXPECT_EQ(gateway.push(QStringLiteral("5"), QByteArray()), 0);
}

// Pins belong to one pool of workers. A pin kept from the pool of four could point past the single
// worker of the second start, so after the restart each qid has to be pinned to 0.
TEST_F(DataChannelTest, RestartWithFewerWorkersSendsEveryQidToAWorkerThatExists) {
  writeSettings(QStringLiteral("heartTime=1000\nthreadCount=4\n"));
  DataChannel channel;
  QSignalSpy messages(&channel, &DataChannel::message);
  startAndWaitOpen(channel);
  for (int qid = 1; qid <= 4; ++qid)
    channel.send(QStringLiteral("/stkdata"), {{"qid", qid}, {"sub", 1}});
  ASSERT_TRUE(waitFor([&] { return messages.size() == 4; }));
  EXPECT_EQ(channel.pinnedWorker("4"), 0);

  writeSettings(QStringLiteral("heartTime=1000\nthreadCount=1\n"));
  startAndWaitOpen(channel);
  ASSERT_EQ(channel.workers().size(), 1u);
  for (int qid = 1; qid <= 5; ++qid)
    channel.send(QStringLiteral("/stkdata"), {{"qid", qid}, {"sub", 1}});
  // The spy lives through the restart, so its four earlier replies count too: 4 + 5 = 9.
  ASSERT_TRUE(waitFor([&] { return messages.size() == 9; }));
  for (const char* qid : {"1", "2", "3", "4", "5"}) EXPECT_EQ(channel.pinnedWorker(qid), 0) << qid;
}

// The second start comes before the first has connected. Workers left over, or signals connected
// twice, would show up as a second worker, a doubled reply or a second open.
TEST_F(DataChannelTest, TwoStartsLeaveOneSetOfWorkersAndOneConnectionOfEachSignal) {
  DataChannel channel;
  QSignalSpy opened(&channel, &DataChannel::open);
  QSignalSpy messages(&channel, &DataChannel::message);
  channel.onStartDataChannel();
  channel.onStartDataChannel();
  ASSERT_TRUE(waitFor([&] { return channel.getState() == DataChannel::Connected; }));
  // The settings name no `threadCount`, so the pool has its default of one worker.
  EXPECT_EQ(channel.workers().size(), 1u);
  channel.send(QStringLiteral("/stkdata"), {{"qid", 9}});
  ASSERT_TRUE(waitFor([&] { return messages.size() >= 1; }));
  // The answer to a later marker request comes after any second answer to the first.
  channel.send(QStringLiteral("/stkdata"), {{"qid", 10}});
  ASSERT_TRUE(waitFor([&] { return messages.size() >= 2; }));
  EXPECT_EQ(messages.size(), 2);
  EXPECT_EQ(messages[1][0].value<QJsonValue>().toObject().value(QStringLiteral("Qid")).toString(),
            QStringLiteral("10"));
  EXPECT_EQ(opened.size(), 1);
}

TEST_F(DataChannelTest, UnreadableFrameBecomesAnEnvelopeWithErr1) {
  DataChannel channel;
  QSignalSpy messages(&channel, &DataChannel::message);
  startAndWaitOpen(channel);
  // The length is given explicitly: 4 bytes of 0xff and 11 characters of text make 15. No qid can
  // be read from such a frame, so the envelope holds `Err` and nothing else.
  gateway.sendRawFrame(QByteArray("\xff\xff\xff\xff not snappy", 15));
  ASSERT_TRUE(waitFor([&] { return messages.size() == 1; }));
  EXPECT_EQ(messages[0][0].value<QJsonValue>().toObject(),
            QJsonObject({{QStringLiteral("Err"), 1}}));
}

// The setting has to act on both sides: the request no longer asks for snappy, and the reply is
// parsed as it comes. The gateway's error code 7 and the qid must still pass through unchanged.
TEST_F(DataChannelTest, UncompressedRepliesAreReadWhenCompressionIsOff) {
  writeSettings(QStringLiteral("heartTime=1000\nisNoCompress=1\n"));
  gateway.setReply(QStringLiteral("/fail"), QByteArray("no such code"), 7);
  DataChannel channel;
  QSignalSpy messages(&channel, &DataChannel::message);
  startAndWaitOpen(channel);
  channel.send(QStringLiteral("/fail"), {{"qid", 12}});
  ASSERT_TRUE(waitFor([&] { return messages.size() == 1; }));
  EXPECT_EQ(gateway.frames().value(0), QByteArray("/fail?output=pb&qid=12"));
  const QJsonObject reply = messages[0][0].value<QJsonValue>().toObject();
  EXPECT_EQ(reply.value(QStringLiteral("Err")).toInt(), 7);
  EXPECT_EQ(reply.value(QStringLiteral("Qid")).toString(), QStringLiteral("12"));
}

class NewsTest : public DataChannelTest {
 protected:
  // Fetches one text through a channel of its own. An empty result can mean an empty text or no
  // signal before the wait ended; `arrived` tells the two apart. News goes over HTTP, so there is
  // no wait for the WebSocket to open.
  QString fetch(const QString& path, bool* arrived) {
    DataChannel channel;
    QSignalSpy news(&channel, &DataChannel::messageNews);
    channel.onStartDataChannel();
    channel.sendNews(QStringLiteral("http://") + gateway.host() + path);
    *arrived = waitFor([&] { return news.size() == 1; });
    return *arrived ? news[0][0].toString() : QString();
  }
};

TEST_F(NewsTest, Gb18030TextArrivesAsUnicode) {
  // The last character lies outside the Basic Multilingual Plane: it takes four bytes in GB18030
  // and a surrogate pair in a QString, so a decoder limited to two-byte codes would fail here.
  const QString text = QStringLiteral("沪指收涨0.5%，成交额超过8000亿元。€ 𠀀");
  gateway.setNewsText(QStringLiteral("/news/1"), text);
  bool arrived = false;
  EXPECT_EQ(fetch(QStringLiteral("/news/1"), &arrived), text);
  EXPECT_TRUE(arrived);
}

TEST_F(NewsTest, BodyOf300KBArrivesWhole) {
  QString text;
  for (int line = 0; text.size() < 300 * 1024; ++line) {
    text += QStringLiteral("行情数据 line %1\n").arg(line);
  }
  // The loop counts UTF-16 units, so the size in encoded bytes is checked separately.
  ASSERT_GE(QTextCodec::codecForName("GB18030")->fromUnicode(text).size(), 300 * 1024);
  gateway.setNewsText(QStringLiteral("/news/big"), text);
  bool arrived = false;
  const QString got = fetch(QStringLiteral("/news/big"), &arrived);
  EXPECT_TRUE(arrived);
  EXPECT_EQ(got.size(), text.size());
  // Comparing inside `EXPECT_TRUE` keeps a failure from printing both long texts.
  EXPECT_TRUE(got == text);
}

TEST_F(NewsTest, EmptyAndBrokenBodiesGiveEmptyText) {
  gateway.setNewsBody(QStringLiteral("/news/empty"), QByteArray());
  gateway.setNewsBody(QStringLiteral("/news/broken"), QByteArray("not zlib at all"));
  // The third path was never set up on the gateway. In all three cases the signal must still come,
  // with an empty text, so that a receiver is not left waiting.
  for (const char* path : {"/news/empty", "/news/broken", "/news/missing"}) {
    bool arrived = false;
    EXPECT_EQ(fetch(QString::fromLatin1(path), &arrived), QString()) << path;
    EXPECT_TRUE(arrived) << path;
  }
}

TEST_F(NewsTest, OnlyHttpAndHttpsUrlsAreFetched) {
  DataChannel channel;
  QSignalSpy news(&channel, &DataChannel::messageNews);
  channel.onStartDataChannel();
  // A refused address gives no signal at all, not even the empty text of a failed fetch; that is
  // why the count below stays at 1.
  channel.sendNews(QStringLiteral("file:///etc/passwd"));
  channel.sendNews(QStringLiteral("ftp://") + gateway.host() + QStringLiteral("/news/1"));
  // A later http address is fetched, and answered, after anything the refused ones set off.
  channel.sendNews(QStringLiteral("http://") + gateway.host() + QStringLiteral("/news/2"));
  ASSERT_TRUE(waitFor([&] { return news.size() >= 1; }));
  EXPECT_EQ(news.size(), 1);
  EXPECT_EQ(gateway.httpTargets(), QStringList{QStringLiteral("/news/2")});
}

TEST_F(DataChannelTest, LossOfNetworkWhileTheWebSocketIsDownClosesOnceMore) {
  gateway.setFault(TestGateway::Refuse);
  DataChannel channel;
  QSignalSpy closed(&channel, &DataChannel::close);
  channel.onStartDataChannel();
  ASSERT_TRUE(waitFor([&] { return closed.size() == 1; }));
  // Invoked by name on the channel's own thread, the slot runs at once, so the second close can be
  // checked without waiting.
  ASSERT_TRUE(QMetaObject::invokeMethod(&channel, "onHttpDisconnected"));
  EXPECT_EQ(closed.size(), 2);
  EXPECT_EQ(channel.getState(), DataChannel::DisConnected);
}

// The level is read at the start and again by the slot: 1, then 4, and 3 once the file no longer
// names one, so a removed setting returns to the default instead of keeping its last value.
TEST_F(DataChannelTest, LogLevelIsReloadedFromTheSettingsFile) {
  DataChannel channel;
  writeSettings(QStringLiteral("heartTime=1000\n[ZudLog]\nlogOutputLevel=1\n"));
  channel.onStartDataChannel();
  EXPECT_EQ(gLogOutputLevel, 1);
  writeSettings(QStringLiteral("heartTime=1000\n[ZudLog]\nlogOutputLevel=4\n"));
  ASSERT_TRUE(QMetaObject::invokeMethod(&channel, "onTimeOutLogLevelUpdate"));
  EXPECT_EQ(gLogOutputLevel, 4);
  writeSettings(QStringLiteral("heartTime=1000\n"));
  ASSERT_TRUE(QMetaObject::invokeMethod(&channel, "onTimeOutLogLevelUpdate"));
  EXPECT_EQ(gLogOutputLevel, 3);
}

TEST_F(DataChannelTest, StartInstallsTheFileLogWhenAsked) {
  writeSettings(QStringLiteral("heartTime=1000\n[ZudLog]\nisOutputLogToFile=1\n"));
  {
    DataChannel channel;
    channel.onStartDataChannel();
    qInfo() << "file log marker" << 42;
    qDebug() << "filtered out";
    // The handler is global to the process, so it is taken out before the file is read and before
    // later tests log anything.
    qInstallMessageHandler(nullptr);
  }
  QFile file(LogFile::instance()->folder() +
             QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  const QByteArray content = file.readAll();
  EXPECT_TRUE(content.contains(" Info: file log marker 42 File:() Line:(0)\r\n"));
  // The test does not write this line itself; it shows that the program's own messages reach the
  // file too.
  EXPECT_TRUE(content.contains("Info: ConfigureSetting::getThreadCount() 1 File:() Line:(0)\r\n"));
  // No level is set here, so the default of 3 applies, which lets info lines through and holds
  // debug lines back.
  EXPECT_FALSE(content.contains("filtered out"));
}

TEST_F(DataChannelTest, QuestionsQmlAsks) {
  writeSettings(QStringLiteral("heartTime=1000\n[WEB]\nwebHost=tools.example\n"));
  DataChannel channel;
  EXPECT_EQ(channel.getHost(), gateway.host());
  EXPECT_TRUE(gateway.verifyToken(channel.getToken()));
  EXPECT_EQ(channel.getConfigValue(QStringLiteral("WEB"), QStringLiteral("webHost")),
            QStringLiteral("tools.example"));
  // The value depends on the machine, so the test can ask no more than that two calls agree.
  EXPECT_EQ(channel.getMachineId(), channel.getMachineId());
}

TEST_F(DataChannelTest, UpdaterIsStartedFromTheProgramFolderWithoutAShell) {
  {
    DataChannel channel;
    channel.onStartDataChannel();  // no updater installed: logged, and the channel runs on
    ASSERT_TRUE(waitFor([&] { return channel.getState() == DataChannel::Connected; }));
  }
  const QString updater = folder() + QStringLiteral("/yoxtool.exe");
  QFile script(updater);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/updater-args\"\n");
  // Closing writes the script out, and Linux does not execute a file that is still open for
  // writing.
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  DataChannel channel;
  channel.onStartDataChannel();
  QFile args(folder() + QStringLiteral("/updater-args"));
  // The shell creates the file before `printf` fills it, so its existence alone is not enough.
  ASSERT_TRUE(waitFor([&] { return args.exists() && args.size() > 0; }));
  ASSERT_TRUE(args.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(args.readAll()),
            QStringLiteral("-f|") + folder() + QStringLiteral("/yoxupdatedown.lua|"));
}

// Real time, generous bounds: with a 1 s period the gateway that never pongs is dropped and
// reconnected by the timer itself, and the channel never gives up on it.
TEST_F(DataChannelTest, RealTimerDropsAndReconnectsANeverPongingGateway) {
  writeSettings(QStringLiteral("heartTime=1\n"));
  gateway.setFault(TestGateway::NeverPong);
  DataChannel channel;
  QSignalSpy opened(&channel, &DataChannel::open);
  QSignalSpy failed(&channel, &DataChannel::reconnectfail);
  channel.onStartDataChannel();
  // A third open means that two connections were dropped and replaced.
  ASSERT_TRUE(waitFor([&] { return opened.size() >= 3; }));
  EXPECT_EQ(failed.size(), 0);
  EXPECT_GE(gateway.tokens().size(), 3);
  // Each dropped connection got two pings before its late tick, as in the heartbeat tests, so two
  // of them make at least four.
  EXPECT_GE(gateway.pingCount(), 4);
}

TEST(DataChannelNews, DecodesZlibGb18030) {
  const QString text = QStringLiteral("公告：测试");
  EXPECT_EQ(DataChannel::decodeNewsBody(TestGateway::newsBody(text)), text);
  EXPECT_EQ(DataChannel::decodeNewsBody(QByteArray()), QString());
  // Three bytes are too few for a whole zlib stream; a body cut short gives an empty text, as an
  // empty body does.
  EXPECT_EQ(DataChannel::decodeNewsBody(QByteArray("\x78\x9c\x01", 3)), QString());
}

}  // namespace
