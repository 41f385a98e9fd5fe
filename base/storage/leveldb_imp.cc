#include "storage/leveldb_imp.h"

#include <leveldb/cache.h>
#include <leveldb/env.h>

#include <vector>

#include "compat/file_system.h"
#include "compat/path_policy.h"
#include "foundation/dir_helper.h"
#include "foundation/file_helper.h"
#include "log/zud_log.h"

namespace zud_base {
namespace {

// 数据库不能为空, 请设置库路径！
constexpr char kEmptyPath[] =
    "\xCA\xFD\xBE\xDD\xBF\xE2\xB2\xBB\xC4\xDC\xCE\xAA\xBF\xD5, "
    "\xC7\xEB\xC9\xE8\xD6\xC3\xBF\xE2\xC2\xB7\xBE\xB6\xA3\xA1";
// 打开LEVELDB数据库<%s>;
constexpr char kOpening[] = "\xB4\xF2\xBF\xAALEVELDB\xCA\xFD\xBE\xDD\xBF\xE2<%s>;";
// 数据库<%s>当前大小为<%.2f>MB;
constexpr char kCurrentSize[] =
    "\xCA\xFD\xBE\xDD\xBF\xE2<%s>\xB5\xB1\xC7\xB0\xB4\xF3\xD0\xA1\xCE\xAA<%.2f>"
    "MB;";
// 数据库<%s>超过设置大小<%llu>MB后销毁%s!
constexpr char kDestroyed[] =
    "\xCA\xFD\xBE\xDD\xBF\xE2<%s>"
    "\xB3\xAC\xB9\xFD\xC9\xE8\xD6\xC3\xB4\xF3\xD0\xA1<%llu>"
    "MB\xBA\xF3\xCF\xFA\xBB\xD9%s!";
// 成功
constexpr char kSucceeded[] = "\xB3\xC9\xB9\xA6";
// 失败
constexpr char kFailed[] = "\xCA\xA7\xB0\xDC";
// 修复数据库"%s";
constexpr char kRepairing[] = "\xD0\xDE\xB8\xB4\xCA\xFD\xBE\xDD\xBF\xE2\"%s\";";
// 数据库"%s"打开失败, 原因：%s;
constexpr char kOpenFailed[] =
    "\xCA\xFD\xBE\xDD\xBF\xE2\"%s\"\xB4\xF2\xBF\xAA\xCA\xA7\xB0\xDC, "
    "\xD4\xAD\xD2\xF2\xA3\xBA%s;";

uint64_t FolderSize(const std::string &path) {
  std::vector<std::string> files;
  FileHelper::GetDirFiles(path.c_str(), "*.*", true, files);
  uint64_t total = 0;
  for (const std::string &file : files) {
    uint64_t size = 0;
    if (FileHelper::GetAFileSize(file.c_str(), size)) total += size;
  }
  return total;
}

// LevelDB refuses a second opener of a folder by the lock file; repairing a
// store that another opener is writing would damage it.
bool IsHeldByAnotherOpener(const leveldb::Status &status) {
  return status.IsIOError() && status.ToString().find("/LOCK") != std::string::npos;
}

bool AllDigits(const std::string &text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A file that holds the store's data: a table, a write-ahead log or a descriptor.
bool IsStoreDataFile(const std::string &name) {
  if (name.rfind("MANIFEST-", 0) == 0) return true;
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string suffix = name.substr(dot);
  return (suffix == ".ldb" || suffix == ".sst" || suffix == ".log") &&
         AllDigits(name.substr(0, dot));
}

// Returns true iff the folder holds data of a store but no CURRENT, which names its
// descriptor: LevelDB would take it for a new store and delete the tables.
bool LostItsCurrentFile(const std::string &native) {
  std::vector<std::string> names;
  if (!leveldb::Env::Default()->GetChildren(native, &names).ok()) return false;
  bool data = false;
  for (const std::string &name : names) {
    if (name == "CURRENT") return false;
    data = data || IsStoreDataFile(name);
  }
  return data;
}

}  // namespace

CLevelDbImp::CLevelDbImp(ZudLog *log) : log_(log ? log : ZudLog::GetInstance()) {
  options_.create_if_missing = true;
  read_options_.fill_cache = true;
}

CLevelDbImp::~CLevelDbImp() {
  close();
  delete block_cache_;
}

bool CLevelDbImp::isOpen() { return db_ != nullptr; }

bool CLevelDbImp::OpenDatabase(const leveldb::Options &options, leveldb::Status *status) {
  leveldb::DB *db = nullptr;
  *status = leveldb::DB::Open(options, ToNativePath(path_), &db);
  if (!status->ok()) return false;
  db_ = db;
  return true;
}

bool CLevelDbImp::open(const std::string &path) {
  if (db_) return true;
  path_ = path;
  if (path_.empty()) {
    log_->OutputA(LogFormat{kLogError}, "%s", kEmptyPath);
    return false;
  }
  log_->OutputA(LogFormat{kLogMessage}, kOpening, path_.c_str());
  // LevelDB names its files by the path up to a NUL: another store, made or destroyed there.
  if (HoldsNul(path_)) {
    log_->OutputA(LogFormat{kLogError}, kOpenFailed, path_.c_str(),
                  leveldb::Status::InvalidArgument("the path holds a NUL").ToString().c_str());
    return false;
  }
  if (max_size_ != UINT64_MAX) {
    uint64_t size = FolderSize(path_);
    log_->OutputA(LogFormat{kLogMessage}, kCurrentSize, path_.c_str(),
                  static_cast<double>(size) / 1048576.0);
    if (size > max_size_) {
      bool destroyed = destory(path_);
      log_->OutputA(LogFormat{kLogMessage}, kDestroyed, path_.c_str(),
                    static_cast<unsigned long long>(max_size_ >> 20),
                    destroyed ? kSucceeded : kFailed);
    }
  }
  const std::string native = ToNativePath(path_);
  bool repaired = false;
  if (options_.create_if_missing && LostItsCurrentFile(native)) {
    // Only while no other opener holds the store: repairing under a writer would damage it.
    leveldb::FileLock *lock = nullptr;
    if (leveldb::Env::Default()->LockFile(native + "/LOCK", &lock).ok()) {
      Repair();
      repaired = true;
      leveldb::Env::Default()->UnlockFile(lock);
    }
  }
  leveldb::Status status;
  if (!OpenDatabase(options_, &status) && !IsHeldByAnotherOpener(status)) {
    Repair();
    repaired = true;
    OpenDatabase(options_, &status);
  }
  if (!db_) {
    log_->OutputA(LogFormat{kLogError}, kOpenFailed, path_.c_str(), status.ToString().c_str());
    return false;
  }
  // A repair lists the tables it rebuilt in no order of age, and a read takes the first table
  // that holds a key; one compaction leaves every key with its newest value only.
  if (repaired) db_->CompactRange(nullptr, nullptr);
  return true;
}

void CLevelDbImp::Repair() {
  log_->OutputA(LogFormat{kLogMessage}, kRepairing, path_.c_str());
  // A store kept in its own key order is only readable again when repaired in that order.
  leveldb::Options repair_options;
  repair_options.comparator = options_.comparator;
  leveldb::RepairDB(ToNativePath(path_), repair_options);
}

void CLevelDbImp::close() {
  if (!db_) return;
  commit();
  delete db_;
  db_ = nullptr;
}

bool CLevelDbImp::repair(const std::string &path) {
  if (HoldsNul(path)) return false;
  return leveldb::RepairDB(ToNativePath(path), leveldb::Options()).ok();
}

bool CLevelDbImp::destory(const std::string &path) {
  if (HoldsNul(path)) return false;
  std::string folder = path;
  while (folder.size() > 1 && IsPathSeparator(folder.back())) folder.pop_back();
  std::string side = folder + "_Temp";
  if (DirHelper::IsDirValid(side.c_str())) DirHelper::DeleteDir(side.c_str());
  std::string target = RenamePath(folder, side, false) ? side : path;
  return leveldb::DestroyDB(ToNativePath(target), leveldb::Options()).ok();
}

void CLevelDbImp::setComparator(const leveldb::Comparator *comparator) {
  if (!db_ && comparator) options_.comparator = comparator;
}

void CLevelDbImp::setWriteCacheSize(unsigned int bytes) {
  if (!db_) options_.write_buffer_size = bytes;
}

void CLevelDbImp::setReadCacheSize(unsigned int bytes) {
  if (db_) return;
  delete block_cache_;
  block_cache_ = leveldb::NewLRUCache(bytes);
  options_.block_cache = block_cache_;
}

void CLevelDbImp::setDbMaxSize(uint64_t bytes) {
  if (!db_) max_size_ = bytes;
}

void CLevelDbImp::setMaxOpenFiles(int count) {
  if (!db_) options_.max_open_files = count;
}

void CLevelDbImp::setBatchNum(unsigned int count) {
  CriticalSectionLock lock(&lock_);
  batch_limit_ = count;
}

void CLevelDbImp::CompactRange(const leveldb::Slice *begin, const leveldb::Slice *end) {
  CriticalSectionLock lock(&lock_);
  if (db_) db_->CompactRange(begin, end);
}

bool CLevelDbImp::put(const leveldb::Slice &key, const leveldb::Slice &value, bool batch) {
  if (batch && db_) {
    CriticalSectionLock lock(&lock_);
    batch_.Put(key, value);
    if (static_cast<unsigned int>(++batch_count_) < batch_limit_) return true;
    return CommitLocked();
  }
  return db_ && db_->Put(write_options_, key, value).ok();
}

bool CLevelDbImp::del(const leveldb::Slice &key, bool batch) {
  if (batch && db_) {
    CriticalSectionLock lock(&lock_);
    batch_.Delete(key);
    if (static_cast<unsigned int>(++batch_count_) < batch_limit_) return true;
    return CommitLocked();
  }
  return db_ && db_->Delete(write_options_, key).ok();
}

bool CLevelDbImp::get(const leveldb::Slice &key, std::string *value) {
  return db_ && value && db_->Get(read_options_, key, value).ok();
}

bool CLevelDbImp::commit() {
  CriticalSectionLock lock(&lock_);
  return CommitLocked();
}

bool CLevelDbImp::CommitLocked() {
  if (batch_count_ == 0 || !db_) return db_ != nullptr;
  bool written = db_->Write(write_options_, &batch_).ok();
  batch_count_ = 0;
  batch_.Clear();
  return written;
}

std::shared_ptr<leveldb::Iterator> CLevelDbImp::getIterator(bool fillCache) {
  if (!db_) return std::shared_ptr<leveldb::Iterator>();
  leveldb::ReadOptions options = read_options_;
  options.fill_cache = fillCache;
  return std::shared_ptr<leveldb::Iterator>(db_->NewIterator(options));
}

}  // namespace zud_base
