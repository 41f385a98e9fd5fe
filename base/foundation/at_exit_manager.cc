/*
 * Keeps a stack of exit callbacks in the manager that g_current points to, which the static
 * methods use.
 */
#include "foundation/at_exit_manager.h"

#include <atomic>

namespace zud_base {
namespace {

std::atomic<AtExitManager*> g_current{nullptr};

}  // namespace

AtExitManager::AtExitManager() { g_current.store(this, std::memory_order_release); }

AtExitManager::~AtExitManager() {
  if (g_current.load(std::memory_order_acquire)) {
    // Must precede clearing g_current, because ProcessCallbacksNow finds the manager through that
    // pointer and would otherwise do nothing.
    ProcessCallbacksNow();
    g_current.store(nullptr, std::memory_order_release);
  }
}

void AtExitManager::RegisterCallback(void (*callback)(void*), void* argument) {
  AtExitManager* manager = g_current.load(std::memory_order_acquire);
  if (!manager) return;
  CriticalSectionLock lock(&manager->lock_);
  manager->stack_.emplace_back(callback, argument);
}

void AtExitManager::ProcessCallbacksNow() {
  AtExitManager* manager = g_current.load(std::memory_order_acquire);
  if (!manager) return;
  CriticalSectionLock lock(&manager->lock_);
  while (!manager->stack_.empty()) {
    auto pending = manager->stack_.back();
    if (pending.first) pending.first(pending.second);
    // Removes whatever is on top after the call, so a callback must leave the stack as it found
    // it.
    manager->stack_.pop_back();
  }
}

}  // namespace zud_base
