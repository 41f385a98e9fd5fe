// Singleton<T>: the library's one creation rule for process-wide instances. The instance is
// made on first use, from whichever thread comes first, double-checked under a creation lock
// that is built at load; its deletion joins the C run time's exit list, so instances go at
// library unload in the reverse order of their creation, before the load-time objects (and so
// before the locks that guarded their creation). At the C library's exit they are kept, as
// threads may still use them then (library_end.h).
// Thread-safe: Get may be called from any thread.
#ifndef ZUD_BASE_FOUNDATION_SINGLETON_H_
#define ZUD_BASE_FOUNDATION_SINGLETON_H_

#include <atomic>
#include <cstdlib>

#include "compat/critical_section.h"
#include "foundation/library_end.h"

namespace zud_base {

template <typename T>
class Singleton {
 public:
  // Returns the one instance of T, creating it under `creation_lock` when there is none.
  static T* Get(CriticalSection& creation_lock) {
    T* instance = instance_.load(std::memory_order_acquire);
    if (instance) return instance;
    CriticalSectionLock lock(&creation_lock);
    instance = instance_.load(std::memory_order_relaxed);
    if (!instance) {
      instance = new T();
      instance_.store(instance, std::memory_order_release);
      std::atexit(&Singleton::Destroy);
    }
    return instance;
  }

 private:
  static void Destroy() {
    if (LibraryUnloading()) delete instance_.exchange(nullptr, std::memory_order_acq_rel);
  }

  static std::atomic<T*> instance_;
};

template <typename T>
std::atomic<T*> Singleton<T>::instance_{nullptr};

}  // namespace zud_base

#endif  // ZUD_BASE_FOUNDATION_SINGLETON_H_
