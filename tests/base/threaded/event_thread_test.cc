#include <atomic>
#include <thread>
#include <vector>

#include "compat/event.h"
#include "compat/thread.h"
#include "gtest/gtest.h"

namespace zud_base {
namespace {

// An automatic-reset event releases one waiter per Set: each released waiter sets it again
// for the next, so all waiters pass one by one and the event ends reset.
TEST(EventThreads, AutomaticEventReleasesOneWaiterPerSet) {
  Event event(false, false);
  std::atomic<int> inside{0};
  std::atomic<int> most_inside{0};
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 4; ++i) {
    waiters.emplace_back([&] {
      event.Wait(kWaitInfinite);
      int now = inside.fetch_add(1) + 1;
      int seen = most_inside.load();
      while (now > seen && !most_inside.compare_exchange_weak(seen, now)) {
      }
      inside.fetch_sub(1);
      if (released.fetch_add(1) + 1 < 4) event.Set();
    });
  }
  event.Set();
  for (auto& w : waiters) w.join();
  EXPECT_EQ(released.load(), 4);
  EXPECT_EQ(most_inside.load(), 1) << "never two waiters released by one Set";
  EXPECT_FALSE(event.Wait(0));
}

// A thread whose timed join gave up can still be joined later, and a Thread object destroyed
// while its thread runs leaves the thread to finish safely on its own.
TEST(EventThreads, TimedJoinThenJoinAndDestructionWhileRunning) {
  Event release(true, false);
  Thread worker;
  ASSERT_TRUE(worker.Start([&] {
    release.Wait(kWaitInfinite);
    return 3u;
  }));
  EXPECT_FALSE(worker.Join(5));
  release.Set();
  EXPECT_TRUE(worker.Join(kWaitInfinite));
  EXPECT_EQ(worker.exit_code(), 3u);

  auto finished = std::make_shared<Event>(true, false);
  auto go = std::make_shared<Event>(true, false);
  {
    Thread detached;
    ASSERT_TRUE(detached.Start([finished, go] {
      go->Wait(kWaitInfinite);
      finished->Set();
      return 0u;
    }));
  }
  go->Set();
  EXPECT_TRUE(finished->Wait(kWaitInfinite));
}

}  // namespace
}  // namespace zud_base
