/*
 * Opens, reads, writes and manages files held in the store behind CZudFileSystem, and copies files
 * between that store and the disk. A caller's name is first turned into a key path, the file
 * system works on that key or on the handle it gave, and failures are mostly logged and reported
 * through the return value. The file methods share handle_ and name_, which a successful Open sets
 * and Close resets. CStdioZudFile puts a text or binary mode on top, with line reading and LF to
 * CRLF expansion in text mode. The folder methods list keys or disk files, filter them by
 * extension and copy them one by one, collecting those that failed.
 */
#include "storage/zud_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "compat/file_system.h"
#include "compat/path_policy.h"
#include "foundation/dir_helper.h"
#include "foundation/file_helper.h"
#include "library_globals.h"
#include "log/zud_log.h"
#include "storage/file_key.h"
#include "storage/zud_file_system.h"

namespace zud_base {
namespace {

// 文件打开失败, 原因：非法文件名;
constexpr char kOpenBadName[] =
    "\xCE\xC4\xBC\xFE\xB4\xF2\xBF\xAA\xCA\xA7\xB0\xDC, "
    "\xD4\xAD\xD2\xF2\xA3\xBA\xB7\xC7\xB7\xA8\xCE\xC4\xBC\xFE\xC3\xFB;";
// 文件"%s"打开失败, 原因：无法打开文件;
constexpr char kOpenFailed[] =
    "\xCE\xC4\xBC\xFE\"%s\"\xB4\xF2\xBF\xAA\xCA\xA7\xB0\xDC, "
    "\xD4\xAD\xD2\xF2\xA3\xBA\xCE\xDE\xB7\xA8\xB4\xF2\xBF\xAA\xCE\xC4\xBC\xFE;";
// 读文件"%s"数据失败;
constexpr char kReadFailed[] = "\xB6\xC1\xCE\xC4\xBC\xFE\"%s\"\xCA\xFD\xBE\xDD\xCA\xA7\xB0\xDC;";
// 数据写入文件"%s"失败;
constexpr char kWriteFailed[] =
    "\xCA\xFD\xBE\xDD\xD0\xB4\xC8\xEB\xCE\xC4\xBC\xFE\"%s\"\xCA\xA7\xB0\xDC;";
// 数据写入文件"%s"警告, 原因：应写入 %llu 字节, 实写入 %llu 字节;
constexpr char kShortWrite[] =
    "\xCA\xFD\xBE\xDD\xD0\xB4\xC8\xEB\xCE\xC4\xBC\xFE\"%s\"\xBE\xAF\xB8\xE6, "
    "\xD4\xAD\xD2\xF2\xA3\xBA\xD3\xA6\xD0\xB4\xC8\xEB %llu \xD7\xD6\xBD\xDA, "
    "\xCA\xB5\xD0\xB4\xC8\xEB %llu \xD7\xD6\xBD\xDA;";
// 获取文件"%s"指针位置失败;
constexpr char kPositionFailed[] =
    "\xBB\xF1\xC8\xA1\xCE\xC4\xBC\xFE\"%s\"\xD6\xB8\xD5\xEB\xCE\xBB\xD6\xC3\xCA\xA7\xB0\xDC;";
// 获取文件"%s"的大小失败;
constexpr char kLengthFailed[] =
    "\xBB\xF1\xC8\xA1\xCE\xC4\xBC\xFE\"%s\"\xB5\xC4\xB4\xF3\xD0\xA1\xCA\xA7\xB0\xDC;";
// 设置文件"%s"的大小失败;
constexpr char kSetLengthFailed[] =
    "\xC9\xE8\xD6\xC3\xCE\xC4\xBC\xFE\"%s\"\xB5\xC4\xB4\xF3\xD0\xA1\xCA\xA7\xB0\xDC;";
// 关闭文件"%s"失败;
constexpr char kCloseFailed[] = "\xB9\xD8\xB1\xD5\xCE\xC4\xBC\xFE\"%s\"\xCA\xA7\xB0\xDC;";
// 重命名失败, 原因：非法原文件名;
constexpr char kRenameBadOld[] =
    "\xD6\xD8\xC3\xFC\xC3\xFB\xCA\xA7\xB0\xDC, "
    "\xD4\xAD\xD2\xF2\xA3\xBA\xB7\xC7\xB7\xA8\xD4\xAD\xCE\xC4\xBC\xFE\xC3\xFB;";
// 重命名失败, 原因：非法新文件名;
constexpr char kRenameBadNew[] =
    "\xD6\xD8\xC3\xFC\xC3\xFB\xCA\xA7\xB0\xDC, "
    "\xD4\xAD\xD2\xF2\xA3\xBA\xB7\xC7\xB7\xA8\xD0\xC2\xCE\xC4\xBC\xFE\xC3\xFB;";
// 原文件名"%s"重命名为新文件名"%s"失败;
constexpr char kRenameFailed[] =
    "\xD4\xAD\xCE\xC4\xBC\xFE\xC3\xFB\"%"
    "s\"\xD6\xD8\xC3\xFC\xC3\xFB\xCE\xAA\xD0\xC2\xCE\xC4\xBC\xFE\xC3\xFB\"%s\"\xCA\xA7\xB0\xDC;";
// 删除失败, 原因：非法文件名;
constexpr char kRemoveBadName[] =
    "\xC9\xBE\xB3\xFD\xCA\xA7\xB0\xDC, "
    "\xD4\xAD\xD2\xF2\xA3\xBA\xB7\xC7\xB7\xA8\xCE\xC4\xBC\xFE\xC3\xFB;";
// 删除文件"%s"失败;
constexpr char kRemoveFailed[] = "\xC9\xBE\xB3\xFD\xCE\xC4\xBC\xFE\"%s\"\xCA\xA7\xB0\xDC;";
// 获取文件状态失败, 原因：非法文件名;
constexpr char kStatusBadName[] =
    "\xBB\xF1\xC8\xA1\xCE\xC4\xBC\xFE\xD7\xB4\xCC\xAC\xCA\xA7\xB0\xDC, "
    "\xD4\xAD\xD2\xF2\xA3\xBA\xB7\xC7\xB7\xA8\xCE\xC4\xBC\xFE\xC3\xFB;";
// 获取文件"%s"状态失败;
constexpr char kStatusFailed[] =
    "\xBB\xF1\xC8\xA1\xCE\xC4\xBC\xFE\"%s\"\xD7\xB4\xCC\xAC\xCA\xA7\xB0\xDC;";
// 非法文件目录;
constexpr char kBadFolder[] = "\xB7\xC7\xB7\xA8\xCE\xC4\xBC\xFE\xC4\xBF\xC2\xBC;";
// 获取目录"%s"下所有文件失败;
constexpr char kListFailed[] =
    "\xBB\xF1\xC8\xA1\xC4\xBF\xC2\xBC\"%"
    "s\"\xCF\xC2\xCB\xF9\xD3\xD0\xCE\xC4\xBC\xFE\xCA\xA7\xB0\xDC;";
// 文件名非法;
constexpr char kBadDiskName[] = "\xCE\xC4\xBC\xFE\xC3\xFB\xB7\xC7\xB7\xA8;";
// 目的文件目录非法;
constexpr char kBadTargetFolder[] =
    "\xC4\xBF\xB5\xC4\xCE\xC4\xBC\xFE\xC4\xBF\xC2\xBC\xB7\xC7\xB7\xA8;";
// 导入文件"%s"失败;
constexpr char kImportFailed[] = "\xB5\xBC\xC8\xEB\xCE\xC4\xBC\xFE\"%s\"\xCA\xA7\xB0\xDC;";
// 原文件名非法;
constexpr char kBadSourceName[] = "\xD4\xAD\xCE\xC4\xBC\xFE\xC3\xFB\xB7\xC7\xB7\xA8;";
// 导出文件"%s"失败;
constexpr char kExportFailed[] = "\xB5\xBC\xB3\xF6\xCE\xC4\xBC\xFE\"%s\"\xCA\xA7\xB0\xDC;";
// 原文件目录非法;
constexpr char kBadSourceFolder[] = "\xD4\xAD\xCE\xC4\xBC\xFE\xC4\xBF\xC2\xBC\xB7\xC7\xB7\xA8;";
// Seek函数偏移量不合法，lOff必须为正数
constexpr char kSeekBegin[] =
    "Seek\xBA\xAF\xCA\xFD\xC6\xAB\xD2\xC6\xC1\xBF\xB2\xBB\xBA\xCF\xB7\xA8\xA3\xAClOff\xB1\xD8\xD0"
    "\xEB\xCE\xAA\xD5\xFD\xCA\xFD";
// Seek函数偏移量不合法，lOff为负数时，绝对值需不大于文件读写指针到文件
// 开头之间的字节数
constexpr char kSeekCurrent[] =
    "Seek\xBA\xAF\xCA\xFD\xC6\xAB\xD2\xC6\xC1\xBF\xB2\xBB\xBA\xCF\xB7\xA8\xA3\xAClOff\xCE\xAA\xB8"
    "\xBA\xCA\xFD\xCA\xB1\xA3\xAC\xBE\xF8\xB6\xD4\xD6\xB5\xD0\xE8\xB2\xBB\xB4\xF3\xD3\xDA\xCE\xC4"
    "\xBC\xFE\xB6\xC1\xD0\xB4\xD6\xB8\xD5\xEB\xB5\xBD\xCE\xC4\xBC\xFE\t\t\t\t\t\xBF\xAA\xCD\xB7\xD6"
    "\xAE\xBC\xE4\xB5\xC4\xD7\xD6\xBD\xDA\xCA\xFD";
// Seek函数偏移量不合法，绝对值不大于文件大小;
constexpr char kSeekEnd[] =
    "Seek\xBA\xAF\xCA\xFD\xC6\xAB\xD2\xC6\xC1\xBF\xB2\xBB\xBA\xCF\xB7\xA8\xA3\xAC\xBE\xF8\xB6\xD4"
    "\xD6\xB5\xB2\xBB\xB4\xF3\xD3\xDA\xCE\xC4\xBC\xFE\xB4\xF3\xD0\xA1;";
// 移动文件指针失败;
constexpr char kSeekFailed[] = "\xD2\xC6\xB6\xAF\xCE\xC4\xBC\xFE\xD6\xB8\xD5\xEB\xCA\xA7\xB0\xDC;";
// 读取二进制数据失败, 原因：读取模式错误;
constexpr char kReadMode[] =
    "\xB6\xC1\xC8\xA1\xB6\xFE\xBD\xF8\xD6\xC6\xCA\xFD\xBE\xDD\xCA\xA7\xB0\xDC, "
    "\xD4\xAD\xD2\xF2\xA3\xBA\xB6\xC1\xC8\xA1\xC4\xA3\xCA\xBD\xB4\xED\xCE\xF3;";
// 写入二进制数据失败, 原因：写入模式错误;
constexpr char kWriteMode[] =
    "\xD0\xB4\xC8\xEB\xB6\xFE\xBD\xF8\xD6\xC6\xCA\xFD\xBE\xDD\xCA\xA7\xB0\xDC, "
    "\xD4\xAD\xD2\xF2\xA3\xBA\xD0\xB4\xC8\xEB\xC4\xA3\xCA\xBD\xB4\xED\xCE\xF3;";
// 写入文本数据失败, 原因：写入模式错误;
constexpr char kWriteTextMode[] =
    "\xD0\xB4\xC8\xEB\xCE\xC4\xB1\xBE\xCA\xFD\xBE\xDD\xCA\xA7\xB0\xDC, "
    "\xD4\xAD\xD2\xF2\xA3\xBA\xD0\xB4\xC8\xEB\xC4\xA3\xCA\xBD\xB4\xED\xCE\xF3;";
// 读取文本数据失败, 原因：读取模式错误;
constexpr char kReadTextMode[] =
    "\xB6\xC1\xC8\xA1\xCE\xC4\xB1\xBE\xCA\xFD\xBE\xDD\xCA\xA7\xB0\xDC, "
    "\xD4\xAD\xD2\xF2\xA3\xBA\xB6\xC1\xC8\xA1\xC4\xA3\xCA\xBD\xB4\xED\xCE\xF3;";

// Disk files are copied in pieces of this size.
constexpr size_t kCopyPiece = 262144;
// ReadString takes this many bytes from the store per step into a stack buffer; a longer line is
// put together over several steps.
constexpr size_t kLineChunk = 4096;
// The low two bits of the open flags carry the access mode. Both bits set at once is not a mode,
// and CZudFile::Open refuses it.
constexpr unsigned int kAccessMask = 3;

// The format attribute lets the compiler check the arguments against literal formats and the
// constexpr message constants.
void Log(int level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// The message is formatted here first, and vsnprintf cuts it at 2047 bytes plus the NUL. The
// finished text goes on as an argument of "%s", so a percent sign in a file name is not read as a
// format again.
void Log(int level, const char* fmt, ...) {
  char text[2048];
  va_list args;
  va_start(args, fmt);
  vsnprintf(text, sizeof(text), fmt, args);
  va_end(args);
  FileClassesLogger().OutputA(LogFormat{level}, "%s", text);
}

CZudFileSystem* FileSystem() { return CZudFileSystem::GetInstance(); }

// The key path of `name`; logs `error` when the name is not one the store takes.
bool KeyPathOf(const char* name, const char* error, std::string* key) {
  if (FileSystem()->KeyPath(name, key)) return true;
  Log(kLogError, "%s", error);
  return false;
}

// The folder key path of `folder`; logs `error` when the folder is not one the store takes.
bool FolderKeyPathOf(const char* folder, const char* error, std::string* prefix) {
  if (FileSystem()->FolderKeyPath(folder, prefix)) return true;
  Log(kLogError, "%s", error);
  return false;
}

// The name a caller sees for a key path: the program folder followed by the key path, '/'
// separating.
std::string FullName(const std::string& key) {
  return FileSystem()->program_dir() + ToForwardSlashes(key);
}

// The part of `path` after its last separator (GBK-aware).
std::string NameOf(const std::string& path) {
  // A path without a separator is returned whole, and one that ends in a separator gives an empty
  // name, which ImportFile uses to refuse a bare folder.
  size_t slash = FindLastSeparator(path);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The last component of a folder, trailing separators ignored.
std::string FolderNameOf(std::string folder) {
  while (!folder.empty() && FindLastSeparator(folder) == folder.size() - 1) folder.pop_back();
  // With the trailing separators gone, "a/b//" gives "b". A folder made of separators alone gives
  // an empty string, and the callers then add no folder level.
  return NameOf(folder);
}

// The patterns of a filter without their '*': empty for "*.*" (every file).
bool SplitFilter(const char* filter, std::vector<std::string>* extensions) {
  extensions->clear();
  std::string text = filter ? filter : "*.*";
  if (text == "*.*") return true;
  size_t start = 0;
  // The last pattern has end == size, so start becomes size + 1 and the loop stops. Empty pieces,
  // as from "//" or a lone "*", are dropped further down.
  while (start <= text.size()) {
    size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    std::string pattern = text.substr(start, end - start);
    if (!pattern.empty() && pattern[0] == '*') pattern.erase(0, 1);
    if (!pattern.empty()) extensions->push_back(pattern);
    start = end + 1;
  }
  return false;
}

// Compares from the last dot on, dot included and case-sensitively: "a.tar.gz" is looked up as
// ".gz". A name without a dot is taken only when `every` is set.
bool ExtensionTaken(const std::string& name, bool every, const std::vector<std::string>& wanted) {
  if (every) return true;
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  return std::find(wanted.begin(), wanted.end(), name.substr(dot)) != wanted.end();
}

// The key paths below the folder key `prefix` that the filter takes; false when none exist.
bool ListStored(const std::string& prefix, const char* filter, bool recursive,
                std::vector<std::string>* keys) {
  std::vector<std::string> stored;
  // Only a failed listing returns false. When files are stored but the filter takes none of them,
  // the result is true with nothing added to `keys`.
  if (!FileSystem()->List(prefix, &stored)) return false;
  std::vector<std::string> extensions;
  bool every = SplitFilter(filter, &extensions);
  for (const std::string& key : stored) {
    std::string below = key.substr(prefix.size());
    // A separator left after the prefix means the file lies in a subfolder. Trail bytes are masked
    // first because the second byte of a GBK character can equal '\\' and would look like a
    // separator.
    if (!recursive && FindFirstSeparator(MaskDbcsTrailBytes(below)) != std::string::npos) {
      continue;
    }
    if (ExtensionTaken(NameOf(key), every, extensions)) keys->push_back(key);
  }
  return true;
}

// Copies the disk file `disk` into the stored file `key`, created anew.
bool ImportOne(const std::string& disk, const std::string& key) {
  // The disk file is opened before the target is created, so a missing source does not touch the
  // stored file.
  int fd = OpenPath(disk, O_RDONLY);
  if (fd < 0) return false;
  CZudFile target;
  bool ok = target.Open(FullName(key).c_str(), CZudFile::modeWrite | CZudFile::modeCreate);
  std::unique_ptr<char[]> piece(new char[kCopyPiece]);
  while (ok) {
    ssize_t got = read(fd, piece.get(), kCopyPiece);
    // A read interrupted by a signal is repeated; it is neither an error nor the end of the file.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // Zero bytes is the normal end, so an empty disk file imports successfully as an empty
      // stored file. A negative result is a read error.
      ok = got == 0;
      break;
    }
    // Write returns nothing, so success is judged by how far the position moved. With 262144
    // before and a piece of 1000 bytes, it must stand at 263144 afterwards; a failed or short
    // write misses that and ends the copy.
    uint64_t before = target.GetPosition();
    target.Write(piece.get(), static_cast<uint64_t>(got));
    ok = target.GetPosition() == before + static_cast<uint64_t>(got);
  }
  close(fd);
  return ok;
}

// Copies the stored file `key` to the disk file `disk`, creating its folder.
bool ExportOne(const std::string& key, const std::string& disk) {
  // The separator is kept: "out/a.txt" gives "out/". Without a separator, npos + 1 wraps to 0 and
  // the folder is empty, so nothing is created.
  std::string folder = disk.substr(0, FindLastSeparator(disk) + 1);
  if (!folder.empty() && !DirHelper::IsDirValid(folder.c_str()) &&
      !DirHelper::CreateDir(folder.c_str())) {
    return false;
  }
  CZudFile source;
  // The stored file must open before the disk file does, because O_TRUNC would otherwise empty an
  // existing disk file for a source that cannot be read.
  if (!source.Open(FullName(key).c_str(), CZudFile::modeRead)) return false;
  int fd = OpenPath(disk, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return false;
  std::unique_ptr<char[]> piece(new char[kCopyPiece]);
  bool ok = true;
  uint64_t left = source.GetLength();
  while (ok && left > 0) {
    // The length is taken once before the loop and counted down: 600000 bytes go out as 262144,
    // 262144 and 75712.
    uint64_t got = source.Read(piece.get(), std::min<uint64_t>(left, kCopyPiece));
    // A read of zero bytes while some are still due counts as failure; otherwise `left` would
    // never shrink and the loop would not end. WriteAll here is the free function on a disk
    // descriptor, not the CZudFile method.
    ok = got > 0 && WriteAll(fd, piece.get(), static_cast<size_t>(got));
    left -= got;
  }
  // close stands first so that it runs even after a failed copy, and an error it reports also
  // makes the export fail.
  return close(fd) == 0 && ok;
}

// A disk folder as the start of its files' names: '/' separating, one trailing '/'.
std::string DiskFolderBase(const char* folder) {
  // An empty folder would turn into "/", the disk root, so callers must refuse a null or empty
  // folder before they come here.
  std::string base = ToForwardSlashes(folder);
  if (base.empty() || base.back() != '/') base += '/';
  return base;
}

}  // namespace

// A handle of -1 means no open file. The methods that work on names instead of a handle call
// AttachFileSystemLog themselves.
CZudFile::CZudFile() : handle_(-1) { AttachFileSystemLog(); }

// Closing here is what releases the store handle on the early returns of ImportOne and ExportOne.
CZudFile::~CZudFile() { Close(); }

// Name and flags are checked before Close, so a refused call leaves the file that was open as it
// is. Once past Close, a failing open leaves the object closed with an empty name.
bool CZudFile::Open(const char* name, unsigned int flags) {
  std::string key;
  if (!KeyPathOf(name, kOpenBadName, &key)) return false;
  // Text mode belongs to CStdioZudFile, which strips typeText before it calls this method.
  if ((flags & typeText) || (flags & kAccessMask) == kAccessMask) return false;
  Close();
  int disposition = CZudFileSystem::kOpenExisting;
  // modeNoTruncate counts only together with modeCreate: both give kOpenOrCreate, modeCreate alone
  // gives kCreateNew, and without modeCreate the file must exist.
  if (flags & modeCreate) {
    disposition =
        (flags & modeNoTruncate) ? CZudFileSystem::kOpenOrCreate : CZudFileSystem::kCreateNew;
  }
  int handle = FileSystem()->Open(key, static_cast<int>(flags & kAccessMask), disposition);
  if (handle < 0) {
    Log(kLogError, kOpenFailed, name);
    return false;
  }
  handle_ = handle;
  name_ = FullName(key);
  return true;
}

// Returns false only when something failed; the end of the file is true with *read at 0. It logs
// nothing, so each caller decides whether a failure is worth a message.
bool CZudFile::ReadSome(void* buffer, uint64_t count, uint64_t* read) {
  *read = 0;
  uint64_t size = 0, position = 0;
  if (handle_ < 0 || !FileSystem()->GetSize(handle_, &size) ||
      !FileSystem()->GetPosition(handle_, &position)) {
    return false;
  }
  // The count is cut to what is left: size 100, position 90 and a request of 20 gives 10. The test
  // comes before the subtraction because size - position would wrap for a position past the end.
  count = position < size ? std::min(count, size - position) : 0;
  return count == 0 || FileSystem()->Read(handle_, buffer, count, read);
}

// A result of 0 can mean a request of 0, the end of the file or a failure; only the failure is
// logged.
uint64_t CZudFile::Read(void* buffer, uint64_t count) {
  if (count == 0) return 0;
  uint64_t read = 0;
  if (!ReadSome(buffer, count, &read)) {
    Log(kLogError, kReadFailed, name_.c_str());
    return 0;
  }
  return read;
}

// True means that every byte was taken. A short write is logged as a warning with both counts and
// returns false, and the bytes already written are not taken back here.
bool CZudFile::WriteAll(const void* buffer, uint64_t count) {
  if (count == 0) return true;
  uint64_t written = 0;
  if (handle_ < 0 || !FileSystem()->Write(handle_, buffer, count, &written)) {
    Log(kLogError, kWriteFailed, name_.c_str());
    return false;
  }
  if (written < count) {
    Log(kLogWarning, kShortWrite, name_.c_str(), static_cast<unsigned long long>(count),
        static_cast<unsigned long long>(written));
    return false;
  }
  return true;
}

// The result is dropped, so a caller that has to know compares positions before and after, as
// ImportOne does.
void CZudFile::Write(const void* buffer, uint64_t count) { WriteAll(buffer, count); }

// 0 is also the answer on failure, so it does not prove that the file is at its start.
uint64_t CZudFile::GetPosition() {
  uint64_t position = 0;
  if (handle_ < 0 || !FileSystem()->GetPosition(handle_, &position)) {
    Log(kLogError, kPositionFailed, name_.c_str());
    return 0;
  }
  return position;
}

// `from` is 0 for the beginning, 1 for the current position and 2 for the end. An offset out of
// range returns the old position and moves nothing, while a failing store call returns 0. A target
// past the end makes the file longer.
uint64_t CZudFile::Seek(int64_t offset, int from) {
  uint64_t size = 0, position = 0;
  if (handle_ < 0 || !FileSystem()->GetSize(handle_, &size) ||
      !FileSystem()->GetPosition(handle_, &position)) {
    Log(kLogError, "%s", kSeekFailed);
    return 0;
  }
  // Negating in unsigned arithmetic keeps the smallest int64_t valid: its magnitude 2^63 does not
  // fit the signed type, and negating it there would overflow.
  uint64_t magnitude =
      offset < 0 ? uint64_t{0} - static_cast<uint64_t>(offset) : static_cast<uint64_t>(offset);
  uint64_t target = 0;
  switch (from) {
    case 0:
      if (offset < 0) {
        Log(kLogError, "%s", kSeekBegin);
        return position;
      }
      target = magnitude;
      break;
    case 1:
      // At position 10, an offset of -4 goes to 6, while -11 is refused because it would land
      // before the start.
      if (offset < 0 && magnitude > position) {
        Log(kLogError, "%s", kSeekCurrent);
        return position;
      }
      target = offset < 0 ? position - magnitude : position + magnitude;
      // Unsigned addition wraps on overflow, which shows as a target smaller than the position it
      // started from.
      if (offset > 0 && target < position) {
        Log(kLogError, "%s", kSeekFailed);
        return 0;
      }
      break;
    case 2:
      // The limit holds in both directions: with 100 bytes, -100 goes to 0 and 50 goes to 150, but
      // 101 is refused as -101 is.
      if (magnitude > size) {
        Log(kLogError, "%s", kSeekEnd);
        return position;
      }
      target = offset < 0 ? size - magnitude : size + magnitude;
      break;
    default:
      // An unknown origin returns 0 without a log line and leaves the position alone.
      return 0;
  }
  // The file is lengthened before the position is set, so the position never has to be placed
  // beyond the end.
  if (target > size && !FileSystem()->SetLength(handle_, target)) {
    Log(kLogError, kSetLengthFailed, name_.c_str());
    Log(kLogError, "%s", kSeekFailed);
    return 0;
  }
  if (!FileSystem()->SetPosition(handle_, target)) {
    Log(kLogError, "%s", kSeekFailed);
    return 0;
  }
  return target;
}

void CZudFile::SeekToBegin() { Seek(0, 0); }

// Offset 0 from the end makes the target the size itself, so the return value is the file's
// length, or 0 on failure.
uint64_t CZudFile::SeekToEnd() { return Seek(0, 2); }

uint64_t CZudFile::GetLength() {
  uint64_t size = 0;
  if (handle_ < 0 || !FileSystem()->GetSize(handle_, &size)) {
    Log(kLogError, kLengthFailed, name_.c_str());
    return 0;
  }
  return size;
}

void CZudFile::SetLength(uint64_t length) {
  if (handle_ < 0 || !FileSystem()->SetLength(handle_, length)) {
    Log(kLogError, kSetLengthFailed, name_.c_str());
  }
}

// Works on the full name kept by Open, so it is empty while no file is open.
std::string CZudFile::GetFileName() {
  size_t slash = FindLastSeparator(name_);
  return slash == std::string::npos ? std::string() : name_.substr(slash + 1);
}

// Only the last extension goes: "a.tar.gz" gives "a.tar", and ".ini" gives an empty title.
std::string CZudFile::GetFileTitle() {
  std::string name = GetFileName();
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The last separator stays on the path, so GetFilePath() + GetFileName() gives the full name
// again.
std::string CZudFile::GetFilePath() {
  size_t slash = FindLastSeparator(name_);
  return slash == std::string::npos ? std::string() : name_.substr(0, slash + 1);
}

// May be called repeatedly; without a handle it only resets the fields. The handle is given up
// even when the store reports an error, so a close is not tried twice. The name is cleared last
// because the error message needs it.
void CZudFile::Close() {
  if (handle_ >= 0 && !FileSystem()->Close(handle_)) {
    Log(kLogError, kCloseFailed, name_.c_str());
  }
  handle_ = -1;
  name_.clear();
}

bool CZudFile::Rename(const char* from, const char* to) {
  AttachFileSystemLog();
  std::string old_key, new_key;
  // Both names are checked before the store is asked to do anything, each with its own message.
  if (!KeyPathOf(from, kRenameBadOld, &old_key)) return false;
  if (!KeyPathOf(to, kRenameBadNew, &new_key)) return false;
  if (!FileSystem()->Rename(old_key, new_key)) {
    Log(kLogError, kRenameFailed, from, to);
    return false;
  }
  return true;
}

bool CZudFile::Remove(const char* name) {
  AttachFileSystemLog();
  std::string key;
  if (!KeyPathOf(name, kRemoveBadName, &key)) return false;
  if (!FileSystem()->Remove(key)) {
    Log(kLogError, kRemoveFailed, name);
    return false;
  }
  return true;
}

bool CZudFile::GetStatus(const char* name, CZudFileStatus& status) {
  AttachFileSystemLog();
  // Zeroing first means that every failing return leaves a status of zeros instead of old values.
  // The struct has to stay plain data for memset to be valid.
  std::memset(&status, 0, sizeof(status));
  std::string key;
  if (!KeyPathOf(name, kStatusBadName, &key)) return false;
  FileRecord record;
  if (!FileSystem()->Status(key, &record)) {
    Log(kLogError, kStatusFailed, name);
    return false;
  }
  status.createTime = record.createTime;
  status.modifyTime = record.modifyTime;
  status.accessTime = record.accessTime;
  status.size = record.size;
  return true;
}

// Matches are appended to `files` as full names; what the caller had in it stays.
void CZudFile::GetDirFiles(std::vector<std::string>& files, const char* folder, const char* filter,
                           bool recursive) {
  AttachFileSystemLog();
  std::string prefix;
  if (!FolderKeyPathOf(folder, kBadFolder, &prefix)) return;
  std::vector<std::string> keys;
  if (!ListStored(prefix, filter, recursive, &keys)) {
    Log(kLogError, kListFailed, folder);
    return;
  }
  for (const std::string& key : keys) files.push_back(FullName(key));
}

// Without a target folder the disk path itself must convert to a key. With one, only the file name
// is kept: "/tmp/a.txt" becomes the folder's key prefix followed by "a.txt".
bool CZudFile::ImportFile(const char* diskFile, const char* folder) {
  AttachFileSystemLog();
  if (!diskFile || !*diskFile || NameOf(diskFile).empty()) {
    Log(kLogError, "%s", kBadDiskName);
    return false;
  }
  std::string key;
  if (!folder || !*folder) {
    if (!KeyPathOf(diskFile, kBadDiskName, &key)) return false;
  } else {
    std::string prefix;
    if (!FolderKeyPathOf(folder, kBadTargetFolder, &prefix)) return false;
    key = prefix + NameOf(diskFile);
  }
  std::string checked;
  // The joined key is checked again because the name part came from the disk path and has not been
  // through KeyPathOf in the folder case. ImportOne gets the checked form.
  if (!MakeKeyPath(key.c_str(), std::string(), &checked) || !ImportOne(diskFile, checked)) {
    Log(kLogError, kImportFailed, diskFile);
    return false;
  }
  return true;
}

bool CZudFile::ExportFile(const char* file, const char* diskFolder) {
  AttachFileSystemLog();
  std::string key;
  if (!KeyPathOf(file, kBadSourceName, &key)) return false;
  if (!diskFolder || !*diskFolder) {
    Log(kLogError, "%s", kBadTargetFolder);
    return false;
  }
  // Only the last part of the key is used, so the stored folders are not rebuilt on disk, and a
  // disk file of that name is overwritten.
  if (!ExportOne(key, DiskFolderBase(diskFolder) + NameOf(key))) {
    Log(kLogError, kExportFailed, file);
    return false;
  }
  return true;
}

// The source folder's own name becomes a level below the target: importing "/tmp/skins" puts
// "/tmp/skins/a/b.png" under the target prefix at "skins", then "a/b.png". One failing file does
// not stop the others; its disk path is logged and appended to `failed`.
void CZudFile::ImportDirFiles(std::vector<std::string>& failed, const char* diskFolder,
                              const char* folder, const char* filter, bool recursive) {
  AttachFileSystemLog();
  if (!diskFolder || !*diskFolder || !DirHelper::IsDirValid(diskFolder)) {
    Log(kLogError, "%s", kBadSourceFolder);
    return;
  }
  std::string prefix;
  if (!FolderKeyPathOf(folder, kBadTargetFolder, &prefix)) return;
  std::vector<std::string> extensions;
  std::vector<std::string> disk_files;
  // SplitFilter returns true when everything is wanted. Otherwise the disk is listed once per
  // pattern, with the '*' that SplitFilter removed put back.
  if (SplitFilter(filter, &extensions)) {
    FileHelper::GetDirFiles(diskFolder, "*.*", recursive, disk_files);
  } else {
    for (const std::string& extension : extensions) {
      FileHelper::GetDirFiles(diskFolder, ("*" + extension).c_str(), recursive, disk_files);
    }
  }
  std::string base = DiskFolderBase(diskFolder);
  std::string source_name = FolderNameOf(base);
  // The name is empty when the source is the disk root, and the files then go straight under the
  // prefix.
  std::string target_folder = source_name.empty() ? prefix : prefix + source_name + "\\";
  for (const std::string& disk : disk_files) {
    // Relies on each listed path beginning with `base` in the same spelling; what remains is the
    // path relative to the source folder.
    std::string below = disk.substr(base.size());
    std::string key;
    if (!MakeKeyPath((target_folder + below).c_str(), std::string(), &key) ||
        !ImportOne(disk, key)) {
      Log(kLogError, kImportFailed, disk.c_str());
      failed.push_back(disk);
    }
  }
}

// The mirror of ImportDirFiles: the stored folder's last component becomes a folder on disk, so a
// key a\b.txt below a stored folder "data", exported to "out", ends up as "out/data/a/b.txt".
void CZudFile::ExportDirFiles(std::vector<std::string>& failed, const char* folder,
                              const char* diskFolder, const char* filter, bool recursive) {
  AttachFileSystemLog();
  std::string prefix;
  if (!FolderKeyPathOf(folder, kBadSourceFolder, &prefix)) return;
  if (!diskFolder || !*diskFolder) {
    Log(kLogError, "%s", kBadTargetFolder);
    return;
  }
  std::vector<std::string> keys;
  if (!ListStored(prefix, filter, recursive, &keys)) {
    Log(kLogError, kListFailed, folder);
    return;
  }
  std::string base = DiskFolderBase(diskFolder);
  std::string source_name = FolderNameOf(prefix);
  if (!source_name.empty()) base += source_name + "/";
  for (const std::string& key : keys) {
    std::string below = key.substr(prefix.size());
    std::string checked;
    // A store written elsewhere may hold keys that would climb out of the disk folder, or hold
    // a NUL where the disk would cut the name.
    if (HoldsNul(below) || !MakeKeyPath(below.c_str(), std::string(), &checked) ||
        !ExportOne(key, base + ToForwardSlashes(below))) {
      // `failed` receives names as the store's callers see them, with the program folder in front,
      // whereas ImportDirFiles reports disk paths.
      std::string name = FullName(key);
      Log(kLogError, kExportFailed, name.c_str());
      failed.push_back(name);
    }
  }
}

// 0 is neither text nor binary, so reads and writes of both kinds are refused and logged until
// Open has succeeded.
CStdioZudFile::CStdioZudFile() : type_(0) {}

CStdioZudFile::~CStdioZudFile() = default;

// The key is computed only as a check, so that a bad name is logged before the flags are judged;
// the base class derives it again.
bool CStdioZudFile::Open(const char* name, unsigned int flags) {
  std::string key;
  if (!KeyPathOf(name, kOpenBadName, &key)) return false;
  if ((flags & typeText) && (flags & typeBinary)) return false;
  // typeText is removed because the base class refuses it. The mode is stored only after the base
  // open succeeds, and text is the default when neither type flag is given.
  if (!CZudFile::Open(name, flags & ~static_cast<unsigned int>(typeText))) return false;
  type_ = (flags & typeText) ? typeText : (flags & typeBinary) ? typeBinary : typeText;
  return true;
}

uint64_t CStdioZudFile::Read(void* buffer, uint64_t count) {
  if (type_ != typeBinary) {
    Log(kLogError, "%s", kReadMode);
    return 0;
  }
  return CZudFile::Read(buffer, count);
}

void CStdioZudFile::Write(const void* buffer, uint64_t count) {
  if (type_ != typeBinary) {
    Log(kLogError, "%s", kWriteMode);
    return;
  }
  CZudFile::Write(buffer, count);
}

// Each LF is written as CR LF: "a\nb" goes out as four bytes. No line end is added after the text,
// and a null pointer writes nothing.
void CStdioZudFile::WriteString(const char* text) {
  if (type_ != typeText) {
    Log(kLogError, "%s", kWriteTextMode);
    return;
  }
  if (!text) return;
  std::string bytes;
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') bytes += '\r';
    bytes += *p;
  }
  // Goes to WriteAll directly, because this class's Write refuses any mode but binary.
  WriteAll(bytes.data(), bytes.size());
}

// The line is returned without its LF and without one CR before it. False means no complete line
// was left or a read failed, and `line` is then empty.
bool CStdioZudFile::ReadString(std::string& line) {
  line.clear();
  if (type_ != typeText) {
    Log(kLogError, "%s", kReadTextMode);
    return false;
  }
  // Kept for two uses: to compute where the next line begins, and to go back when no LF turns up.
  uint64_t start = GetPosition();
  char chunk[kLineChunk];
  for (;;) {
    uint64_t got = 0;
    // ReadSome is called because this class's Read refuses text mode.
    if (!ReadSome(chunk, sizeof(chunk), &got) || got == 0) break;
    const char* lf = static_cast<const char*>(std::memchr(chunk, '\n', got));
    if (!lf) {
      line.append(chunk, got);
      continue;
    }
    size_t before_lf = static_cast<size_t>(lf - chunk);
    // Must be computed before the append below, while line.size() still counts just the earlier
    // chunks. For a start of 100 and an LF after 5000 bytes, it is 100 + 4096 + 904 + 1 = 5101.
    uint64_t after_lf = start + line.size() + before_lf + 1;
    line.append(chunk, before_lf);
    // The CR is looked for in the joined line, not in the chunk, so a CR that ended the previous
    // chunk is found when the LF opens this one.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The chunk usually reaches past the LF, so the position is set back to the first byte of the
    // next line.
    FileSystem()->SetPosition(handle_, after_lf);
    return true;
  }
  // A last line without LF is not taken; it stays unread rather than skipped.
  line.clear();
  FileSystem()->SetPosition(handle_, start);
  return false;
}

char* CStdioZudFile::ReadString(char* buffer, unsigned int size) {
  if (type_ != typeText) {
    Log(kLogError, "%s", kReadTextMode);
    return nullptr;
  }
  // Size 0 has to be refused here, since size - 1 below would wrap to a huge count.
  if (!buffer || size == 0) return nullptr;
  std::string line;
  if (!ReadString(line)) return nullptr;
  // The 2 stands for the LF and the NUL. "abc" fits a buffer of 5 as "abc\n"; with 4 it becomes
  // "abc" without the LF, which tells the caller that the buffer was too small for the whole line.
  // The position is already past the line in both cases.
  if (line.size() + 2 <= size) {
    std::memcpy(buffer, line.data(), line.size());
    buffer[line.size()] = '\n';
    buffer[line.size() + 1] = '\0';
  } else {
    std::memcpy(buffer, line.data(), size - 1);
    buffer[size - 1] = '\0';
  }
  return buffer;
}

}  // namespace zud_base
