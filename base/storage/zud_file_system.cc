/*
 * Keeps whole files inside a LevelDB store: one record per path with its times, size and block
 * count, and the contents in data blocks numbered from 1. Open registers the path in states_,
 * which holds its sharing mode and live size, and gives out a handle whose own position lies in
 * open_files_. Read, Write and SetLength work through that handle; the record takes over the live
 * size in CloseLocked, so a writer has to be closed, by its owner or by End. Operations on handles
 * and paths hold lock_, and the helpers they call expect it to be held.
 */
#include "storage/zud_file_system.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "compat/path_policy.h"
#include "foundation/dir_helper.h"
#include "foundation/singleton.h"
#include "library_globals.h"
#include "log/zud_log.h"

namespace zud_base {
namespace {

// 创建文件对象失败，原有：无效文件名;
constexpr char kNoName[] =
    "\xB4\xB4\xBD\xA8\xCE\xC4\xBC\xFE\xB6\xD4\xCF\xF3\xCA\xA7\xB0\xDC\xA3\xAC\xD4\xAD\xD3\xD0"
    "\xA3\xBA\xCE\xDE\xD0\xA7\xCE\xC4\xBC\xFE\xC3\xFB;";
// 获取文件"%s"信息失败;
constexpr char kNoInfo[] =
    "\xBB\xF1\xC8\xA1\xCE\xC4\xBC\xFE\"%s\"\xD0\xC5\xCF\xA2\xCA\xA7\xB0\xDC;";
// dwAccess类型无效;
constexpr char kBadAccess[] = "dwAccess\xC0\xE0\xD0\xCD\xCE\xDE\xD0\xA7;";
// 删除文件"%s"失败;
constexpr char kRemoveFailed[] = "\xC9\xBE\xB3\xFD\xCE\xC4\xBC\xFE\"%s\"\xCA\xA7\xB0\xDC;";
// 文件系统注册文件"%s"失败;
constexpr char kRegisterFailed[] =
    "\xCE\xC4\xBC\xFE\xCF\xB5\xCD\xB3\xD7\xA2\xB2\xE1\xCE\xC4\xBC\xFE\"%s\"\xCA\xA7\xB0\xDC;";
// 存储文件"%s"信息失败;
constexpr char kStoreInfoFailed[] =
    "\xB4\xE6\xB4\xA2\xCE\xC4\xBC\xFE\"%s\"\xD0\xC5\xCF\xA2\xCA\xA7\xB0\xDC;";
// 文件系统取消注册文件"%s"失败;
constexpr char kUnregisterFailed[] =
    "\xCE\xC4\xBC\xFE\xCF\xB5\xCD\xB3\xC8\xA1\xCF\xFB\xD7\xA2\xB2\xE1\xCE\xC4\xBC\xFE\"%s\""
    "\xCA\xA7\xB0\xDC;";
// 删除文件"%s"信息失败;
constexpr char kDeleteInfoFailed[] =
    "\xC9\xBE\xB3\xFD\xCE\xC4\xBC\xFE\"%s\"\xD0\xC5\xCF\xA2\xCA\xA7\xB0\xDC;";
// 结构体key转换为string型key失败;
constexpr char kNoKey[] =
    "\xBD\xE1\xB9\xB9\xCC\xE5key\xD7\xAA\xBB\xBB\xCE\xAAstring\xD0\xCDkey\xCA\xA7\xB0\xDC;";
// 存储数据失败;
constexpr char kStoreFailed[] = "\xB4\xE6\xB4\xA2\xCA\xFD\xBE\xDD\xCA\xA7\xB0\xDC;";
// 获取数据失败;
constexpr char kGetFailed[] = "\xBB\xF1\xC8\xA1\xCA\xFD\xBE\xDD\xCA\xA7\xB0\xDC;";
// 删除数据失败;
constexpr char kDeleteFailed[] = "\xC9\xBE\xB3\xFD\xCA\xFD\xBE\xDD\xCA\xA7\xB0\xDC;";
// 获取进程目录失败;
constexpr char kNoExeDir[] = "\xBB\xF1\xC8\xA1\xBD\xF8\xB3\xCC\xC4\xBF\xC2\xBC\xCA\xA7\xB0\xDC;";
// 数据库"%s"打开失败;
constexpr char kStoreOpenFailed[] =
    "\xCA\xFD\xBE\xDD\xBF\xE2\"%s\"\xB4\xF2\xBF\xAA\xCA\xA7\xB0\xDC;";

// Start throws these arrays, which decay to pointers, so a handler has to catch const char*. Their
// static storage keeps the text valid after unwinding.
constexpr char kExeDirError[] = "ZudFileSystem Init Error: GetExeDir fail!";
constexpr char kOpenError[] = "ZudFileSystem Init Error: Open ZudFileSystem fail!";

// The largest size whose blocks a 32-bit block count can number.
constexpr uint64_t kMaxFileSize = uint64_t{UINT32_MAX} * kFileBlockSize;

// The string is never deleted, so it stays usable while other statics are destroyed at exit. Empty
// means that the executable's folder is used.
std::string& ProgramDirForTesting() {
  static std::string* dir = new std::string;
  return *dir;
}

int32_t Now() { return static_cast<int32_t>(std::time(nullptr)); }

// A message without %s still gets the empty default argument, which printf-style formatting
// ignores.
void Log(const char* fmt, const std::string& path = std::string()) {
  FileClassesLogger().OutputA(LogFormat{kLogError}, fmt, path.c_str());
}

}  // namespace

// Only the default constructor reads this value, so it has to be set before the instance is
// created; an existing instance keeps its folder.
void SetFileSystemProgramDirForTesting(const std::string& program_dir) {
  ProgramDirForTesting() = program_dir;
}

// The category test makes repeated calls harmless: the configuration is attached only while the
// category is absent.
void AttachFileSystemLog() {
  ZudLog& log = FileClassesLogger();
  if (!log.ExsitCategory("ZudFileSystem")) {
    log.AttachXml("yoxfilesystemlog.xml", "ZudFileSystem", false);
  }
}

CZudFileSystem* CZudFileSystem::GetInstance() {
  CZudFileSystem* instance = Singleton<CZudFileSystem>::Get(FileSystemCreationLock());
  // Registered after the instance's deletion, so it runs first: at the C library's exit, which
  // keeps the instance for threads still using it, the files are closed and the store
  // committed as its deletion would.
  static const bool ended_at_exit = std::atexit([] { GetInstance()->End(); }) == 0;
  (void)ended_at_exit;
  return instance;
}

CZudFileSystem::CZudFileSystem() {
  program_dir_ = ProgramDirForTesting();
  Start(!program_dir_.empty() || DirHelper::GetExeDir(program_dir_));
}

CZudFileSystem::CZudFileSystem(const std::string& program_dir) : program_dir_(program_dir) {
  Start(!program_dir_.empty());
}

// Both constructors end here. A throw leaves the object unconstructed, so its destructor, and with
// it End, does not run.
void CZudFileSystem::Start(bool found_program_dir) {
  if (!found_program_dir) {
    Log(kNoExeDir);
    throw kExeDirError;
  }
  program_dir_ = ToForwardSlashes(program_dir_);
  // back() needs a non-empty string; the constructor that takes a folder reports an empty one as
  // not found, so it has already thrown above.
  if (program_dir_.back() != '/') program_dir_ += '/';
  std::string folder = program_dir_ + "ZudFile/";
  // LevelDB fixes the key order when a database is opened, so the comparator has to be set before
  // open. List depends on that order.
  store_.setComparator(&comparator_);
  if (!store_.open(folder)) {
    Log(kStoreOpenFailed, folder);
    throw kOpenError;
  }
  AttachFileSystemLog();
}

CZudFileSystem::~CZudFileSystem() { End(); }

// The loop ends because CloseLocked releases a registered handle even when its record can't be
// stored. Closing comes before the commit and the close of the store, as it still writes the
// records of files open for writing.
void CZudFileSystem::End() {
  CriticalSectionLock lock(&lock_);
  while (!open_files_.empty()) CloseLocked(open_files_.begin()->first);
  store_.commit();
  store_.close();
}

bool CZudFileSystem::KeyPath(const char* name, std::string* key) const {
  return MakeKeyPath(name, program_dir_, key);
}

bool CZudFileSystem::FolderKeyPath(const char* name, std::string* key) const {
  return MakeFolderKeyPath(name, program_dir_, key);
}

// Allows either several readers of a path or one holder in another mode; a conflict gives -1 and
// changes nothing. The new state's size and block count aren't filled here: Open does that for an
// existing file.
int CZudFileSystem::Register(const std::string& path, int mode) {
  auto found = states_.find(path);
  if (found != states_.end()) {
    if (mode != kRead || found->second.mode != kRead) return -1;
    ++found->second.readers;
  } else {
    PathState state;
    state.mode = mode;
    state.readers = mode == kRead ? 1 : 0;
    states_[path] = state;
  }
  // Finds the lowest free handle, which relies on open_files_ being walked in ascending order.
  // With 0, 1 and 3 open, the walk stops at 3 and gives 2.
  int handle = 0;
  for (const auto& open : open_files_) {
    if (open.first != handle) break;
    ++handle;
  }
  open_files_[handle].path = path;
  return handle;
}

// Undoes one Register: a reader's state goes with the last reader, another mode's at once. It
// writes nothing to the store, unlike CloseLocked.
bool CZudFileSystem::Release(int handle) {
  auto open = open_files_.find(handle);
  if (open == open_files_.end()) return false;
  auto state = states_.find(open->second.path);
  if (state != states_.end() && (state->second.mode != kRead || --state->second.readers <= 0)) {
    states_.erase(state);
  }
  open_files_.erase(open);
  return true;
}

bool CZudFileSystem::Find(int handle, OpenFile** file, PathState** state) {
  auto open = open_files_.find(handle);
  if (open == open_files_.end()) return false;
  auto found = states_.find(open->second.path);
  if (found == states_.end()) return false;
  *file = &open->second;
  *state = &found->second;
  return true;
}

// A missing record returns false without a log entry, since callers also use this to test whether
// a file exists; an undecodable one is logged.
bool CZudFileSystem::GetRecord(const std::string& path, FileRecord* record) {
  if (path.empty()) {
    Log(kNoKey);
    return false;
  }
  std::string value;
  if (!store_.get(EncodeFileKey(kFileRecordKind, 0, path), &value)) return false;
  if (!DecodeFileRecord(value, record)) {
    Log(kGetFailed);
    return false;
  }
  return true;
}

bool CZudFileSystem::PutRecord(const std::string& path, const FileRecord& record, bool batch) {
  if (path.empty()) {
    Log(kNoKey);
    return false;
  }
  if (!store_.put(EncodeFileKey(kFileRecordKind, 0, path), EncodeFileRecord(record), batch)) {
    Log(kStoreFailed);
    return false;
  }
  return true;
}

// A missing block is an error, not a run of zeros: ResizeLocked stores even blank blocks, as empty
// values, so that each number up to the block count has a key.
bool CZudFileSystem::GetBlock(const std::string& path, uint64_t block, std::string* bytes) {
  bytes->clear();
  if (!store_.get(EncodeFileKey(kDataBlockKind, static_cast<uint32_t>(block), path), bytes)) {
    Log(kGetFailed);
    return false;
  }
  return true;
}

// The narrowing of the block number loses nothing, because Write and ResizeLocked refuse sizes
// above kMaxFileSize. Both call Commit after their blocks.
bool CZudFileSystem::PutBlock(const std::string& path, uint64_t block,
                              const leveldb::Slice& bytes) {
  if (!store_.put(EncodeFileKey(kDataBlockKind, static_cast<uint32_t>(block), path), bytes, true)) {
    Log(kStoreFailed);
    return false;
  }
  return true;
}

bool CZudFileSystem::DeleteKey(const std::string& key) {
  if (!store_.del(key, true)) {
    Log(kDeleteFailed);
    return false;
  }
  return true;
}

bool CZudFileSystem::Commit() {
  if (!store_.commit()) {
    Log(kStoreFailed);
    return false;
  }
  return true;
}

// The checks on disposition and access come before RemoveLocked, so a call with bad arguments
// can't cost an existing file its contents.
int CZudFileSystem::Open(const std::string& path, int access, int disposition) {
  CriticalSectionLock lock(&lock_);
  if (path.empty()) {
    Log(kNoName);
    return -1;
  }
  FileRecord record;
  bool exists = GetRecord(path, &record);
  if (disposition == kOpenExisting) {
    if (!exists) {
      Log(kNoInfo, path);
      return -1;
    }
  } else if (disposition != kOpenOrCreate && disposition != kCreateNew) {
    return -1;
  }
  if (access != kRead && access != kWrite && access != kReadWrite) {
    Log(kBadAccess);
    return -1;
  }
  // Emptying a file means removing it and starting a new one, so it also gets a new creation time.
  // RemoveLocked fails while the file is open anywhere, and then the old contents stay.
  if (disposition == kCreateNew && exists) {
    if (!RemoveLocked(path)) {
      Log(kRemoveFailed, path);
      return -1;
    }
    exists = false;
  }
  int handle = Register(path, access);
  if (handle < 0) {
    Log(kRegisterFailed, path);
    return -1;
  }
  // Register has just made or found this entry, so the lookup inserts nothing. A further reader
  // writes the same size into the shared state again.
  PathState& state = states_[path];
  if (exists) {
    state.size = record.size;
    state.blockCount = record.blockCount;
    record.accessTime = Now();
  } else {
    record = FileRecord();
    record.createTime = record.modifyTime = record.accessTime = Now();
  }
  // The record is stored for readers too, as it carries the new access time. On failure the
  // registration has to be undone, or the path would stay locked.
  if (!PutRecord(path, record, false)) {
    Log(kStoreInfoFailed, path);
    Release(handle);
    return -1;
  }
  return handle;
}

bool CZudFileSystem::Close(int handle) {
  CriticalSectionLock lock(&lock_);
  return CloseLocked(handle);
}

// Only a writer's close updates the record. It is read back first so that the creation and access
// times survive while the modification time, size and block count are replaced.
bool CZudFileSystem::CloseLocked(int handle) {
  OpenFile* file = nullptr;
  PathState* state = nullptr;
  bool stored = true;
  std::string path;
  if (Find(handle, &file, &state)) {
    path = file->path;
    if (state->mode == kWrite || state->mode == kReadWrite) {
      FileRecord record;
      stored = GetRecord(path, &record);
      if (stored) {
        record.modifyTime = Now();
        record.size = state->size;
        record.blockCount = state->blockCount;
        stored = PutRecord(path, record, false);
      }
      if (!stored) Log(kStoreInfoFailed, path);
    }
  }
  // Release runs even if storing the record failed: the handle is gone in either case, and the
  // result tells whether the record was stored. An unknown handle ends here with an empty path in
  // the log.
  if (!Release(handle)) {
    Log(kUnregisterFailed, path);
    return false;
  }
  return stored;
}

// Reading at or past the end succeeds with a count of 0. If a block can't be fetched, the result
// is false, but the count and the position cover the bytes already delivered.
bool CZudFileSystem::Read(int handle, void* buffer, uint64_t length, uint64_t* count) {
  CriticalSectionLock lock(&lock_);
  *count = 0;
  OpenFile* file = nullptr;
  PathState* state = nullptr;
  if (!Find(handle, &file, &state) || (state->mode != kRead && state->mode != kReadWrite)) {
    return false;
  }
  uint64_t position = file->position;
  uint64_t left = position < state->size ? std::min(length, state->size - position) : 0;
  auto* out = static_cast<unsigned char*>(buffer);
  std::string block;
  bool ok = true;
  while (left > 0) {
    uint64_t offset = position % kFileBlockSize;
    uint64_t take = std::min(left, kFileBlockSize - offset);
    if (!GetBlock(file->path, BlockOfByte(position), &block)) {
      ok = false;
      break;
    }
    // A block may hold fewer bytes than the file size implies, and the rest reads as zeros. If 100
    // bytes are wanted from the start of a block that holds 10, 10 are copied and 90 are zeroed.
    uint64_t stored = block.size() > offset ? std::min<uint64_t>(block.size() - offset, take) : 0;
    if (stored) std::memcpy(out, block.data() + offset, stored);
    std::memset(out + stored, 0, take - stored);
    out += take;
    position += take;
    left -= take;
    *count += take;
  }
  file->position = position;
  return ok;
}

// Changes blocks by reading, merging and storing them, then commits once. The new size goes into
// the shared state here and into the record at close.
bool CZudFileSystem::Write(int handle, const void* buffer, uint64_t length, uint64_t* count) {
  CriticalSectionLock lock(&lock_);
  *count = 0;
  OpenFile* file = nullptr;
  PathState* state = nullptr;
  if (!Find(handle, &file, &state) || (state->mode != kWrite && state->mode != kReadWrite)) {
    return false;
  }
  // Returning before the resize below means that an empty write past the end doesn't grow the
  // file.
  if (length == 0) return true;
  uint64_t position = file->position;
  // Testing the position first keeps the subtraction from wrapping, and subtracting avoids an
  // overflow in position + length.
  if (position > kMaxFileSize || length > kMaxFileSize - position) return false;
  // Fills the gap left by a position past the end. ResizeLocked commits the new blocks before the
  // loop reads any of them.
  if (position > state->size && !ResizeLocked(file->path, state, position)) return false;
  const auto* in = static_cast<const unsigned char*>(buffer);
  // Taken after the resize, so it counts the gap's blocks. With 2 blocks, a write running from
  // block 2 into block 3 merges with the stored block 2 and builds block 3 from nothing.
  uint64_t last_existing = state->blockCount;
  uint64_t left = length;
  std::string block;
  bool ok = true;
  while (left > 0) {
    uint64_t number = BlockOfByte(position);
    uint64_t offset = position % kFileBlockSize;
    uint64_t take = std::min(left, kFileBlockSize - offset);
    if (number <= last_existing) {
      if (!GetBlock(file->path, number, &block)) {
        ok = false;
        break;
      }
    } else {
      block.clear();
    }
    // Grows the block only as far as needed, with zeros up to the offset, and never shrinks it, so
    // stored bytes behind the written range are kept.
    if (block.size() < offset + take) block.resize(offset + take, '\0');
    std::memcpy(&block[offset], in, take);
    if (!PutBlock(file->path, number, block)) {
      ok = false;
      break;
    }
    in += take;
    position += take;
    left -= take;
    *count += take;
  }
  // Blocks put before a failure are still committed and counted. If the commit itself fails, the
  // count is 0 and the position and size stay as they were.
  if (!Commit()) {
    *count = 0;
    return false;
  }
  file->position = position;
  if (position > state->size) {
    state->size = position;
    state->blockCount = static_cast<uint32_t>(BlockCountOf(position));
  }
  return ok;
}

// Growing adds empty blocks; growth within the last block stores no data, since Read supplies the
// zeros. Shrinking deletes the surplus blocks and trims the new last one. Handle positions aren't
// touched, so one may lie past the new end.
bool CZudFileSystem::ResizeLocked(const std::string& path, PathState* state, uint64_t length) {
  if (length > kMaxFileSize) return false;
  uint64_t from_block = state->blockCount;
  uint64_t to_block = BlockCountOf(length);
  bool cut_last = false;
  if (to_block > from_block) {
    for (uint64_t number = from_block + 1; number <= to_block; ++number) {
      if (!PutBlock(path, number, leveldb::Slice())) return false;
    }
  } else if (to_block < from_block) {
    for (uint64_t number = to_block + 1; number <= from_block; ++number) {
      if (!DeleteKey(EncodeFileKey(kDataBlockKind, static_cast<uint32_t>(number), path))) {
        return false;
      }
    }
    cut_last = to_block != 0;
  } else {
    cut_last = length < state->size;
  }
  // Without this trim, a later growth would bring the cut bytes back where zeros are due. Here
  // to_block is at least 1: a cut to nothing leaves no block to trim.
  if (cut_last) {
    std::string block;
    if (!GetBlock(path, to_block, &block)) return false;
    // With a block size of B, cutting a file of 4 blocks to 2B + 5 bytes gives to_block 3: block 4
    // is deleted and block 3 keeps 2B + 5 - 2B = 5 bytes.
    uint64_t keep = length - (to_block - 1) * kFileBlockSize;
    if (block.size() > keep) block.resize(keep);
    if (!PutBlock(path, to_block, block)) return false;
  }
  if (!Commit()) return false;
  // The live state changes only after the commit, so a failed resize leaves the old size in force.
  state->size = length;
  state->blockCount = static_cast<uint32_t>(to_block);
  return true;
}

bool CZudFileSystem::SetLength(int handle, uint64_t length) {
  CriticalSectionLock lock(&lock_);
  OpenFile* file = nullptr;
  PathState* state = nullptr;
  if (!Find(handle, &file, &state) || (state->mode != kWrite && state->mode != kReadWrite)) {
    return false;
  }
  return ResizeLocked(file->path, state, length);
}

// Gives the live size, which includes writes that the stored record doesn't show before the close.
bool CZudFileSystem::GetSize(int handle, uint64_t* size) {
  CriticalSectionLock lock(&lock_);
  OpenFile* file = nullptr;
  PathState* state = nullptr;
  if (!Find(handle, &file, &state)) return false;
  *size = state->size;
  return true;
}

// No bounds are checked: past the end, Read delivers nothing and Write fills the gap first.
bool CZudFileSystem::SetPosition(int handle, uint64_t position) {
  CriticalSectionLock lock(&lock_);
  auto open = open_files_.find(handle);
  if (open == open_files_.end()) return false;
  open->second.position = position;
  return true;
}

bool CZudFileSystem::GetPosition(int handle, uint64_t* position) {
  CriticalSectionLock lock(&lock_);
  auto open = open_files_.find(handle);
  if (open == open_files_.end()) return false;
  *position = open->second.position;
  return true;
}

// Reads the stored record, so a file open for writing shows the size from before that open.
bool CZudFileSystem::Status(const std::string& path, FileRecord* record) {
  CriticalSectionLock lock(&lock_);
  return GetRecord(path, record);
}

bool CZudFileSystem::Remove(const std::string& path) {
  CriticalSectionLock lock(&lock_);
  return RemoveLocked(path);
}

// Registering as kExclusive fails if the path has any open handle, which is what keeps a file in
// use from being removed.
bool CZudFileSystem::RemoveLocked(const std::string& path) {
  FileRecord record;
  if (!GetRecord(path, &record)) return false;
  int handle = Register(path, kExclusive);
  if (handle < 0) return false;
  bool ok = DeleteKey(EncodeFileKey(kFileRecordKind, 0, path));
  for (uint32_t number = 1; ok && number <= record.blockCount; ++number) {
    ok = DeleteKey(EncodeFileKey(kDataBlockKind, number, path));
  }
  // Commit stands first so that && can't skip it after a failed delete.
  ok = Commit() && ok;
  Release(handle);
  return ok;
}

// The path is part of each block's key, so renaming copies every block to a new key and costs time
// in proportion to the file's size. An existing target is refused, which also covers renaming a
// file to itself.
bool CZudFileSystem::Rename(const std::string& from, const std::string& to) {
  CriticalSectionLock lock(&lock_);
  FileRecord record, existing;
  if (to.empty() || GetRecord(to, &existing) || !GetRecord(from, &record)) return false;
  int target = Register(to, kWrite);
  if (target < 0) return false;
  int source = Register(from, kExclusive);
  if (source < 0) {
    Release(target);
    return false;
  }
  bool ok = true;
  std::string block;
  for (uint32_t number = 1; ok && number <= record.blockCount; ++number) {
    ok = GetBlock(from, number, &block) && PutBlock(to, number, block);
  }
  if (ok && !DeleteKey(EncodeFileKey(kFileRecordKind, 0, from))) {
    Log(kDeleteInfoFailed, from);
    ok = false;
  }
  // The record moves over unchanged, so the file keeps its times.
  if (ok && !PutRecord(to, record, true)) {
    Log(kStoreInfoFailed, from);
    ok = false;
  }
  for (uint32_t number = 1; ok && number <= record.blockCount; ++number) {
    ok = DeleteKey(EncodeFileKey(kDataBlockKind, number, from));
  }
  ok = Commit() && ok;
  // Release, not CloseLocked: the target is registered for writing, but its state never received a
  // size, and closing it would store that state in the new record.
  Release(source);
  Release(target);
  return ok;
}

// The prefix is compared as plain text: "data/a" matches "data/a/x" and also "data/ab", so a
// folder needs its trailing '/'. False means no iterator or no match.
bool CZudFileSystem::List(const std::string& prefix, std::vector<std::string>* paths) {
  CriticalSectionLock lock(&lock_);
  paths->clear();
  std::shared_ptr<leveldb::Iterator> it = store_.getIterator(false);
  if (!it) return false;
  FileKey key;
  // Starts at the first record key not below the prefix and stops at the first key that isn't a
  // matching record. This needs an order that keeps the records of one prefix next to each other.
  for (it->Seek(EncodeFileKey(kFileRecordKind, 0, prefix)); it->Valid(); it->Next()) {
    if (!DecodeFileKey(it->key(), &key) || key.kind != kFileRecordKind || key.index != 0 ||
        key.path.compare(0, prefix.size(), prefix) != 0) {
      break;
    }
    if (!key.path.empty()) paths->push_back(key.path);
  }
  return !paths->empty();
}

}  // namespace zud_base
