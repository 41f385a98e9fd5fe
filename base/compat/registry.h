// The current user's registry, kept in an initialisation file: registry.ini in the folder
// "zud" of $XDG_CONFIG_HOME (or of ~/.config). A key is a section named by its path without
// the trailing '\' ("[Software\VAVOVE\Config]"); a 32-bit number is written dword:0000002a and
// a text between double quotes. The file is created owner-only (0600) in an owner-only folder.
// Thread-safe: every call reads or rewrites the whole file; concurrent writers are not
// serialised against other processes.
#ifndef ZUD_BASE_COMPAT_REGISTRY_H_
#define ZUD_BASE_COMPAT_REGISTRY_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "zud_export.h"

namespace zud_base {

// The file that holds the current user's registry.
ZUD_BASE_EXPORT std::string CurrentUserRegistryFile();

// Returns true iff the key exists.
ZUD_BASE_EXPORT bool RegistryKeyExists(const char* key);
// Returns true iff the value exists and is a number; stores it in `value`.
ZUD_BASE_EXPORT bool RegistryQueryDword(const char* key, const char* name, uint32_t* value);
// Returns true iff the value exists and is a text; copies at most `size` - 1 bytes of it and
// a terminating zero into `buffer` (`size` > 0).
ZUD_BASE_EXPORT bool RegistryQueryString(const char* key, const char* name, char* buffer,
                                         size_t size);
// Stores a number or a text, creating the key and the file; false when the file cannot be
// written or a text holds a line break.
ZUD_BASE_EXPORT bool RegistrySetDword(const char* key, const char* name, uint32_t value);
ZUD_BASE_EXPORT bool RegistrySetString(const char* key, const char* name, const char* value);

}  // namespace zud_base

#endif  // ZUD_BASE_COMPAT_REGISTRY_H_
