// FileHelper: file helpers over the disk (create with folders, open, copy, move, delete,
// size, compare, read, write, list, version, times). Paths are GBK; both '/' and '\'
// separate, results use '/', and a drive colon names the one root. Handles handed out are
// closed by the caller with CloseFileHandle (compat/file_handle.h).
// Stateless: every operation may run on any thread.
#ifndef ZUD_BASE_FOUNDATION_FILE_HELPER_H_
#define ZUD_BASE_FOUNDATION_FILE_HELPER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "zud_export.h"

namespace zud_base {

class ZUD_BASE_EXPORT FileHelper {
 public:
  FileHelper();
  ~FileHelper();

  // The program's file name with its extension.
  static bool GetExeName(std::string& name);
  // Creates the folders of `path`; with `create` also creates or truncates the file, handing
  // its read-write handle to `handle` or closing it when `handle` is null.
  static bool CreateDirFile(const char* path, bool create, void** handle);
  // Opens an existing file read-write at its end; stores its size when `size` is given.
  static bool OpenFile(const char* path, uint64_t* size, void** handle);
  // Returns true iff `path` is an existing file (not a folder).
  static bool IsFileExist(const char* path);
  // Copies an existing file, creating the folders of `to`.
  static bool CopyAFile(const char* from, const char* to, bool failIfExists);
  // Moves an existing file, creating the folders of `to`: with `copyAllowed` it may copy
  // across file systems and fails when `to` exists; without it `to` is replaced.
  static bool MoveAFile(const char* from, const char* to, bool copyAllowed);
  // Deletes an existing file; false for a folder or a missing file.
  static bool DeleteAFile(const char* path);
  // Deletes what GetDirFiles lists; returns how many files were deleted.
  static int DeleteFiles(const char* dir, const char* pattern, bool recursive);
  static bool GetAFileSize(const char* path, uint64_t& size);
  // 0 when both files have the same size and content, else 1 (also when one cannot be read).
  static int CompareFile(const char* a, const char* b);
  // Appends the file's bytes to `text`, each 2048-byte block up to its first zero byte;
  // returns the new length of `text`.
  static int ReadTextFile(const char* path, std::string& text);
  // Zero-fills `buffer`, reads up to `size` bytes from the file's start; returns the count.
  static uint32_t ReadFileToBytes(const char* path, unsigned char* buffer, uint32_t size);
  // A non-empty text replaces the file's content; an empty text deletes the file.
  static bool SaveNote(const char* path, std::string& text);
  // Writes `text` at the start (or end with `append`) of an open handle; false for an invalid
  // handle or a failed write.
  static bool WriteFileUtil(void*& handle, std::string& text, bool append);
  // Appends `text`, creating the file; a file already larger than a positive `maxSize` is
  // deleted first.
  static bool WriteTextFile(const char* path, std::string& text, int maxSize);
  // Finds a library file (".DLL" added unless present) by path, or in the program's folder and
  // then the current folder, names compared without case; `path` names the file found.
  static bool FindLibraryPath(const char* name, std::string& path);
  // Writes `text` into the file `path` + ".tag", replacing its content.
  static bool WriteToTag(const char* path, std::string& text);
  // The file version of the file's version resource as major*1000000 + minor*10000 +
  // build*100 + revision, the four parts in `parts`; 0 (parts untouched) when there is none.
  static uint32_t GetEXEVersion(const char* path, uint32_t* parts);
  // Appends dir + "/" + name for each file whose extension equals the pattern's, or every
  // file for the pattern extension ".*"; sub-folders too with `recursive`.
  static void GetDirFiles(const char* dir, const char* pattern, bool recursive,
                          std::vector<std::string>& files);
  // Appends each file whose name with extension equals that of `name`.
  static void GetSelectedFiles(const char* dir, const char* name, bool recursive,
                               std::vector<std::string>& files);
  // The file name of `path`, with its extension when `withExt`; false when 256 bytes or more.
  static bool GetNameExt(const char* path, bool withExt, std::string& name);
  // The extension with its '.', empty when there is none; always true.
  static bool GetExt(const char* path, std::string& ext);
  // The last-write time in seconds since 1970; 0 for a folder or a missing file.
  static int32_t GetFileTime(const char* path);
  // Sets the access and last-write times of an existing, writable file.
  static bool SetFileTime(const char* path, int32_t time);
};

}  // namespace zud_base

#endif  // ZUD_BASE_FOUNDATION_FILE_HELPER_H_
