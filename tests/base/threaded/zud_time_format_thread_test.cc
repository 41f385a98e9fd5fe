#include <string.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/zud_time.h"
#include "gtest/gtest.h"

namespace {

// Formatting without a caller buffer from many threads at once: each thread must read back
// exactly its own text, never another thread's.
TEST(ZudTimeFormatThreads, OwnBufferIsPerThread) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 2000;
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([i, &mismatches] {
      const zud_time_t t(2020u, 1u, 1u + static_cast<uint32_t>(i), 0u, 0u, 0u, 0u, 0u, int16_t{0});
      char expected[32];
      zud_time_t::TimeToString(t, expected, sizeof(expected), 0);
      for (int r = 0; r < kRounds; ++r) {
        const char* text = zud_time_t::TimeToString(t, nullptr, 0, 0);
        std::this_thread::yield();
        if (text == nullptr || strcmp(text, expected) != 0) ++mismatches;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
