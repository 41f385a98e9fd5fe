#include "compat/shared_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "compat/path_policy.h"

namespace zud_base {

int OpenFileDenyWrite(const std::string& path) {
  std::string native = ToNativePath(path);
  int fd = open(native.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  // The write lock stands for the share mode: readers never take it, writers must.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace zud_base
