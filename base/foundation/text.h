// Text conversion and string helpers. The library keeps text in the ANSI code page (GBK) and
// converts at its borders: to wide text (UTF-32 wchar_t here) and to and from UTF-8. The other
// helpers split, classify, cut without splitting a double-byte character, hash keys to ids
// and rank search matches.
// Thread-safe: every helper may run on any thread, except getRandomStr, which reseeds the
// C library's shared generator.
#ifndef ZUD_BASE_FOUNDATION_TEXT_H_
#define ZUD_BASE_FOUNDATION_TEXT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "zud_export.h"

namespace zud_base {

class ZUD_BASE_EXPORT text {
 public:
  // Conversions stop at the first zero character; what the target cannot hold becomes '?'.
  // A null pointer gives an empty result.
  static std::string UtfToAnsi(const wchar_t* wide);
  static std::string UtfToAnsi(const std::wstring& wide);
  static std::wstring AnsiToUtf(const char* ansi);
  static std::wstring AnsiToUtf(const std::string& ansi);
  static std::string Gb2312toUtf8(const char* gbk);
  static std::string Gb2312toUtf8(const std::string& gbk);
  static std::string Utf8toGb2312(const char* utf8);
  static std::string Utf8toGb2312(const std::string& utf8);
  static std::string Utf16toUtf8(const wchar_t* wide);
  static std::string Utf16toUtf8(const std::wstring& wide);
  static std::wstring Utf8toUtf16(const char* utf8);
  static std::wstring Utf8toUtf16(const std::string& utf8);
  static std::wstring Gb2312toUtf16(const char* gbk);
  static std::wstring Gb2312toUtf16(const std::string& gbk);
  static std::string Utf16toGb2312(const wchar_t* wide);
  static std::string Utf16toGb2312(const std::wstring& wide);

  // Appends the pieces of `text` between separators to `parts`, empty pieces included;
  // an empty text appends nothing. `parts` is not cleared.
  static void ZudStrSplit(char separator, const std::string& text, std::vector<std::string>& parts);

  // 0 for c <= 0 (and for values beyond a byte); otherwise the C library's classification.
  static int IsDigit(int c);
  static int IsAlNum(int c);
  static int IsAlpha(int c);
  static int IsSpace(int c);
  // Returns true iff every byte of `s` is below 0x80 and in the class; true for "",
  // false for null.
  static bool IsDigit(const char* s);
  static bool IsAlNum(const char* s);
  static bool IsAlpha(const char* s);
  // Returns true iff `s` is null or empty.
  static bool EmptyStr(const char* s);
  static bool EmptyStr(const wchar_t* s);

  // With `whole` false the first `len` bytes; with `whole` true at most `len` bytes up to the
  // text's zero, never ending inside a double-byte character. Empty for null or len <= 0.
  static std::string MakeString(const char* s, int len, bool whole);
  // Number of characters, a double-byte character counting once; 0 for null.
  static int DBCSStrLen(const char* s);
  // Returns true iff `s` holds a double-byte lead byte; false for null.
  static bool HasDBCSChar(const char* s);
  // The bytes of a fixed-size field: up to its first zero byte, or all `len` bytes.
  static std::string StrFromRawText(const char* buffer, int len);
  // Length of the longest beginning of `s` that fits with its zero into `size` bytes, a byte
  // pair both at or above 0x80 being one character.
  static int FindStrLenLimit(const char* s, int size);
  // Two bytes: the low byte of `value`, then the high byte.
  static std::string WordToString(uint16_t value);
  // Returns true iff all `len` bytes at `data` are zero (true for len <= 0).
  static bool IsAllZero(void* data, int len);
  // A 32-bit id in 0x60000000..0x6FFFFFFF made from a text key.
  static uint32_t StrKeyToID(const char* key);
  // Rank of a match of `pattern` in `s`, lower is better; 0xFFFFFFFF when none.
  static uint32_t StrDistance(const char* s, const char* pattern, int base, bool anywhere);
  // Inserts `s` into the sorted part of `list` after its first `first` elements; an equal
  // element already there stops the insertion unless `duplicates` is true.
  static void InsertSortedStringArray(std::vector<std::string>& list, const char* s,
                                      bool duplicates, int first);
  // Position of the last `c` in `s`; the length of `s` when there is none.
  static int FindInString(std::string& s, char c);
};

// "zud" followed by `n` characters drawn from the generator seeded with the current second.
ZUD_BASE_EXPORT std::string getRandomStr(int n);

// Case-insensitive ordering of map keys (ASCII letters folded).
struct ZUD_BASE_EXPORT CStringCaseInse {
  bool operator()(const std::string& a, const std::string& b) const;
};

}  // namespace zud_base

#endif  // ZUD_BASE_FOUNDATION_TEXT_H_
