// The MFC array types of the exported signatures (CDWordArray, CWordArray, CByteArray,
// CStringArray): growable arrays indexed by int. Not guarded; one thread at a time.
#ifndef ZUD_BASE_COMPAT_MFC_ARRAYS_H_
#define ZUD_BASE_COMPAT_MFC_ARRAYS_H_

#include <cstdint>
#include <vector>

#include "compat/cstring.h"

template <typename T>
class CArrayOf {
 public:
  int GetSize() const { return static_cast<int>(items_.size()); }
  int GetCount() const { return GetSize(); }
  int GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return items_.empty(); }
  // Grows or shrinks to `size` elements; new elements are value-initialised.
  void SetSize(int size) { items_.resize(size > 0 ? static_cast<size_t>(size) : 0); }

  // Index checks are the caller's, as with MFC in release builds.
  const T& GetAt(int i) const { return items_[static_cast<size_t>(i)]; }
  T& ElementAt(int i) { return items_[static_cast<size_t>(i)]; }
  void SetAt(int i, const T& value) { items_[static_cast<size_t>(i)] = value; }
  const T& operator[](int i) const { return GetAt(i); }
  T& operator[](int i) { return ElementAt(i); }
  T* GetData() { return items_.data(); }
  const T* GetData() const { return items_.data(); }

  // Appends `value`; returns its index.
  int Add(const T& value) {
    items_.push_back(value);
    return GetSize() - 1;
  }
  void InsertAt(int i, const T& value, int count = 1) {
    items_.insert(items_.begin() + i, static_cast<size_t>(count), value);
  }
  void RemoveAt(int i, int count = 1) {
    items_.erase(items_.begin() + i, items_.begin() + i + count);
  }
  void RemoveAll() { items_.clear(); }

 private:
  std::vector<T> items_;
};

using CDWordArray = CArrayOf<uint32_t>;
using CWordArray = CArrayOf<uint16_t>;
using CByteArray = CArrayOf<uint8_t>;
using CStringArray = CArrayOf<CString>;

#endif  // ZUD_BASE_COMPAT_MFC_ARRAYS_H_
