/*
 * Keeps a process-wide table of windows, each tied to its creating thread, that thread's message
 * queue and its own timers, all guarded by g_mutex. Posting appends to the owner's queue and
 * signals it. PumpWindowMessages collects the calling thread's messages and due timers under the
 * lock, then runs the callbacks with the lock released, so they may post, create or destroy
 * windows and change timers themselves.
 */
#include "compat/message_window.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zud_base {
namespace {

struct PostedMessage {
  HWND window;
  unsigned int message;
  WPARAM wparam;
  LPARAM lparam;
};

// The message queue of one thread; posters from any thread fill it under g_mutex.
struct ThreadQueue {
  std::deque<PostedMessage> messages;
  std::condition_variable posted;
};

struct WindowTimer {
  unsigned int elapse;
  // Next run, in milliseconds on the clock that Now() reads.
  uint64_t due;
  TIMERPROC procedure;
};

struct WindowState {
  std::thread::id owner;
  // Shared so that a pump can hold the procedure while it runs, even when the callback destroys
  // its own window.
  std::shared_ptr<WindowProcedure> procedure;
  // One queue serves all windows of a thread; sharing it keeps it valid for posters after that
  // thread has ended.
  std::shared_ptr<ThreadQueue> queue;
  std::map<unsigned int, WindowTimer> timers;
};

std::mutex g_mutex;
std::map<HWND, WindowState>& Windows() {
  static auto* windows = new std::map<HWND, WindowState>();  // outlives every thread's pump
  return *windows;
}
uintptr_t g_next_handle = 0;  // guarded by g_mutex; handles only grow
std::atomic<WindowTimerClock> g_clock{nullptr};

uint64_t SteadyMillis() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

uint64_t Now() {
  WindowTimerClock clock = g_clock.load(std::memory_order_acquire);
  return clock ? clock() : SteadyMillis();
}

std::shared_ptr<ThreadQueue>& CurrentQueue() {
  thread_local std::shared_ptr<ThreadQueue> queue = std::make_shared<ThreadQueue>();
  return queue;
}

// Call with g_mutex held, and drop the pointer before releasing it: another thread may erase the
// entry afterwards.
WindowState* FindWindow(HWND window) {
  auto it = Windows().find(window);
  return it == Windows().end() ? nullptr : &it->second;
}

struct DueTimer {
  HWND window;
  unsigned int id;
};

}  // namespace

HWND CreateMessageWindow(WindowProcedure procedure) {
  if (!procedure) return nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  // Raised before use, so the first handle is 0x10 and none of the first ones is null.
  g_next_handle += 0x10;
  HWND handle = reinterpret_cast<HWND>(g_next_handle);
  WindowState& state = Windows()[handle];
  state.owner = std::this_thread::get_id();
  state.procedure = std::make_shared<WindowProcedure>(std::move(procedure));
  state.queue = CurrentQueue();
  return handle;
}

bool DestroyMessageWindow(HWND window) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = Windows().find(window);
  if (it == Windows().end()) return false;
  std::deque<PostedMessage>& messages = it->second.queue->messages;
  // The queue is shared by the thread's windows, so only messages for this one are taken out.
  for (auto m = messages.begin(); m != messages.end();) {
    m = m->window == window ? messages.erase(m) : m + 1;
  }
  Windows().erase(it);
  return true;
}

bool IsWindow(HWND window) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return FindWindow(window) != nullptr;
}

bool PostWindowMessage(HWND window, unsigned int message, WPARAM wparam, LPARAM lparam) {
  std::lock_guard<std::mutex> lock(g_mutex);
  WindowState* state = FindWindow(window);
  if (!state) return false;
  state->queue->messages.push_back({window, message, wparam, lparam});
  state->queue->posted.notify_all();
  return true;
}

unsigned int SetWindowTimer(HWND window, unsigned int id, unsigned int elapse,
                            TIMERPROC procedure) {
  if (id == 0 || !procedure) return 0;
  // Read before locking, so a replaced clock function never runs under g_mutex, which is not
  // recursive.
  uint64_t now = Now();
  std::lock_guard<std::mutex> lock(g_mutex);
  WindowState* state = FindWindow(window);
  if (!state) return 0;
  // Setting an existing id replaces the timer and restarts its period. The signal makes a waiting
  // pump work out its wake time again.
  state->timers[id] = {elapse, now + elapse, procedure};
  state->queue->posted.notify_all();
  return id;
}

bool KillWindowTimer(HWND window, unsigned int id) {
  std::lock_guard<std::mutex> lock(g_mutex);
  WindowState* state = FindWindow(window);
  return state && state->timers.erase(id) > 0;
}

int PumpWindowMessages(uint32_t timeout_ms) {
  const std::shared_ptr<ThreadQueue>& queue = CurrentQueue();
  const std::thread::id self = std::this_thread::get_id();
  // The wait limit follows the steady clock even when timers follow a replaced one.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    std::deque<PostedMessage> messages;
    std::vector<DueTimer> due;
    uint64_t next_due = UINT64_MAX;
    uint64_t now = Now();
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      // Leaves an empty queue behind, so messages posted by the callbacks below wait for the next
      // pump call.
      messages.swap(queue->messages);
      for (auto& window : Windows()) {
        if (window.second.owner != self) continue;
        for (auto& timer : window.second.timers) {
          if (timer.second.due <= now) {
            due.push_back({window.first, timer.first});
            // Counted from `now`, not from the old due time, so missed ticks merge: with elapse 10
            // and due 100, a pump at 135 runs the timer once and sets 145.
            timer.second.due = now + timer.second.elapse;
          }
          if (timer.second.due < next_due) next_due = timer.second.due;
        }
      }
    }
    int ran = 0;
    for (const PostedMessage& m : messages) {
      std::shared_ptr<WindowProcedure> procedure;
      {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Looked up again because an earlier callback may have destroyed the window, and
        // DestroyMessageWindow cannot reach messages already swapped out.
        WindowState* state = FindWindow(m.window);
        if (state) procedure = state->procedure;
      }
      if (!procedure) continue;
      (*procedure)(m.window, m.message, m.wparam, m.lparam);
      ++ran;
    }
    for (const DueTimer& t : due) {
      TIMERPROC procedure = nullptr;
      {
        // An earlier callback of this pump may have stopped the timer or its window.
        std::lock_guard<std::mutex> lock(g_mutex);
        WindowState* state = FindWindow(t.window);
        if (state) {
          auto it = state->timers.find(t.id);
          if (it != state->timers.end()) procedure = it->second.procedure;
        }
      }
      if (!procedure) continue;
      procedure(t.window, kTimerMessage, t.id, static_cast<unsigned long>(now));
      ++ran;
    }
    // Entries skipped above do not count, so a round that ran nothing goes on to wait.
    if (ran > 0 || timeout_ms == 0) return ran;

    std::unique_lock<std::mutex> lock(g_mutex);
    // A message may have arrived between the swap and this lock, when its signal found nobody
    // waiting.
    if (!queue->messages.empty()) continue;
    auto wake = deadline;
    if (next_due != UINT64_MAX) {
      // Guards the unsigned subtraction, which would wrap if the timer were already due, as with
      // an elapse of 0.
      uint64_t wait_ms = next_due > now ? next_due - now : 0;
      auto timer_wake = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
      if (timer_wake < wake) wake = timer_wake;
    }
    if (std::chrono::steady_clock::now() >= deadline) return 0;
    // Releases g_mutex while waiting. Signal, timer and timeout alike lead to another full round,
    // so work that is ready at the deadline still runs before 0 is returned.
    queue->posted.wait_until(lock, wake);
  }
}

void SetWindowTimerClock(WindowTimerClock clock) {
  g_clock.store(clock, std::memory_order_release);
}

}  // namespace zud_base
