// Event: a Windows event object (manual or automatic reset) with timed waits.
// Thread-safe: every method may be called from any thread.
#ifndef ZUD_BASE_COMPAT_EVENT_H_
#define ZUD_BASE_COMPAT_EVENT_H_

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "zud_export.h"

namespace zud_base {

// Timeout meaning "wait for ever", as INFINITE in Win32.
constexpr uint32_t kWaitInfinite = 0xFFFFFFFFu;

class ZUD_BASE_EXPORT Event {
 public:
  Event(bool manual_reset, bool initially_set);
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Signals the event; an automatic-reset event releases one waiter and resets.
  void Set();
  void Reset();
  // Returns true iff the event was signalled within `timeout_ms` (kWaitInfinite: no limit).
  bool Wait(uint32_t timeout_ms);

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool manual_reset_;
  bool set_;  // guarded by mutex_
};

}  // namespace zud_base

#endif  // ZUD_BASE_COMPAT_EVENT_H_
