/*
 * Checks window timers and at-exit callbacks, both of which rest on process-wide state. Timer
 * tests replace the clock with a settable one, advance it by hand and pump the window messages,
 * which is when due callbacks run and record themselves in Ticks. Tests share the id counter, so
 * they compare with the next id read at their start; the test of the very first ids runs itself
 * again in a new process. The at-exit test records the callback order in a global string.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "compat/cwnd.h"
#include "compat/message_window.h"
#include "foundation/at_exit_manager.h"
#include "foundation/zud_timer.h"
#include "gtest/gtest.h"

namespace zud_base {

// Reads the process-wide timer table and counter.
class ZudTimerTest {
 public:
  static unsigned int NextId() { return ZudTimer::m_iTimerID; }
  static bool Registered(unsigned int id) {
    S_EXCUTE_FUNC function;
    return ZudTimer::m_mTimer.get().Lookup(id, function);
  }
};

namespace {

// Global because the clock hook takes a plain function, which cannot carry an object's state.
std::atomic<uint64_t> g_now{0};
uint64_t FakeNow() { return g_now.load(); }

class FakeTimerClock {
 public:
  FakeTimerClock() {
    g_now = 1000000;
    SetWindowTimerClock(&FakeNow);
  }
  // Takes FakeNow out again, so that later tests do not run on a clock that stands still.
  ~FakeTimerClock() { SetWindowTimerClock(nullptr); }
  void Advance(uint64_t ms) { g_now += ms; }
};

struct Ticks {
  std::vector<std::pair<void*, unsigned int>> seen;
  static void Take(void* argument) {
    auto* tick = static_cast<ZudTimerTick*>(argument);
    // The context must be the Ticks object given to SetTimer; the cast relies on it.
    static_cast<Ticks*>(tick->context)->seen.emplace_back(tick->context, tick->id);
  }
};

// Runs in a fresh copy of this program, where no timer has been set yet.
TEST(ZudTimer, TheFirstIdsOfAProcessAre10000And10001) {
  // The variable marks the copy started below; without it the child would fork in its turn.
  if (std::getenv("ZUD_TIMER_FRESH_PROCESS")) {
    CWnd window;
    ASSERT_TRUE(window.CreateMessageWindow());
    Ticks ticks;
    ZudTimer a, b;
    EXPECT_EQ(a.SetTimer(&window, &ticks, &Ticks::Take, 0), 10000u);
    EXPECT_EQ(b.SetTimer(&window, &ticks, &Ticks::Take, 0), 10001u);
    return;
  }
  // Ids come from a process-wide counter that earlier tests may have advanced. A fork alone would
  // inherit it, so the child also executes the program afresh.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("ZUD_TIMER_FRESH_PROCESS", "1", 1);
    // Keeps the child's own test report out of the parent's output.
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    execl("/proc/self/exe", "base_tests",
          "--gtest_filter=ZudTimer.TheFirstIdsOfAProcessAre10000And10001",
          static_cast<char*>(nullptr));
    // Reached only if execl fails; the status 127 then fails the parent's check.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(ZudTimer, IdsComeFromOneGrowingCounterAboveTheWindowsOwn) {
  CWnd window;
  ASSERT_TRUE(window.CreateMessageWindow());
  Ticks ticks;
  unsigned int next = ZudTimerTest::NextId();
  EXPECT_GE(next, 10000u);
  ZudTimer a, b;
  EXPECT_EQ(a.SetTimer(&window, &ticks, &Ticks::Take, 50), next);
  EXPECT_EQ(b.SetTimer(&window, &ticks, &Ticks::Take, 50), next + 1);
  // The refused second call leaves the first timer and its id in place.
  EXPECT_EQ(a.SetTimer(&window, &ticks, &Ticks::Take, 50), 0u) << "one timer per object";
  EXPECT_EQ(a.GetCurrentTimerID(), next);
  EXPECT_EQ(a.SetTimer(nullptr, &ticks, &Ticks::Take, 50), 0u);
}

TEST(ZudTimer, CallbacksRunOnlyWhileTheOwningThreadPumps) {
  FakeTimerClock clock;
  CWnd window;
  ASSERT_TRUE(window.CreateMessageWindow());
  Ticks ticks;
  ZudTimer timer;
  unsigned int id = timer.SetTimer(&window, &ticks, &Ticks::Take, 100);
  // 99 ms is one short of the period; the next single millisecond makes the timer due.
  clock.Advance(99);
  EXPECT_EQ(PumpWindowMessages(0), 0) << "not due yet";
  clock.Advance(1);
  EXPECT_TRUE(ticks.seen.empty()) << "due, but nobody pumped";
  EXPECT_EQ(PumpWindowMessages(0), 1);
  ASSERT_EQ(ticks.seen.size(), 1u);
  EXPECT_EQ(ticks.seen[0].first, &ticks);
  EXPECT_EQ(ticks.seen[0].second, id);
  // 350 ms covers three whole periods, yet one pump makes one callback.
  clock.Advance(350);
  EXPECT_EQ(PumpWindowMessages(0), 1) << "ticks missed between pumps run once";
  timer.KillTimer();
  clock.Advance(1000);
  EXPECT_EQ(PumpWindowMessages(0), 0);
  EXPECT_EQ(ticks.seen.size(), 2u);
}

TEST(ZudTimer, ZeroPeriodRegistersWithoutArmingAndKillForgetsTheRegistration) {
  FakeTimerClock clock;
  CWnd window;
  ASSERT_TRUE(window.CreateMessageWindow());
  Ticks ticks;
  ZudTimer timer;
  // A period of 0 still takes an id and a place in the table, but no amount of time makes it due.
  unsigned int id = timer.SetTimer(&window, &ticks, &Ticks::Take, 0);
  EXPECT_NE(id, 0u);
  EXPECT_TRUE(ZudTimerTest::Registered(id));
  clock.Advance(100000);
  EXPECT_EQ(PumpWindowMessages(0), 0);
  timer.KillTimer();
  EXPECT_EQ(timer.GetCurrentTimerID(), 0u);
  EXPECT_FALSE(ZudTimerTest::Registered(id));
}

TEST(ZudTimer, WindowWithoutHandleStillGetsAnIdAndTheFirstWindowIsKept) {
  FakeTimerClock clock;
  CWnd no_handle;
  CWnd real;
  ASSERT_TRUE(real.CreateMessageWindow());
  Ticks ticks;
  ZudTimer timer;
  // The window object exists but has no handle: an id is still given out, unlike for a null
  // window.
  EXPECT_NE(timer.SetTimer(&no_handle, &ticks, &Ticks::Take, 10), 0u);
  timer.KillTimer();
  // The object keeps the window of its first SetTimer even after KillTimer, so passing another one
  // has no effect.
  timer.SetTimer(&real, &ticks, &Ticks::Take, 10);
  clock.Advance(10);
  EXPECT_EQ(PumpWindowMessages(0), 0) << "the first window, without a handle, is still used";
}

TEST(ZudTimer, DestroyingTheObjectStopsItsTimer) {
  FakeTimerClock clock;
  CWnd window;
  ASSERT_TRUE(window.CreateMessageWindow());
  Ticks ticks;
  unsigned int id;
  {
    // The timer goes out of scope without KillTimer, so the destructor has to remove the
    // registration.
    ZudTimer timer;
    id = timer.SetTimer(&window, &ticks, &Ticks::Take, 10);
  }
  EXPECT_FALSE(ZudTimerTest::Registered(id));
  clock.Advance(10);
  EXPECT_EQ(PumpWindowMessages(0), 0);
}

// Filled by Note, which receives nothing but the pointer to its letter.
std::string g_exit_order;
void Note(void* letter) { g_exit_order += *static_cast<const char*>(letter); }

TEST(AtExitManager, CallbacksRunNewestFirstAndOnlyWithACurrentManager) {
  static const char a = 'A', b = 'B', c = 'C', early = 'E';
  g_exit_order.clear();
  AtExitManager::RegisterCallback(&Note, const_cast<char*>(&early));
  AtExitManager::ProcessCallbacksNow();
  EXPECT_EQ(g_exit_order, "") << "registered before any manager: dropped";
  {
    AtExitManager manager;
    AtExitManager::RegisterCallback(&Note, const_cast<char*>(&a));
    AtExitManager::RegisterCallback(&Note, const_cast<char*>(&b));
    AtExitManager::RegisterCallback(&Note, const_cast<char*>(&c));
    AtExitManager::ProcessCallbacksNow();
    EXPECT_EQ(g_exit_order, "CBA");
    // Left pending on purpose, for the manager's destructor to run. The three callbacks before it
    // have already run and must not run again.
    AtExitManager::RegisterCallback(&Note, const_cast<char*>(&a));
  }
  EXPECT_EQ(g_exit_order, "CBAA") << "destruction runs what is pending";
  AtExitManager::RegisterCallback(&Note, const_cast<char*>(&b));
  AtExitManager::ProcessCallbacksNow();
  EXPECT_EQ(g_exit_order, "CBAA") << "no current manager after one is destroyed";
}

}  // namespace
}  // namespace zud_base
