/*
 * Adds a time limit to joining: the body's exit code goes into a State shared with the owner, and
 * Join waits on its event before it calls the real join.
 */
#include "compat/thread.h"

#include <system_error>

namespace zud_base {

Thread::~Thread() {
  if (!thread_.joinable()) return;
  if (state_->finished.Wait(0)) {
    thread_.join();
  } else {
    // The running lambda holds its own reference to State, which therefore outlives this object.
    thread_.detach();
  }
}

bool Thread::Start(std::function<uint32_t()> body) {
  if (thread_.joinable() || !body) return false;
  auto state = std::make_shared<State>();
  try {
    thread_ = std::thread([state, body = std::move(body)] {
      state->exit_code = body();
      state->finished.Set();
    });
  } catch (const std::system_error&) {
    return false;
  }
  state_ = std::move(state);
  return true;
}

bool Thread::Join(uint32_t timeout_ms) {
  if (!thread_.joinable()) return true;
  if (!state_->finished.Wait(timeout_ms)) return false;
  thread_.join();
  exit_code_ = state_->exit_code;
  state_.reset();
  return true;
}

}  // namespace zud_base
