#include "foundation/zip_helper.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <vector>

#include "compat/code_page.h"
#include "compat/file_system.h"
#include "compat/path_policy.h"
#include "foundation/dir_helper.h"
#include "foundation/file_helper.h"
#include "foundation/path_text.h"
#include "unzip.h"
#include "zip.h"

namespace zud_base {
namespace {

// Entry name of `path`: no drive, no leading separators, '/' between elements.
std::string EntryNameOf(const std::string& path) {
  std::string name = ToForwardSlashes(path);
  if (HasDriveColon(name.c_str())) name.erase(0, 2);
  size_t start = name.find_first_not_of('/');
  return start == std::string::npos ? std::string() : name.substr(start);
}

bool AddFile(zipFile zf, const std::string& path, const std::string& entry) {
  if (entry.empty()) return false;
  int fd = OpenPath(path, O_RDONLY);
  if (fd < 0) return false;
  zip_fileinfo info;
  std::memset(&info, 0, sizeof(info));
  struct stat st;
  if (fstat(fd, &st) == 0) {
    struct tm local;
    time_t mtime = st.st_mtim.tv_sec;
    if (localtime_r(&mtime, &local)) {
      info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
      info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
      info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
      info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
      info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
      info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    }
  }
  bool ok = zipOpenNewFileInZip64(zf, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1) == ZIP_OK;
  if (ok) {
    char buffer[64 * 1024];
    for (;;) {
      ssize_t n = read(fd, buffer, sizeof(buffer));
      if (n < 0) ok = false;
      if (n <= 0) break;
      if (zipWriteInFileInZip(zf, buffer, static_cast<unsigned>(n)) != ZIP_OK) {
        ok = false;
        break;
      }
    }
    if (zipCloseFileInZip(zf) != ZIP_OK) ok = false;
  }
  close(fd);
  return ok;
}

// General purpose bit 11: the name (and comment) is UTF-8.
constexpr uLong kUtf8NameFlag = 1u << 11;
// Info-ZIP's Unicode path extra field.
constexpr unsigned kUnicodePathField = 0x7075;

unsigned Le16At(const unsigned char* p) { return p[0] | (p[1] << 8); }

// The UTF-8 name in an Info-ZIP Unicode path field (version 1) of `extra` that was made for the
// raw name `raw`. False without such a field, for another version, for a field cut short or
// empty, and when the field's CRC-32 of the raw name shows that the name was changed after.
bool UnicodePathOf(const std::string& raw, const unsigned char* extra, size_t size,
                   std::string* utf8) {
  size_t at = 0;
  while (size - at >= 4) {
    const unsigned id = Le16At(extra + at);
    const size_t length = Le16At(extra + at + 2);
    at += 4;
    if (length > size - at) return false;
    if (id == kUnicodePathField) {
      const unsigned char* field = extra + at;
      if (length <= 5 || field[0] != 1) return false;
      const uLong crc = Le16At(field + 1) | (static_cast<uLong>(Le16At(field + 3)) << 16);
      if (crc !=
          crc32(0, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uInt>(raw.size())))
        return false;
      utf8->assign(reinterpret_cast<const char*>(field + 5), length - 5);
      return true;
    }
    at += length;
  }
  return false;
}

// An entry's name as wide text: UTF-8 when its flag says so or from a Unicode path field made
// for it; otherwise GBK, where a byte that is no valid GBK reads as '?', as everywhere in this
// library. Invalid UTF-8 reads as U+FFFD.
std::wstring EntryNameText(const std::string& raw, uLong flags, const unsigned char* extra,
                           size_t extra_size) {
  if (flags & kUtf8NameFlag) return Utf8ToWide(raw.data(), raw.size());
  std::string utf8;
  if (UnicodePathOf(raw, extra, extra_size, &utf8)) return Utf8ToWide(utf8.data(), utf8.size());
  return Cp936ToWide(raw.data(), raw.size());
}

// The elements of an entry name, each in the operating system's form (UTF-8). A '\' separates
// like '/', also after a byte that read as '?', so that no name reaches the disk holding a '\'.
// Empty and "." elements are dropped; a name that ends with a separator names a folder.
// False for an absolute name, a ".." element or a NUL anywhere: the system would read an
// element only up to its NUL, so "..\0" would pass as three characters and climb as "..".
bool EntryElements(const std::wstring& wide, std::vector<std::string>* elements, bool* folder) {
  auto separator = [](wchar_t c) { return c == L'/' || c == L'\\'; };
  if (wide.find(L'\0') != std::wstring::npos) return false;
  const bool drive = wide.size() > 1 && wide[0] < 0x80 &&
                     std::isalpha(static_cast<unsigned char>(wide[0])) && wide[1] == L':';
  *folder = !wide.empty() && separator(wide.back());
  if (!wide.empty() && (separator(wide[0]) || drive)) return false;
  size_t start = 0;
  for (size_t i = 0; i <= wide.size(); ++i) {
    if (i < wide.size() && !separator(wide[i])) continue;
    std::wstring element = wide.substr(start, i - start);
    start = i + 1;
    if (element == L"..") return false;
    if (!element.empty() && element != L".") {
      elements->push_back(WideToUtf8(element.data(), element.size()));
    }
  }
  return true;
}

// Opens the folder `name` below the open folder `at`, creating it when missing. A link or
// anything else in its place fails, so nothing is ever written through a link that the
// destination holds.
int OpenChildFolder(int at, const std::string& name) {
  struct stat info;
  if (fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT || (mkdirat(at, name.c_str(), 0777) != 0 && errno != EEXIST)) return -1;
  } else if (!S_ISDIR(info.st_mode)) {
    return -1;
  }
  // O_NOFOLLOW also refuses a link put there after the check.
  return openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Creates or truncates the file of an entry below the open folder `dest`: only a regular
// file is written, never one reached through a link.
int CreateEntryFile(int dest, const std::vector<std::string>& elements) {
  int at = dest;
  for (size_t i = 0; i + 1 < elements.size() && at >= 0; ++i) {
    int next = OpenChildFolder(at, elements[i]);
    if (at != dest) close(at);
    at = next;
  }
  if (at < 0) return -1;
  // O_NONBLOCK: a pipe in the file's place fails instead of waiting for a reader.
  int fd = openat(at, elements.back().c_str(),
                  O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (at != dest) close(at);
  struct stat info;
  if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    close(fd);
    return -1;
  }
  return fd;
}

bool ExtractCurrent(unzFile uf, int dest, const std::vector<std::string>& elements,
                    const unz_file_info64& info) {
  if (unzOpenCurrentFile(uf) != UNZ_OK) return false;
  int fd = CreateEntryFile(dest, elements);
  bool ok = fd >= 0;
  char buffer[64 * 1024];
  while (ok) {
    int n = unzReadCurrentFile(uf, buffer, sizeof(buffer));
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!WriteAll(fd, buffer, static_cast<size_t>(n))) ok = false;
  }
  // Closing checks the entry's CRC once all of it was read.
  if (unzCloseCurrentFile(uf) != UNZ_OK) ok = false;
  if (fd >= 0) {
    struct tm local;
    std::memset(&local, 0, sizeof(local));
    local.tm_sec = static_cast<int>(info.tmu_date.tm_sec);
    local.tm_min = static_cast<int>(info.tmu_date.tm_min);
    local.tm_hour = static_cast<int>(info.tmu_date.tm_hour);
    local.tm_mday = static_cast<int>(info.tmu_date.tm_mday);
    local.tm_mon = static_cast<int>(info.tmu_date.tm_mon);
    local.tm_year = static_cast<int>(info.tmu_date.tm_year) - 1900;
    local.tm_isdst = -1;
    time_t when = mktime(&local);
    if (ok && when != static_cast<time_t>(-1)) {
      struct timespec times[2] = {{when, 0}, {when, 0}};
      futimens(fd, times);
    }
    if (close(fd) != 0) ok = false;
  }
  return ok;
}

bool ExtractEntries(unzFile uf, const std::string& check, const std::string& dest, bool overwrite) {
  std::vector<char> name_buffer(0x10000 + 1);
  std::vector<unsigned char> extra_buffer(0x10000);
  int dest_fd = -1;
  bool ok = true;
  int status = unzGoToFirstFile(uf);
  for (; ok && status == UNZ_OK; status = unzGoToNextFile(uf)) {
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(uf, &info, name_buffer.data(),
                                static_cast<uLong>(name_buffer.size() - 1), extra_buffer.data(),
                                static_cast<uLong>(extra_buffer.size()), nullptr, 0) != UNZ_OK) {
      continue;
    }
    std::string name(name_buffer.data(), std::min<size_t>(info.size_filename, 0x10000));
    const std::wstring text = EntryNameText(name, info.flag, extra_buffer.data(),
                                            std::min<size_t>(info.size_file_extra, 0x10000));
    std::vector<std::string> elements;
    bool folder = false;
    // A NUL in the raw name counts even where the reading hides it (a GBK lead byte before it,
    // or a Unicode path field that names the entry otherwise).
    const bool inside = !HoldsNul(name) && EntryElements(text, &elements, &folder);
    // Folder entries are skipped: folders are made for the files they hold.
    if (folder || (inside && elements.empty())) continue;
    ok = inside;
    if (!ok) break;
    std::string relative;
    for (const std::string& element : elements) relative += "/" + element;
    if (!overwrite) {
      struct stat existing;
      if (stat((check + relative).c_str(), &existing) == 0 && !S_ISDIR(existing.st_mode) &&
          (existing.st_mode & S_IWUSR)) {
        continue;
      }
    }
    // The destination is made when the first file needs it.
    if (dest_fd < 0 && DirHelper::CreateDir(dest.c_str()))
      dest_fd = OpenPath(dest, O_RDONLY | O_DIRECTORY);
    ok = dest_fd >= 0 && ExtractCurrent(uf, dest_fd, elements, info);
  }
  if (dest_fd >= 0) close(dest_fd);
  return ok && status == UNZ_END_OF_LIST_OF_FILE;
}

bool ExtractAll(unzFile uf, const char* checkDir, const char* destDir, bool overwrite) {
  std::string dest = StripTrailingSeparator(ToForwardSlashes(destDir));
  std::string check = StripTrailingSeparator(ToForwardSlashes(checkDir ? checkDir : destDir));
  return ExtractEntries(uf, ToNativePath(check), dest, overwrite);
}

// A read-only archive held in memory, for the unzip reader.
struct MemoryArchive {
  const unsigned char* data;
  ZPOS64_T size;
  ZPOS64_T pos;
};

voidpf MemOpen(voidpf opaque, const void*, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  static_cast<MemoryArchive*>(opaque)->pos = 0;
  return opaque;
}

uLong MemRead(voidpf, voidpf stream, void* buf, uLong size) {
  auto* m = static_cast<MemoryArchive*>(stream);
  ZPOS64_T left = m->size - m->pos;
  uLong n = static_cast<uLong>(left < size ? left : size);
  std::memcpy(buf, m->data + m->pos, n);
  m->pos += n;
  return n;
}

uLong MemWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T MemTell(voidpf, voidpf stream) { return static_cast<MemoryArchive*>(stream)->pos; }

long MemSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* m = static_cast<MemoryArchive*>(stream);
  ZPOS64_T base;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = m->pos; break;
    case ZLIB_FILEFUNC_SEEK_END: base = m->size; break;
    default: return -1;
  }
  // The reader steps back over an extra field it has read with a negative offset cast to
  // unsigned, as fseeko takes it.
  const int64_t step = static_cast<int64_t>(offset);
  if (step < -static_cast<int64_t>(base) ||
      step > static_cast<int64_t>(m->size) - static_cast<int64_t>(base))
    return -1;
  m->pos = static_cast<ZPOS64_T>(static_cast<int64_t>(base) + step);
  return 0;
}

int MemClose(voidpf, voidpf) { return 0; }

int MemError(voidpf, voidpf) { return 0; }

}  // namespace

bool ZipHelper::ZipFile(const char* zip, const char* file) {
  if (!zip || !file || !FileHelper::IsFileExist(file)) return false;
  std::string name;
  FileHelper::GetNameExt(file, true, name);
  zipFile zf = zipOpen64(ToNativePath(zip).c_str(), APPEND_STATUS_CREATE);
  if (!zf) return false;
  bool ok = AddFile(zf, file, name);
  if (zipClose(zf, nullptr) != ZIP_OK) ok = false;
  return ok;
}

bool ZipHelper::ZipFiles(const char* zip, std::vector<std::string>& files, bool create) {
  if (!zip) return false;
  bool append = !create && FileHelper::IsFileExist(zip);
  zipFile zf = zipOpen64(ToNativePath(zip).c_str(),
                         append ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE);
  if (!zf) return false;
  bool ok = true;
  for (const std::string& file : files) {
    if (!AddFile(zf, file, EntryNameOf(file))) {
      ok = false;
      break;
    }
  }
  if (zipClose(zf, nullptr) != ZIP_OK) ok = false;
  return ok;
}

bool ZipHelper::UnZipFile(const char* zip, const char* checkDir, const char* destDir,
                          bool overwrite) {
  if (!zip || !destDir || !FileHelper::IsFileExist(zip)) return false;
  unzFile uf = unzOpen64(ToNativePath(zip).c_str());
  if (!uf) return false;
  bool ok = ExtractAll(uf, checkDir, destDir, overwrite);
  unzClose(uf);
  return ok;
}

bool ZipHelper::UnZipFile(unsigned char* data, int len, const char* checkDir, const char* destDir,
                          bool overwrite) {
  if (!data || len <= 0 || !destDir) return false;
  MemoryArchive archive{data, static_cast<ZPOS64_T>(len), 0};
  zlib_filefunc64_def io;
  io.zopen64_file = &MemOpen;
  io.zread_file = &MemRead;
  io.zwrite_file = &MemWrite;
  io.ztell64_file = &MemTell;
  io.zseek64_file = &MemSeek;
  io.zclose_file = &MemClose;
  io.zerror_file = &MemError;
  io.opaque = &archive;
  unzFile uf = unzOpen2_64("memory", &io);
  if (!uf) return false;
  bool ok = ExtractAll(uf, checkDir, destDir, overwrite);
  unzClose(uf);
  return ok;
}

int ZipHelper::ZlibCompress(unsigned char* dest, uint32_t* destLen, const unsigned char* src,
                            uint32_t srcLen) {
  if (!destLen) return Z_STREAM_ERROR;
  uLongf n = *destLen;
  int rc = compress(dest, &n, src, srcLen);
  *destLen = static_cast<uint32_t>(n);
  return rc;
}

int ZipHelper::ZlibUncompress(unsigned char* dest, uint32_t* destLen, const unsigned char* src,
                              uint32_t srcLen) {
  if (!destLen) return Z_STREAM_ERROR;
  uLongf n = *destLen;
  int rc = uncompress(dest, &n, src, srcLen);
  *destLen = static_cast<uint32_t>(n);
  return rc;
}

unsigned char* ZipHelper::ZlibCompress(const char* path, int& compressedLen, int& sourceLen) {
  uint64_t size = 0;
  if (!path || !FileHelper::GetAFileSize(path, size) || size == 0 || size > 0x7FFFFFEF)
    return nullptr;
  std::vector<unsigned char> source(static_cast<size_t>(size));
  uint32_t read = FileHelper::ReadFileToBytes(path, source.data(), static_cast<uint32_t>(size));
  if (read == 0) return nullptr;
  uLongf out_len = static_cast<uLongf>(size) + 16;
  unsigned char* out = new unsigned char[out_len];
  if (compress(out, &out_len, source.data(), read) != Z_OK) {
    delete[] out;
    return nullptr;
  }
  compressedLen = static_cast<int>(out_len);
  sourceLen = static_cast<int>(read);
  return out;
}

}  // namespace zud_base
