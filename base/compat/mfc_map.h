// CMap: the MFC hash map of the exported classes, keyed by value with unique keys.
// Not guarded; one thread at a time.
#ifndef ZUD_BASE_COMPAT_MFC_MAP_H_
#define ZUD_BASE_COMPAT_MFC_MAP_H_

#include <functional>
#include <string>
#include <unordered_map>

#include "compat/cstring.h"

template <typename K>
struct CMapHash : std::hash<K> {};

template <>
struct CMapHash<CString> {
  size_t operator()(const CString& key) const { return std::hash<std::string>()(key.str()); }
};

template <typename KEY, typename ARG_KEY, typename VALUE, typename ARG_VALUE>
class CMap {
 public:
  using Table = std::unordered_map<KEY, VALUE, CMapHash<KEY>>;

  // MFC allocates entries in blocks of `block_size`; the standard map needs no such hint.
  explicit CMap(int block_size = 10) { (void)block_size; }

  // Sizes the table for `buckets` hash buckets.
  void InitHashTable(unsigned buckets) { table_.rehash(buckets); }

  int GetCount() const { return static_cast<int>(table_.size()); }
  bool IsEmpty() const { return table_.empty(); }

  // Returns true iff `key` is present, copying its value into `value`.
  bool Lookup(ARG_KEY key, VALUE& value) const {
    auto it = table_.find(KEY(key));
    if (it == table_.end()) return false;
    value = it->second;
    return true;
  }
  // Stores `value` under `key`, replacing an earlier value.
  void SetAt(ARG_KEY key, ARG_VALUE value) { table_[KEY(key)] = value; }
  VALUE& operator[](ARG_KEY key) { return table_[KEY(key)]; }
  // Returns true iff `key` was present and is now removed.
  bool RemoveKey(ARG_KEY key) { return table_.erase(KEY(key)) > 0; }
  void RemoveAll() { table_.clear(); }

  typename Table::const_iterator begin() const { return table_.begin(); }
  typename Table::const_iterator end() const { return table_.end(); }

 private:
  Table table_;
};

using CMapStringToString = CMap<CString, const char*, CString, const CString&>;

#endif  // ZUD_BASE_COMPAT_MFC_MAP_H_
