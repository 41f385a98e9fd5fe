// CriticalSection: the library's one lock type, re-entrant like a Windows critical section.
// Thread-safe by definition; not copyable.
#ifndef ZUD_BASE_COMPAT_CRITICAL_SECTION_H_
#define ZUD_BASE_COMPAT_CRITICAL_SECTION_H_

#include <mutex>

#include "zud_export.h"

namespace zud_base {

class ZUD_BASE_EXPORT CriticalSection {
 public:
  // The spin count is kept for callers; a recursive mutex has no use for it.
  explicit CriticalSection(unsigned spin_count = 4000);
  ~CriticalSection();
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  // Blocks until the calling thread holds the lock; a holder may enter again.
  void Enter();
  // Leaves one level of a previous Enter by the same thread.
  void Leave();
  // Returns true iff the lock was taken without blocking.
  bool TryEnter();

  unsigned spin_count() const { return spin_count_; }

 private:
  std::recursive_mutex mutex_;
  unsigned spin_count_;
};

// Holds a CriticalSection for the lifetime of the guard, on every exit path.
class ZUD_BASE_EXPORT CriticalSectionLock {
 public:
  explicit CriticalSectionLock(CriticalSection* cs) : cs_(cs) { cs_->Enter(); }
  ~CriticalSectionLock() { cs_->Leave(); }
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

 private:
  CriticalSection* cs_;
};

}  // namespace zud_base

#endif  // ZUD_BASE_COMPAT_CRITICAL_SECTION_H_
