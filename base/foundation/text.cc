/*
 * Converts text between GBK, UTF-8 and wide characters, and splits, classifies, cuts, hashes and
 * ranks byte strings. Wide text is the hub of the conversions: GBK to UTF-8 and back both pass
 * through it. Pointer overloads measure up to the terminating zero and string overloads cut at the
 * first embedded zero, so both forms agree on the same characters. The helpers keep no state
 * between calls, so they can be called in any order.
 */
#include "foundation/text.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>

#include "compat/code_page.h"

namespace zud_base {
namespace {

// An embedded zero ends the text here, although std::string itself would carry on to size().
size_t ZeroTerminatedLength(const std::string& s) {
  size_t zero = s.find('\0');
  return zero == std::string::npos ? s.size() : zero;
}

size_t ZeroTerminatedLength(const std::wstring& s) {
  size_t zero = s.find(L'\0');
  return zero == std::wstring::npos ? s.size() : zero;
}

std::string GbkToUtf8(const char* s, size_t len) {
  std::wstring wide = Cp936ToWide(s, len);
  return WideToUtf8(wide.data(), wide.size());
}

std::string Utf8ToGbk(const char* s, size_t len) {
  std::wstring wide = Utf8ToWide(s, len);
  return WideToCp936(wide.data(), wide.size());
}

// Bytes from 0x80 up are refused before Classify runs, so the locale's view of them has no effect.
// Reading through unsigned char keeps negative values away from the C classification functions.
template <int (*Classify)(int)>
bool AllBytes(const char* s) {
  if (!s) return false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
    if (*p >= 0x80 || !Classify(*p)) return false;
  }
  return true;
}

int ClassDigit(int c) { return std::isdigit(c); }
int ClassAlNum(int c) { return std::isalnum(c); }
int ClassAlpha(int c) { return std::isalpha(c); }

}  // namespace

std::string text::UtfToAnsi(const wchar_t* w) { return w ? WideToCp936(w, std::wcslen(w)) : ""; }
std::string text::UtfToAnsi(const std::wstring& w) {
  return WideToCp936(w.data(), ZeroTerminatedLength(w));
}
std::wstring text::AnsiToUtf(const char* s) { return s ? Cp936ToWide(s, std::strlen(s)) : L""; }
std::wstring text::AnsiToUtf(const std::string& s) {
  return Cp936ToWide(s.data(), ZeroTerminatedLength(s));
}
std::string text::Gb2312toUtf8(const char* s) { return s ? GbkToUtf8(s, std::strlen(s)) : ""; }
std::string text::Gb2312toUtf8(const std::string& s) {
  return GbkToUtf8(s.data(), ZeroTerminatedLength(s));
}
std::string text::Utf8toGb2312(const char* s) { return s ? Utf8ToGbk(s, std::strlen(s)) : ""; }
std::string text::Utf8toGb2312(const std::string& s) {
  return Utf8ToGbk(s.data(), ZeroTerminatedLength(s));
}
std::string text::Utf16toUtf8(const wchar_t* w) { return w ? WideToUtf8(w, std::wcslen(w)) : ""; }
std::string text::Utf16toUtf8(const std::wstring& w) {
  return WideToUtf8(w.data(), ZeroTerminatedLength(w));
}
std::wstring text::Utf8toUtf16(const char* s) { return s ? Utf8ToWide(s, std::strlen(s)) : L""; }
std::wstring text::Utf8toUtf16(const std::string& s) {
  return Utf8ToWide(s.data(), ZeroTerminatedLength(s));
}
std::wstring text::Gb2312toUtf16(const char* s) { return AnsiToUtf(s); }
std::wstring text::Gb2312toUtf16(const std::string& s) { return AnsiToUtf(s); }
std::string text::Utf16toGb2312(const wchar_t* w) { return UtfToAnsi(w); }
std::string text::Utf16toGb2312(const std::wstring& w) { return UtfToAnsi(w); }

// The piece after the last separator is kept even when it is empty: "a,,b" gives "a", "", "b", and
// "a," gives "a", "".
void text::ZudStrSplit(char separator, const std::string& s, std::vector<std::string>& parts) {
  if (s.empty()) return;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(separator, start);
    if (at == std::string::npos) {
      parts.push_back(s.substr(start));
      return;
    }
    parts.push_back(s.substr(start, at - start));
    start = at + 1;
  }
}

// The C functions are undefined for values outside a byte (except EOF), so the range test must
// come first.
int text::IsDigit(int c) { return c > 0 && c <= 0xFF ? std::isdigit(c) : 0; }
int text::IsAlNum(int c) { return c > 0 && c <= 0xFF ? std::isalnum(c) : 0; }
int text::IsAlpha(int c) { return c > 0 && c <= 0xFF ? std::isalpha(c) : 0; }
int text::IsSpace(int c) { return c > 0 && c <= 0xFF ? std::isspace(c) : 0; }

bool text::IsDigit(const char* s) { return AllBytes<ClassDigit>(s); }
bool text::IsAlNum(const char* s) { return AllBytes<ClassAlNum>(s); }
bool text::IsAlpha(const char* s) { return AllBytes<ClassAlpha>(s); }

bool text::EmptyStr(const char* s) { return !s || !*s; }
bool text::EmptyStr(const wchar_t* s) { return !s || !*s; }

std::string text::MakeString(const char* s, int len, bool whole) {
  if (!s || len <= 0) return std::string();
  // Copies exactly len bytes, zeros included, so the caller must provide that many readable bytes.
  if (!whole) return std::string(s, static_cast<size_t>(len));
  size_t limit = static_cast<size_t>(len);
  size_t i = 0;
  while (i < limit && s[i] != '\0') {
    size_t n = DbcsCharLength(s + i);
    // A character that would cross the limit is left out whole: with len 3 and two double-byte
    // characters, i stops at 2.
    if (i + n > limit) break;
    i += n;
  }
  return std::string(s, i);
}

int text::DBCSStrLen(const char* s) {
  if (!s) return 0;
  int count = 0;
  for (size_t i = 0; s[i] != '\0'; i += DbcsCharLength(s + i)) ++count;
  return count;
}

bool text::HasDBCSChar(const char* s) {
  if (!s) return false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
    // Testing single bytes is enough: a trail byte can only follow a lead byte, and that lead byte
    // has already ended the scan.
    if (IsDbcsLeadByte(*p)) return true;
  }
  return false;
}

std::string text::StrFromRawText(const char* buffer, int len) {
  if (!buffer || len <= 0) return std::string();
  // The search is bounded by len because a field filled to its end has no zero.
  const void* zero = std::memchr(buffer, 0, static_cast<size_t>(len));
  size_t n = zero ? static_cast<size_t>(static_cast<const char*>(zero) - buffer)
                  : static_cast<size_t>(len);
  return std::string(buffer, n);
}

// Walks whole characters and remembers where the last one began. If the text ends before size, its
// full length fits; otherwise the last character visited is given up to make room for the zero.
// For "abcdef" and size 4 the walk ends at pos 4 with start 3, so 3 bytes plus the zero fill the
// 4.
int text::FindStrLenLimit(const char* s, int size) {
  if (!s || size <= 0) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  int pos = 0;
  int start = 0;
  while (pos < size) {
    if (p[pos] == 0) return pos;
    start = pos;
    pos += (p[pos] >= 0x80 && p[pos + 1] >= 0x80) ? 2 : 1;
  }
  return start;
}

std::string text::WordToString(uint16_t value) {
  std::string out(2, '\0');
  out[0] = static_cast<char>(value & 0xFF);
  out[1] = static_cast<char>(value >> 8);
  return out;
}

bool text::IsAllZero(void* data, int len) {
  if (len <= 0) return true;
  if (!data) return false;
  const unsigned char* p = static_cast<const unsigned char*>(data);
  return std::all_of(p, p + len, [](unsigned char b) { return b == 0; });
}

uint32_t text::StrKeyToID(const char* key) {
  uint32_t v = 0;
  if (key) {
    for (const char* p = key; *p; ++p) {
      // Explicit sign extension gives bytes from 0x80 up the same value whether plain char is
      // signed or not; 0x80 becomes 0xFFFFFF80. Changing it would change the ids of such keys.
      uint32_t b = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
      uint32_t sum = v + b;
      uint32_t shift = b & 15;
      // Rotates left by the low four bits of the byte. A zero shift needs its own case, since
      // shifting a 32-bit value by 32 is undefined.
      uint32_t rotated = shift ? (sum << shift) | (sum >> (32 - shift)) : sum;
      v = rotated ^ (b * 0x09C7A5C4u + 0x7CA529DEu);
    }
  }
  // Only 28 bits of the hash survive, so different keys can share an id.
  return (v & 0x0FFFFFFFu) + 0x60000000u;
}

// Builds the rank by addition: match offset from bit 24, a penalty for a match away from the
// start, then up to three neighbouring characters at bits 16, 8 and 0, plus lengths and base. For
// "600123" and "600" the following digits give 0x020304 and the length 6 makes 0x02030A; for "600"
// itself the rank is 3 + 3 = 6, so the exact text comes first.
uint32_t text::StrDistance(const char* s, const char* pattern, int base, bool anywhere) {
  const uint32_t kNoMatch = 0xFFFFFFFFu;
  if (!s || !pattern) return kNoMatch;
  // A leading '*' in the pattern asks for a match anywhere, overriding the argument; "*" alone
  // leaves nothing to find and does not match.
  if (*pattern == '*') {
    ++pattern;
    anywhere = true;
  }
  size_t pattern_len = std::strlen(pattern);
  if (pattern_len == 0) return kNoMatch;
  const char* found = std::strstr(s, pattern);
  if (!found) return kNoMatch;
  size_t offset = static_cast<size_t>(found - s);
  size_t match_len = pattern_len;
  if (!anywhere && offset != 0) return kNoMatch;
  // A '*' that opens the text is not counted as distance: a match right behind it ranks as one at
  // the start, with the star included in the matched length.
  if (anywhere && s[0] == '*' && offset == 1) {
    offset = 0;
    match_len = pattern_len + 1;
    anywhere = false;
  }
  const size_t len = std::strlen(s);
  const unsigned char* u = reinterpret_cast<const unsigned char*>(s);
  const int kShifts[3] = {16, 8, 0};
  uint32_t d = (static_cast<uint32_t>(offset) << 24) + static_cast<uint32_t>(len);
  if (anywhere && offset != 0) d += 0xFF0000u;
  size_t after = offset + match_len;
  if (after < len) {
    for (int k = 0; k < 3 && after + k < len; ++k) {
      unsigned char c = u[after + k];
      // Digits count as 1 to 10, so a following '0' still ranks behind having no further character
      // at that place.
      uint32_t value = std::isdigit(c) ? static_cast<uint32_t>(c - '0' + 1) : c;
      d += value << kShifts[k];
    }
  } else {
    // The match reaches the end of the text, so the characters before it are compared instead,
    // nearest first. Here 'A' counts as 10, directly after the digits.
    d += static_cast<uint32_t>(len + offset);
    for (int k = 0; k < 3 && static_cast<size_t>(k) < offset; ++k) {
      unsigned char c = u[offset - 1 - k];
      uint32_t value = std::isdigit(c) ? static_cast<uint32_t>(c - '0')
                                       : static_cast<uint8_t>(c - 55);
      d += value << kShifts[k];
    }
  }
  return d + static_cast<uint32_t>(base);
}

void text::InsertSortedStringArray(std::vector<std::string>& list, const char* s,
                                   bool duplicates, int first) {
  if (!s) return;
  std::string item(s);
  // Elements before skip are neither searched nor moved; the rest must already be in std::string
  // order, as lower_bound relies on it. An accepted duplicate goes in front of its equals.
  size_t skip = first > 0 ? std::min(static_cast<size_t>(first), list.size()) : 0;
  auto at = std::lower_bound(list.begin() + static_cast<std::ptrdiff_t>(skip), list.end(), item);
  if (at != list.end() && *at == item && !duplicates) return;
  list.insert(at, item);
}

int text::FindInString(std::string& s, char c) {
  size_t at = s.rfind(c);
  return static_cast<int>(at == std::string::npos ? s.size() : at);
}

std::string getRandomStr(int n) {
  static const char kAlphabet[] =
      "_0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  std::string out = "zud";
  // The alphabet has exactly 64 characters before its terminating zero, with '_' at both ends, so
  // the remainder reaches each of them and never the zero.
  for (int i = 0; i < n; ++i) out.push_back(kAlphabet[std::rand() % 64]);
  return out;
}

bool CStringCaseInse::operator()(const std::string& a, const std::string& b) const {
  // Keys that differ only in letter case are equivalent, so "Abc" and "ABC" share one map entry.
  return strcasecmp(a.c_str(), b.c_str()) < 0;
}

}  // namespace zud_base
