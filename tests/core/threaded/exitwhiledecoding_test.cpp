// The program's end when its display goes: Qt calls exit(1) on the GUI thread while the decoding
// workers still handle the gateway's replies and the log's flush timer runs. Nothing those
// threads touch is gone before them, and the log's end (what its burst limit held back and the
// count of what a full day left out) is written whatever they do.
#include "channel/dataprocess.h"
#include "channel/pushslots.h"
#include "channel/qidregistry.h"
#include "channel/replymailbox.h"
#include "channel/workerthreads.h"
#include "settings/configuresetting.h"
#include "settings/logfile.h"

#include "MSG.pb.h"
#include "yoxua.pb.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kWorkers = 3;
// Replies each worker has handled before the exit comes.
constexpr std::int64_t kHandledFirst = 200;

// The gateway's flood, one reply after another for worker w: error replies of a few kilobytes,
// whose request the worker looks up to name it in its warning and whose buffer it hands back to
// the frames' pool, and pushes of a subscription whose envelopes the mailbox replaces.
// With `shortError`, an error of a few bytes.
zuzavu::UAResponse* newReply(int w, std::uint32_t n, bool shortError = false) {
  auto* ua = new zuzavu::UAResponse;
  if (n % 2 == 0 || shortError) {
    ua->set_qid("e" + std::to_string(w));
    ua->set_err(503);
    ua->set_counter(1);
    ua->set_data(shortError ? std::string("busy \"now\"") : std::string(9000, 'r'));
  } else {
    zuzavu::MSG msg;
    msg.set_id(33);
    for (int i = 0; i < 3; ++i)
      msg.add_repdatablockobjoutput()->add_obj("SZ00000" + std::to_string(i));
    ua->set_qid("p" + std::to_string(w));
    ua->set_err(0);
    ua->set_counter(n + 1);
    ua->set_data(msg.SerializeAsString());
  }
  return ua;
}

// Fills today's file of the log in `folder` up to the reserve below its bound, as an earlier run
// of the day left it, without writing the bytes: the next line makes the day full.
void fillTodaysFile(const QString& folder) {
  QDir(folder).mkpath(QStringLiteral("log"));
  QFile file(folder + QStringLiteral("/log/") +
             QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log"));
  if (!file.open(QIODevice::WriteOnly) ||
      !file.resize(LogDayBound::kDayBytes - LogDayBound::kDayReserve))
    std::exit(3);
}

// How the workers of exitWhileTheWorkersDecode run.
enum class Workers {
  // Threads of their own that nothing stops, as the workers of an exit that could not stop them:
  // what they use is still there.
  kUnstoppable,
  // Threads of their own that write the warning of a gateway's error again and again: many a
  // line is being built as the exit destroys Qt's statics.
  kUnstoppableWarning,
  // QThreads as the data channel runs them, fed from the GUI thread: the exit stops them first.
  kChannels,
  // The same, and one more thread of theirs that never ends its event: the exit waits for it
  // within its bound only.
  kChannelsAndOneStuck
};

// The decoding workers' QThreads of a kChannels child, never destroyed; read by its last exit
// handler.
std::vector<QThread*>& channelThreads() {
  static auto& threads = *new std::vector<QThread*>;
  return threads;
}

// Registered before the workers start, so it runs after the exit's stop of them: says so on
// standard error when one still runs as the exit goes on to destroy the statics.
void checkTheWorkersStopped() {
  for (QThread* thread : channelThreads())
    if (!thread->isFinished()) {
      static const char kSaid[] = "a decoding worker still ran at the statics' end\n";
      (void)!::write(2, kSaid, sizeof(kSaid) - 1);
      return;
    }
}

// The terminal in short, in a child process: its application object, the file log installed as
// the data channel installs it, requests recorded, then the workers handling replies for as long
// as the process lives; once each has handled kHandledFirst, a burst of warnings from the GUI
// thread and exit(1).
[[noreturn]] void exitWhileTheWorkersDecode(const QString& folder, bool fullDay, Workers kind) {
  static int argc = 1;
  static char name[] = "core_threaded_tests";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
  if (fullDay) fillTodaysFile(folder);
  ConfigureSetting::instance()->useApplicationFolder(folder);
  gLogOutputLevel = 3;
  qInstallMessageHandler(fileMessageHandler);
  // The log's end is registered with its first line, before the first request.
  qInfo("logged in");
  for (int w = 0; w < kWorkers; ++w) {
    QidRegistry::record(QStringLiteral("e%1").arg(w),
                        QStringLiteral("/quote/kline?obj=SH60000%1").arg(w));
    QidRegistry::record(QStringLiteral("p%1").arg(w), QStringLiteral("/selectstock?id=%1").arg(w));
  }
  const bool unstoppable = kind == Workers::kUnstoppable || kind == Workers::kUnstoppableWarning;
  if (!unstoppable) std::atexit(checkTheWorkersStopped);

  auto* mailbox = new ReplyMailbox;
  auto* queued = new std::atomic<std::int64_t>{0};
  auto* pushSlots = new PushSlots;
  auto* handled = new std::atomic<std::int64_t>[kWorkers];
  std::vector<DataProcess*> workers;
  for (int w = 0; w < kWorkers; ++w) {
    handled[w] = 0;
    auto* worker = new DataProcess;
    worker->setMailbox(mailbox, queued, pushSlots, w);
    workers.push_back(worker);
    if (kind == Workers::kUnstoppableWarning) {
      // The warning of the gateway's error, again and again, as fast as it is written.
      const zuzavu::UAResponse* error = newReply(w, 0, true);
      std::thread([error, counter = &handled[w]] {
        for (;;) {
          DataProcess::replyEnvelope(error, true);
          counter->fetch_add(1, std::memory_order_release);
        }
      }).detach();
      continue;
    }
    if (kind == Workers::kUnstoppable) {
      // Qt's queued delivery is invisible to ThreadSanitizer: the worker's thread hands each
      // reply to its slot itself, after the emission that tracks it, as the data channel's would.
      std::thread([worker, counter = &handled[w], w] {
        for (std::uint32_t n = 0;; ++n) {
          char* reply = reinterpret_cast<char*>(newReply(w, n));
          emit worker->binaryMessageReceived(reply);
          worker->onBinaryMessageReceived(reply, true);
          counter->fetch_add(1, std::memory_order_release);
        }
      }).detach();
      continue;
    }
    auto* thread = new QThread;
    worker->moveToThread(thread);
    QObject::connect(worker, &DataProcess::binaryMessageReceived, worker,
                     &DataProcess::onBinaryMessageReceived);
    // Queued after the slot above, so it counts a reply once the worker has handled it.
    QObject::connect(worker, &DataProcess::binaryMessageReceived, worker,
                     [counter = &handled[w]] { counter->fetch_add(1, std::memory_order_release); });
    thread->start();
    WorkerThreads::add(thread);
    channelThreads().push_back(thread);
  }
  if (kind == Workers::kChannelsAndOneStuck) {
    auto* thread = new QThread;
    auto* stuck = new QObject;
    stuck->moveToThread(thread);
    thread->start();
    WorkerThreads::add(thread);
    QMetaObject::invokeMethod(stuck, [] { (new QSemaphore)->acquire(); });
  }

  // The screens take what the workers post while they get going; the channel's workers are kept
  // busy with replies queued ahead.
  std::vector<std::uint32_t> sent(kWorkers, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (;;) {
    QJsonObject envelope;
    while (mailbox->take(&envelope)) envelope = QJsonObject();
    bool going = true;
    for (int w = 0; w < kWorkers; ++w) {
      const std::int64_t done = handled[w].load(std::memory_order_acquire);
      going = going && done >= kHandledFirst;
      if (unstoppable) continue;
      while (sent[w] < done + 64) {
        emit workers[w]->binaryMessageReceived(reinterpret_cast<char*>(newReply(w, sent[w])));
        ++sent[w];
      }
    }
    if (going) break;
    if (std::chrono::steady_clock::now() > deadline) std::_Exit(4);
    std::this_thread::yield();
  }
  for (int i = 0; i < 30; ++i) qWarning("refused frame %d", i);
  // The workers' warnings are built and then dropped at once, not queued at the log's lock and
  // file: they stay busy building lines as the exit goes on.
  if (kind == Workers::kUnstoppableWarning) gLogOutputLevel = 1;
  std::exit(1);
}

// The lines of the log's files in `folder`.
QList<QByteArray> logLines(const QString& folder) {
  QList<QByteArray> lines;
  const QDir log(folder + QStringLiteral("/log"));
  for (const QString& name : log.entryList({"*.log"}, QDir::Files)) {
    QFile file(log.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    // A full day's file is the unwritten bytes of fillTodaysFile, then the lines of the run.
    if (file.peek(1) == QByteArray(1, '\0'))
      file.seek(LogDayBound::kDayBytes - LogDayBound::kDayReserve);
    for (const QByteArray& line : file.readAll().split('\n'))
      if (!line.isEmpty()) lines.append(line);
  }
  return lines;
}

// Many exits in one run, each in a child of its own: every one ends with exit code 1, without a
// signal or a sanitizer's report, and its log holds what the log's end writes at that exit. The
// data channel's workers are stopped before the statics' end; one that never ends its event holds
// the exit up only for the stop's bound.
TEST(ExitWhileDecoding, TheDisplaysEndWhileRepliesComeEndsCleanlyAndWritesTheLogsEnd) {
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
  // Qt is not built with ThreadSanitizer: every line a worker logs through qWarning is a
  // message Qt made and frees unseen, and the log's flush timer is left running at that exit on
  // purpose, so the checker reports what this test does not ask about.
  GTEST_SKIP() << "Qt's own lines and the flush timer left running read as races";
#endif
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The children run this test again from its start: the parent's folder is handed down.
  const char* kFolder = "ZUD_TEST_EXIT_DECODING_FOLDER";
  std::unique_ptr<QTemporaryDir> parentFolder;
  if (!qEnvironmentVariableIsSet(kFolder)) {
    parentFolder.reset(new QTemporaryDir);
    ASSERT_TRUE(parentFolder->isValid());
    qputenv(kFolder, parentFolder->path().toLocal8Bit());
  }
  const QString top = qEnvironmentVariable(kFolder);
  const struct {
    Workers kind;
    const char* what;
    int exits;
  } kRows[] = {{Workers::kUnstoppable, "workers nothing stops", 24},
               {Workers::kUnstoppableWarning, "workers nothing stops, warning of every reply", 12},
               {Workers::kChannels, "the channel's workers", 8},
               {Workers::kChannelsAndOneStuck, "the channel's workers and one stuck", 2}};
  int run = 0;
  for (const auto& row : kRows) {
    for (int exit = 0; exit < row.exits; ++exit, ++run) {
      // Every other run finds today's file full, so that its end is the count of what it left
      // out.
      const bool fullDay = exit % 2 == 1;
      SCOPED_TRACE(::testing::Message()
                   << row.what << ", exit " << exit << (fullDay ? " of a full day" : ""));
      const QString folder = top + QStringLiteral("/%1").arg(run);
      QDir().mkpath(folder);
      EXPECT_EXIT(
          exitWhileTheWorkersDecode(folder, fullDay, row.kind), ::testing::ExitedWithCode(1),
          ::testing::Not(
              ::testing::ContainsRegex("Sanitizer|runtime error|a decoding worker still ran")));
      const QList<QByteArray> lines = logLines(folder);
      if (lines.isEmpty()) {
        ADD_FAILURE() << "nothing in the log";
        continue;
      }
      if (QDir(folder + QStringLiteral("/log")).entryList({"*.log"}, QDir::Files).size() > 1) {
        std::cout << "the run crossed midnight, into a day of its own\n";
        continue;
      }
      if (fullDay) {
        EXPECT_THAT(lines.last().constData(),
                    ::testing::ContainsRegex(" Warning: The log of [-0-9]+ left out [0-9,]+ "
                                             "lines \\(.*\\) past its 64 MiB\\. File:\\(\\) "
                                             "Line:\\(0\\)"));
        continue;
      }
      bool heldBack = false;
      for (const QByteArray& line : lines)
        heldBack =
            heldBack || line.contains("refused frame 29 \xE2\x80\xA6 and 19 more like it File:");
      EXPECT_TRUE(heldBack) << lines.last().constData();
    }
  }
  qunsetenv(kFolder);
}

}  // namespace
