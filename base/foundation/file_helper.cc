/*
 * Carries out file operations with POSIX descriptors, on paths resolved by the compat helpers.
 * Copy and move first create the target's folders through DirHelper and share CopyContent; the two
 * listing methods share Walk and differ in the match function they pass, and DeleteFiles works
 * from such a list. CreateDirFile and OpenFile can hand an open handle to the caller, and
 * WriteFileUtil takes one back without closing it. The other methods that open a file close it
 * before they return, and nothing is kept between calls.
 */
#include "foundation/file_helper.h"

#include <errno.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "compat/code_page.h"
#include "compat/file_handle.h"
#include "compat/file_system.h"
#include "compat/module_path.h"
#include "compat/path_policy.h"
#include "compat/version_resource.h"
#include "foundation/dir_helper.h"
#include "foundation/path_text.h"

namespace zud_base {
namespace {

// This is more than a buffer size: ReadTextFile cuts each block at its first zero byte, so another
// value changes what it returns for files that contain zeros.
constexpr size_t kBlock = 2048;

// A bare file name has no folder part and needs none created. A relative path with folders, such
// as "sub/x.txt", fails because CreateDir accepts absolute paths only.
bool CreateFolderOf(const std::string& path) {
  std::string folder = FolderOf(path);
  if (folder.empty()) return true;
  return DirHelper::CreateDir(folder.c_str());
}

// Ends the caller's ownership of `fd`: it goes out as a handle or is closed, so it must not be
// used afterwards.
void HandOut(int fd, void** handle) {
  if (handle) {
    *handle = HandleFromFd(fd);
  } else {
    close(fd);
  }
}

bool CopyContent(const std::string& from, const std::string& to, bool fail_if_exists) {
  int in = OpenPath(from, O_RDONLY);
  if (in < 0) return false;
  struct stat info;
  if (fstat(in, &info) != 0) {
    close(in);
    return false;
  }
  // Copying a file onto itself would truncate it before reading it.
  struct stat target;
  // Device and inode together identify a file, so the same file is recognised under another name
  // too, such as a hard link.
  if (StatPath(to, &target) && target.st_dev == info.st_dev && target.st_ino == info.st_ino) {
    close(in);
    return false;
  }
  // O_EXCL lets the open itself fail on an existing target, so there is no gap between a test and
  // the creation.
  int flags = O_WRONLY | O_CREAT | (fail_if_exists ? O_EXCL : O_TRUNC);
  int out = OpenPath(to, flags, info.st_mode & 0777);
  if (out < 0) {
    close(in);
    return false;
  }
  char buffer[64 * 1024];
  bool ok = true;
  for (;;) {
    ssize_t n = read(in, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!WriteAll(out, buffer, static_cast<size_t>(n))) {
      ok = false;
      break;
    }
  }
  // A copy keeps the last-write time, as the system copy does.
  struct timespec times[2] = {info.st_atim, info.st_mtim};
  // Has to come after the last write, which would set a new time. The values were taken before the
  // first read, so the access time is the old one as well; a failure here does not fail the copy.
  if (ok) futimens(out, times);
  // close can report a write error that came late, so its result counts.
  if (close(out) != 0) ok = false;
  close(in);
  return ok;
}

// Appends matches depth first in listing order and leaves earlier entries of `files` alone. A
// folder that cannot be listed is passed over silently, so an incomplete result looks like a
// complete one.
void Walk(const std::string& dir, bool recursive, std::vector<std::string>& files,
          bool (*matches)(const std::string& name, const std::string& wanted),
          const std::string& wanted) {
  std::vector<FolderEntry> entries;
  if (!ListFolder(dir, entries)) return;
  const std::string base = ToForwardSlashes(dir);
  for (const FolderEntry& e : entries) {
    if (e.is_folder) {
      if (recursive) Walk(JoinPath(base, e.name), recursive, files, matches, wanted);
    } else if (matches(e.name, wanted)) {
      files.push_back(JoinPath(base, e.name));
    }
  }
}

// "*.*" has the extension ".*" and takes every file, also those without an extension; "*" has none
// and so takes only files without one.
bool ExtensionMatches(const std::string& name, const std::string& pattern_ext) {
  return pattern_ext == ".*" || ExtensionOf(name) == pattern_ext;
}

bool NameMatches(const std::string& name, const std::string& wanted) { return name == wanted; }

// Case-insensitive equality of ASCII letters; GBK characters compare byte for byte.
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    // The second byte of a GBK character can fall in the range of ASCII letters, so the pair is
    // compared exactly and skipped whole. Folding case there would make characters ending in 0x41
    // and 0x61 equal.
    if (IsDbcsLeadByte(x) && i + 1 < a.size()) {
      if (x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (std::tolower(x) != std::tolower(y)) return false;
  }
  return true;
}

// The entry of `dir` named `name` without regard to case; "" when there is none.
std::string FindInFolder(const std::string& dir, const std::string& name) {
  std::vector<FolderEntry> entries;
  if (!ListFolder(dir, entries)) return std::string();
  // When several names differ only in case, the first one listed wins.
  for (const FolderEntry& e : entries) {
    if (!e.is_folder && SameNameIgnoringCase(e.name, name)) {
      return JoinPath(ToForwardSlashes(dir), e.name);
    }
  }
  return std::string();
}

}  // namespace

FileHelper::FileHelper() = default;

FileHelper::~FileHelper() = default;

bool FileHelper::GetExeName(std::string& name) {
  std::string program;
  if (!GetProgramFileName(program)) return false;
  name = NameOf(program);
  return !name.empty();
}

bool FileHelper::CreateDirFile(const char* path, bool create, void** handle) {
  if (!path || !*path) return false;
  if (!CreateFolderOf(path)) return false;
  // Without `create` only the folders are made and `handle` is not written.
  if (!create) return true;
  int fd = OpenPath(path, O_RDWR | O_CREAT | O_TRUNC);
  if (fd < 0) return false;
  HandOut(fd, handle);
  return true;
}

bool FileHelper::OpenFile(const char* path, uint64_t* size, void** handle) {
  if (!path || GetPathKind(path) != PathKind::kFile) return false;
  int fd = OpenPath(path, O_RDWR);
  if (fd < 0) return false;
  // Seeking to the end yields the size and also leaves the position there, so a caller who wants
  // to read must seek back first.
  off_t end = lseek(fd, 0, SEEK_END);
  if (end < 0) {
    close(fd);
    return false;
  }
  if (size) *size = static_cast<uint64_t>(end);
  HandOut(fd, handle);
  return true;
}

bool FileHelper::IsFileExist(const char* path) {
  return path && GetPathKind(path) == PathKind::kFile;
}

bool FileHelper::CopyAFile(const char* from, const char* to, bool failIfExists) {
  if (!IsFileExist(from) || !to || !*to) return false;
  if (!CreateFolderOf(to)) return false;
  return CopyContent(from, to, failIfExists);
}

bool FileHelper::MoveAFile(const char* from, const char* to, bool copyAllowed) {
  if (!IsFileExist(from) || !to || !*to) return false;
  if (!CreateFolderOf(to)) return false;
  // The third argument allows replacing `to`, so replacing and copying across file systems exclude
  // each other.
  if (RenamePath(from, to, !copyAllowed)) return true;
  // EXDEV means the two paths lie on different file systems, where a rename cannot work; any other
  // error is final. No call may come between RenamePath and this test, or `errno` could be
  // overwritten.
  if (!copyAllowed || errno != EXDEV) return false;
  // The copy refuses an existing target just as the rename did, and the source is removed only
  // after the copy has succeeded.
  return CopyContent(from, to, true) && RemoveFile(from);
}

bool FileHelper::DeleteAFile(const char* path) {
  return IsFileExist(path) && RemoveFile(path);
}

int FileHelper::DeleteFiles(const char* dir, const char* pattern, bool recursive) {
  std::vector<std::string> files;
  // The list is complete before the first deletion. A file that cannot be deleted is left out of
  // the count and the loop goes on.
  GetDirFiles(dir, pattern, recursive, files);
  int deleted = 0;
  for (const std::string& f : files) {
    if (DeleteAFile(f.c_str())) ++deleted;
  }
  return deleted;
}

bool FileHelper::GetAFileSize(const char* path, uint64_t& size) {
  struct stat info;
  // `size` is written only on success, so callers can preset it.
  if (!path || !StatPath(path, &info) || S_ISDIR(info.st_mode)) return false;
  size = static_cast<uint64_t>(info.st_size);
  return true;
}

int FileHelper::CompareFile(const char* a, const char* b) {
  uint64_t size_a = 0, size_b = 0;
  if (!GetAFileSize(a, size_a) || !GetAFileSize(b, size_b) || size_a != size_b) return 1;
  int fa = OpenPath(a, O_RDONLY);
  int fb = OpenPath(b, O_RDONLY);
  int result = fa >= 0 && fb >= 0 ? 0 : 1;
  char ba[kBlock * 8], bb[kBlock * 8];
  while (result == 0) {
    ssize_t na = read(fa, ba, sizeof(ba));
    ssize_t nb = na > 0 ? read(fb, bb, static_cast<size_t>(na)) : 0;
    // The sizes were found equal, so reaching the end of `a` without a difference means equal
    // content.
    if (na == 0) break;
    if (na < 0 || nb != na || std::memcmp(ba, bb, static_cast<size_t>(na)) != 0) result = 1;
  }
  if (fa >= 0) close(fa);
  if (fb >= 0) close(fb);
  return result;
}

int FileHelper::ReadTextFile(const char* path, std::string& text) {
  int fd = path ? OpenPath(path, O_RDONLY) : -1;
  // A file that cannot be opened gives the length `text` already had, so the result does not tell
  // failure from an empty file.
  if (fd < 0) return static_cast<int>(text.size());
  char block[kBlock];
  for (;;) {
    ssize_t n = read(fd, block, sizeof(block));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // In a 3000-byte file with one zero at offset 100, full reads add 100 bytes from the first
    // block and the remaining 952 from the second, 1052 in all.
    const void* zero = std::memchr(block, 0, static_cast<size_t>(n));
    text.append(block, zero ? static_cast<size_t>(static_cast<const char*>(zero) - block)
                            : static_cast<size_t>(n));
  }
  close(fd);
  return static_cast<int>(text.size());
}

uint32_t FileHelper::ReadFileToBytes(const char* path, unsigned char* buffer, uint32_t size) {
  if (!buffer) return 0;
  // Cleared before the open, so the buffer is all zeros for a missing file too.
  std::memset(buffer, 0, size);
  int fd = path ? OpenPath(path, O_RDONLY) : -1;
  if (fd < 0) return 0;
  uint32_t total = 0;
  // read may deliver less than asked, so the loop goes on until the buffer is full or the file
  // ends. A result equal to `size` can also mean that the file is longer.
  while (total < size) {
    ssize_t n = read(fd, buffer + total, size - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      total = 0;
      break;
    }
    if (n == 0) break;
    total += static_cast<uint32_t>(n);
  }
  close(fd);
  return total;
}

bool FileHelper::SaveNote(const char* path, std::string& text) {
  if (!path || !*path) return false;
  // With no file to delete, an empty text gives false.
  if (text.empty()) return DeleteAFile(path);
  int fd = OpenPath(path, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text.data(), text.size());
  // close stands first in the condition so that it runs after a failed write as well.
  return close(fd) == 0 && ok;
}

bool FileHelper::WriteFileUtil(void*& handle, std::string& text, bool append) {
  int fd = FdFromHandle(handle);
  if (fd < 0) return false;
  // The file is not truncated: writing "abc" at the start of "12345" leaves "abc45".
  if (lseek(fd, 0, append ? SEEK_END : SEEK_SET) < 0) return false;
  for (size_t at = 0; at < text.size(); at += kBlock) {
    size_t piece = std::min(kBlock, text.size() - at);
    if (!WriteAll(fd, text.data() + at, piece)) return false;
  }
  return true;
}

bool FileHelper::WriteTextFile(const char* path, std::string& text, int maxSize) {
  if (!path || !*path) return false;
  uint64_t size = 0;
  // The limit is tested before the text is added, so the file may pass it: with `maxSize` 100, a
  // 100-byte file and 50 bytes of text grow to 150, and the next call starts afresh.
  if (maxSize > 0 && GetAFileSize(path, size) && size > static_cast<uint64_t>(maxSize) &&
      !RemoveFile(path)) {
    return false;
  }
  int fd = OpenPath(path, O_WRONLY | O_CREAT | O_APPEND);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text.data(), text.size());
  return close(fd) == 0 && ok;
}

bool FileHelper::FindLibraryPath(const char* name, std::string& path) {
  if (!name || !*name) return false;
  std::string wanted = name;
  // "foo" becomes "foo.DLL" and "foo.dll" stays, but "foo.so" becomes "foo.so.DLL".
  if (!SameNameIgnoringCase(ExtensionOf(wanted), ".DLL")) wanted += ".DLL";
  std::string folder = FolderOf(wanted);
  // A name with a folder part is looked up in that folder only, with no fallback to the two below.
  if (!folder.empty()) {
    std::string found = FindInFolder(folder, NameOf(wanted));
    if (found.empty()) return false;
    path = found;
    return true;
  }
  std::string folders[2];
  DirHelper::GetExeDir(folders[0]);
  char cwd[4096];
  if (getcwd(cwd, sizeof(cwd))) folders[1] = FromNativePath(cwd);
  for (const std::string& folder : folders) {
    // A folder that could not be determined stays empty and is skipped.
    if (folder.empty()) continue;
    std::string found = FindInFolder(folder, wanted);
    if (!found.empty()) {
      path = found;
      return true;
    }
  }
  return false;
}

bool FileHelper::WriteToTag(const char* path, std::string& text) {
  // An empty text is refused before the file is opened, so an existing tag file keeps its content.
  if (!path || text.empty()) return false;
  int fd = OpenPath(std::string(path) + ".tag", O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text.data(), text.size());
  return close(fd) == 0 && ok;
}

uint32_t FileHelper::GetEXEVersion(const char* path, uint32_t* parts) {
  if (!path || GetPathKind(path) != PathKind::kFile) return 0;
  uint32_t ms = 0, ls = 0;
  if (!ReadFileVersion(ToNativePath(path).c_str(), &ms, &ls)) return 0;
  // Each 32-bit half holds two 16-bit parts: 0x00010002 and 0x00030004 give 1, 2, 3, 4 and the
  // result 1020304.
  uint32_t major = ms >> 16, minor = ms & 0xFFFF, build = ls >> 16, revision = ls & 0xFFFF;
  if (parts) {
    parts[0] = major;
    parts[1] = minor;
    parts[2] = build;
    parts[3] = revision;
  }
  return major * 1000000u + minor * 10000u + build * 100u + revision;
}

void FileHelper::GetDirFiles(const char* dir, const char* pattern, bool recursive,
                             std::vector<std::string>& files) {
  if (!dir || !pattern || !DirHelper::IsDirValid(dir)) return;
  // Only the extension of the pattern counts: "data*.txt" lists the same files as "*.txt".
  Walk(dir, recursive, files, &ExtensionMatches, ExtensionOf(pattern));
}

void FileHelper::GetSelectedFiles(const char* dir, const char* name, bool recursive,
                                  std::vector<std::string>& files) {
  if (!dir || !name || !DirHelper::IsDirValid(dir)) return;
  Walk(dir, recursive, files, &NameMatches, NameOf(name));
}

bool FileHelper::GetNameExt(const char* path, bool withExt, std::string& name) {
  if (!path) return false;
  std::string file = NameOf(path);
  // The limit applies to the name with its extension even when `withExt` is false; `name` is then
  // untouched.
  if (file.size() >= 256) return false;
  name = withExt ? file : file.substr(0, ExtensionStart(file));
  return true;
}

bool FileHelper::GetExt(const char* path, std::string& ext) {
  ext = path ? ExtensionOf(path) : std::string();
  return true;
}

int32_t FileHelper::GetFileTime(const char* path) {
  struct stat info;
  if (!path || !StatPath(path, &info) || S_ISDIR(info.st_mode)) return 0;
  return static_cast<int32_t>(info.st_mtim.tv_sec);
}

bool FileHelper::SetFileTime(const char* path, int32_t time) {
  if (!IsFileExist(path)) return false;
  int fd = OpenPath(path, O_WRONLY);
  if (fd < 0) return false;
  struct timespec times[2];
  // The first entry is the access time and the second the last-write time. With no nanoseconds,
  // GetFileTime gives back the value set here.
  times[0].tv_sec = time;
  times[0].tv_nsec = 0;
  times[1] = times[0];
  bool ok = futimens(fd, times) == 0;
  close(fd);
  return ok;
}

}  // namespace zud_base
