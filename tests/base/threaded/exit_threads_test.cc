// The C library's exit from the main thread while other threads still use the library, as the
// host's own threads and the library's (the socket kernel's, the downloader's) may: nothing they
// use is destroyed under them, and what the default logger wrote before is in its file.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "../log_test_util.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "library_globals.h"
#include "log/file_appender.h"
#include "log/zud_log.h"
#include "storage/table_schema.h"

namespace zud_base {
namespace {

constexpr int kThreads = 3;
// Records each thread has logged before the exit comes.
constexpr int kRecordsFirst = 200;

// In a child: the default logger writes `path`; threads log through it, through the file
// classes' logger, and read interned table schemas for as long as the process lives; once each
// has logged kRecordsFirst records, the main thread calls exit(1).
[[noreturn]] void ExitWhileThreadsUseTheLibrary(const std::string& path) {
  ZudLog::GetInstance()->GetCategoryIns("net")->AttachAppender(
      FileAppender::CreateAppender("net", 0, true, path.c_str(), 64 * 1024 * 1024));
  auto* logged = new std::atomic<int>[kThreads];
  for (int t = 0; t < kThreads; ++t) {
    logged[t] = 0;
    std::thread([t, count = &logged[t]] {
      const std::string schema = "sn:i,price" + std::to_string(t) + ":d";
      for (int i = 0;; ++i) {
        const TableSchema* parsed = TableSchemaRegistry().Intern(schema);
        const uint32_t width = parsed ? parsed->column(99).len : 0;
        ZudLog::GetInstance()->OutputA(LogFormat{kLogWarning}, "thread %d record %d width %u", t, i,
                                       width);
        FileClassesLogger().OutputA(LogFormat{kLogWarning}, "thread %d", t);
        count->fetch_add(1, std::memory_order_release);
      }
    }).detach();
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (;;) {
    bool going = true;
    for (int t = 0; t < kThreads; ++t)
      going = going && logged[t].load(std::memory_order_acquire) >= kRecordsFirst;
    if (going) break;
    if (std::chrono::steady_clock::now() > deadline) std::_Exit(4);
    std::this_thread::yield();
  }
  std::exit(1);
}

// Many exits in one run, each in a child of its own: every one ends with exit code 1, without a
// signal or a sanitizer's report, and the records written before it are in the file.
TEST(ExitThreads, TheExitWhileThreadsLogAndReadTablesEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The children run this test again from its start: the parent's folder is handed down.
  const char* kFolder = "ZUD_TEST_EXIT_THREADS_FOLDER";
  std::unique_ptr<testing_log::ScratchFolder> parent_folder;
  if (!std::getenv(kFolder)) {
    parent_folder.reset(new testing_log::ScratchFolder);
    setenv(kFolder, parent_folder->path().c_str(), 1);
  }
  const std::string top = std::getenv(kFolder);
  const int kExits = 16;
  for (int run = 0; run < kExits; ++run) {
    SCOPED_TRACE(::testing::Message() << "exit " << run);
    const std::string path = top + "/" + std::to_string(run) + ".log";
    EXPECT_EXIT(ExitWhileThreadsUseTheLibrary(path), ::testing::ExitedWithCode(1),
                ::testing::Not(::testing::ContainsRegex("Sanitizer|runtime error")));
    EXPECT_THAT(testing_log::ReadFile(path), ::testing::HasSubstr("record 199 width 0"));
  }
  unsetenv(kFolder);
}

}  // namespace
}  // namespace zud_base
