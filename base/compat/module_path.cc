/*
 * Gets each name from the kernel or the dynamic loader and converts it from native form; `name` is
 * written only on success.
 */
#include "compat/module_path.h"

#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <unistd.h>

#include "compat/path_policy.h"

namespace zud_base {

bool GetProgramFileName(std::string& name) {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer));
  // readlink adds no terminator and cuts long names silently, so a count equal to the buffer size
  // is taken as truncated.
  if (n <= 0 || static_cast<size_t>(n) >= sizeof(buffer)) return false;
  name = FromNativePath(std::string(buffer, static_cast<size_t>(n)));
  return true;
}

bool GetModuleFileNameOf(const void* address, std::string& name) {
  Dl_info info;
  if (!dladdr(address, &info) || !info.dli_fname || !info.dli_fname[0]) return false;
  char resolved[PATH_MAX];
  if (!realpath(info.dli_fname, resolved)) return false;
  name = FromNativePath(resolved);
  return true;
}

bool GetLibraryFileName(const char* module, std::string& name) {
  if (!module || !module[0]) return false;
  std::string native = ToNativePath(module);
  // RTLD_NOLOAD finds a library that is already loaded without loading it; either call takes a
  // reference that dlclose gives back.
  void* handle = dlopen(native.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) handle = dlopen(native.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) return false;
  bool found = false;
  struct link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && map->l_name[0]) {
    char resolved[PATH_MAX];
    if (realpath(map->l_name, resolved)) {
      name = FromNativePath(resolved);
      found = true;
    }
  }
  dlclose(handle);
  return found;
}

}  // namespace zud_base
