// The disk calls of the file helpers, taking GBK paths and applying the path policy
// (path_policy.h) on the way to the operating system. A path that holds a NUL names nothing:
// every call on it fails (errno EINVAL). Thread-safe; no state.
#ifndef ZUD_BASE_COMPAT_FILE_SYSTEM_H_
#define ZUD_BASE_COMPAT_FILE_SYSTEM_H_

#include <sys/stat.h>

#include <string>
#include <vector>

namespace zud_base {

enum class PathKind { kMissing, kFile, kFolder };

// What `path` names, following symbolic links.
PathKind GetPathKind(const std::string& path);
// Returns true iff `path` exists; fills `info` (links followed).
bool StatPath(const std::string& path, struct stat* info);

struct FolderEntry {
  std::string name;  // GBK
  bool is_folder;    // a real folder; a link to one counts as a file, as a reparse point would
};
// Lists the entries of a folder without "." and ".."; false when it cannot be read.
bool ListFolder(const std::string& dir, std::vector<FolderEntry>& entries);

// open(2) on a GBK path; -1 on failure.
int OpenPath(const std::string& path, int flags, mode_t mode = 0666);
bool MakeFolder(const std::string& path);
bool RemoveFolder(const std::string& path);
bool RemoveFile(const std::string& path);
// Gives the owner write permission, as resetting a file's attributes to normal does.
void MakeWritable(const std::string& path);
// Renames; with `replace` false an existing target makes it fail. Sets errno.
bool RenamePath(const std::string& from, const std::string& to, bool replace);
// Writes all `len` bytes; false on the first failed write.
bool WriteAll(int fd, const void* data, size_t len);

}  // namespace zud_base

#endif  // ZUD_BASE_COMPAT_FILE_SYSTEM_H_
