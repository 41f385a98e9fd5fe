#include "foundation/zip_helper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "compat/file_system.h"
#include "compat/path_policy.h"
#include "foundation/dir_helper.h"
#include "foundation/file_helper.h"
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

// Splits an entry name at '/' and '\' (GBK characters kept whole).
std::vector<std::string> EntryElements(const std::string& name) {
  std::vector<std::string> elements;
  std::string slashed = ToForwardSlashes(name);
  size_t start = 0;
  while (start <= slashed.size()) {
    size_t end = slashed.find('/', start);
    if (end == std::string::npos) end = slashed.size();
    elements.push_back(slashed.substr(start, end - start));
    start = end + 1;
  }
  return elements;
}

// True when the entry would land outside the destination folder.
bool EscapesDestination(const std::string& name) {
  if (IsAbsolutePath(name.c_str())) return true;
  for (const std::string& element : EntryElements(name)) {
    if (element == "..") return true;
  }
  return false;
}

bool IsFolderEntry(const std::string& name) {
  return !name.empty() && FindLastSeparator(name) == name.size() - 1;
}

bool ExtractCurrent(unzFile uf, const std::string& target, const unz_file_info64& info) {
  size_t sep = FindLastSeparator(target);
  if (sep != std::string::npos && sep > 0 && !DirHelper::CreateDir(target.substr(0, sep).c_str()))
    return false;
  if (unzOpenCurrentFile(uf) != UNZ_OK) return false;
  int fd = OpenPath(target, O_WRONLY | O_CREAT | O_TRUNC);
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

bool ExtractAll(unzFile uf, const char* checkDir, const char* destDir, bool overwrite) {
  std::string dest = ToForwardSlashes(destDir);
  std::string check = ToForwardSlashes(checkDir ? checkDir : destDir);
  if (!dest.empty() && dest.back() == '/') dest.pop_back();
  if (!check.empty() && check.back() == '/') check.pop_back();
  std::vector<char> name_buffer(0x10000 + 1);
  int status = unzGoToFirstFile(uf);
  if (status == UNZ_END_OF_LIST_OF_FILE) return true;
  for (; status == UNZ_OK; status = unzGoToNextFile(uf)) {
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(uf, &info, name_buffer.data(),
                                static_cast<uLong>(name_buffer.size() - 1), nullptr, 0, nullptr,
                                0) != UNZ_OK) {
      continue;
    }
    std::string name(name_buffer.data(), std::min<size_t>(info.size_filename, 0x10000));
    if (name.empty() || IsFolderEntry(name)) continue;
    if (EscapesDestination(name)) return false;
    std::string relative = ToForwardSlashes(name);
    if (!overwrite) {
      struct stat existing;
      std::string checked = check + "/" + relative;
      if (StatPath(checked, &existing) && !S_ISDIR(existing.st_mode) &&
          (existing.st_mode & S_IWUSR)) {
        continue;
      }
    }
    if (!ExtractCurrent(uf, dest + "/" + relative, info)) return false;
  }
  return status == UNZ_END_OF_LIST_OF_FILE;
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
  if (offset > m->size - base) return -1;
  m->pos = base + offset;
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
