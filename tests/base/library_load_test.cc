#include <dlfcn.h>

#include <atomic>
#include <vector>

#include "gtest/gtest.h"

// The library reports each load-time object as it is built (1) and torn down (0). Storage is
// constant-initialised: the copy of the library linked into this program reports before main.
namespace {
constexpr int kMaxEvents = 256;
int g_orders[kMaxEvents];
int g_built[kMaxEvents];
std::atomic<int> g_count{0};

std::vector<std::pair<int, int>> TakeEvents() {
  std::vector<std::pair<int, int>> events;
  int n = g_count.exchange(0);
  for (int i = 0; i < n && i < kMaxEvents; ++i) events.emplace_back(g_orders[i], g_built[i]);
  return events;
}
}  // namespace

extern "C" __attribute__((visibility("default"))) void zud_base_load_event(int order, int built) {
  int i = g_count.fetch_add(1);
  if (i < kMaxEvents) {
    g_orders[i] = order;
    g_built[i] = built;
  }
}

namespace {

// The shared library must load, export its interface and unload without help from its caller.
TEST(LibraryLoad, LoadsAndUnloadsCleanly) {
  void* handle = dlopen(ZUD_BASE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  // An exported symbol is visible; an internal one is not.
  EXPECT_NE(dlsym(handle, "_ZN8zud_base15CriticalSection5EnterEv"), nullptr);
  EXPECT_EQ(dlsym(handle, "_ZN8zud_base25ConfigManagerCreationLockEv"), nullptr);
  EXPECT_EQ(dlclose(handle), 0) << dlerror();
}

// Load builds every load-time object in ascending order before dlopen returns; unload tears
// them down in exactly the reverse order.
TEST(LibraryLoad, BuildsLoadTimeObjectsInOrderAndTearsThemDownInReverse) {
  TakeEvents();
  void* handle = dlopen(ZUD_BASE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  std::vector<std::pair<int, int>> built = TakeEvents();
  ASSERT_EQ(dlclose(handle), 0) << dlerror();
  std::vector<std::pair<int, int>> torn_down = TakeEvents();

  ASSERT_FALSE(built.empty());
  for (size_t i = 0; i < built.size(); ++i) {
    EXPECT_EQ(built[i].second, 1);
    if (i > 0) EXPECT_LT(built[i - 1].first, built[i].first) << "built out of order";
  }
  // The creation locks of the first slots and the last slot are there.
  EXPECT_EQ(built.front().first, 1);
  EXPECT_EQ(built.back().first, 20);

  ASSERT_EQ(torn_down.size(), built.size());
  for (size_t i = 0; i < torn_down.size(); ++i) {
    EXPECT_EQ(torn_down[i].second, 0);
    EXPECT_EQ(torn_down[i].first, built[built.size() - 1 - i].first);
  }
}

}  // namespace
