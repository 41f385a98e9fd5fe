// AtExitManager collects exit callbacks and runs them newest first when told to or when it is
// destroyed. The most recently constructed manager is the current one; at most one is meant to
// exist at a time.
// Thread-safe: RegisterCallback and ProcessCallbacksNow may be called from any thread; the
// callbacks run on the processing thread with the manager's lock held and must not register
// callbacks themselves.
#ifndef ZUD_BASE_FOUNDATION_AT_EXIT_MANAGER_H_
#define ZUD_BASE_FOUNDATION_AT_EXIT_MANAGER_H_

#include <utility>
#include <vector>

#include "compat/critical_section.h"
#include "zud_export.h"

namespace zud_base {

class ZUD_BASE_EXPORT AtExitManager {
 public:
  // Becomes the current manager.
  AtExitManager();
  // Runs the current manager's pending callbacks and leaves no current manager.
  ~AtExitManager();
  AtExitManager(const AtExitManager&) = delete;
  AtExitManager& operator=(const AtExitManager&) = delete;

  // Pushes the pair onto the current manager's stack; does nothing without a current manager.
  static void RegisterCallback(void (*callback)(void*), void* argument);
  // Runs and removes the current manager's pending callbacks, newest first; does nothing
  // without a current manager.
  static void ProcessCallbacksNow();

 private:
  CriticalSection lock_{4000};
  std::vector<std::pair<void (*)(void*), void*>> stack_;  // guarded by lock_
};

}  // namespace zud_base

#endif  // ZUD_BASE_FOUNDATION_AT_EXIT_MANAGER_H_
