// The stored form of the virtual file system: keys (kind, index, key path), the 24-byte file
// record, 64 KiB data blocks, the key order and the key path of a caller's name. Integers are
// little-endian whatever the machine. Internal to the library.
// Thread-safe: pure functions; the comparator has no state.
#ifndef ZUD_BASE_STORAGE_FILE_KEY_H_
#define ZUD_BASE_STORAGE_FILE_KEY_H_

#include <leveldb/comparator.h>
#include <leveldb/slice.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace zud_base {

constexpr int32_t kDataBlockKind = 0;
constexpr int32_t kFileRecordKind = 1;
constexpr uint64_t kFileBlockSize = 65536;
constexpr size_t kFileKeyHeaderSize = 8;
constexpr size_t kFileRecordSize = 24;

struct FileKey {
  int32_t kind = 0;
  uint32_t index = 0;  // 0 for a file record; the block number, from 1, for a data block
  std::string path;
};

// Returns the stored key of (kind, index, path).
std::string EncodeFileKey(int32_t kind, uint32_t index, const std::string& path);
// Returns true iff `key` holds at least the 8 header bytes; fills `out`.
bool DecodeFileKey(const leveldb::Slice& key, FileKey* out);

struct FileRecord {
  int32_t createTime = 0;  // seconds since 1970
  int32_t modifyTime = 0;
  int32_t accessTime = 0;
  uint64_t size = 0;
  uint32_t blockCount = 0;
};

// Returns the 24 stored bytes of `record`.
std::string EncodeFileRecord(const FileRecord& record);
// Returns true iff `value` is 24 bytes whose block count is the number of blocks that `size`
// bytes take; fills `out`.
bool DecodeFileRecord(const leveldb::Slice& value, FileRecord* out);

// The block, counted from 1, that holds byte `position`.
inline uint64_t BlockOfByte(uint64_t position) { return position / kFileBlockSize + 1; }
// The number of blocks that a file of `size` bytes takes: the block of its last byte.
inline uint64_t BlockCountOf(uint64_t size) { return (size + kFileBlockSize - 1) / kFileBlockSize; }

// Orders keys by kind (signed), then index (unsigned), then the path bytes; so all data blocks
// come first, by block number and path, then all file records by path. Keys shorter than their
// header sort before every other key, bytewise among themselves.
class FileKeyComparator : public leveldb::Comparator {
 public:
  int Compare(const leveldb::Slice& a, const leveldb::Slice& b) const override;
  const char* Name() const override;
  // Both shortening operations leave their argument as it is.
  void FindShortestSeparator(std::string* start, const leveldb::Slice& limit) const override;
  void FindShortSuccessor(std::string* key) const override;
};

// Makes the key path of a file name (GBK): every '/' becomes '\', the program folder
// `program_dir` (GBK, either separator, trailing separator) is cut off the front, a leading
// ".\" is dropped. Returns false for a null or empty name, and for a name that would leave the
// store's tree: an absolute path outside the program folder, a drive, or a ".." element.
bool MakeKeyPath(const char* name, const std::string& program_dir, std::string* key);
// As MakeKeyPath for a folder: the key path ends with '\', and the program folder itself gives
// the empty key path (the whole tree).
bool MakeFolderKeyPath(const char* name, const std::string& program_dir, std::string* key);

}  // namespace zud_base

#endif  // ZUD_BASE_STORAGE_FILE_KEY_H_
