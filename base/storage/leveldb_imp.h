// CLevelDbImp: one LevelDB database in a folder, with settings made while it is
// closed, a size limit checked at every open (an oversized store is destroyed
// and created again), repair and one more attempt when opening fails, and
// writes gathered in a batch that is committed every N changes. Paths are GBK.
// Thread-safety: puts, deletes, gets and iterators may be used from several
// threads at once; the batch and CompactRange are serialised by the object's
// lock. Settings, open and close need external locking.
#ifndef ZUD_BASE_STORAGE_LEVELDB_IMP_H_
#define ZUD_BASE_STORAGE_LEVELDB_IMP_H_

#include <leveldb/comparator.h>
#include <leveldb/db.h>
#include <leveldb/iterator.h>
#include <leveldb/options.h>
#include <leveldb/slice.h>
#include <leveldb/write_batch.h>

#include <cstdint>
#include <memory>
#include <string>

#include "compat/critical_section.h"
#include "zud_export.h"

namespace leveldb {
class Cache;
}

namespace zud_base {

class ZudLog;

class ZUD_BASE_EXPORT CLevelDbImp {
 public:
  // Logs to `log`, or to the default logger when it is null; nothing is opened.
  explicit CLevelDbImp(ZudLog *log = nullptr);
  // Commits and closes an open database.
  virtual ~CLevelDbImp();
  CLevelDbImp(const CLevelDbImp &) = delete;
  CLevelDbImp &operator=(const CLevelDbImp &) = delete;

  // Returns true iff the database is open.
  bool isOpen();
  // Opens (creating when missing) the database in the folder `path`; true at
  // once when open. A path holding a NUL names no folder: false.
  bool open(const std::string &path);
  // Commits the batch and closes the database when open.
  void close();

  // Returns true iff LevelDB's repair of the folder, with its default options,
  // succeeds. Here and in destory a path holding a NUL names no folder: false.
  static bool repair(const std::string &path);
  // Moves the folder aside to `path` + "_Temp" and destroys the database there;
  // returns true iff the destruction succeeds.
  static bool destory(const std::string &path);

  // The settings below are taken only while the database is closed.
  // Orders keys by `comparator` (null is ignored); the caller keeps ownership.
  void setComparator(const leveldb::Comparator *comparator);
  void setWriteCacheSize(unsigned int bytes);
  // Replaces the block cache by an LRU cache of `bytes`.
  void setReadCacheSize(unsigned int bytes);
  // A folder larger than `bytes` at open is destroyed first; all bits set means
  // no limit.
  void setDbMaxSize(uint64_t bytes);
  void setMaxOpenFiles(int count);
  // Commits the batch every `count` changes; taken at any time.
  void setBatchNum(unsigned int count);

  // Compacts the keys from `begin` to `end` (null: open end) when open.
  void CompactRange(const leveldb::Slice *begin, const leveldb::Slice *end);

  // With `batch`, adds the put to the batch and commits it when it reaches the
  // limit; otherwise writes at once. Returns false when closed or when the
  // write fails.
  bool put(const leveldb::Slice &key, const leveldb::Slice &value, bool batch);
  // As put, for a delete.
  bool del(const leveldb::Slice &key, bool batch);
  // Returns true iff `key` is stored; changes still in the batch are not seen.
  bool get(const leveldb::Slice &key, std::string *value);
  // Writes the batch; returns true iff it was written, or, with nothing to
  // write, iff open. The batch is emptied whatever the write reports.
  bool commit();
  // A new iterator over the database, or an empty pointer when closed.
  std::shared_ptr<leveldb::Iterator> getIterator(bool fillCache);

 private:
  bool OpenDatabase(const leveldb::Options &options, leveldb::Status *status);
  // Rebuilds the store's descriptor from the tables and logs in its folder.
  void Repair();
  bool CommitLocked();

  ZudLog *log_;
  leveldb::DB *db_ = nullptr;
  std::string path_;
  uint64_t max_size_ = UINT64_MAX;
  leveldb::Options options_;
  leveldb::ReadOptions read_options_;
  leveldb::WriteOptions write_options_;
  leveldb::WriteBatch batch_;
  int batch_count_ = 0;
  unsigned int batch_limit_ = 5000;
  leveldb::Cache *block_cache_ = nullptr;  // made by setReadCacheSize, owned
  CriticalSection lock_;                   // guards batch_, batch_count_ and commits
};

}  // namespace zud_base

#endif  // ZUD_BASE_STORAGE_LEVELDB_IMP_H_
