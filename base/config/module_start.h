// The library's module handle and the two folders the configuration store
// starts from: the folder of the zud_base library file (where
// cfg/system/config.xml is looked for) and the folder of the program (the root
// of the configuration levels). Thread-safe once loaded.
#ifndef ZUD_BASE_CONFIG_MODULE_START_H_
#define ZUD_BASE_CONFIG_MODULE_START_H_

#include <string>

namespace zud_base {

// The module handle kept when the library was loaded; null before and after.
void* LibraryModuleHandle();
// The folder of the library file, ending with '/'; empty when it cannot be
// found.
std::string LibraryFolder();
// The program's folder, ending with '/'.
std::string ConfigRootFolder();
// Puts both folders at `folder` for the rest of the process. Tests only; call
// before the configuration store is first used.
void SetConfigFoldersForTesting(const std::string& folder);

}  // namespace zud_base

#endif  // ZUD_BASE_CONFIG_MODULE_START_H_
