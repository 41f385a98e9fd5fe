/*
 * Writes log records to a file that all categories naming the same path share through one
 * appender. CreateAppender normalises the path, looks it up in the registry and opens the file
 * only when no appender has it yet. Each append method turns its input into bytes for the file's
 * encoding, detected once before opening, and passes them to Write, which rotates a full file
 * before adding to it. Close takes the appender out of the registry again.
 */
#include "log/file_appender.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "compat/path_policy.h"
#include "compat/shared_file.h"
#include "foundation/dir_helper.h"
#include "foundation/file_helper.h"
#include "foundation/path_text.h"
#include "foundation/singleton.h"
#include "foundation/text.h"
#include "library_globals.h"
#include "log/zud_log.h"

namespace zud_base {
namespace {

// The open log files by full path (compared byte by byte), so that every category naming a
// file writes through one appender. Its lock serialises look-ups with insertions and
// removals of threads that create or close file appenders at the same time.
class LogFileRegistry {
 public:
  // current_ lets Close find the registry without creating a new one while the process exits.
  LogFileRegistry() { current_.store(this, std::memory_order_release); }
  ~LogFileRegistry() { current_.store(nullptr, std::memory_order_release); }

  static LogFileRegistry* Get() {
    return Singleton<LogFileRegistry>::Get(LogFileRegistryCreationLock());
  }
  // The registry when it exists; appenders closed after it was deleted at exit see null.
  static LogFileRegistry* Existing() { return current_.load(std::memory_order_acquire); }

  CriticalSection lock{4000};
  std::map<std::string, FileAppender*> files;  // guarded by lock

 private:
  static std::atomic<LogFileRegistry*> current_;
};

std::atomic<LogFileRegistry*> LogFileRegistry::current_{nullptr};

// The absolute, normalised form of a path: '/' separators, "." and ".." resolved.
std::string NormalisePath(const std::string& path) {
  std::string prefix;
  std::string rest = path;
  if (HasDriveColon(rest.c_str())) {
    prefix = rest.substr(0, 2);
    rest.erase(0, 2);
  }
  std::vector<std::string> parts;
  for (const std::string& part : SplitPath(rest)) {
    if (part == "..") {
      // A ".." with nothing left to remove is dropped, so the path cannot climb above the root:
      // "/a/./b/../c.log" gives "/a/c.log", and "/../c.log" gives "/c.log".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
  }
  std::string normal = prefix;
  for (const std::string& part : parts) normal += "/" + part;
  return normal.empty() ? "/" : normal;
}

// Two-byte units, low byte first or high byte first, of wide text (UTF-32 here).
std::string ToUtf16Bytes(const std::wstring& wide, bool little_endian) {
  std::string bytes;
  bytes.reserve(wide.size() * 2);
  auto put = [&](unsigned unit) {
    char low = static_cast<char>(unit & 0xFF);
    char high = static_cast<char>((unit >> 8) & 0xFF);
    bytes += little_endian ? low : high;
    bytes += little_endian ? high : low;
  };
  for (wchar_t c : wide) {
    unsigned code = static_cast<unsigned>(c);
    if (code >= 0x10000 && code <= 0x10FFFF) {
      // Code points above 0xFFFF become a surrogate pair. For 0x1F600 the remainder is 0xF600; its
      // upper bits 0x3D give 0xD83D and its low ten bits 0x200 give 0xDE00.
      code -= 0x10000;
      put(0xD800 | (code >> 10));
      put(0xDC00 | (code & 0x3FF));
    } else {
      // Values beyond the Unicode range are written as the replacement character.
      put(code > 0x10FFFF ? 0xFFFD : code);
    }
  }
  return bytes;
}

}  // namespace

Appender* FileAppender::CreateAppender(const char* name, int level, bool above,
                                       const char* path, uint64_t limit) {
  if (!path || !*path) return nullptr;
  std::string full = path;
  if (!IsAbsolutePath(path)) {
    std::string folder;
    if (!DirHelper::GetExeDir(folder)) return nullptr;
    full = folder + path;
  }
  full = NormalisePath(full);
  if (full.size() >= sizeof(file_name_)) return nullptr;
  const size_t dot = ExtensionStart(full);
  const std::string stem = full.substr(0, dot);
  const std::string extension = full.substr(dot);

  LogFileRegistry* registry = LogFileRegistry::Get();
  // Held from look-up to insertion, so two threads naming the same file cannot both open it.
  CriticalSectionLock lock(&registry->lock);
  // When a file cannot be opened, a numbered name is tried next: "app.log", then "app_001.log" up
  // to "app_019.log". After 20 failures the result is null.
  for (int attempt = 0; attempt < 20; ++attempt) {
    std::string candidate = stem;
    if (attempt > 0) {
      char suffix[16];
      snprintf(suffix, sizeof(suffix), "_%03d", attempt);
      candidate += suffix;
    }
    candidate += extension;
    auto found = registry->files.find(candidate);
    // The appender already open on this path is returned as it stands; the name, level rule and
    // limit passed in are not applied to it.
    if (found != registry->files.end()) return found->second;
    FileAppender* appender = new (std::nothrow) FileAppender;
    if (!appender) return nullptr;
    if (appender->Init(candidate.c_str())) {
      appender->SetLimitedSize(limit);
      appender->SetName(name);
      appender->SetLevel(level);
      appender->SetAboveLevel(above);
      registry->files[candidate] = appender;
      return appender;
    }
    // initialised_ is still false here, so the Close in the destructor leaves the registry alone.
    delete appender;
  }
  return nullptr;
}

// After Release this is a second Close, which finds the descriptor and lock already gone. It does
// the real work when a half-initialised appender is deleted.
FileAppender::~FileAppender() { Close(); }

bool FileAppender::Init(const char* path) {
  if (initialised_) return true;
  if (!path) return false;
  if (!lock_) lock_ = new (std::nothrow) CriticalSection(4000);
  if (!lock_) return false;
  GetFileCodeType(path);
  if (!OpenFile(path)) return false;
  SetFileName(path);
  initialised_ = true;
  return true;
}

void FileAppender::Close() {
  CloseFile();
  LogFileRegistry* registry = LogFileRegistry::Existing();
  if (registry && initialised_) {
    CriticalSectionLock lock(&registry->lock);
    auto found = registry->files.find(file_name_);
    // Only the appender's own entry is erased, never one that another appender holds under the
    // same path.
    if (found != registry->files.end() && found->second == this) registry->files.erase(found);
  }
  initialised_ = false;
  delete lock_;
  lock_ = nullptr;
}

void FileAppender::AppendA(const char* text) {
  if (!text) return;
  if (code_type_ == kUtf16Le) {
    std::string bytes = ToUtf16Bytes(text::AnsiToUtf(text), true);
    Write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return;
  }
  Write(reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}

void FileAppender::AppendW(const wchar_t* text) {
  if (!text) return;
  if (code_type_ == kAnsi) {
    std::string bytes = text::UtfToAnsi(text);
    Write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return;
  }
  // The other encodings take the wide units as they are in memory on Windows: 2 bytes each,
  // low byte first.
  std::string bytes = ToUtf16Bytes(text, true);
  Write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

void FileAppender::AppendBin(const unsigned char* data, unsigned long len) {
  if (data && len) Write(data, len);
}

void FileAppender::Write(const unsigned char* data, unsigned long len) {
  if (!lock_) return;
  CriticalSectionLock lock(lock_);
  // The size is checked before the record, not after, so a record is never split between two files
  // and the file may end above the limit. With 10 bytes left, a 100-byte record still goes in
  // whole, and the next one triggers the rotation.
  if (CheckFile()) ReOpen(file_name_);
  // A failed reopen leaves no descriptor and the record is dropped. size_ still holds the old
  // value then, so the next record tries to reopen again.
  if (file_ < 0) return;
  while (len > 0) {
    ssize_t n = write(file_, data, len);
    if (n <= 0) return;
    data += n;
    len -= static_cast<unsigned long>(n);
    size_ += static_cast<uint64_t>(n);
  }
}

void FileAppender::SetFileName(const char* name) {
  if (!name) return;
  snprintf(file_name_, sizeof(file_name_), "%s", name);
}

void FileAppender::SetLimitedSize(uint64_t limit) {
  // Smaller limits, 0 included, are raised to the minimum.
  limit_ = limit < file_mini_size_k ? file_mini_size_k : limit;
}

bool FileAppender::OpenFile(const char* path) {
  if (!path || !FileHelper::CreateDirFile(path, false, nullptr)) return false;
  file_ = OpenFileDenyWrite(path);
  if (file_ < 0) return false;
  // Appending writes need no seek per record; the size is read once and then counted.
  int flags = fcntl(file_, F_GETFL);
  if (flags < 0 || fcntl(file_, F_SETFL, flags | O_APPEND) != 0) {
    CloseFile();
    return false;
  }
  size_ = GetFileSize();
  return true;
}

void FileAppender::CloseFile() {
  if (file_ >= 0) close(file_);
  file_ = -1;
}

void FileAppender::GetFileCodeType(const char* path) {
  code_type_ = kAnsi;
  int fd = open(ToNativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  unsigned char head[3];
  ssize_t n = read(fd, head, sizeof(head));
  close(fd);
  // The three-byte UTF-8 mark has to be complete. A file that is missing, too short or without a
  // known mark stays kAnsi.
  if (n == 3 && head[0] == 0xEF) {
    if (head[1] == 0xBB && head[2] == 0xBF) code_type_ = kUtf8;
    return;
  }
  if (n < 2) return;
  if (head[0] == 0xFF && head[1] == 0xFE) code_type_ = kUtf16Le;
  if (head[0] == 0xFE && head[1] == 0xFF) code_type_ = kUtf16Be;
}

uint64_t FileAppender::GetFileSize() {
  struct stat st;
  if (file_ < 0 || fstat(file_, &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

bool FileAppender::CheckFile() { return limit_ != 0 && size_ >= limit_; }

bool FileAppender::MoveFileWithTag(const char* tag) {
  std::string from = file_name_;
  std::string to = from;
  // The tag goes before the extension: "app.log" becomes "app_last.log". rename replaces an
  // existing file of that name, so just one earlier file is kept.
  to.insert(ExtensionStart(to), tag);
  return rename(ToNativePath(from).c_str(), ToNativePath(to).c_str()) == 0;
}

bool FileAppender::ReOpen(const char* path) {
  // OpenFile overwrites file_ without closing it, so the old descriptor has to go first; it would
  // otherwise stay open on the renamed file.
  CloseFile();
  MoveFileWithTag("_last");
  return OpenFile(path);
}

}  // namespace zud_base
