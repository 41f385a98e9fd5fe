#include "foundation/library_end.h"

#include <atomic>

namespace zud_base {
namespace {

std::atomic<bool> g_unloading{false};

// At an unload the run time calls this before the exit list of the library; at the C library's
// exit after every exit list, when nothing is left to keep.
__attribute__((destructor(65535))) void MarkUnloading() {
  g_unloading.store(true, std::memory_order_release);
}

}  // namespace

bool LibraryUnloading() { return g_unloading.load(std::memory_order_acquire); }

}  // namespace zud_base
