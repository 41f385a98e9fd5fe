// The channel's worker pool under load: replies of one qid stay on one worker and in order,
// stopping with replies still queued frees them, and restarts with fewer workers carry on.
// Frames go straight into the channel's intake; the socket is never connected. (Not a
// ThreadSanitizer suite: the HTTP transports start Qt's network and D-Bus threads, which the
// uninstrumented Qt libraries make it report falsely.)
#include "channel/datachannel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <snappy.h>

#include <map>
#include <mutex>
#include <vector>

#include "MSG.pb.h"
#include "channel/dataprocess.h"
#include "settings/configuresetting.h"
#include "settings/logfile.h"
#include "yoxua.pb.h"

namespace {

QByteArray frame(int qid, quint32 counter) {
  zuzavu::MSG msg;
  msg.set_id(304);
  for (int i = 0; i < 20; ++i) {
    zuzavu::XiTongXiaoXi* m = msg.add_repdataxitongxiaoxi();
    m->set_leixing("notice");
    m->set_shuju("{\"result\":" + std::to_string(i) + "}");
  }
  zuzavu::UAResponse ua;
  ua.set_qid(std::to_string(qid));
  ua.set_err(0);
  ua.set_counter(counter);
  ua.set_data(msg.SerializeAsString());
  const std::string raw = ua.SerializeAsString();
  std::string packed;
  snappy::Compress(raw.data(), raw.size(), &packed);
  return QByteArray::fromStdString(packed);
}

class ChannelWorkersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mFolder.isValid());
    useWorkers(4);
  }

  void TearDown() override {
    qInstallMessageHandler(nullptr);
    gLogOutputLevel = 3;
  }

  // Settings for n workers; the gateway port refuses at once and only fatal lines are logged.
  void useWorkers(int n) {
    QFile ini(mFolder.filePath(QStringLiteral("zuzavu.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(QStringLiteral("[ZuzAvu]\nservice=127.0.0.1:1\nheartTime=1000\nthreadCount=%1\n"
                             "[ZudLog]\nlogOutputLevel=0\n; %2\n")
                  .arg(n)
                  .arg(QString(++mRewrites, QLatin1Char(';')))
                  .toUtf8());
    ini.close();
    ConfigureSetting::instance()->useApplicationFolder(mFolder.path());
  }

  void watch(DataChannel& channel) {
    for (DataProcess* worker : channel.workers()) {
      QObject::connect(
          worker, &DataProcess::message, worker,
          [this](QJsonValue data) {
            const QJsonObject o = data.toObject();
            std::lock_guard<std::mutex> locker(mLock);
            mSeen[o.value(QStringLiteral("Qid")).toString().toInt()].push_back(
                {QThread::currentThread(), o.value(QStringLiteral("Counter")).toInt()});
          },
          Qt::DirectConnection);
    }
  }

  // Replies recorded by the workers so far.
  int seen() {
    std::lock_guard<std::mutex> locker(mLock);
    int total = 0;
    for (const auto& entry : mSeen) total += int(entry.second.size());
    return total;
  }

  static void feed(DataChannel& channel, const QByteArray& f) {
    ASSERT_TRUE(QMetaObject::invokeMethod(&channel, "onFinishedWebSocketReply",
                                          Qt::DirectConnection, Q_ARG(QByteArray, f)));
  }

  static bool waitFor(const std::function<bool()>& pred) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < 30000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return pred();
  }

  struct Seen {
    QThread* thread;
    int counter;
  };
  std::mutex mLock;  // guards mSeen, written on the worker threads
  std::map<int, std::vector<Seen>> mSeen;
  QTemporaryDir mFolder;
  int mRewrites = 0;
};

TEST_F(ChannelWorkersTest, RepliesOfOneQidStayOnOneWorkerInArrivalOrder) {
  DataChannel channel;
  int messages = 0;
  QObject::connect(&channel, &DataChannel::message, [&messages] { ++messages; });
  channel.onStartDataChannel();
  ASSERT_EQ(channel.workers().size(), 4u);
  watch(channel);
  const int kQids = 24;
  const int kRounds = 15;
  quint32 counter = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (int qid = 1; qid <= kQids; ++qid) feed(channel, frame(qid, counter++));
  }
  // The channel's queued hand-off can reach this thread before the worker has run the
  // recording slot, so wait for both counts.
  ASSERT_TRUE(waitFor([&] { return messages == kQids * kRounds && seen() == kQids * kRounds; }));
  std::lock_guard<std::mutex> locker(mLock);
  ASSERT_EQ(mSeen.size(), size_t(kQids));
  std::map<QThread*, int> qidsPerThread;
  for (const auto& entry : mSeen) {
    ASSERT_EQ(entry.second.size(), size_t(kRounds));
    for (size_t i = 0; i < entry.second.size(); ++i) {
      EXPECT_EQ(entry.second[i].thread, entry.second[0].thread) << "qid " << entry.first;
      if (i > 0) EXPECT_LT(entry.second[i - 1].counter, entry.second[i].counter);
    }
    ++qidsPerThread[entry.second[0].thread];
  }
  EXPECT_EQ(qidsPerThread.size(), 4u);
}

TEST_F(ChannelWorkersTest, StopWithRepliesQueuedAndRestartWithFewerWorkers) {
  DataChannel channel;
  int messages = 0;
  QObject::connect(&channel, &DataChannel::message, [&messages] { ++messages; });
  channel.onStartDataChannel();
  for (int i = 0; i < 400; ++i) feed(channel, frame(i % 10 + 1, quint32(i)));
  channel.onStopDataChannel();
  EXPECT_TRUE(channel.workers().empty());

  useWorkers(2);
  channel.onStartDataChannel();
  ASSERT_EQ(channel.workers().size(), 2u);
  QCoreApplication::processEvents();
  messages = 0;
  for (int i = 0; i < 100; ++i) feed(channel, frame(i % 10 + 1, quint32(i)));
  ASSERT_TRUE(waitFor([&] { return messages == 100; }));
  for (int qid = 1; qid <= 10; ++qid) {
    const int pinned = channel.pinnedWorker(QByteArray::number(qid));
    EXPECT_TRUE(pinned == 0 || pinned == 1) << qid;
  }
}

// A screen may stop the channel (a logout, a kick-off) from a reply it is handed, while more
// replies wait; the channel may also be started again before the delivery returns.
TEST_F(ChannelWorkersTest, AReceiverThatStopsTheChannelDuringADeliveryEndsItSafely) {
  for (const bool restart : {false, true}) {
    SCOPED_TRACE(restart ? "stopped and started with one worker" : "stopped");
    useWorkers(4);
    DataChannel channel;
    int messages = 0;
    bool stopped = false;
    QObject::connect(&channel, &DataChannel::message, [&] {
      if (++messages != 3 || stopped) return;
      stopped = true;
      channel.onStopDataChannel();
      if (restart) {
        useWorkers(1);
        channel.onStartDataChannel();
      }
    });
    channel.onStartDataChannel();
    for (int i = 0; i < 400; ++i) feed(channel, frame(i % 10 + 1, quint32(i)));
    ASSERT_TRUE(waitFor([&] { return stopped; }));
    QCoreApplication::processEvents();
    if (!restart) continue;
    ASSERT_EQ(channel.workers().size(), 1u);
    messages = 0;
    for (int i = 0; i < 20; ++i) feed(channel, frame(i % 10 + 1, quint32(i)));
    ASSERT_TRUE(waitFor([&] { return messages == 20; }));
  }
}

}  // namespace
