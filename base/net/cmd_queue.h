// CDMQueue: a double-ended queue of items under one lock, with an auto-reset event set on
// every push so that a consumer never misses a push made between its check and its wait.
// Thread-safe: every method may be called from any thread. The destructor drops what is
// left without deleting anything.
#ifndef ZUD_BASE_NET_CMD_QUEUE_H_
#define ZUD_BASE_NET_CMD_QUEUE_H_

#include <cstddef>
#include <cstdint>
#include <deque>

#include "compat/critical_section.h"
#include "compat/event.h"

namespace zud_base {

template <typename T>
class CDMQueue {
 public:
  CDMQueue() : lock_(4000), pushed_(false, false) {}
  virtual ~CDMQueue() {}
  CDMQueue(const CDMQueue&) = delete;
  CDMQueue& operator=(const CDMQueue&) = delete;

  void PushHead(T item) {
    {
      CriticalSectionLock hold(&lock_);
      items_.push_front(item);
    }
    pushed_.Set();
  }
  void PushTail(T item) {
    {
      CriticalSectionLock hold(&lock_);
      items_.push_back(item);
    }
    pushed_.Set();
  }
  // Returns true iff an item was taken from the front.
  bool PopHead(T* item) {
    CriticalSectionLock hold(&lock_);
    if (items_.empty()) return false;
    *item = items_.front();
    items_.pop_front();
    return true;
  }
  // Takes the front item, or, when there is none, clears the push event under the lock so
  // that only a later push can satisfy WaitPushed. Returns true iff an item was taken.
  bool PopHeadOrResetEvent(T* item) {
    CriticalSectionLock hold(&lock_);
    if (items_.empty()) {
      pushed_.Reset();
      return false;
    }
    *item = items_.front();
    items_.pop_front();
    return true;
  }
  size_t Count() {
    CriticalSectionLock hold(&lock_);
    return items_.size();
  }
  // Returns true iff a push happened (since the last wait) within `timeout_ms`.
  bool WaitPushed(uint32_t timeout_ms) { return pushed_.Wait(timeout_ms); }
  // Wakes one waiter without pushing anything.
  void Wake() { pushed_.Set(); }

 private:
  CriticalSection lock_;
  Event pushed_;  // auto-reset
  std::deque<T> items_;  // guarded by lock_
};

}  // namespace zud_base

#endif  // ZUD_BASE_NET_CMD_QUEUE_H_
