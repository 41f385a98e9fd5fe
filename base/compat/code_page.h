// Code page 936 (GBK, the ANSI code page the library works in), UTF-8 and wide text.
// Wide text is wchar_t, UTF-32 here. Conversions to GBK write '?' for what GBK cannot hold;
// bytes that are not valid GBK read as '?'; invalid UTF-8 and lone surrogates become U+FFFD.
// Thread-safe: converters are cached and each is used by one call at a time.
#ifndef ZUD_BASE_COMPAT_CODE_PAGE_H_
#define ZUD_BASE_COMPAT_CODE_PAGE_H_

#include <cstddef>
#include <string>

namespace zud_base {

std::wstring Cp936ToWide(const char* text, size_t length);
std::string WideToCp936(const wchar_t* text, size_t length);
std::wstring Utf8ToWide(const char* text, size_t length);
std::string WideToUtf8(const wchar_t* text, size_t length);

// GBK lead bytes: a byte in 0x81..0xFE starts a two-byte character.
inline bool IsDbcsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// Returns the length in bytes of the character at `text` (1 or 2); a lead byte followed by the
// terminating zero counts as one byte.
inline size_t DbcsCharLength(const char* text) {
  return IsDbcsLeadByte(static_cast<unsigned char>(text[0])) && text[1] != '\0' ? 2 : 1;
}

}  // namespace zud_base

#endif  // ZUD_BASE_COMPAT_CODE_PAGE_H_
