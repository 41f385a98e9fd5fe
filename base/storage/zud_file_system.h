// CZudFileSystem: a tree of files kept in one LevelDB store in the folder ZudFile/ beside the
// program. Files are named by key paths (file_key.h), cut into 64 KiB blocks and described by
// a 24-byte record; open files are known by handles, and a lock table admits any number of
// readers of a path or one writer. Reached by the file classes (zud_file.h) only.
// Thread-safe: every operation runs under the instance's one lock; the lock table, not the
// lock, keeps a writer and the readers of one path apart between operations.
#ifndef ZUD_BASE_STORAGE_ZUD_FILE_SYSTEM_H_
#define ZUD_BASE_STORAGE_ZUD_FILE_SYSTEM_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "compat/critical_section.h"
#include "storage/file_key.h"
#include "storage/leveldb_imp.h"

namespace zud_base {

class CZudFileSystem {
 public:
  enum Access { kRead = 0, kWrite = 1, kReadWrite = 2 };
  enum Disposition { kOpenOrCreate = 0, kCreateNew = 1, kOpenExisting = 2 };

  // The process-wide instance, created on first use; its creation throws as the constructor.
  static CZudFileSystem* GetInstance();

  // Opens the store beside the program; throws a text (const char*) when the program folder
  // cannot be found or the store cannot be opened.
  CZudFileSystem();
  // As above for the program folder `program_dir` (GBK, trailing separator).
  explicit CZudFileSystem(const std::string& program_dir);
  // Closes every open handle, commits and closes the store.
  ~CZudFileSystem();
  CZudFileSystem(const CZudFileSystem&) = delete;
  CZudFileSystem& operator=(const CZudFileSystem&) = delete;

  // The program folder the key paths are relative to ('/' separators, trailing '/').
  const std::string& program_dir() const { return program_dir_; }
  // The key path of a file name or a folder name (file_key.h); false for a bad name.
  bool KeyPath(const char* name, std::string* key) const;
  bool FolderKeyPath(const char* name, std::string* key) const;

  // Returns a new handle on the file `path`, or -1.
  int Open(const std::string& path, int access, int disposition);
  // Stores the record of a writing handle and releases the handle; false for an unknown one.
  bool Close(int handle);
  // Reads up to `length` bytes at the handle's position, as far as the file's size; the count
  // read goes to `count` and is added to the position.
  bool Read(int handle, void* buffer, uint64_t length, uint64_t* count);
  // Writes at the handle's position and advances it; a position past the end grows the file
  // first, the bytes between reading as zeros.
  bool Write(int handle, const void* buffer, uint64_t length, uint64_t* count);
  // Grows (bytes reading as zeros) or cuts the file.
  bool SetLength(int handle, uint64_t length);
  // The size as the open state knows it.
  bool GetSize(int handle, uint64_t* size);
  bool SetPosition(int handle, uint64_t position);
  bool GetPosition(int handle, uint64_t* position);
  // The stored record of `path`; a file open for writing shows the values of its last close.
  bool Status(const std::string& path, FileRecord* record);
  // Removes a file that nobody has open.
  bool Remove(const std::string& path);
  // Moves a file that nobody has open to a path that holds none.
  bool Rename(const std::string& from, const std::string& to);
  // Replaces `paths` by the key paths that begin with `prefix`, at any depth; true iff any.
  bool List(const std::string& prefix, std::vector<std::string>* paths);

  // The store itself, for the fuzz target that plants keys as another writer would.
  CLevelDbImp& store() { return store_; }

 private:
  struct OpenFile {
    std::string path;
    uint64_t position = 0;
  };
  struct PathState {
    uint64_t size = 0;
    uint32_t blockCount = 0;
    int readers = 0;
    int mode = 0;  // 0 read, 1 write, 2 read-write, 3 exclusive (removing, renaming)
  };
  static constexpr int kExclusive = 3;

  void Start(bool found_program_dir);
  // Closes every open handle, commits and closes the store; later calls find no file open and
  // store nothing.
  void End();
  int Register(const std::string& path, int mode);
  bool Release(int handle);
  // The open file and the state of its path, or false.
  bool Find(int handle, OpenFile** file, PathState** state);
  bool GetRecord(const std::string& path, FileRecord* record);
  bool PutRecord(const std::string& path, const FileRecord& record, bool batch);
  bool GetBlock(const std::string& path, uint64_t block, std::string* bytes);
  bool PutBlock(const std::string& path, uint64_t block, const leveldb::Slice& bytes);
  bool DeleteKey(const std::string& key);
  bool Commit();
  bool ResizeLocked(const std::string& path, PathState* state, uint64_t length);
  bool RemoveLocked(const std::string& path);
  bool CloseLocked(int handle);

  std::string program_dir_;
  FileKeyComparator comparator_;  // outlives store_
  CLevelDbImp store_;
  std::map<int, OpenFile> open_files_;
  std::map<std::string, PathState> states_;
  CriticalSection lock_;  // guards open_files_, states_ and every step on the store
};

// Gives the process's file system (the next instance GetInstance creates) another program
// folder, so that tests keep their stores apart. Not exported.
void SetFileSystemProgramDirForTesting(const std::string& program_dir);

// Configures the file system's logger from "yoxfilesystemlog.xml" (category "ZudFileSystem")
// unless it holds that category already.
void AttachFileSystemLog();

}  // namespace zud_base

#endif  // ZUD_BASE_STORAGE_ZUD_FILE_SYSTEM_H_
