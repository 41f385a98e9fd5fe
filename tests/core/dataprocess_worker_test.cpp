// A decoding worker on a thread of its own: replies arrive by its queued slot and envelopes come
// back to the thread that connected to message, in the order of each qid's replies.
#include "channel/dataprocess.h"

#include "MSG.pb.h"
#include "yoxua.pb.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs two DataProcess objects on threads of their own and feeds both from the test thread,
// alternating good replies with refusals. Both workers' envelopes land in one vector through a
// receiver that lives on the test thread, so nothing arrives until that thread pumps its event
// loop. Once the expected count is in or time runs out, the threads are stopped and the vector is
// checked.
void quietLog(QtMsgType, const QMessageLogContext&, const QString&) {}

// The signal carries a char*, so the heap-allocated UAResponse travels as a cast pointer and is
// not deleted here. With a nonzero err the payload is plain text and elements has no effect.
char* newEnvelope(const std::string& qid, int err, uint32_t counter, int elements) {
  zuzavu::MSG msg;
  msg.set_id(33);
  for (int i = 0; i < elements; ++i)
    msg.add_repdatablockobjoutput()->add_obj("SZ00000" + std::to_string(i));
  auto* ua = new zuzavu::UAResponse;
  ua->set_qid(qid);
  ua->set_err(err);
  ua->set_counter(counter);
  ua->set_data(err ? std::string("refused") : msg.SerializeAsString());
  return reinterpret_cast<char*>(ua);
}

TEST(DataProcessWorkerTest, QueuedRepliesComeBackInOrderPerQid) {
  int argc = 1;
  char name[] = "core_tests";
  char* argv[] = {name, nullptr};
  std::unique_ptr<QCoreApplication> app;
  if (!QCoreApplication::instance()) app.reset(new QCoreApplication(argc, argv));
  const QtMessageHandler previous = qInstallMessageHandler(quietLog);

  struct Worker {
    QThread thread;
    std::unique_ptr<DataProcess> process{new DataProcess};
  } workers[2];
  std::vector<QJsonObject> received;
  QObject receiver;
  for (Worker& w : workers) {
    w.process->moveToThread(&w.thread);
    QObject::connect(w.process.get(), &DataProcess::binaryMessageReceived, w.process.get(),
                     &DataProcess::onBinaryMessageReceived, Qt::UniqueConnection);
    // The receiver as context object queues the lambda to the test thread, so the vector needs no
    // lock.
    QObject::connect(w.process.get(), &DataProcess::message, &receiver,
                     [&received](const QJsonValue& v) { received.push_back(v.toObject()); });
    w.thread.start();
  }
  const int perWorker = 25;
  for (int i = 0; i < perWorker; ++i) {
    for (int w = 0; w < 2; ++w) {
      const std::string qid = "w" + std::to_string(w);
      emit workers[w].process->binaryMessageReceived(
          newEnvelope(qid, 0, static_cast<uint32_t>(i + 1), 3));
      emit workers[w].process->binaryMessageReceived(newEnvelope(qid, 9, 1, 0));
    }
  }
  emit workers[0].process->binaryMessageReceived(nullptr, false);
  QElapsedTimer timer;
  timer.start();
  // 25 rounds of 2 workers with 2 replies each make 100, and the null frame makes 101; the time
  // limit keeps a lost reply from hanging the test.
  while (received.size() < 4u * perWorker + 1 && timer.elapsed() < 60000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  // Each thread must have finished before workers goes out of scope, since destroying a running
  // QThread aborts the program.
  for (Worker& w : workers) {
    w.thread.quit();
    w.thread.wait();
  }
  qInstallMessageHandler(previous);

  ASSERT_EQ(received.size(), 4u * perWorker + 1);
  std::map<QString, int> lastCounter;
  int unreadable = 0;
  for (const QJsonObject& e : received) {
    if (!e.contains("Qid")) {
      EXPECT_EQ(e.value("Err").toInt(), 1);
      ++unreadable;
      continue;
    }
    if (e.value("Err").toInt() == 9) continue;
    const QString qid = e.value("Qid").toString();
    // A new qid starts at 0 in the map, so the expected counters run 1, 2 and on to 25.
    EXPECT_EQ(e.value("Counter").toInt(), ++lastCounter[qid])
        << "replies of one qid keep their order";
    EXPECT_EQ(e.value("Data").toArray().size(), 3);
  }
  EXPECT_EQ(unreadable, 1);
  EXPECT_EQ(lastCounter[QStringLiteral("w0")], perWorker);
  EXPECT_EQ(lastCounter[QStringLiteral("w1")], perWorker);
}

}  // namespace
