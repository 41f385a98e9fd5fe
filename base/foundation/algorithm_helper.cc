/*
 * Searches MFC arrays from the end, text from a given start, and sorted fixed-size records by
 * bisection.
 */
#include "foundation/algorithm_helper.h"

#include <cstring>

namespace zud_base {
namespace {

template <typename Array, typename T>
int FindLast(Array& array, const T& value) {
  for (int i = array.GetSize() - 1; i >= 0; --i) {
    if (array[i] == value) return i;
  }
  return -1;
}

int32_t KeyAt(const unsigned char* records, int size, int index) {
  int32_t key;
  // Copying the key out with memcpy allows any record size, since a record may then start at an
  // address not aligned for int32_t.
  std::memcpy(&key, records + static_cast<size_t>(index) * static_cast<size_t>(size), sizeof(key));
  return key;
}

}  // namespace

int AlgorithmHelper::FindDWord(CDWordArray& array, uint32_t value) { return FindLast(array, value); }

int AlgorithmHelper::FindWord(CWordArray& array, uint16_t value) { return FindLast(array, value); }

int AlgorithmHelper::FindStringInArray(CStringArray& array, const char* text) {
  if (!text) return -1;
  for (int i = array.GetSize() - 1; i >= 0; --i) {
    if (std::strcmp(array[i], text) == 0) return i;
  }
  return -1;
}

int AlgorithmHelper::FindCharOrEnd(const char* text, char c, int start) {
  if (!text) return 0;
  int len = static_cast<int>(std::strlen(text));
  // A negative start counts as 0, and a start beyond the text skips the loop and gives the length.
  for (int i = start < 0 ? 0 : start; i < len; ++i) {
    if (text[i] == c) return i;
  }
  return len;
}

int AlgorithmHelper::BSearch(void* records, int count, int size, int32_t key, SEARCHFUNC kind) {
  if (!records || count <= 0 || size < static_cast<int>(sizeof(int32_t))) return -1;
  const unsigned char* r = static_cast<const unsigned char*>(records);
  // Past this test the last key is at least the wanted one. SEARCH_GREATER can still return count:
  // keys 1, 3, 5 with key 5 give 3, so check the result before using it as an index.
  if (KeyAt(r, size, count - 1) < key) return -1;
  int lo = 0;
  int hi = count - 1;
  int probe = 0;
  while (lo <= hi) {
    int n = hi - lo + 1;
    if (n == 1) {
      int32_t v = KeyAt(r, size, lo);
      switch (kind) {
        case SEARCH_EQUAL: return v == key ? lo : -1;
        case SEARCH_NOT_LESS: return v < key ? lo + 1 : lo;
        default: return v <= key ? lo + 1 : lo;
      }
    }
    // Takes the lower middle: four records from lo 0 probe index 1, five probe index 2.
    probe = lo + n / 2 - (n % 2 == 0 ? 1 : 0);
    int32_t v = KeyAt(r, size, probe);
    if (v == key) {
      if (kind != SEARCH_GREATER) return probe;
      // The first greater key lies after every equal one.
      lo = probe + 1;
    } else if (v > key) {
      hi = probe - 1;
    } else {
      lo = probe + 1;
    }
  }
  // Reached only from a two-record window whose lower key is greater than the wanted one. Keys 10,
  // 20 with key 5 probe index 0, set hi to -1, and give 0, or -1 for SEARCH_EQUAL.
  if (kind == SEARCH_EQUAL) return KeyAt(r, size, probe) == key ? probe : -1;
  return probe;
}

}  // namespace zud_base
