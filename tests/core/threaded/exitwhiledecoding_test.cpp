// The program's end when its display goes: Qt calls exit(1) on the GUI thread while the decoding
// workers still handle the gateway's replies and the log's flush timer runs. Nothing those
// threads touch is gone before them, and the log's end (what its burst limit held back and the
// count of what a full day left out) is written whatever they do.
#include "channel/dataprocess.h"
#include "channel/pushslots.h"
#include "channel/qidregistry.h"
#include "channel/replymailbox.h"
#include "settings/configuresetting.h"
#include "settings/logfile.h"

#include "MSG.pb.h"
#include "yoxua.pb.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

namespace {

constexpr int kWorkers = 3;
// Replies each worker has handled before the exit comes.
constexpr std::int64_t kHandledFirst = 200;

// The gateway's flood, one reply after another for worker w: error replies of a few kilobytes,
// whose request the worker looks up to name it in its warning and whose buffer it hands back to
// the frames' pool, and pushes of a subscription whose envelopes the mailbox replaces.
zuzavu::UAResponse* newReply(int w, std::uint32_t n) {
  auto* ua = new zuzavu::UAResponse;
  if (n % 2 == 0) {
    ua->set_qid("e" + std::to_string(w));
    ua->set_err(503);
    ua->set_counter(1);
    ua->set_data(std::string(9000, 'r'));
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

// The terminal in short, in a child process: its application object, the file log installed as
// the data channel installs it, requests recorded, then the workers on threads of their own
// handling replies for as long as the process lives; once each has handled kHandledFirst, a
// burst of warnings from the GUI thread and exit(1).
[[noreturn]] void exitWhileTheWorkersDecode(const QString& folder, bool fullDay) {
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

  auto* mailbox = new ReplyMailbox;
  auto* queued = new std::atomic<std::int64_t>{0};
  auto* pushSlots = new PushSlots;
  auto* handled = new std::atomic<std::int64_t>[kWorkers];
  for (int w = 0; w < kWorkers; ++w) {
    handled[w] = 0;
    auto* worker = new DataProcess;
    worker->setMailbox(mailbox, queued, pushSlots, w);
    // Qt's queued delivery is invisible to ThreadSanitizer: the worker's thread hands each reply
    // to its slot itself, after the emission that tracks it, as the data channel's would.
    std::thread([worker, counter = &handled[w], w] {
      for (std::uint32_t n = 0;; ++n) {
        char* reply = reinterpret_cast<char*>(newReply(w, n));
        emit worker->binaryMessageReceived(reply);
        worker->onBinaryMessageReceived(reply, true);
        counter->fetch_add(1, std::memory_order_release);
      }
    }).detach();
  }

  // The screens take what the workers post while they get going.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (;;) {
    QJsonObject envelope;
    while (mailbox->take(&envelope)) envelope = QJsonObject();
    bool going = true;
    for (int w = 0; w < kWorkers; ++w)
      going = going && handled[w].load(std::memory_order_acquire) >= kHandledFirst;
    if (going) break;
    if (std::chrono::steady_clock::now() > deadline) std::_Exit(4);
    std::this_thread::yield();
  }
  for (int i = 0; i < 30; ++i) qWarning("refused frame %d", i);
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
// signal or a sanitizer's report, and its log holds what the log's end writes at that exit.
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
  const int kExits = 24;
  for (int run = 0; run < kExits; ++run) {
    // Every other run finds today's file full, so that its end is the count of what it left out.
    const bool fullDay = run % 2 == 1;
    SCOPED_TRACE(::testing::Message() << "exit " << run << (fullDay ? " of a full day" : ""));
    const QString folder = top + QStringLiteral("/%1").arg(run);
    QDir().mkpath(folder);
    EXPECT_EXIT(exitWhileTheWorkersDecode(folder, fullDay), ::testing::ExitedWithCode(1),
                ::testing::Not(::testing::ContainsRegex("Sanitizer|runtime error")));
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
                  ::testing::ContainsRegex(" Warning: The log of [-0-9]+ left out [0-9,]+ lines "
                                           "\\(.*\\) past its 64 MiB\\. File:\\(\\) Line:\\(0\\)"));
      continue;
    }
    bool heldBack = false;
    for (const QByteArray& line : lines)
      heldBack =
          heldBack || line.contains("refused frame 29 \xE2\x80\xA6 and 19 more like it File:");
    EXPECT_TRUE(heldBack) << lines.last().constData();
  }
  qunsetenv(kFolder);
}

}  // namespace
