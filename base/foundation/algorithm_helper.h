// AlgorithmHelper: searches in the MFC arrays and a binary search over fixed-size records
// keyed by a signed 32-bit value at their start. Stateless; any thread.
#ifndef ZUD_BASE_FOUNDATION_ALGORITHM_HELPER_H_
#define ZUD_BASE_FOUNDATION_ALGORITHM_HELPER_H_

#include <cstdint>

#include "compat/mfc_arrays.h"
#include "zud_export.h"

namespace zud_base {

// The answer BSearch gives.
enum SEARCHFUNC {
  SEARCH_EQUAL = 0,        // the position of an equal key, or -1
  SEARCH_NOT_LESS = 1,     // the first position whose key is not less
  SEARCH_GREATER = 2,      // the first position whose key is greater
};

class ZUD_BASE_EXPORT AlgorithmHelper {
 public:
  // The last index holding `value`; -1 when none.
  static int FindDWord(CDWordArray& array, uint32_t value);
  static int FindWord(CWordArray& array, uint16_t value);
  // The last index whose string equals `text` (case-sensitive); -1 when none.
  static int FindStringInArray(CStringArray& array, const char* text);
  // The position of the first `c` at or after `start`; the text's length when none.
  static int FindCharOrEnd(const char* text, char c, int start);
  // Binary search over `count` records of `size` bytes sorted by their leading key; -1 when
  // there are none, the last key is less than `key`, or kind 0 finds no equal key.
  static int BSearch(void* records, int count, int size, int32_t key, SEARCHFUNC kind);
};

}  // namespace zud_base

#endif  // ZUD_BASE_FOUNDATION_ALGORITHM_HELPER_H_
