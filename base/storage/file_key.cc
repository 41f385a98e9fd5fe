/*
 * Packs file keys and records into byte strings for leveldb, unpacks them, and defines the order
 * in which the keys sort. Numbers are written low byte first, so the comparator decodes them
 * instead of comparing raw bytes. EncodeFileKey takes its path as given; bringing a name into
 * relative, backslash-separated form is the work of MakeKeyPath and MakeFolderKeyPath, which share
 * NormaliseKey. Failures are reported by a false return, with the output left untouched.
 */
#include "storage/file_key.h"

#include "compat/path_policy.h"

namespace zud_base {
namespace {

void PutUint32(std::string* out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out->push_back(static_cast<char>(value >> shift));
}

void PutUint64(std::string* out, uint64_t value) {
  for (int shift = 0; shift < 64; shift += 8) out->push_back(static_cast<char>(value >> shift));
}

uint32_t GetUint32(const char* p) {
  uint32_t value = 0;
  // The cast to unsigned char matters where char is signed: a byte of 0x80 or more would otherwise
  // sign-extend and overwrite the higher bits.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(p[i]);
  return value;
}

uint64_t GetUint64(const char* p) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(p[i]);
  return value;
}

std::string ToBackslashes(const std::string& name) {
  std::string key = name;
  for (char& c : key) {
    if (c == '/') c = '\\';  // 0x2F is never a GBK trail byte
  }
  return key;
}

bool EndsWithSeparator(const std::string& key) {
  // In GBK the second byte of a character can be 0x5C, the code of a backslash, so the last raw
  // byte alone does not prove a separator.
  return !key.empty() && MaskDbcsTrailBytes(key).back() == '\\';
}

// Matches whole elements only: "a\..\b" is caught, "a..b" is not.
bool HasDotDotElement(const std::string& key) {
  std::string masked = MaskDbcsTrailBytes(key);
  size_t start = 0;
  while (start <= masked.size()) {
    size_t end = masked.find('\\', start);
    if (end == std::string::npos) end = masked.size();
    if (masked.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

// The shared steps of file and folder names; `key` already holds '\' separators.
bool NormaliseKey(std::string key, const std::string& program_dir, std::string* out) {
  std::string prefix = ToBackslashes(program_dir);
  // The closing separator keeps a program folder "C:\app" from matching "C:\application\x".
  if (!EndsWithSeparator(prefix)) prefix += '\\';
  // With an empty program_dir the prefix is a lone backslash; stripping that would turn the rooted
  // "\x" into a relative name.
  if (!program_dir.empty() && key.compare(0, prefix.size(), prefix) == 0) {
    key.erase(0, prefix.size());
  } else if (key.compare(0, 2, ".\\") == 0) {
    key.erase(0, 2);
  }
  // Tested after stripping, because an absolute name inside the program folder is acceptable:
  // "C:\app\data\a" has become "data\a" by now.
  if (IsAbsolutePath(key.c_str()) || HasDotDotElement(key)) return false;
  *out = key;
  return true;
}

}  // namespace

std::string EncodeFileKey(int32_t kind, uint32_t index, const std::string& path) {
  std::string key;
  key.reserve(kFileKeyHeaderSize + path.size());
  PutUint32(&key, static_cast<uint32_t>(kind));
  PutUint32(&key, index);
  key += path;
  return key;
}

bool DecodeFileKey(const leveldb::Slice& key, FileKey* out) {
  if (key.size() < kFileKeyHeaderSize) return false;
  out->kind = static_cast<int32_t>(GetUint32(key.data()));
  out->index = GetUint32(key.data() + 4);
  out->path.assign(key.data() + kFileKeyHeaderSize, key.size() - kFileKeyHeaderSize);
  return true;
}

std::string EncodeFileRecord(const FileRecord& record) {
  std::string value;
  value.reserve(kFileRecordSize);
  PutUint32(&value, static_cast<uint32_t>(record.createTime));
  PutUint32(&value, static_cast<uint32_t>(record.modifyTime));
  PutUint32(&value, static_cast<uint32_t>(record.accessTime));
  PutUint64(&value, record.size);
  PutUint32(&value, record.blockCount);
  return value;
}

bool DecodeFileRecord(const leveldb::Slice& value, FileRecord* out) {
  if (value.size() != kFileRecordSize) return false;
  const char* p = value.data();
  // Filled locally so that a rejected value leaves the caller's record unchanged.
  FileRecord record;
  record.createTime = static_cast<int32_t>(GetUint32(p));
  record.modifyTime = static_cast<int32_t>(GetUint32(p + 4));
  record.accessTime = static_cast<int32_t>(GetUint32(p + 8));
  record.size = GetUint64(p + 12);
  record.blockCount = GetUint32(p + 20);
  // A size whose blocks a 32-bit count cannot number is as inconsistent as a wrong count.
  if (record.size > uint64_t{UINT32_MAX} * kFileBlockSize) return false;
  if (record.blockCount != BlockCountOf(record.size)) return false;
  *out = record;
  return true;
}

int FileKeyComparator::Compare(const leveldb::Slice& a, const leveldb::Slice& b) const {
  bool a_short = a.size() < kFileKeyHeaderSize, b_short = b.size() < kFileKeyHeaderSize;
  // Keys too short for a header sort before full ones and bytewise among themselves. This keeps
  // the order total and the reads below within bounds.
  if (a_short || b_short) {
    if (a_short && b_short) return a.compare(b);
    return a_short ? -1 : 1;
  }
  // Kinds compare as signed numbers, so -1 comes before 0 although its stored bytes are all 0xFF.
  int32_t kind_a = static_cast<int32_t>(GetUint32(a.data()));
  int32_t kind_b = static_cast<int32_t>(GetUint32(b.data()));
  if (kind_a != kind_b) return kind_a < kind_b ? -1 : 1;
  // Bytewise, index 256 (00 01 00 00) would sort before index 1 (01 00 00 00).
  uint32_t index_a = GetUint32(a.data() + 4), index_b = GetUint32(b.data() + 4);
  if (index_a != index_b) return index_a < index_b ? -1 : 1;
  return leveldb::Slice(a.data() + kFileKeyHeaderSize, a.size() - kFileKeyHeaderSize)
      .compare(leveldb::Slice(b.data() + kFileKeyHeaderSize, b.size() - kFileKeyHeaderSize));
}

// leveldb stores this name in the database and refuses to open it under a different one.
const char* FileKeyComparator::Name() const { return "FileKeyComparator"; }

// Leaving the key as it is satisfies leveldb; shortening it bytewise could break the numeric
// order.
void FileKeyComparator::FindShortestSeparator(std::string*, const leveldb::Slice&) const {}

void FileKeyComparator::FindShortSuccessor(std::string*) const {}

bool MakeKeyPath(const char* name, const std::string& program_dir, std::string* key) {
  if (!name) return false;
  std::string normalised;
  if (!NormaliseKey(ToBackslashes(name), program_dir, &normalised) || normalised.empty() ||
      EndsWithSeparator(normalised)) {
    return false;
  }
  *key = normalised;
  return true;
}

bool MakeFolderKeyPath(const char* name, const std::string& program_dir, std::string* key) {
  if (!name) return false;
  std::string folder = ToBackslashes(name);
  // Added before normalising so that the program folder itself, given as "C:\app", matches the
  // prefix and yields the empty key, which is valid here but not in MakeKeyPath.
  if (!folder.empty() && !EndsWithSeparator(folder)) folder += '\\';
  std::string normalised;
  if (!NormaliseKey(folder, program_dir, &normalised)) return false;
  *key = normalised;
  return true;
}

}  // namespace zud_base
