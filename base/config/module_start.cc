/*
 * Notes, when the dynamic loader runs its constructor, where this library sits in memory, and
 * later turns that address into the folder of the library file. The program's folder comes from
 * GPath instead. A folder set for testing is looked at first in both lookups and replaces both
 * answers.
 */
#include "config/module_start.h"

#include <dlfcn.h>

#include "compat/module_path.h"
#include "compat/path_policy.h"
#include "foundation/gpath.h"

namespace zud_base {
namespace {

void* g_module_handle = nullptr;

std::string& FolderOverride() {
  static std::string* folder = new std::string;
  return *folder;
}

std::string FolderOf(const std::string& file) {
  size_t slash = FindLastSeparator(file);
  // Keeps the separator: "a/b/c.so" gives "a/b/", and a bare name gives the empty text.
  return slash == std::string::npos ? std::string() : ToForwardSlashes(file.substr(0, slash + 1));
}

// The library's start and end: the module handle is what the master file is
// found from.
__attribute__((constructor(65535))) void AttachModule() {
  Dl_info info;
  if (::dladdr(reinterpret_cast<void*>(&AttachModule), &info) && info.dli_fbase)
    g_module_handle = info.dli_fbase;
}

__attribute__((destructor(65535))) void DetachModule() { g_module_handle = nullptr; }

}  // namespace

void* LibraryModuleHandle() { return g_module_handle; }

std::string LibraryFolder() {
  if (!FolderOverride().empty()) return FolderOverride();
  if (!g_module_handle) return std::string();
  std::string file;
  if (!GetModuleFileNameOf(g_module_handle, file) || file.size() >= kMaxPath) return std::string();
  return FolderOf(file);
}

std::string ConfigRootFolder() {
  if (!FolderOverride().empty()) return FolderOverride();
  return ToForwardSlashes(GPath::GetModuleFolder());
}

void SetConfigFoldersForTesting(const std::string& folder) {
  std::string text = ToForwardSlashes(folder);
  // An empty folder stays empty, which turns the override off again.
  if (!text.empty() && text.back() != '/') text += '/';
  FolderOverride() = text;
}

}  // namespace zud_base
