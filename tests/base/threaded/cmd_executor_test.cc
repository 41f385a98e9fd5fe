#include "net/cmd_executor.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../wait_util.h"
#include "compat/event.h"
#include "compat/message_window.h"
#include "gtest/gtest.h"

namespace {

using Clock = std::chrono::steady_clock;
using zud_base::Event;
using zud_base::testing_wait::CurrentThreadId;
using zud_base::testing_wait::ThreadAsleep;
using zud_base::testing_wait::WaitUntil;

// A command that runs a body and counts its own deletion.
class Probe : public CmdBase {
 public:
  explicit Probe(std::function<int()> body, std::atomic<int>* deleted = nullptr)
      : body_(std::move(body)), deleted_(deleted) {}
  ~Probe() override {
    if (deleted_) ++*deleted_;
  }
  int Execute() override { return body_(); }

 private:
  std::function<int()> body_;
  std::atomic<int>* deleted_;
};

// Starts a thread that runs cmd through SyncExeCmd into *result and returns once that thread
// sleeps in the executor: it has queued its command and waits.
std::thread StartWaitingSyncCaller(CCmdExecutor& executor, CmdBase* cmd, std::atomic<int>* result) {
  auto tid = std::make_shared<std::atomic<long>>(0);
  std::thread caller([&executor, cmd, result, tid] {
    *tid = CurrentThreadId();
    *result = executor.SyncExeCmd(cmd, CCmdExecutor::POSITION_TAIL);
  });
  EXPECT_TRUE(WaitUntil([&] { return *tid != 0 && ThreadAsleep(*tid); }))
      << "the caller has queued and waits";
  return caller;
}

// The order in which commands ran, written on the executor's thread.
struct Trace {
  std::mutex mutex;
  std::string order;
  void Add(char c) {
    std::lock_guard<std::mutex> lock(mutex);
    order += c;
  }
  std::string Get() {
    std::lock_guard<std::mutex> lock(mutex);
    return order;
  }
};

long long MillisSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Holds the worker inside a command until Open, so that later commands wait in the queue.
struct Gate {
  Event entered{true, false};
  Event open{true, false};
  CmdBase* Command() {
    return new Probe([this] {
      entered.Set();
      open.Wait(zud_base::kWaitInfinite);
      return 0;
    });
  }
};

TEST(CmdExecutorWorker, HeadRunsBeforeTailAndTailKeepsOrder) {
  CCmdExecutor executor;
  ASSERT_TRUE(executor.Start(CCmdExecutor::TYPE_WORKER_THREAD, nullptr));
  Gate gate;
  Trace trace;
  ASSERT_EQ(executor.AsyncExeCmd(gate.Command(), CCmdExecutor::POSITION_TAIL), 1);
  ASSERT_TRUE(gate.entered.Wait(5000));
  executor.AsyncExeCmd(new Probe([&] { return trace.Add('a'), 0; }), CCmdExecutor::POSITION_TAIL);
  executor.AsyncExeCmd(new Probe([&] { return trace.Add('b'), 0; }),
                       static_cast<CCmdExecutor::POSITION>(7));  // any non-zero is the tail
  executor.AsyncExeCmd(new Probe([&] { return trace.Add('c'), 0; }), CCmdExecutor::POSITION_HEAD);
  gate.open.Set();
  Probe last([&] { return trace.Add('z'), 0; });
  executor.SyncExeCmd(&last, CCmdExecutor::POSITION_TAIL);
  EXPECT_EQ(trace.Get(), "cabz");
  EXPECT_TRUE(executor.Close());
}

TEST(CmdExecutorWorker, SyncCallsAcrossThreadsReturnResultsAndRespectAutoDelete) {
  CCmdExecutor executor;
  ASSERT_TRUE(executor.Start(CCmdExecutor::TYPE_WORKER_THREAD, nullptr));
  std::atomic<int> deleted{0};
  std::vector<std::thread> callers;
  std::atomic<int> sum{0};
  for (int t = 0; t < 4; ++t) {
    callers.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        std::thread::id caller = std::this_thread::get_id();
        Probe* cmd = new Probe(
            [caller, i] { return std::this_thread::get_id() != caller ? i + 1 : -1000; }, &deleted);
        const bool auto_delete = (i % 2) == 0;
        cmd->autoDelete = auto_delete;
        int r = executor.SyncExeCmd(cmd, CCmdExecutor::POSITION_TAIL);
        sum += r;
        if (!auto_delete) {
          // Still the caller's, with the executor's fields cleared again.
          EXPECT_EQ(cmd->syncEvent, nullptr);
          delete cmd;
        }
      }
      (void)t;
    });
  }
  for (auto& c : callers) c.join();
  EXPECT_EQ(sum.load(), 4 * (50 * 51 / 2)) << "every result comes back, run on the worker";
  EXPECT_EQ(deleted.load(), 200);
  executor.Close();
}

TEST(CmdExecutorWorker, SyncInsideACommandRunsAtOnce) {
  CCmdExecutor executor;
  ASSERT_TRUE(executor.Start(CCmdExecutor::TYPE_WORKER_THREAD, nullptr));
  Trace trace;
  Probe outer([&] {
    trace.Add('o');
    Probe inner([&] { return trace.Add('i'), 41; });
    int r = executor.SyncExeCmd(&inner, CCmdExecutor::POSITION_TAIL);
    trace.Add('O');
    return r + 1;
  });
  EXPECT_EQ(executor.SyncExeCmd(&outer, CCmdExecutor::POSITION_TAIL), 42);
  EXPECT_EQ(trace.Get(), "oiO");
  executor.Close();
}

TEST(CmdExecutorWorker, CloseDeletesQueuedCommandsUnrunAndReleasesWaiters) {
  CCmdExecutor executor;
  ASSERT_TRUE(executor.Start(CCmdExecutor::TYPE_WORKER_THREAD, nullptr));
  Gate gate;
  executor.AsyncExeCmd(gate.Command(), CCmdExecutor::POSITION_TAIL);
  ASSERT_TRUE(gate.entered.Wait(5000));
  std::atomic<int> deleted{0};
  std::atomic<int> ran{0};
  for (int i = 0; i < 3; ++i) {
    executor.AsyncExeCmd(new Probe([&] { return ++ran; }, &deleted), CCmdExecutor::POSITION_TAIL);
  }
  std::atomic<int> waiter_result{-1};
  Probe sync_cmd([&] { return ++ran, 7; });
  std::thread waiter = StartWaitingSyncCaller(executor, &sync_cmd, &waiter_result);
  // The running command ends once Close has begun, which shows as the executor taking nothing
  // more; what it took before is dropped unrun with the rest.
  std::atomic<int> markers_deleted{0};
  std::thread opener([&] {
    WaitUntil([&] {
      auto* marker = new Probe([] { return 0; }, &markers_deleted);
      if (executor.AsyncExeCmd(marker, CCmdExecutor::POSITION_TAIL)) return false;
      delete marker;
      return true;
    });
    gate.open.Set();
  });
  auto start = Clock::now();
  EXPECT_TRUE(executor.Close());
  EXPECT_LT(MillisSince(start), 2500) << "the worker ended as soon as its command did";
  waiter.join();
  opener.join();
  EXPECT_EQ(ran.load(), 0);
  EXPECT_EQ(deleted.load(), 3);
  EXPECT_EQ(waiter_result.load(), 0);
  // Closed: nothing is taken any more.
  Probe refused([] { return 1; });
  EXPECT_EQ(executor.AsyncExeCmd(&refused, CCmdExecutor::POSITION_TAIL), 0);
  EXPECT_EQ(executor.SyncExeCmd(&refused, CCmdExecutor::POSITION_TAIL), 0);
}

TEST(CmdExecutorWorker, CloseGivesUpOnACommandThatNeverEnds) {
  // The abandoned worker may still touch the gate after the test body: it outlives the test.
  static Gate gate;
  std::atomic<int> deleted{0};
  std::atomic<int> waiter_result{-1};
  Probe sync_cmd([] { return 7; });
  std::thread waiter;
  {
    CCmdExecutor executor;
    ASSERT_TRUE(executor.Start(CCmdExecutor::TYPE_WORKER_THREAD, nullptr));
    executor.AsyncExeCmd(gate.Command(), CCmdExecutor::POSITION_TAIL);
    ASSERT_TRUE(gate.entered.Wait(5000));
    executor.AsyncExeCmd(new Probe([] { return 1; }, &deleted), CCmdExecutor::POSITION_TAIL);
    waiter = StartWaitingSyncCaller(executor, &sync_cmd, &waiter_result);
    auto start = Clock::now();
    EXPECT_TRUE(executor.Close());
    long long waited = MillisSince(start);
    EXPECT_GE(waited, 2900);
    EXPECT_LT(waited, 30000) << "gave up, not waited for the command";
    waiter.join();
    EXPECT_EQ(waiter_result.load(), 0) << "a waiter is not left hanging behind a stuck command";
    EXPECT_EQ(deleted.load(), 1);
    // The executor can start anew while the old worker is still stuck.
    ASSERT_TRUE(executor.Start(CCmdExecutor::TYPE_WORKER_THREAD, nullptr));
    Probe again([] { return 5; });
    EXPECT_EQ(executor.SyncExeCmd(&again, CCmdExecutor::POSITION_HEAD), 5);
  }
  // The abandoned worker finishes its command and ends on its own.
  gate.open.Set();
  // Nothing is checked after this: it only lets the worker end before the next test starts.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

TEST(CmdExecutorWorker, StartAndCloseMisuse) {
  CCmdExecutor executor;
  EXPECT_FALSE(executor.Close()) << "never started";
  Probe cmd([] { return 3; });
  EXPECT_EQ(executor.AsyncExeCmd(&cmd, CCmdExecutor::POSITION_TAIL), 0);
  EXPECT_EQ(executor.SyncExeCmd(&cmd, CCmdExecutor::POSITION_TAIL), 0);
  EXPECT_EQ(executor.DispatchOne(0), 0);
  EXPECT_FALSE(executor.Start(static_cast<CCmdExecutor::TYPE>(2), nullptr));
  EXPECT_TRUE(executor.Start(CCmdExecutor::TYPE_WORKER_THREAD, nullptr));
  EXPECT_FALSE(executor.Start(CCmdExecutor::TYPE_WORKER_THREAD, nullptr));
  EXPECT_FALSE(executor.Start(CCmdExecutor::TYPE_MESSAGE_WINDOW, nullptr));
  EXPECT_TRUE(executor.Close());
  EXPECT_FALSE(executor.Close());
  EXPECT_TRUE(executor.Start(CCmdExecutor::TYPE_WORKER_THREAD, nullptr)) << "closed, startable";
  EXPECT_EQ(executor.SyncExeCmd(&cmd, CCmdExecutor::POSITION_TAIL), 3);
}

TEST(CmdExecutorWorker, DispatchOneWaitsOnTheWorkerOnlyAndRunsOneCommand) {
  CCmdExecutor executor;
  ASSERT_TRUE(executor.Start(CCmdExecutor::TYPE_WORKER_THREAD, nullptr));
  auto start = Clock::now();
  // A wait far longer than any scheduling delay, so "at once" cannot be a slow machine's.
  EXPECT_EQ(executor.DispatchOne(60000), 0);
  EXPECT_LT(MillisSince(start), 30000) << "another thread returns at once";

  long long waited = -1;
  Probe idle([&] {
    auto begin = Clock::now();
    int r = executor.DispatchOne(100);
    waited = MillisSince(begin);
    return r;
  });
  EXPECT_EQ(executor.SyncExeCmd(&idle, CCmdExecutor::POSITION_TAIL), 0);
  EXPECT_GE(waited, 90);
  EXPECT_LT(waited, 30000);

  Trace trace;
  Probe pump([&] {
    executor.AsyncExeCmd(new Probe([&] { return trace.Add('1'), 0; }), CCmdExecutor::POSITION_TAIL);
    executor.AsyncExeCmd(new Probe([&] { return trace.Add('2'), 0; }), CCmdExecutor::POSITION_TAIL);
    int r = executor.DispatchOne(0);
    trace.Add('|');
    return r;
  });
  EXPECT_EQ(executor.SyncExeCmd(&pump, CCmdExecutor::POSITION_TAIL), 1);
  Probe last([&] { return trace.Add('z'), 0; });
  executor.SyncExeCmd(&last, CCmdExecutor::POSITION_TAIL);
  EXPECT_EQ(trace.Get(), "1|2z") << "one command ran inside, the other after";
}

// Window mode: commands run on the starting thread, only while it pumps.
TEST(CmdExecutorWindow, CommandsRunOnTheOwningThreadWhilePumping) {
  CCmdExecutor executor;
  ASSERT_TRUE(executor.Start(CCmdExecutor::TYPE_MESSAGE_WINDOW, nullptr));
  const std::thread::id owner = std::this_thread::get_id();
  Trace trace;
  std::atomic<int> off_thread{0};
  std::thread poster([&] {
    for (char c : std::string("abc")) {
      executor.AsyncExeCmd(new Probe([&, c] {
                             if (std::this_thread::get_id() != owner) ++off_thread;
                             return trace.Add(c), 0;
                           }),
                           CCmdExecutor::POSITION_HEAD);  // no head in window mode
    }
  });
  poster.join();
  EXPECT_EQ(trace.Get(), "") << "nothing runs before the owner pumps";
  EXPECT_EQ(executor.DispatchOne(1000), 1);
  EXPECT_EQ(trace.Get(), "a");
  while (zud_base::PumpWindowMessages(0) > 0) {
  }
  EXPECT_EQ(trace.Get(), "abc");
  EXPECT_EQ(off_thread.load(), 0);

  auto start = Clock::now();
  EXPECT_EQ(executor.DispatchOne(100), 0);
  EXPECT_GE(MillisSince(start), 90);

  // A synchronous call from another thread waits for the owner's pump and gets the result.
  std::atomic<int> result{0};
  std::thread caller([&] {
    Probe cmd([] { return 17; });
    result = executor.SyncExeCmd(&cmd, CCmdExecutor::POSITION_TAIL);
  });
  for (int i = 0; i < 200 && result.load() == 0; ++i) executor.DispatchOne(10);
  caller.join();
  EXPECT_EQ(result.load(), 17);
  // On the owning thread it runs at once.
  Probe here([] { return 4; });
  EXPECT_EQ(executor.SyncExeCmd(&here, CCmdExecutor::POSITION_TAIL), 4);
  EXPECT_TRUE(executor.Close());
}

TEST(CmdExecutorWindow, CloseDeletesPostedCommandsAndReleasesWaiters) {
  CCmdExecutor executor;
  ASSERT_TRUE(executor.Start(CCmdExecutor::TYPE_MESSAGE_WINDOW, nullptr));
  std::atomic<int> deleted{0};
  std::atomic<int> ran{0};
  for (int i = 0; i < 3; ++i) {
    executor.AsyncExeCmd(new Probe([&] { return ++ran; }, &deleted), CCmdExecutor::POSITION_TAIL);
  }
  std::atomic<int> result{-1};
  Probe sync_cmd([&] { return ++ran, 9; });
  std::thread caller = StartWaitingSyncCaller(executor, &sync_cmd, &result);
  EXPECT_TRUE(executor.Close());
  caller.join();
  EXPECT_EQ(ran.load(), 0);
  EXPECT_EQ(deleted.load(), 3);
  EXPECT_EQ(result.load(), 0);
  EXPECT_EQ(zud_base::PumpWindowMessages(0), 0) << "nothing left posted for the old window";
}

}  // namespace
