#include <atomic>
#include <thread>
#include <vector>

#include "compat/critical_section.h"
#include "compat/event.h"
#include "foundation/singleton.h"
#include "gtest/gtest.h"

namespace {

std::atomic<int> g_constructed{0};

struct SlowToBuild {
  SlowToBuild() {
    g_constructed.fetch_add(1);
    // Widen the window in which a second creator could slip in.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  int value = 42;
};

// Threads that ask for a singleton for the first time at once all get the same instance,
// and exactly one is built.
TEST(SingletonRace, FirstUseFromManyThreadsBuildsOneInstance) {
  zud_base::CriticalSection creation_lock;
  zud_base::Event start(true, false);
  constexpr int kThreads = 8;
  std::vector<SlowToBuild*> seen(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      start.Wait(zud_base::kWaitInfinite);
      seen[i] = zud_base::Singleton<SlowToBuild>::Get(creation_lock);
    });
  }
  start.Set();
  for (auto& t : threads) t.join();
  EXPECT_EQ(g_constructed.load(), 1);
  for (SlowToBuild* p : seen) {
    ASSERT_EQ(p, seen[0]);
    EXPECT_EQ(p->value, 42);
  }
}

// The lock is re-entrant: a holder may enter again from the same thread, others wait.
TEST(CriticalSectionThreads, ReentrantForTheHolderExclusiveForOthers) {
  zud_base::CriticalSection cs;
  cs.Enter();
  cs.Enter();
  std::atomic<bool> other_got_it{false};
  std::thread other([&] { other_got_it = cs.TryEnter(); if (other_got_it) cs.Leave(); });
  other.join();
  EXPECT_FALSE(other_got_it.load());
  cs.Leave();
  cs.Leave();
  std::thread again([&] { other_got_it = cs.TryEnter(); if (other_got_it) cs.Leave(); });
  again.join();
  EXPECT_TRUE(other_got_it.load());
}

}  // namespace
