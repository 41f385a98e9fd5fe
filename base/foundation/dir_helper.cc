/*
 * Carries out folder operations on the disk, with single files left to FileHelper. Copy and move
 * share WalkTree, which handles one level and calls back for each entry; the folder callback
 * re-enters CopyDir or MoveDir, so every level creates its own target folder before its entries
 * are handled. Deletion does not use WalkTree: EmptyFolder works from open folder descriptors and
 * raw names. A failed walk is not rolled back, so what was already copied, moved or deleted stays
 * that way.
 */
#include "foundation/dir_helper.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "compat/file_system.h"
#include "compat/module_path.h"
#include "compat/path_policy.h"
#include "foundation/file_helper.h"
#include "foundation/path_text.h"

namespace zud_base {
namespace {

// "", "/" (after stripping: the root itself), "C:" or "C:/".
bool IsRootText(const std::string& path) {
  // Judges the text alone. IsRootDir adds the look at the disk, while CreateDir relies on this
  // test to end its climb through the parents.
  if (path.size() == 1 && IsPathSeparator(path[0])) return true;
  if (path.size() == 2 && HasDriveColon(path.c_str())) return true;
  return path.size() == 3 && HasDriveColon(path.c_str()) && IsPathSeparator(path[2]);
}

// Walks one level of a copy or move; files go through `file_op`.
template <typename FileOp, typename FolderOp>
bool WalkTree(const std::string& from, const std::string& to, FileOp file_op, FolderOp folder_op) {
  // The whole level is listed before the first callback runs, so a move that takes entries out of
  // `from` does not disturb the loop.
  std::vector<FolderEntry> entries;
  if (!ListFolder(from, entries)) return false;
  for (const FolderEntry& e : entries) {
    std::string source = JoinPath(from, e.name);
    std::string target = JoinPath(to, e.name);
    if (!(e.is_folder ? folder_op(source, target) : file_op(source, target))) return false;
  }
  return true;
}

// Removes every entry of the folder open as `fd` and closes it; the first failure ends the
// walk with false. Entries go by the names read from the folder, never converted again, so
// names that GBK cannot hold or that contain a '\' go too; links are removed, never followed.
bool EmptyFolder(int fd) {
  // On success the stream owns `fd` and closedir closes it; on failure it is still ours to close.
  // Either way the caller must not close it again.
  DIR* folder = fdopendir(fd);
  if (!folder) {
    close(fd);
    return false;
  }
  // All names are gathered before anything is removed, because deleting while readdir is still
  // running could affect which entries it returns.
  std::vector<std::string> names;
  while (struct dirent* e = readdir(folder)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      names.push_back(e->d_name);
  }
  const int at = dirfd(folder);
  bool ok = true;
  for (size_t i = 0; ok && i < names.size(); ++i) {
    const char* name = names[i].c_str();
    struct stat info;
    // An entry already gone counts as deleted.
    if (fstatat(at, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = errno == ENOENT;
      continue;
    }
    const bool is_folder = S_ISDIR(info.st_mode);
    if (is_folder) {
      // O_NOFOLLOW makes the open fail if a link has taken the folder's place since fstatat, so
      // the recursion stays inside the tree. The nested call closes `sub`; each level holds one
      // descriptor open while its sub-folders are emptied.
      int sub = openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      ok = sub >= 0 && EmptyFolder(sub);
    }
    // A folder can only be removed once empty, hence after the recursion. `errno` is read only
    // when unlinkat has just failed.
    ok = ok && (unlinkat(at, name, is_folder ? AT_REMOVEDIR : 0) == 0 || errno == ENOENT);
  }
  closedir(folder);
  return ok;
}

}  // namespace

DirHelper::DirHelper() = default;

DirHelper::~DirHelper() = default;

bool DirHelper::GetExeDir(std::string& dir) {
  std::string program;
  if (!GetProgramFileName(program)) return false;
  // `dir` is set before the folder is checked, so it may have changed even when the result is
  // false.
  dir = ToForwardSlashes(FolderOf(program));
  return IsDirValid(dir.c_str());
}

bool DirHelper::GetDLLDir(const char* module, std::string& dir) {
  std::string file;
  if (!module) {
    if (!GetProgramFileName(file)) return false;
  } else if (!GetLibraryFileName(module, file)) {
    return false;
  }
  dir = ToForwardSlashes(FolderOf(file));
  return true;
}

int DirHelper::GetLogicalDrives(std::vector<std::string>& drives) {
  // The result is the size of the whole vector, so entries the caller already had in it are
  // counted too.
  drives.push_back("/");
  return static_cast<int>(drives.size());
}

// Climbs until it meets an existing folder or a root, then creates on the way back: with only "/a"
// present, "/a/b/c" makes "/a/b" and then "/a/b/c". An empty path counts as done.
bool DirHelper::CreateDir(const char* path) {
  if (!path) return false;
  if (!*path) return true;
  std::string dir = StripTrailingSeparator(path);
  if (!IsAbsolutePath(dir.c_str())) return false;
  if (IsRootText(dir)) return true;
  PathKind kind = GetPathKind(dir);
  if (kind == PathKind::kFolder) return true;
  if (kind == PathKind::kFile) {
    errno = EEXIST;
    return false;
  }
  std::string parent = StripTrailingSeparator(FolderOf(dir));
  if (!parent.empty() && !IsRootText(parent) && !CreateDir(parent.c_str())) return false;
  // Another thread may have made it meanwhile; that is success too.
  return MakeFolder(dir) || GetPathKind(dir) == PathKind::kFolder;
}

bool DirHelper::IsDirValid(const char* path) {
  if (!path || !*path) return false;
  return GetPathKind(StripTrailingSeparator(path)) == PathKind::kFolder;
}

bool DirHelper::IsRootDir(const char* path) {
  if (!path || std::string(path).size() >= 256) return false;
  return IsRootText(path) && GetPathKind(path) == PathKind::kFolder;
}

bool DirHelper::GetParent(const char* path, std::string& parent) {
  if (!path || !*path) return false;
  if (IsRootDir(path)) {
    parent = ToForwardSlashes(path);
    return true;
  }
  std::string p = StripTrailingSeparator(path);
  if (GetPathKind(p) == PathKind::kMissing) return false;
  // "/a/b/" is stripped to "/a/b", whose parent is "/a". A bare name without a separator has no
  // folder part and fails.
  std::string folder = FolderOf(p);
  if (folder.empty()) return false;
  // The parent of "/a" is the root itself, not an empty text.
  parent = ToForwardSlashes(StripTrailingSeparator(folder));
  return true;
}

bool DirHelper::CopyDir(const char* from, const char* to, bool failIfExists, bool skipEmpty) {
  if (!from || !to || !IsDirValid(from)) return false;
  if (std::string(from) == to) return true;
  std::string source = StripTrailingSeparator(from);
  std::string target = StripTrailingSeparator(to);
  if (!CreateDir(target.c_str())) return false;
  return WalkTree(
      source, target,
      [&](const std::string& s, const std::string& t) {
        // `skipEmpty` concerns files of zero bytes, not empty folders. Such a file is not copied,
        // and a file already at the target is deleted, even with `failIfExists` set.
        if (skipEmpty) {
          uint64_t size = 0;
          if (FileHelper::GetAFileSize(s.c_str(), size) && size == 0) {
            if (FileHelper::IsFileExist(t.c_str())) FileHelper::DeleteAFile(t.c_str());
            return true;
          }
        }
        return FileHelper::CopyAFile(s.c_str(), t.c_str(), failIfExists);
      },
      [&](const std::string& s, const std::string& t) {
        return CopyDir(s.c_str(), t.c_str(), failIfExists, skipEmpty);
      });
}

// Moves file by file instead of renaming the folder, so the tree merges into a target that already
// exists.
bool DirHelper::MoveDir(const char* from, const char* to, bool copyAllowed) {
  if (!from || !to || !IsDirValid(from)) return false;
  if (std::string(from) == to) return true;
  std::string source = StripTrailingSeparator(from);
  std::string target = StripTrailingSeparator(to);
  if (!CreateDir(target.c_str())) return false;
  bool moved = WalkTree(
      source, target,
      [&](const std::string& s, const std::string& t) {
        MakeWritable(s);
        return FileHelper::MoveAFile(s.c_str(), t.c_str(), copyAllowed);
      },
      [&](const std::string& s, const std::string& t) {
        return MoveDir(s.c_str(), t.c_str(), copyAllowed);
      });
  // Nested calls have removed the sub-folders by now, so the source is empty. After a failed walk
  // it is kept with whatever was not moved.
  return moved && RemoveFolder(source);
}

bool DirHelper::DeleteDir(const char* path) {
  if (!path || !*path) return false;
  // The trailing separator must go first: lstat on "link/" would look at the folder behind the
  // link instead of the link.
  std::string native = ToNativePath(StripTrailingSeparator(path));
  struct stat info;
  if (lstat(native.c_str(), &info) != 0) return false;
  // A link to a folder goes itself; what it leads to is never touched.
  if (S_ISLNK(info.st_mode)) return IsDirValid(path) && unlink(native.c_str()) == 0;
  if (!S_ISDIR(info.st_mode)) return false;
  int fd = open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  // EmptyFolder closes `fd` whatever its result, so no close follows here.
  bool emptied = EmptyFolder(fd);
  return emptied && rmdir(native.c_str()) == 0;
}

bool DirHelper::ChooseDir(const char* title, std::string& dir, void* param) {
  (void)title;
  (void)dir;
  (void)param;
  return false;
}

}  // namespace zud_base
