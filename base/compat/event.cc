/*
 * Keeps a flag under a mutex and wakes waiters through a condition variable; Wait tests the flag,
 * so a Set that comes first is not lost.
 */
#include "compat/event.h"

#include <chrono>

namespace zud_base {

Event::Event(bool manual_reset, bool initially_set)
    : manual_reset_(manual_reset), set_(initially_set) {}

void Event::Set() {
  std::lock_guard<std::mutex> lock(mutex_);
  set_ = true;
  if (manual_reset_) {
    cv_.notify_all();
  } else {
    cv_.notify_one();
  }
}

void Event::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  set_ = false;
}

bool Event::Wait(uint32_t timeout_ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto signalled = [this] { return set_; };
  if (timeout_ms == kWaitInfinite) {
    cv_.wait(lock, signalled);
  } else if (!cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), signalled)) {
    return false;
  }
  // Cleared under the lock that saw it set, so no second waiter passes on the same Set.
  if (!manual_reset_) set_ = false;
  return true;
}

}  // namespace zud_base
