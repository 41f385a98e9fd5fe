#include <atomic>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../log_test_util.h"
#include "compat/cwnd.h"
#include "compat/event.h"
#include "compat/message_window.h"
#include "foundation/at_exit_manager.h"
#include "foundation/zud_timer.h"
#include "gtest/gtest.h"
#include "log/call_appender.h"
#include "log/file_appender.h"
#include "log/wnd_appender.h"
#include "log/zud_log.h"

namespace zud_base {
namespace {

using testing_log::Captured;
using testing_log::ReadFile;
using testing_log::ScratchFolder;

constexpr int kThreads = 4;
constexpr int kRecords = 300;

// Every line of a log file, split at CR LF.
std::vector<std::string> Lines(const std::string& content) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = content.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(content.substr(start, end - start));
  }
  EXPECT_EQ(start, content.size()) << "a record was torn";
  return lines;
}

TEST(LogThreads, SeveralThreadsAndLoggersShareOneFileWithoutTornRecords) {
  ScratchFolder folder;
  std::string path = folder.File("shared.log");
  ZudLog first, second;
  Captured captured;
  Appender* file = FileAppender::CreateAppender("f", 0, true, path.c_str(), 64 * 1024 * 1024);
  first.GetCategoryIns("a")->AttachAppender(file);
  first.GetCategoryIns("a")->AttachAppender(
      CallAppender::CreateAppender("call", &Captured::Take, &captured));
  second.GetCategoryIns("b")->AttachAppender(
      FileAppender::CreateAppender("g", 0, true, path.c_str(), 0));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ZudLog& log = t % 2 ? second : first;
      for (int i = 0; i < kRecords; ++i) {
        if (i % 2) {
          log.OutputA(LogFormat{i % 4}, "thread %d record %d", t, i);
        } else {
          log.OutputW(LogFormat{i % 4}, L"thread %d record %d", t, i);
        }
      }
    });
  }
  // Meanwhile categories are looked up and parameters set.
  for (int i = 0; i < 200; ++i) {
    first.GetCategoryIns("a")->SetParameter("k", std::to_string(i).c_str());
    first.GetParameter("A", "k");
    second.ExsitCategory("b");
  }
  for (std::thread& thread : threads) thread.join();

  std::set<std::string> seen;
  for (const std::string& line : Lines(ReadFile(path))) {
    size_t at = line.find("thread ");
    ASSERT_NE(at, std::string::npos) << line;
    EXPECT_TRUE(seen.insert(line.substr(at)).second) << "written twice: " << line;
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kRecords));
  std::lock_guard<std::mutex> lock(captured.mutex);
  EXPECT_EQ(captured.narrow.size() + captured.wide.size(),
            static_cast<size_t>(kThreads / 2 * kRecords));
}

TEST(LogThreads, DefaultLoggerIsCreatedOnceUnderARace) {
  std::vector<ZudLog*> seen(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] { seen[i] = ZudLog::GetInstance(); });
  }
  for (std::thread& thread : threads) thread.join();
  for (ZudLog* log : seen) EXPECT_EQ(log, seen[0]);
}

// A window owned by a thread of its own; what it receives is read under `mutex`.
class OwnedLogWindow : public CWnd {
 public:
  static constexpr unsigned int kMessage = 0x0400 + 9;
  std::mutex mutex;
  std::vector<std::string> records;
  std::thread::id receiver;

 protected:
  void WindowProc(unsigned int message, WPARAM wparam, LPARAM lparam) override {
    if (message != kMessage) return;
    MsgInfo* info = WndAppender::GetMsgInfo(static_cast<unsigned int>(wparam), lparam);
    if (!info) return;
    std::lock_guard<std::mutex> lock(mutex);
    records.emplace_back(static_cast<char*>(info->text));
    receiver = std::this_thread::get_id();
    FreeMsgInfo(info);
  }
};

TEST(LogThreads, WindowRecordsArriveOnlyOnTheOwningThreadWhileItPumps) {
  OwnedLogWindow window;
  Event created(true, false), pump(true, false), pumped(true, false), done(true, false);
  std::thread::id owner;
  std::thread owner_thread([&] {
    owner = std::this_thread::get_id();
    window.CreateMessageWindow();
    created.Set();
    pump.Wait(kWaitInfinite);
    while (PumpWindowMessages(0) > 0) {
    }
    pumped.Set();
    done.Wait(kWaitInfinite);
    window.DestroyWindow();
  });
  created.Wait(kWaitInfinite);
  {
    ZudLog log;
    log.GetCategoryIns("w")->AttachAppender(
        WndAppender::CreateAppender("w", window.GetSafeHwnd(), OwnedLogWindow::kMessage));
    std::vector<std::thread> writers;
    for (int t = 0; t < 3; ++t) {
      writers.emplace_back([&log, t] {
        for (int i = 0; i < 50; ++i) log.OutputA(LogFormat{1}, "w%d-%d", t, i);
      });
    }
    for (std::thread& writer : writers) writer.join();
    // The writing thread pumping does nothing for a window it does not own.
    EXPECT_EQ(PumpWindowMessages(0), 0);
    {
      std::lock_guard<std::mutex> lock(window.mutex);
      EXPECT_TRUE(window.records.empty());
    }
    pump.Set();
    pumped.Wait(kWaitInfinite);
    std::lock_guard<std::mutex> lock(window.mutex);
    EXPECT_EQ(window.records.size(), 150u);
    EXPECT_EQ(window.receiver, owner);
    // Each writer's records keep their order.
    for (int t = 0; t < 3; ++t) {
      int last = -1;
      for (const std::string& record : window.records) {
        std::string mark = "w" + std::to_string(t) + "-";
        size_t at = record.find(mark);
        if (at == std::string::npos) continue;
        int i = std::stoi(record.substr(at + mark.size()));
        EXPECT_GT(i, last);
        last = i;
      }
    }
  }
  done.Set();
  owner_thread.join();
}

std::atomic<int> g_ticks{0};
std::thread::id g_tick_thread;
void CountTick(void* argument) {
  auto* tick = static_cast<ZudTimerTick*>(argument);
  g_tick_thread = std::this_thread::get_id();
  ++*static_cast<std::atomic<int>*>(tick->context);
}

TEST(LogThreads, TimerCallbacksRunOnTheOwningThreadOnly) {
  g_ticks = 0;
  Event armed(true, false), go(true, false);
  std::thread::id owner;
  std::thread owner_thread([&] {
    owner = std::this_thread::get_id();
    CWnd window;
    window.CreateMessageWindow();
    ZudTimer timer;
    timer.SetTimer(&window, &g_ticks, &CountTick, 1);
    armed.Set();
    go.Wait(kWaitInfinite);
    while (g_ticks.load() < 3) PumpWindowMessages(50);
  });
  armed.Wait(kWaitInfinite);
  // Real time passes and this thread pumps, but the timer is not this thread's.
  for (int i = 0; i < 5; ++i) PumpWindowMessages(5);
  EXPECT_EQ(g_ticks.load(), 0);
  go.Set();
  owner_thread.join();
  EXPECT_GE(g_ticks.load(), 3);
  EXPECT_EQ(g_tick_thread, owner);
}

std::atomic<int> g_exit_calls{0};
void CountExit(void*) { ++g_exit_calls; }

TEST(LogThreads, ExitCallbacksRegisteredFromManyThreadsRunOnce) {
  g_exit_calls = 0;
  {
    AtExitManager manager;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([] {
        for (int i = 0; i < 100; ++i) AtExitManager::RegisterCallback(&CountExit, nullptr);
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  EXPECT_EQ(g_exit_calls.load(), 400);
}

}  // namespace
}  // namespace zud_base
