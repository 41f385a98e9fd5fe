#include <dlfcn.h>

#include "gtest/gtest.h"

namespace {

// The shared library must load, export its interface and unload without help from its caller.
TEST(LibraryLoad, LoadsAndUnloadsCleanly) {
  void* handle = dlopen(ZUD_BASE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  // An exported symbol is visible; an internal one is not.
  EXPECT_NE(dlsym(handle, "_ZN8zud_base15CriticalSection5EnterEv"), nullptr);
  EXPECT_EQ(dlclose(handle), 0) << dlerror();
}

}  // namespace
