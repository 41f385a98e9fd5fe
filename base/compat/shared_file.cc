#include "compat/shared_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

bool CreateFoldersOf(const std::string& path) {
  std::string native = ToNativePath(path);
  size_t end = native.rfind('/');
  if (end == std::string::npos || end == 0) return true;
  std::string folder = native.substr(0, end);
  for (size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos != folder.size() && folder[pos] != '/') continue;
    std::string part = folder.substr(0, pos);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace zud_base
