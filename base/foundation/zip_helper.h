// ZipHelper: zip archives (create, add, extract from a file or from memory) and zlib
// compression of buffers and files. Entry names are written in GBK, with '/' separators.
// Extraction reads a name as UTF-8 when the entry flags it so (general purpose bit 11) or holds
// an Info-ZIP Unicode path field made for it, as GBK otherwise (a byte that is no valid GBK
// reads as '?'), '/' and '\' separating. Extraction refuses an entry whose name is absolute or
// holds a ".." element or a NUL (raw or as read) and never writes through a link the
// destination holds: nothing is written outside the destination folder. Stateless: every
// operation may run on any thread.
#ifndef ZUD_BASE_FOUNDATION_ZIP_HELPER_H_
#define ZUD_BASE_FOUNDATION_ZIP_HELPER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "zud_export.h"

namespace zud_base {

class ZUD_BASE_EXPORT ZipHelper {
 public:
  // Creates `zip` (replacing it) holding `file` under its file name only.
  static bool ZipFile(const char* zip, const char* file);
  // Adds each file under its path without drive and leading separators; with `create` the
  // archive is made anew, otherwise an existing one is added to (a missing one created).
  static bool ZipFiles(const char* zip, std::vector<std::string>& files, bool create);
  // Extracts every file entry into `destDir` with its path. Without `overwrite`, an entry
  // whose file exists under `checkDir` and is writable is skipped. False on the first failure
  // (entries already extracted stay) and on an entry that would leave `destDir`.
  static bool UnZipFile(const char* zip, const char* checkDir, const char* destDir, bool overwrite);
  static bool UnZipFile(unsigned char* data, int len, const char* checkDir, const char* destDir,
                        bool overwrite);
  // zlib's compress and uncompress: the zlib result code, `destLen` in and out.
  static int ZlibCompress(unsigned char* dest, uint32_t* destLen, const unsigned char* src,
                          uint32_t srcLen);
  static int ZlibUncompress(unsigned char* dest, uint32_t* destLen, const unsigned char* src,
                            uint32_t srcLen);
  // Compresses a whole file into a new buffer (freed by the caller with delete[]); null for a
  // missing or empty file or when the result would not fit in the file's size plus 16 bytes.
  static unsigned char* ZlibCompress(const char* path, int& compressedLen, int& sourceLen);
};

}  // namespace zud_base

#endif  // ZUD_BASE_FOUNDATION_ZIP_HELPER_H_
