// Decoding workers on their own threads: replies in, envelopes back on the caller's thread,
// two workers converting at once, and replies still queued when a worker stops.
#include "dataprocess.h"
#include "pb2json/tabletojson.h"

#include "MSG.pb.h"
#include "yoxpbtable.pb.h"
#include "yoxua.pb.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

void quietLog(QtMsgType, const QMessageLogContext &, const QString &) {}

class WorkerThreadTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "core_threaded_tests";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        qInstallMessageHandler(quietLog);
    }
};

// A history reply: an outer "FenShiLishi" whose first day names the columns and whose later
// days borrow them; day values differ by tag so two replies are told apart.
std::string historyReply(int tag, int days, int rows)
{
    zuzavu::MSG msg;
    msg.set_id(3);
    auto *wrapperData = msg.mutable_tbl()->add_data();
    wrapperData->set_index(0);
    zuzavu::Table *outer = wrapperData->add_tvalues();
    outer->set_name("FenShiLishi");
    auto *info = outer->add_info();
    info->set_name("Rows");
    info->set_type(116);
    auto *dayColumn = outer->add_data();
    dayColumn->set_index(0);
    for (int d = 0; d < days; ++d) {
        zuzavu::Table *day = dayColumn->add_tvalues();
        if (d == 0) {
            day->set_name("FenShi");
            auto *c0 = day->add_info();
            c0->set_name("ShiJian");
            c0->set_type(105);
            auto *c1 = day->add_info();
            c1->set_name("ChengJiaoJia");
            c1->set_type(105);
        }
        auto *t = day->add_data();
        t->set_index(0);
        auto *p = day->add_data();
        p->set_index(1);
        for (int r = 0; r < rows; ++r) {
            t->add_ivalues(r);
            p->add_ivalues(tag * 100 + d);
        }
    }
    return msg.SerializeAsString();
}

char *newEnvelope(const std::string &qid, uint32_t counter, const std::string &data)
{
    auto *ua = new zuzavu::UAResponse;
    ua->set_qid(qid);
    ua->set_err(0);
    ua->set_counter(counter);
    ua->set_data(data);
    return reinterpret_cast<char *>(ua);
}

struct Worker {
    QThread thread;
    std::unique_ptr<DataProcess> process{new DataProcess};
};

TEST_F(WorkerThreadTest, TwoWorkersConvertConcurrentlyInOrderPerQid)
{
    Worker workers[2];
    std::vector<QJsonObject> received;
    QObject receiver;
    for (Worker &w : workers) {
        w.process->moveToThread(&w.thread);
        QObject::connect(w.process.get(), &DataProcess::binaryMessageReceived, w.process.get(),
                         &DataProcess::onBinaryMessageReceived, Qt::UniqueConnection);
        QObject::connect(w.process.get(), &DataProcess::message, &receiver,
                         [&received](const QJsonValue &v) { received.push_back(v.toObject()); });
        w.thread.start();
    }

    const int perWorker = 20;
    for (int i = 0; i < perWorker; ++i) {
        for (int w = 0; w < 2; ++w) {
            const std::string qid = "q" + std::to_string(w);
            emit workers[w].process->binaryMessageReceived(newEnvelope(qid, static_cast<uint32_t>(i + 1),
                                                                       historyReply(w + 1, 4, 30)));
        }
    }
    QElapsedTimer timer;
    timer.start();
    while (received.size() < 2u * perWorker && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    for (Worker &w : workers) {
        w.thread.quit();
        w.thread.wait();
    }
    ASSERT_EQ(received.size(), 2u * perWorker);
    std::map<QString, int> lastCounter;
    for (const QJsonObject &e : received) {
        const QString qid = e.value("Qid").toString();
        const int counter = e.value("Counter").toInt();
        EXPECT_EQ(counter, lastCounter[qid] + 1) << "updates of one qid keep their order";
        lastCounter[qid] = counter;
        const QJsonArray days = e.value("Data").toArray();
        ASSERT_EQ(days.size(), 4);
        const int tag = qid == QLatin1String("q0") ? 1 : 2;
        for (int d = 0; d < 4; ++d) {
            const QJsonArray rows = days.at(d).toObject().value("Rows").toArray();
            ASSERT_EQ(rows.size(), 30);
            EXPECT_DOUBLE_EQ(rows.at(29).toObject().value("ChengJiaoJia").toDouble(), (tag * 100 + d) / 100.0);
        }
    }
}

TEST_F(WorkerThreadTest, RepliesQueuedAtStopAreFreedWithTheWorker)
{
    int emitted = 0;
    {
        Worker w;
        w.process->moveToThread(&w.thread);
        QObject::connect(w.process.get(), &DataProcess::binaryMessageReceived, w.process.get(),
                         &DataProcess::onBinaryMessageReceived, Qt::UniqueConnection);
        QObject::connect(w.process.get(), &DataProcess::message, w.process.get(), [&emitted] { ++emitted; },
                         Qt::DirectConnection);
        // The thread is never started: every reply stays queued, as when the channel stops
        // while replies are in flight. LeakSanitizer checks that they are freed.
        for (int i = 0; i < 5; ++i)
            emit w.process->binaryMessageReceived(newEnvelope("q9", static_cast<uint32_t>(i + 1), historyReply(1, 2, 3)));
        emit w.process->binaryMessageReceived(nullptr, false);
        w.thread.quit();
        w.thread.wait();
    }
    EXPECT_EQ(emitted, 0);
}

TEST_F(WorkerThreadTest, TableConversionsShareNoMemory)
{
    // One reply names its columns, the other's days come all without: converted at the same
    // time on two threads, the second never borrows the first one's columns.
    zuzavu::MSG named;
    zuzavu::MSG headless;
    ASSERT_TRUE(named.ParseFromString(historyReply(1, 5, 50)));
    ASSERT_TRUE(headless.ParseFromString(historyReply(2, 5, 50)));
    auto *first = headless.mutable_tbl()->mutable_data(0)->mutable_tvalues(0)->mutable_data(0)->mutable_tvalues(0);
    first->clear_info();
    first->clear_name();

    std::vector<QByteArray> namedOut(200), headlessOut(200);
    std::thread a([&] {
        for (auto &out : namedOut)
            out = QJsonDocument(zud::msgTableToJson(named).toArray()).toJson(QJsonDocument::Compact);
    });
    std::thread b([&] {
        for (auto &out : headlessOut)
            out = QJsonDocument(zud::msgTableToJson(headless).toArray()).toJson(QJsonDocument::Compact);
    });
    a.join();
    b.join();
    for (const QByteArray &out : headlessOut)
        EXPECT_EQ(out, QByteArray(R"([{"Rows":[]},{"Rows":[]},{"Rows":[]},{"Rows":[]},{"Rows":[]}])"));
    for (const QByteArray &out : namedOut)
        EXPECT_EQ(out, namedOut.front());
    EXPECT_TRUE(namedOut.front().contains("ChengJiaoJia"));
}

}  // namespace
