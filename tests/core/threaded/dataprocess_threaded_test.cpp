// Decoding workers on threads: two converting at once, replies still queued when a worker
// stops, envelopes handed back to the workers that built them, and table conversions that share
// nothing.
#include "channel/dataprocess.h"
#include "channel/qidregistry.h"
#include "channel/replyframe.h"
#include "channel/replymailbox.h"
#include "pb2json/tabletojson.h"

#include "coreapplication.h"

#include "MSG.pb.h"
#include "yoxpbtable.pb.h"
#include "yoxua.pb.h"

#include <gtest/gtest.h>
#include <snappy.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The C library guards its time-zone state with a lock of its own that ThreadSanitizer does not
// see; the workers' timing lines read the time of day through it.
extern "C" const char* __tsan_default_suppressions() { return "race:tzset_internal\n"; }

namespace {

void quietLog(QtMsgType, const QMessageLogContext&, const QString&) {}

class WorkerThreadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ensureCoreApplication();
    qInstallMessageHandler(quietLog);
  }
};

// A history reply: an outer "FenShiLishi" whose first day names the columns and whose later
// days borrow them; day values differ by tag so two replies are told apart.
std::string historyReply(int tag, int days, int rows) {
  zuzavu::MSG msg;
  msg.set_id(3);
  auto* wrapperData = msg.mutable_tbl()->add_data();
  wrapperData->set_index(0);
  zuzavu::Table* outer = wrapperData->add_tvalues();
  outer->set_name("FenShiLishi");
  auto* info = outer->add_info();
  info->set_name("Rows");
  info->set_type(116);
  auto* dayColumn = outer->add_data();
  dayColumn->set_index(0);
  for (int d = 0; d < days; ++d) {
    zuzavu::Table* day = dayColumn->add_tvalues();
    if (d == 0) {
      day->set_name("FenShi");
      auto* c0 = day->add_info();
      c0->set_name("ShiJian");
      c0->set_type(105);
      auto* c1 = day->add_info();
      c1->set_name("ChengJiaoJia");
      c1->set_type(105);
    }
    auto* t = day->add_data();
    t->set_index(0);
    auto* p = day->add_data();
    p->set_index(1);
    for (int r = 0; r < rows; ++r) {
      t->add_ivalues(r);
      p->add_ivalues(tag * 100 + d);
    }
  }
  return msg.SerializeAsString();
}

char* newEnvelope(const std::string& qid, uint32_t counter, const std::string& data) {
  auto* ua = new zuzavu::UAResponse;
  ua->set_qid(qid);
  ua->set_err(0);
  ua->set_counter(counter);
  ua->set_data(data);
  return reinterpret_cast<char*>(ua);
}

struct Worker {
  QThread thread;
  std::unique_ptr<DataProcess> process{new DataProcess};
};

char* newGatewayError(const std::string& qid, int err) {
  auto* ua = new zuzavu::UAResponse;
  ua->set_qid(qid);
  ua->set_err(err);
  ua->set_counter(1);
  ua->set_data("refused");
  return reinterpret_cast<char*>(ua);
}

// Two workers, each driven by a thread of its own, convert at the same time while the registry
// they read is written from a third. Qt is not built with ThreadSanitizer and its queued
// delivery is invisible to it, so each thread hands the envelope to its worker itself, as the
// worker's queued slot would; queued delivery is covered by the plain and AddressSanitizer suites.
TEST_F(WorkerThreadTest, TwoWorkersConvertConcurrently) {
  DataProcess workers[2];
  std::mutex lock;
  std::vector<QJsonObject> received[2];
  for (int w = 0; w < 2; ++w) {
    QObject::connect(
        &workers[w], &DataProcess::message, &workers[w],
        [&, w](const QJsonValue& v) {
          std::lock_guard<std::mutex> guard(lock);
          received[w].push_back(v.toObject());
        },
        Qt::DirectConnection);
  }
  const int perWorker = 30;
  std::thread drivers[2];
  for (int w = 0; w < 2; ++w) {
    drivers[w] = std::thread([&, w] {
      const std::string qid = "q" + std::to_string(w);
      for (int i = 0; i < perWorker; ++i) {
        char* reply = newEnvelope(qid, static_cast<uint32_t>(i + 1), historyReply(w + 1, 4, 30));
        emit workers[w].binaryMessageReceived(reply);
        workers[w].onBinaryMessageReceived(reply, true);
        char* error = newGatewayError(qid, 500 + w);
        emit workers[w].binaryMessageReceived(error);
        workers[w].onBinaryMessageReceived(error, true);
      }
    });
  }
  for (int i = 0; i < 200; ++i)
    QidRegistry::record(QStringLiteral("q%1").arg(i % 2),
                        QStringLiteral("/quote/history/min?qid=%1").arg(i));
  for (std::thread& t : drivers) t.join();

  std::lock_guard<std::mutex> guard(lock);
  for (int w = 0; w < 2; ++w) {
    ASSERT_EQ(received[w].size(), 2u * perWorker);
    int counter = 0;
    for (const QJsonObject& e : received[w]) {
      EXPECT_EQ(e.value("Qid").toString(), QStringLiteral("q%1").arg(w));
      if (e.value("Err").toInt() != 0) {
        EXPECT_EQ(e.value("Err").toInt(), 500 + w);
        continue;
      }
      EXPECT_EQ(e.value("Counter").toInt(), ++counter);
      const QJsonArray days = e.value("Data").toArray();
      ASSERT_EQ(days.size(), 4);
      for (int d = 0; d < 4; ++d) {
        const QJsonArray rows = days.at(d).toObject().value("Rows").toArray();
        ASSERT_EQ(rows.size(), 30);
        EXPECT_DOUBLE_EQ(rows.at(29).toObject().value("ChengJiaoJia").toDouble(),
                         ((w + 1) * 100 + d) / 100.0);
      }
    }
  }
}

// Frames read on two threads at once, each converted by a worker that hands its Data buffer
// back: buffers pass between the threads through the shared pool, and no reply sees bytes of
// another.
TEST_F(WorkerThreadTest, DataBuffersPassBetweenReadersAndWorkers) {
  DataProcess workers[2];
  std::mutex lock;
  std::vector<QString> texts[2];
  for (int w = 0; w < 2; ++w) {
    QObject::connect(
        &workers[w], &DataProcess::message, &workers[w],
        [&, w](const QJsonValue& v) {
          std::lock_guard<std::mutex> guard(lock);
          texts[w].push_back(v.toObject().value("Data").toString());
        },
        Qt::DirectConnection);
  }
  // A refusal's text comes back as it is, so each reply's Data can be checked whole.
  auto textOf = [](int w, int i) {
    const char letter = char('a' + (w * 7 + i) % 26);
    return std::string(size_t(9000 + 1500 * (i % 5)), letter) + std::to_string(i);
  };
  const int perThread = 40;
  std::thread readers[2];
  for (int w = 0; w < 2; ++w) {
    readers[w] = std::thread([&, w] {
      for (int i = 0; i < perThread; ++i) {
        zuzavu::UAResponse plain;
        plain.set_qid("q" + std::to_string(w));
        plain.set_err(600);
        plain.set_counter(uint32_t(i));
        plain.set_data(textOf(w, i));
        const std::string raw = plain.SerializeAsString();
        std::string frame;
        snappy::Compress(raw.data(), raw.size(), &frame);
        auto* ua = new zuzavu::UAResponse;
        const bool parsed = zud::parseReplyFrame(frame.data(), int(frame.size()), true, ua);
        emit workers[w].binaryMessageReceived(reinterpret_cast<char*>(ua), parsed);
        workers[w].onBinaryMessageReceived(reinterpret_cast<char*>(ua), parsed);
      }
    });
  }
  for (std::thread& t : readers) t.join();

  std::lock_guard<std::mutex> guard(lock);
  for (int w = 0; w < 2; ++w) {
    ASSERT_EQ(texts[w].size(), size_t(perThread));
    for (int i = 0; i < perThread; ++i)
      EXPECT_EQ(texts[w][size_t(i)].toStdString(), textOf(w, i)) << w << " " << i;
  }
}

TEST_F(WorkerThreadTest, RepliesQueuedAtStopAreFreedWithTheWorker) {
  int emitted = 0;
  {
    Worker w;
    w.process->moveToThread(&w.thread);
    QObject::connect(w.process.get(), &DataProcess::binaryMessageReceived, w.process.get(),
                     &DataProcess::onBinaryMessageReceived, Qt::UniqueConnection);
    QObject::connect(
        w.process.get(), &DataProcess::message, w.process.get(), [&emitted] { ++emitted; },
        Qt::DirectConnection);
    // The thread is never started: every reply stays queued, as when the channel stops
    // while replies are in flight. LeakSanitizer checks that they are freed.
    for (int i = 0; i < 5; ++i)
      emit w.process->binaryMessageReceived(
          newEnvelope("q9", static_cast<uint32_t>(i + 1), historyReply(1, 2, 3)));
    emit w.process->binaryMessageReceived(nullptr, false);
    w.thread.quit();
    w.thread.wait();
  }
  EXPECT_EQ(emitted, 0);
}

// Workers post into the mailbox while this thread, as the channel does, takes each envelope
// and hands it back to the worker that built it, which frees it on its own thread. As above,
// each worker's thread calls its slots itself.
TEST_F(WorkerThreadTest, DeliveredEnvelopesGoBackToTheirWorkers) {
  ReplyMailbox box;
  std::atomic<std::int64_t> queued{0};
  DataProcess workers[2];
  for (int w = 0; w < 2; ++w) workers[w].setMailbox(&box, &queued, nullptr, w);
  const int perWorker = 40;
  std::atomic<bool> delivered{false};
  std::thread drivers[2];
  for (int w = 0; w < 2; ++w) {
    drivers[w] = std::thread([&, w] {
      for (int i = 0; i < perWorker; ++i) {
        char* reply = newEnvelope("q" + std::to_string(w), static_cast<uint32_t>(i + 1),
                                  historyReply(w + 1, 3, 20));
        emit workers[w].binaryMessageReceived(reply);
        workers[w].onBinaryMessageReceived(reply, true);
        workers[w].onSpentWaiting();
      }
      while (!delivered.load()) {
        workers[w].onSpentWaiting();
        std::this_thread::yield();
      }
      workers[w].onSpentWaiting();
    });
  }

  std::vector<QJsonObject> spent[2];
  int counters[2] = {0, 0};
  int taken = 0;
  QElapsedTimer clock;
  clock.start();
  QJsonObject e;
  int source = -1;
  while (taken < 2 * perWorker && clock.elapsed() < 60000) {
    if (!box.take(&e, &source)) {
      std::this_thread::yield();
      continue;
    }
    ++taken;
    ASSERT_TRUE(source == 0 || source == 1);
    EXPECT_EQ(e.value("Qid").toString(), QStringLiteral("q%1").arg(source));
    EXPECT_EQ(e.value("Counter").toInt(), ++counters[source]) << "in order per qid";
    EXPECT_EQ(e.value("Data").toArray().size(), 3);
    spent[source].push_back(std::move(e));
    e = QJsonObject();
    if (taken % 7 == 0) {
      for (int w = 0; w < 2; ++w) {
        workers[w].dispose(&spent[w]);
        EXPECT_TRUE(spent[w].empty());
      }
    }
  }
  EXPECT_EQ(taken, 2 * perWorker);
  // The last hand-over is freed in each worker's last turn.
  for (int w = 0; w < 2; ++w) workers[w].dispose(&spent[w]);
  delivered.store(true);
  for (std::thread& t : drivers) t.join();
}

TEST_F(WorkerThreadTest, TableConversionsShareNoMemory) {
  // One reply names its columns, the other's days come all without: converted at the same
  // time on two threads, the second never borrows the first one's columns.
  zuzavu::MSG named;
  zuzavu::MSG headless;
  ASSERT_TRUE(named.ParseFromString(historyReply(1, 5, 50)));
  ASSERT_TRUE(headless.ParseFromString(historyReply(2, 5, 50)));
  auto* first =
      headless.mutable_tbl()->mutable_data(0)->mutable_tvalues(0)->mutable_data(0)->mutable_tvalues(
          0);
  first->clear_info();
  first->clear_name();

  std::vector<QByteArray> namedOut(200), headlessOut(200);
  std::thread a([&] {
    for (auto& out : namedOut)
      out = QJsonDocument(zud::msgTableToJson(named).toArray()).toJson(QJsonDocument::Compact);
  });
  std::thread b([&] {
    for (auto& out : headlessOut)
      out = QJsonDocument(zud::msgTableToJson(headless).toArray()).toJson(QJsonDocument::Compact);
  });
  a.join();
  b.join();
  for (const QByteArray& out : headlessOut)
    EXPECT_EQ(out, QByteArray(R"([{"Rows":[]},{"Rows":[]},{"Rows":[]},{"Rows":[]},{"Rows":[]}])"));
  for (const QByteArray& out : namedOut) EXPECT_EQ(out, namedOut.front());
  EXPECT_TRUE(namedOut.front().contains("ChengJiaoJia"));
}

}  // namespace
