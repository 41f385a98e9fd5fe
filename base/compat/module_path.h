// The program's and a module's file names, as GetModuleFileName gives them: GBK text with
// '/' separators. Thread-safe.
#ifndef ZUD_BASE_COMPAT_MODULE_PATH_H_
#define ZUD_BASE_COMPAT_MODULE_PATH_H_

#include <string>

namespace zud_base {

// Stores the full file name of the running program; false when it cannot be read.
bool GetProgramFileName(std::string& name);
// Stores the full file name of the module holding `address`; false when none does.
bool GetModuleFileNameOf(const void* address, std::string& name);
// Stores the full file name of the shared library `module` (GBK; a bare name is looked up
// as the loader does), loading it for the look-up when it is not loaded and releasing it
// again; false when it cannot be found or loaded.
bool GetLibraryFileName(const char* module, std::string& name);

}  // namespace zud_base

#endif  // ZUD_BASE_COMPAT_MODULE_PATH_H_
