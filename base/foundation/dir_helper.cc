#include "foundation/dir_helper.h"

#include <errno.h>

#include "compat/file_system.h"
#include "compat/module_path.h"
#include "compat/path_policy.h"
#include "foundation/file_helper.h"

namespace zud_base {
namespace {

// Drops one trailing separator, but never the root's own.
std::string StripOneTrailingSeparator(std::string path) {
  if (path.size() > 1 && FindLastSeparator(path) == path.size() - 1) path.pop_back();
  return path;
}

// "", "/" (after stripping: the root itself), "C:" or "C:/".
bool IsRootText(const std::string& path) {
  if (path.size() == 1 && IsPathSeparator(path[0])) return true;
  if (path.size() == 2 && HasDriveColon(path.c_str())) return true;
  return path.size() == 3 && HasDriveColon(path.c_str()) && IsPathSeparator(path[2]);
}

std::string FolderOf(const std::string& file_name) {
  size_t sep = FindLastSeparator(file_name);
  return sep == std::string::npos ? std::string() : ToForwardSlashes(file_name.substr(0, sep + 1));
}

std::string Join(const std::string& dir, const std::string& name) {
  bool ends_with_separator = !dir.empty() && FindLastSeparator(dir) == dir.size() - 1;
  return ends_with_separator ? dir + name : dir + "/" + name;
}

// Walks one level of a copy or move; files go through `file_op`.
template <typename FileOp, typename FolderOp>
bool WalkTree(const std::string& from, const std::string& to, FileOp file_op, FolderOp folder_op) {
  std::vector<FolderEntry> entries;
  if (!ListFolder(from, entries)) return false;
  for (const FolderEntry& e : entries) {
    std::string source = Join(from, e.name);
    std::string target = Join(to, e.name);
    if (!(e.is_folder ? folder_op(source, target) : file_op(source, target))) return false;
  }
  return true;
}

}  // namespace

DirHelper::DirHelper() = default;

DirHelper::~DirHelper() = default;

bool DirHelper::GetExeDir(std::string& dir) {
  std::string program;
  if (!GetProgramFileName(program)) return false;
  dir = FolderOf(program);
  return IsDirValid(dir.c_str());
}

bool DirHelper::GetDLLDir(const char* module, std::string& dir) {
  std::string file;
  if (!module) {
    if (!GetProgramFileName(file)) return false;
  } else if (!GetLibraryFileName(module, file)) {
    return false;
  }
  dir = FolderOf(file);
  return true;
}

int DirHelper::GetLogicalDrives(std::vector<std::string>& drives) {
  drives.push_back("/");
  return static_cast<int>(drives.size());
}

bool DirHelper::CreateDir(const char* path) {
  if (!path) return false;
  if (!*path) return true;
  std::string dir = StripOneTrailingSeparator(path);
  if (!IsAbsolutePath(dir.c_str())) return false;
  if (IsRootText(dir)) return true;
  PathKind kind = GetPathKind(dir);
  if (kind == PathKind::kFolder) return true;
  if (kind == PathKind::kFile) {
    errno = EEXIST;
    return false;
  }
  size_t sep = FindLastSeparator(dir);
  if (sep != std::string::npos) {
    std::string parent = dir.substr(0, sep);
    if (!parent.empty() && !IsRootText(parent) && !CreateDir(parent.c_str())) return false;
  }
  // Another thread may have made it meanwhile; that is success too.
  return MakeFolder(dir) || GetPathKind(dir) == PathKind::kFolder;
}

bool DirHelper::IsDirValid(const char* path) {
  if (!path || !*path) return false;
  return GetPathKind(StripOneTrailingSeparator(path)) == PathKind::kFolder;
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
  std::string p = StripOneTrailingSeparator(path);
  if (GetPathKind(p) == PathKind::kMissing) return false;
  size_t sep = FindLastSeparator(p);
  if (sep == std::string::npos) return false;
  // The parent of "/a" is the root itself, not an empty text.
  parent = ToForwardSlashes(sep == 0 ? p.substr(0, 1) : p.substr(0, sep));
  return true;
}

bool DirHelper::CopyDir(const char* from, const char* to, bool failIfExists, bool skipEmpty) {
  if (!from || !to || !IsDirValid(from)) return false;
  if (std::string(from) == to) return true;
  std::string source = StripOneTrailingSeparator(from);
  std::string target = StripOneTrailingSeparator(to);
  if (!CreateDir(target.c_str())) return false;
  return WalkTree(
      source, target,
      [&](const std::string& s, const std::string& t) {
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

bool DirHelper::MoveDir(const char* from, const char* to, bool copyAllowed) {
  if (!from || !to || !IsDirValid(from)) return false;
  if (std::string(from) == to) return true;
  std::string source = StripOneTrailingSeparator(from);
  std::string target = StripOneTrailingSeparator(to);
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
  return moved && RemoveFolder(source);
}

bool DirHelper::DeleteDir(const char* path) {
  if (!path || !IsDirValid(path)) return false;
  std::string dir = StripOneTrailingSeparator(path);
  std::vector<FolderEntry> entries;
  if (!ListFolder(dir, entries)) return false;
  for (const FolderEntry& e : entries) {
    std::string full = Join(dir, e.name);
    if (e.is_folder) {
      if (!DeleteDir(full.c_str())) return false;
      continue;
    }
    MakeWritable(full);
    if (!RemoveFile(full) && errno != ENOENT) return false;
  }
  return RemoveFolder(dir);
}

bool DirHelper::ChooseDir(const char* title, std::string& dir, void* param) {
  (void)title;
  (void)dir;
  (void)param;
  return false;
}

}  // namespace zud_base
