// CZudFile and CStdioZudFile: file objects shaped like the platform's file classes (open flags,
// read, write, seek, length, close, rename, remove) whose files live in the virtual file system
// (zud_file_system.h), not on the disk; static members copy files and folders between the disk
// and that store. CStdioZudFile adds a text mode with CR LF lines. Names are GBK; a name is
// relative to the program folder or lies below it, and names handed back use '/'.
// Failures are logged in GBK to the file system's logger (category "ZudFileSystem") and
// reported by the result. The first use may throw the file system's start-up text.
// Thread-safety: one object belongs to one thread at a time; the static members may run on
// any thread. The file system's lock table keeps writers and readers of one file apart.
#ifndef ZUD_BASE_STORAGE_ZUD_FILE_H_
#define ZUD_BASE_STORAGE_ZUD_FILE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "zud_export.h"

#pragma pack(push, 1)
// The first 20 bytes of a file's stored record.
struct CZudFileStatus {
  int32_t createTime;  // seconds since 1970
  int32_t modifyTime;
  int32_t accessTime;
  uint64_t size;
};
#pragma pack(pop)

namespace zud_base {

class ZUD_BASE_EXPORT CZudFile {
 public:
  // Open flags, with the values of the platform's file classes.
  enum OpenFlags : unsigned int {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    modeCreate = 0x1000,      // create; without modeNoTruncate an existing file is emptied
    modeNoTruncate = 0x2000,  // with modeCreate: an existing file is opened unchanged
    typeText = 0x4000,        // CStdioZudFile only
    typeBinary = 0x8000,
  };

  CZudFile();
  // Closes an open file.
  virtual ~CZudFile();
  // Two objects must not share one handle.
  CZudFile(const CZudFile&) = delete;
  CZudFile& operator=(const CZudFile&) = delete;

  // Opens the file `name` with `flags` (OpenFlags); an object that is open is closed first.
  // Returns true iff the file is open.
  virtual bool Open(const char* name, unsigned int flags);
  // Reads up to `count` bytes, no further than the end; returns the count read.
  virtual uint64_t Read(void* buffer, uint64_t count);
  // Writes `count` bytes at the position and advances it.
  virtual void Write(const void* buffer, uint64_t count);

  // The position, or 0 when closed.
  uint64_t GetPosition();
  // Moves the position from the start (0), the position (1) or the end (2); a position past
  // the end grows the file, the new bytes reading as zeros. Returns the new position; a move
  // before the start is refused and leaves the position where it was.
  uint64_t Seek(int64_t offset, int from);
  void SeekToBegin();
  uint64_t SeekToEnd();
  // The size, or 0.
  uint64_t GetLength();
  // Grows (with zeros) or cuts the file.
  void SetLength(uint64_t length);
  // The full name after its last separator.
  std::string GetFileName();
  // GetFileName without the part from its last '.'.
  std::string GetFileTitle();
  // The full name up to and including its last separator.
  std::string GetFilePath();
  void Close();

  // Returns true iff the file `from` now has the name `to`; both must be closed everywhere.
  static bool Rename(const char* from, const char* to);
  // Returns true iff the file was removed; it must be closed everywhere.
  static bool Remove(const char* name);
  // Fills `status` (zeroed first) from the file's record; false when there is none.
  static bool GetStatus(const char* name, CZudFileStatus& status);
  // Appends the full names of the files below `folder` whose extension matches `filter`
  // ("*.*" for every file, else patterns such as "*.xml" joined by '/'); sub-folders too with
  // `recursive`.
  static void GetDirFiles(std::vector<std::string>& files, const char* folder, const char* filter,
                          bool recursive);
  // Copies the disk file `diskFile` into the store's folder `folder`.
  static bool ImportFile(const char* diskFile, const char* folder);
  // Copies the stored file `file` into the disk folder `diskFolder`, creating it when missing.
  static bool ExportFile(const char* file, const char* diskFolder);
  // Copies the matching files below the disk folder into the store's folder, the source folder
  // recreated inside it; appends each file that could not be copied to `failed`.
  static void ImportDirFiles(std::vector<std::string>& failed, const char* diskFolder,
                             const char* folder, const char* filter, bool recursive);
  // The reverse of ImportDirFiles.
  static void ExportDirFiles(std::vector<std::string>& failed, const char* folder,
                             const char* diskFolder, const char* filter, bool recursive);

 protected:
  // Writes and logs as Write; returns true iff every byte was written.
  bool WriteAll(const void* buffer, uint64_t count);
  // The bytes read at the position, at most `count`; false on a failed read.
  bool ReadSome(void* buffer, uint64_t count, uint64_t* read);

  int handle_;        // of the file system, -1 when closed
  std::string name_;  // full name of the open file
};

class ZUD_BASE_EXPORT CStdioZudFile : public CZudFile {
 public:
  CStdioZudFile();
  ~CStdioZudFile() override;

  // As CZudFile::Open; typeText (the default) or typeBinary, not both.
  bool Open(const char* name, unsigned int flags) override;
  // Binary type only.
  uint64_t Read(void* buffer, uint64_t count) override;
  void Write(const void* buffer, uint64_t count) override;
  // Text type only: writes `text` with every LF written as CR LF.
  virtual void WriteString(const char* text);
  // Text type only: stores the next line without its CR LF (or LF); false at the end, where
  // a last line without LF is not taken.
  virtual bool ReadString(std::string& line);
  // As above into `buffer`: the line and LF when it fits with two more bytes, else its first
  // size - 1 bytes; always zero-terminated. Returns `buffer`, or null at the end.
  virtual char* ReadString(char* buffer, unsigned int size);

 private:
  unsigned int type_;  // typeText or typeBinary; 0 before the first open
};

}  // namespace zud_base

#endif  // ZUD_BASE_STORAGE_ZUD_FILE_H_
