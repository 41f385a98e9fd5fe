/*
 * Maps a handle back to its descriptor and closes that.
 */
#include "compat/file_handle.h"

#include <unistd.h>

namespace zud_base {

bool CloseFileHandle(void* handle) {
  int fd = FdFromHandle(handle);
  return fd >= 0 && close(fd) == 0;
}

}  // namespace zud_base
