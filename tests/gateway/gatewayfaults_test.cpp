// The data channel behind a fault proxy that adds hostile frames to what the local gateway
// sends: oversized frame heads, snappy claims no frame can hold, and a push flood at the
// fastest the proxy can write. The terminal must keep working, keep its memory bounded and
// keep its GUI thread answering.
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>
#include <snappy.h>
#include <unistd.h>

#include <cstdio>

#include "MSG.pb.h"
#include "channel/datachannel.h"
#include "faultproxy.h"
#include "gatewayfixture.h"
#include "settings/logfile.h"

// AddressSanitizer holds freed memory back in its quarantine: there resident memory does not
// show what the channel keeps.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kQuarantinesFreedMemory = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kQuarantinesFreedMemory = true;
#else
constexpr bool kQuarantinesFreedMemory = false;
#endif
#else
constexpr bool kQuarantinesFreedMemory = false;
#endif

namespace {

QMutex gLogLock;
QStringList* gLog = nullptr;

void capture(QtMsgType, const QMessageLogContext&, const QString& text) {
  QMutexLocker locker(&gLogLock);
  if (gLog) gLog->append(text);
}

LogFile* gFileLog = nullptr;  // guarded by gLogLock
QDateTime gLogClock;          // guarded by gLogLock

// The client log's file, on a clock the test drives.
void captureToFile(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  QMutexLocker locker(&gLogLock);
  if (gFileLog) gFileLog->write(type, context, text, gLogClock);
}

void setLogClock(const QDateTime& now) {
  QMutexLocker locker(&gLogLock);
  gLogClock = now;
}

// Sends the messages of the scope to `log`, and no longer once the scope ends.
struct FileLogScope {
  explicit FileLogScope(LogFile* log) {
    {
      QMutexLocker locker(&gLogLock);
      gFileLog = log;
    }
    qInstallMessageHandler(captureToFile);
  }
  ~FileLogScope() {
    qInstallMessageHandler(nullptr);
    QMutexLocker locker(&gLogLock);
    gFileLog = nullptr;
  }
};

// A frame that claims 64 MiB in front of 16 bytes: refused, and logged as unparsed.
QByteArray refusedFrame() {
  QByteArray claim("\x80\x80\x80\x20", 4);
  claim += QByteArray(16, '\0');
  return FaultProxy::binaryFrame(claim);
}

// A frame whose envelope holds `qid` and nothing else: it decompresses, and does not parse for
// want of the fields it requires.
QByteArray envelopeWithOnlyAQid(const QByteArray& qid) {
  std::string envelope = "\x0A";
  for (quint32 n = quint32(qid.size());; n >>= 7) {
    if (n < 0x80) {
      envelope += char(n);
      break;
    }
    envelope += char(0x80 | (n & 0x7F));
  }
  envelope += qid.toStdString();
  std::string compressed;
  snappy::Compress(envelope.data(), envelope.size(), &compressed);
  return FaultProxy::binaryFrame(QByteArray::fromStdString(compressed));
}

// The client log's file in `folder`, and what it says of its size.
QByteArray clientLog(const QTemporaryDir& folder) {
  QFile file(folder.filePath(QStringLiteral("log/2024-05-20.log")));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where the log's clock starts in the suites that read the log file.
QDateTime logDayStart() {
  return QDateTime::fromString(QStringLiteral("2024-05-20 10:00:00"),
                               QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void printLogSize(const char* what, const QByteArray& log) {
  std::printf("%s: %d bytes, %d lines\n", what, int(log.size()), int(log.count('\n')));
}

// Resident memory of this process in MiB.
double residentMiB() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A quote push of rows SH600000… with price as the last price of each.
QByteArray quotePush(const QString& qid, quint32 counter, int rows, int price) {
  zuzavu::MSG msg;
  msg.set_id(27);
  for (int i = 0; i < rows; ++i) {
    zuzavu::StkData* row = msg.add_repdatastkdata();
    row->set_obj("SH" + std::to_string(600000 + i));
    row->set_zuixinjia(price);
  }
  return FaultProxy::binaryFrame(TestGateway::replyFrame(
      qid, 0, counter, QByteArray::fromStdString(msg.SerializeAsString()), true));
}

class GatewayFaultsTest : public GatewayFixture {
 protected:
  void SetUp() override {
    GatewayFixture::SetUp();
    const QStringList hostPort = gateway.host().split(QLatin1Char(':'));
    proxy.reset(new FaultProxy(hostPort.at(0), quint16(hostPort.at(1).toUInt())));
    ASSERT_TRUE(proxy->start());
    writeSettings(QStringLiteral("heartTime=1000\nthreadCount=2\n"), proxy->host());
  }

  void TearDown() override {
    {
      QMutexLocker locker(&gLogLock);
      gLog = nullptr;
    }
    qInstallMessageHandler(nullptr);
    proxy.reset();
    GatewayFixture::TearDown();
  }

  // Starts the channel through the proxy and captures its log from then on.
  void start(DataChannel& channel) {
    QSignalSpy opened(&channel, &DataChannel::open);
    channel.onStartDataChannel();
    channel.webSocket()->setClock([this] { return clock; });
    {
      QMutexLocker locker(&gLogLock);
      gLog = &log;
    }
    qInstallMessageHandler(capture);
    ASSERT_TRUE(waitFor([&] { return opened.size() == 1; }));
  }

  int logLines(const QString& part) {
    QMutexLocker locker(&gLogLock);
    return log.filter(part).size();
  }

  // A request answered through the link: the channel still works.
  void expectAnswered(DataChannel& channel, int qid) {
    QSignalSpy messages(&channel, &DataChannel::message);
    channel.send(QStringLiteral("/stkdata"), {{"qid", qid}});
    EXPECT_TRUE(waitFor([&] {
      for (const QList<QVariant>& m : messages)
        if (m[0].value<QJsonValue>().toObject().value(QStringLiteral("Qid")).toString() ==
            QString::number(qid))
          return true;
      return false;
    })) << "qid "
        << qid;
  }

  std::unique_ptr<FaultProxy> proxy;
  QStringList log;
  quint32 clock = 1700000000;
};

TEST_F(GatewayFaultsTest, AnOversizedFrameHeadDropsTheLinkUnbufferedAndItComesBack) {
  DataChannel channel;
  start(channel);
  expectAnswered(channel, 1);
  const double before = residentMiB();
  QSignalSpy closed(&channel, &DataChannel::close);
  QSignalSpy opened(&channel, &DataChannel::open);
  // A 1 GiB frame announced, and 8 MB of it sent: nothing of it may be kept.
  proxy->inject(FaultProxy::frameHead(1ull << 30) + QByteArray(8 * 1024 * 1024, 'x'));
  ASSERT_TRUE(waitFor([&] { return closed.size() >= 1; }, 30000));
  EXPECT_EQ(logLines(QStringLiteral("refused a frame or message over 67108864 bytes")), 1)
      << log.join('\n').toStdString();
  EXPECT_LT(residentMiB() - before, 48.0) << "the announced frame was buffered";
  // The heartbeat reconnects as after any fault.
  clock += 1000;
  channel.webSocket()->onTimeOut();
  ASSERT_TRUE(waitFor([&] { return opened.size() >= 1; }, 30000));
  expectAnswered(channel, 2);
  channel.onStopDataChannel();
}

TEST_F(GatewayFaultsTest, SnappyClaimsBeyondTheFrameAreRefusedAndTheLinkKeepsWorking) {
  DataChannel channel;
  start(channel);
  expectAnswered(channel, 1);
  const double before = residentMiB();
  QSignalSpy closed(&channel, &DataChannel::close);
  QSignalSpy messages(&channel, &DataChannel::message);
  QByteArray frames;
  for (int i = 0; i < 20; ++i) frames += refusedFrame();
  proxy->inject(frames);
  ASSERT_TRUE(waitFor([&] { return messages.size() >= 20; }, 30000))
      << "each refused frame still reaches the screens as a reply that did not parse";
  EXPECT_EQ(logLines(QStringLiteral("claims 67108864 bytes (refused")), 20)
      << log.join('\n').left(2000).toStdString();
  EXPECT_EQ(logLines(QStringLiteral("DataChannel ParseFromString false. qid: none size: 20")), 20);
  EXPECT_LT(residentMiB() - before, 48.0);
  EXPECT_TRUE(closed.isEmpty());
  expectAnswered(channel, 2);
  channel.onStopDataChannel();
}

// Each refused frame is a warning of the channel and one of a worker; a burst of 2,000 in one
// second of the log's clock leaves the first lines of each kind, and the next second one line
// of each that counts what was left out.
TEST_F(GatewayFaultsTest, ABurstOfRefusedFramesLeavesAShortClientLog) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  LogFile fileLog(folder.path());
  const QDateTime logStart = logDayStart();
  setLogClock(logStart);
  DataChannel channel;
  start(channel);
  FileLogScope scope(&fileLog);
  QSignalSpy messages(&channel, &DataChannel::message);
  QByteArray frames;
  for (int i = 0; i < 2000; ++i) frames += refusedFrame();
  proxy->inject(frames);
  ASSERT_TRUE(waitFor([&] { return messages.size() >= 2000; }, 60000)) << messages.size();
  setLogClock(logStart.addSecs(1));
  proxy->inject(refusedFrame());
  // The worker logs before its envelope reaches the screens.
  ASSERT_TRUE(waitFor([&] { return messages.size() >= 2001; }, 30000));
  const QByteArray log = clientLog(folder);
  printLogSize("client log of 2,001 refused frames", log);
  const QList<QByteArray> lines = log.split('\n');
  const struct {
    const char* kind;
    const char* time;   // of the kind's last line
    const char* count;  // on it
    const char* why;
  } cases[] = {
      {"DataChannel ParseFromString false. qid: none size: 20", "(2024-05-20 10:00:01 Mon)",
       "\xE2\x80\xA6 and 1,990 more like it File:()",
       "the channel's line of the next frame carries the count"},
      {"DataProcess ParseFromArray failed.", "(2024-05-20 10:00:00 Mon)",
       "failed. \xE2\x80\xA6 and 1,989 more like it File:()",
       "the channel's line releases the worker's last held-back line first, with the count of "
       "the others"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    QList<QByteArray> ofKind;
    for (const QByteArray& line : lines)
      if (line.contains(c.kind)) ofKind.append(line);
    ASSERT_EQ(ofKind.size(), 11);
    EXPECT_TRUE(ofKind.last().startsWith(c.time)) << ofKind.last().constData();
    EXPECT_TRUE(ofKind.last().contains(c.count)) << ofKind.last().constData();
  }
  EXPECT_LT(lines.size(), 40) << "no other lines but a few of the link's";
  channel.onStopDataChannel();
}

// A gateway that names a qid of its own in every frame that does not parse: the lines differ in
// that qid only, and the log keeps them as short as when frames name none.
TEST_F(GatewayFaultsTest, RefusedFramesThatEachNameAnotherQidLeaveAShortClientLog) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  LogFile fileLog(folder.path());
  const QDateTime logStart = logDayStart();
  setLogClock(logStart);
  DataChannel channel;
  start(channel);
  FileLogScope scope(&fileLog);
  QSignalSpy messages(&channel, &DataChannel::message);
  QByteArray frames;
  for (int i = 0; i < 2000; ++i)
    frames += envelopeWithOnlyAQid(QByteArray("hostile-") + QByteArray(1, char('a' + i % 26)) +
                                   QByteArray(1, char('a' + i / 26 % 26)));
  proxy->inject(frames);
  ASSERT_TRUE(waitFor([&] { return messages.size() >= 2000; }, 60000)) << messages.size();
  const QByteArray log = clientLog(folder);
  printLogSize("client log of 2,000 unparsed frames of other qids", log);
  EXPECT_EQ(log.count("DataChannel ParseFromString false. qid: \"hostile-"), LogBurstLimit::kBurst)
      << log.left(4000).constData();
  EXPECT_LT(log.count('\n'), 40) << "no other lines but a few of the link's and the workers'";
  channel.onStopDataChannel();
}

// Frames that name a long qid of characters the debug stream escapes: the channel's line still
// ends with the frame's size and compression, which tell what went wrong.
TEST_F(GatewayFaultsTest, ARefusedFramesLongQidLeavesItsSizeInTheLine) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  LogFile fileLog(folder.path());
  setLogClock(logDayStart());
  DataChannel channel;
  start(channel);
  FileLogScope scope(&fileLog);
  QSignalSpy messages(&channel, &DataChannel::message);
  const QByteArray qids[] = {QByteArray(3000, '"'), QByteArray(3000, '\x01'),
                             QByteArray(3000, 'q')};
  QByteArray frames;
  for (const QByteArray& qid : qids) frames += envelopeWithOnlyAQid(qid);
  proxy->inject(frames);
  ASSERT_TRUE(waitFor([&] { return messages.size() >= 3; }, 30000)) << messages.size();
  QList<QByteArray> lines;
  for (const QByteArray& line : clientLog(folder).split('\n'))
    if (line.contains("DataChannel ParseFromString false. qid: \"")) lines.append(line);
  ASSERT_EQ(lines.size(), 3);
  const char* heads[] = {"qid: \"\\\"\\\"", "qid: \"\\u0001\\u0001", "qid: \"qqqq"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(lines[i].contains(heads[i])) << lines[i].left(200).constData();
    EXPECT_TRUE(lines[i].contains("... (3000 bytes)\" size: ")) << lines[i].right(200).constData();
    EXPECT_TRUE(lines[i].contains(" compression: ")) << lines[i].right(200).constData();
    EXPECT_LT(lines[i].size(), kLogMessageChars) << "the log kept the line whole";
  }
  channel.onStopDataChannel();
}

// Every request the channel sends is logged at Debug, and at login more than ten go out in a
// second: all of their lines are written, whatever the burst limit holds back.
TEST_F(GatewayFaultsTest, EveryRequestTheChannelSendsIsLoggedInABurst) {
  writeSettings(QStringLiteral("heartTime=1000\nthreadCount=2\n[ZudLog]\nlogOutputLevel=4\n"),
                proxy->host());
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  LogFile fileLog(folder.path());
  setLogClock(logDayStart());
  DataChannel channel;
  start(channel);
  ASSERT_EQ(gLogOutputLevel.load(), 4);
  FileLogScope scope(&fileLog);
  for (int qid = 1; qid <= 50; ++qid) channel.send(QStringLiteral("/stkdata"), {{"qid", qid}});
  const QByteArray log = clientLog(folder);
  QList<QByteArray> requests;
  for (const QByteArray& line : log.split('\n'))
    if (line.contains("QWebSocket Send Request: \"/stkdata?")) requests.append(line);
  ASSERT_EQ(requests.size(), 50) << log.left(4000).constData();
  const QRegularExpression qidItem(QStringLiteral("[?&]qid=(\\d+)[&\"]"));
  for (int i = 0; i < requests.size(); ++i) {
    const QRegularExpressionMatch m = qidItem.match(QString::fromUtf8(requests[i]));
    ASSERT_TRUE(m.hasMatch()) << requests[i].constData();
    EXPECT_EQ(m.captured(1).toInt(), i + 1);
  }
  channel.onStopDataChannel();
  gLogOutputLevel = 3;
}

// The flood lasts ZUD_FLOOD_SECONDS (default 10) seconds: a screen that takes each envelope
// slower than the proxy writes frames. Bounds: resident memory at most 160 MiB above its level
// before the flood while it lasts and at most 32 MiB above it once the replies are taken;
// the GUI thread keeps serving a 50 ms timer throughout; the last push is the one shown. How
// late the timer ran is printed (the flood benchmark measures it on a quiet machine).
TEST_F(GatewayFaultsTest, APushFloodKeepsMemoryBoundedAndTheGuiThreadAnswering) {
  const int seconds = qEnvironmentVariableIsSet("ZUD_FLOOD_SECONDS")
                          ? qEnvironmentVariableIntValue("ZUD_FLOOD_SECONDS")
                          : 10;
  DataChannel channel;
  start(channel);
  QSignalSpy closed(&channel, &DataChannel::close);
  int lastCounter = 0, shown = 0;
  double lastPrice = 0;
  QObject::connect(&channel, &DataChannel::message, [&](const QJsonValue& v) {
    const QJsonObject e = v.toObject();
    if (e.value(QStringLiteral("Qid")).toString() != QStringLiteral("5")) return;
    ++shown;
    lastCounter = e.value(QStringLiteral("Counter")).toInt();
    lastPrice =
        e.value(QStringLiteral("Data"))[0].toObject().value(QStringLiteral("ZuiXinJia")).toDouble();
    // A screen that rebuilds its rows: slower per envelope than the proxy writes them.
    QElapsedTimer t;
    t.start();
    while (t.nsecsElapsed() < 300000) {
    }
  });
  channel.send(QStringLiteral("/stkdata"), {{"qid", 5}, {"sub", 1}, {"obj", "SH600000"}});
  ASSERT_TRUE(waitFor([&] { return shown >= 1; }));
  int frames = 0;
  QObject::connect(channel.webSocket(), &WebSocketRequest::finishedRecvToChannel,
                   [&frames] { ++frames; });

  malloc_trim(0);
  const double before = residentMiB();
  double peak = before;
  qint64 worstLate = 0;
  QElapsedTimer sinceTick;
  sinceTick.start();
  QTimer beat;
  QObject::connect(&beat, &QTimer::timeout, [&] {
    worstLate = qMax(worstLate, sinceTick.elapsed() - 50);
    sinceTick.restart();
    peak = qMax(peak, residentMiB());
  });
  beat.start(50);
  proxy->flood(quotePush(QStringLiteral("5"), 2, 40, 1234), seconds * 1000);
  waitFor([&] { return !proxy->flooding(); }, seconds * 1000 + 60000);
  // The newest push after the flood is the one the screen ends on.
  proxy->inject(quotePush(QStringLiteral("5"), 99999, 40, 4321));
  ASSERT_TRUE(waitFor([&] { return lastCounter == 99999; }, 60000))
      << "frames taken " << frames << ", shown " << shown;
  beat.stop();
  EXPECT_DOUBLE_EQ(lastPrice, 43.21);
  EXPECT_TRUE(closed.isEmpty()) << "pushes that give way never fill the queue";
  EXPECT_EQ(channel.queuedBytes(), 0);
  const double after = residentMiB();
  std::printf(
      "flood %d s: %lld frames written, %d taken, %d shown; resident %.0f MiB before, "
      "%.0f peak, %.0f after; GUI timer at most %lld ms late\n",
      seconds, proxy->floodFrames(), frames, shown, before, peak, after, worstLate);
  EXPECT_GT(frames, shown) << "the flood outran the screen, or the test proves nothing";
  if (!kQuarantinesFreedMemory) {
    EXPECT_LT(peak - before, 160.0);
    EXPECT_LT(after - before, 32.0);
  }
  // A GUI thread that stopped answering is late by the whole flood; a busy machine delays a
  // timer that still runs by far less.
  EXPECT_LT(worstLate, seconds * 1000 / 2) << "the GUI thread stopped answering";
  channel.onStopDataChannel();
}

}  // namespace
