// Win32-style file handles over file descriptors: the exported helpers hand out `void*`
// handles that the caller closes with CloseFileHandle. Thread-safe.
#ifndef ZUD_BASE_COMPAT_FILE_HANDLE_H_
#define ZUD_BASE_COMPAT_FILE_HANDLE_H_

#include <cstdint>

#include "zud_export.h"

namespace zud_base {

// The invalid handle, as INVALID_HANDLE_VALUE.
inline void* InvalidFileHandle() { return reinterpret_cast<void*>(static_cast<intptr_t>(-1)); }
// Handles are descriptor + 1, so that no open file ever looks like a null handle.
inline void* HandleFromFd(int fd) {
  return fd < 0 ? InvalidFileHandle() : reinterpret_cast<void*>(static_cast<intptr_t>(fd) + 1);
}
// Returns the descriptor of `handle`, or -1 for the invalid or a null handle.
inline int FdFromHandle(void* handle) {
  intptr_t v = reinterpret_cast<intptr_t>(handle);
  return v >= 1 && v <= INT32_MAX ? static_cast<int>(v - 1) : -1;
}
// Closes a handle handed out by the library; returns true iff it was open.
ZUD_BASE_EXPORT bool CloseFileHandle(void* handle);

}  // namespace zud_base

#endif  // ZUD_BASE_COMPAT_FILE_HANDLE_H_
