/*
 * Carries out disk operations on GBK paths: a path is checked for an embedded NUL, converted by
 * ToNativePath and handed to the system call. Names read from a folder come back through
 * FromNativePath. Failures show as false, -1 or kMissing, except in MakeWritable, which reports
 * nothing.
 */
#include "compat/file_system.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cstring>

#include "compat/path_policy.h"

namespace zud_base {
namespace {

// False, with errno EINVAL, for a path that the system would read only up to a NUL.
bool Nameable(const std::string& path) {
  if (!HoldsNul(path)) return true;
  errno = EINVAL;
  return false;
}

}  // namespace

bool StatPath(const std::string& path, struct stat* info) {
  if (path.empty() || !Nameable(path)) return false;
  return stat(ToNativePath(path).c_str(), info) == 0;
}

PathKind GetPathKind(const std::string& path) {
  struct stat info;
  if (!StatPath(path, &info)) return PathKind::kMissing;
  // Whatever exists and is no folder counts as a file, devices and sockets included.
  return S_ISDIR(info.st_mode) ? PathKind::kFolder : PathKind::kFile;
}

bool ListFolder(const std::string& dir, std::vector<FolderEntry>& entries) {
  if (!Nameable(dir)) return false;
  std::string native = ToNativePath(dir);
  DIR* d = opendir(native.c_str());
  if (!d) return false;
  while (struct dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    bool is_folder = e->d_type == DT_DIR;
    // Some file systems leave the type out of the entry. lstat does not follow links, so a link to
    // a folder still counts as a file.
    if (e->d_type == DT_UNKNOWN) {
      struct stat info;
      std::string full = native + "/" + e->d_name;
      is_folder = lstat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    // Appends, so entries the caller already had in the vector stay.
    entries.push_back({FromNativePath(e->d_name), is_folder});
  }
  closedir(d);
  return true;
}

int OpenPath(const std::string& path, int flags, mode_t mode) {
  if (path.empty() || !Nameable(path)) return -1;
  return open(ToNativePath(path).c_str(), flags | O_CLOEXEC, mode);
}

bool MakeFolder(const std::string& path) {
  return Nameable(path) && mkdir(ToNativePath(path).c_str(), 0777) == 0;
}

bool RemoveFolder(const std::string& path) {
  return Nameable(path) && rmdir(ToNativePath(path).c_str()) == 0;
}

bool RemoveFile(const std::string& path) {
  return Nameable(path) && unlink(ToNativePath(path).c_str()) == 0;
}

void MakeWritable(const std::string& path) {
  if (!Nameable(path)) return;
  std::string native = ToNativePath(path);
  struct stat info;
  // lstat describes a symbolic link itself, which fails S_ISREG, so a link is left alone. A
  // regular file with mode 0444 becomes 0644.
  if (lstat(native.c_str(), &info) == 0 && S_ISREG(info.st_mode) && !(info.st_mode & S_IWUSR)) {
    chmod(native.c_str(), (info.st_mode & 07777) | S_IWUSR);
  }
}

bool RenamePath(const std::string& from, const std::string& to, bool replace) {
  if (!Nameable(from) || !Nameable(to)) return false;
  std::string native_from = ToNativePath(from);
  std::string native_to = ToNativePath(to);
  if (replace) return rename(native_from.c_str(), native_to.c_str()) == 0;
  if (renameat2(AT_FDCWD, native_from.c_str(), AT_FDCWD, native_to.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  // These two errors mean that the flag or the call is not supported; another one, such as EEXIST
  // for a taken target, is final.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without no-replace renames: check, then rename.
  struct stat info;
  // lstat also finds a dangling link, which stat would report as missing.
  if (lstat(native_to.c_str(), &info) == 0) {
    errno = EEXIST;
    return false;
  }
  return rename(native_from.c_str(), native_to.c_str()) == 0;
}

bool WriteAll(int fd, const void* data, size_t len) {
  const char* p = static_cast<const char*>(data);
  while (len > 0) {
    ssize_t n = write(fd, p, len);
    // The interrupted call wrote nothing, so the same range is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    len -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace zud_base
