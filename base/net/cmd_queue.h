// CDMQueue: a double-ended queue of items under one lock, with an auto-reset signal set on
// every push so that a consumer never misses a push made between its check and its wait. The
// signal shares the queue's lock, so a push costs one lock and wakes a consumer only when one
// waits.
// Thread-safe: every method may be called from any thread. The destructor drops what is
// left without deleting anything.
#ifndef ZUD_BASE_NET_CMD_QUEUE_H_
#define ZUD_BASE_NET_CMD_QUEUE_H_

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "compat/event.h"

namespace zud_base {

template <typename T>
class CDMQueue {
 public:
  CDMQueue() = default;
  virtual ~CDMQueue() {}
  CDMQueue(const CDMQueue&) = delete;
  CDMQueue& operator=(const CDMQueue&) = delete;

  void PushHead(T item) { Push(item, true); }
  void PushTail(T item) { Push(item, false); }
  // Returns true iff an item was taken from the front.
  bool PopHead(T* item) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (items_.empty()) return false;
    *item = items_.front();
    items_.pop_front();
    return true;
  }
  // Takes the front item, or, when there is none, clears the signal under the lock so that
  // only a later push can satisfy WaitPushed. Returns true iff an item was taken.
  bool PopHeadOrResetEvent(T* item) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (items_.empty()) {
      SetSignalled(false);
      return false;
    }
    *item = items_.front();
    items_.pop_front();
    return true;
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return items_.size();
  }
  // Returns true iff the signal was set (by a push or Wake) within `timeout_ms`
  // (kWaitInfinite: no limit); the signal is cleared again.
  bool WaitPushed(uint32_t timeout_ms) {
    // A push that follows closely (the next read of a busy connection) is caught without
    // sleeping, which spares both sides a system call and the consumer its wake-up latency.
    auto spin_end = std::chrono::steady_clock::now() + kSpin;
    while (!signalled_hint_.load(std::memory_order_acquire) &&
           std::chrono::steady_clock::now() < spin_end) {
      std::this_thread::yield();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    ++waiters_;
    auto signalled = [this] { return signalled_; };
    bool got = true;
    if (timeout_ms == kWaitInfinite) {
      pushed_.wait(lock, signalled);
    } else {
      got = pushed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), signalled);
    }
    --waiters_;
    if (got) SetSignalled(false);
    return got;
  }
  // Sets the signal without pushing anything.
  void Wake() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      SetSignalled(true);
    }
    pushed_.notify_one();
  }

 private:
  void Push(T item, bool head) {
    bool wake;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (head) {
        items_.push_front(item);
      } else {
        items_.push_back(item);
      }
      SetSignalled(true);
      wake = waiters_ > 0;
    }
    if (wake) pushed_.notify_one();
  }

  static constexpr std::chrono::microseconds kSpin{200};

  // mutex_ held.
  void SetSignalled(bool on) {
    signalled_ = on;
    signalled_hint_.store(on, std::memory_order_release);
  }

  std::mutex mutex_;
  std::condition_variable pushed_;
  std::deque<T> items_;                      // guarded by mutex_
  bool signalled_ = false;                   // guarded by mutex_; the auto-reset signal
  int waiters_ = 0;                          // guarded by mutex_
  std::atomic<bool> signalled_hint_{false};  // signalled_, readable without the lock
};

}  // namespace zud_base

#endif  // ZUD_BASE_NET_CMD_QUEUE_H_
