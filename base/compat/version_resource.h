// The file version of a Windows version resource, found by scanning a file for the
// fixed-file-info record (signature 0xFEEF04BD). Thread-safe.
#ifndef ZUD_BASE_COMPAT_VERSION_RESOURCE_H_
#define ZUD_BASE_COMPAT_VERSION_RESOURCE_H_

#include <cstdint>

namespace zud_base {

// Stores the two halves of the file version of the file at `native_path` (an operating-
// system path); false when the file cannot be read or holds no fixed-file-info record.
bool ReadFileVersion(const char* native_path, uint32_t* version_ms, uint32_t* version_ls);

}  // namespace zud_base

#endif  // ZUD_BASE_COMPAT_VERSION_RESOURCE_H_
