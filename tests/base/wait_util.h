// Waits of the threaded suites for conditions that nothing notifies: each polls its condition
// up to a limit only a fault reaches, also on a machine whose every core is busy.
#ifndef ZUD_TESTS_BASE_WAIT_UTIL_H_
#define ZUD_TESTS_BASE_WAIT_UTIL_H_

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace zud_base {
namespace testing_wait {

// Polls pred until it holds or timeout_ms pass; returns whether it held. pred may act (try a
// request): it is not called again once it held.
template <typename Pred>
bool WaitUntil(Pred pred, int timeout_ms = 60000) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (pred()) return true;
    if (std::chrono::steady_clock::now() >= limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the polling step
  }
}

// The calling thread's kernel id, for ThreadAsleep.
inline long CurrentThreadId() { return static_cast<long>(::syscall(SYS_gettid)); }

// True iff thread `tid` of this process sleeps in the kernel (state S): a thread whose only
// blocking call left is a wait has reached that wait.
inline bool ThreadAsleep(long tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t name_end = text.rfind(')');  // the name may hold spaces and parentheses
  return name_end != std::string::npos && name_end + 2 < text.size() && text[name_end + 2] == 'S';
}

}  // namespace testing_wait
}  // namespace zud_base

#endif  // ZUD_TESTS_BASE_WAIT_UTIL_H_
