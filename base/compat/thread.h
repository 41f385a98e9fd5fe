// Thread: a started thread that can be joined with a time limit, as a Win32 thread handle
// waited on with WaitForSingleObject. Start and Join belong to the owning thread.
#ifndef ZUD_BASE_COMPAT_THREAD_H_
#define ZUD_BASE_COMPAT_THREAD_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "compat/event.h"
#include "zud_export.h"

namespace zud_base {

class ZUD_BASE_EXPORT Thread {
 public:
  Thread() = default;
  // A thread still running is left to finish on its own (its handle is closed).
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Runs `body` on a new thread; false when one is already running or cannot be started.
  bool Start(std::function<uint32_t()> body);
  // Returns true iff the thread has finished within `timeout_ms` (kWaitInfinite: no limit);
  // a finished thread is joined and its exit code kept.
  bool Join(uint32_t timeout_ms);
  // Returns true iff a thread was started and has not been joined yet.
  bool Running() const { return thread_.joinable(); }
  uint32_t exit_code() const { return exit_code_; }

 private:
  struct State {
    Event finished{true, false};
    uint32_t exit_code = 0;  // written before `finished` is set
  };
  std::thread thread_;
  std::shared_ptr<State> state_;  // shared with the running thread
  uint32_t exit_code_ = 0;
};

}  // namespace zud_base

#endif  // ZUD_BASE_COMPAT_THREAD_H_
