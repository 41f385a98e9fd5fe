// CString: the MFC string of the exported signatures, holding narrow text in the ANSI code
// page (GBK bytes), never converted. Value type: one object is used by one thread at a time.
#ifndef ZUD_BASE_COMPAT_CSTRING_H_
#define ZUD_BASE_COMPAT_CSTRING_H_

#include <cstdarg>
#include <string>

#include "zud_export.h"

class ZUD_BASE_EXPORT CString {
 public:
  CString() = default;
  CString(const char* text) : text_(text ? text : "") {}  // NOLINT: MFC converts implicitly
  CString(const char* text, int length);
  CString(const std::string& text) : text_(text) {}  // NOLINT

  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }
  const char* GetString() const { return text_.c_str(); }
  operator const char*() const { return text_.c_str(); }  // NOLINT: MFC's LPCSTR conversion
  const std::string& str() const { return text_; }

  // Returns <0, 0 or >0 by byte-wise comparison with `other`.
  int Compare(const char* other) const;

  CString& operator+=(const CString& other) { text_ += other.text_; return *this; }
  CString& operator+=(const char* other) { if (other) text_ += other; return *this; }
  CString& operator+=(char c) { text_ += c; return *this; }

  // Replaces the text by the printf-style formatting of `format`.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args);

  friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
  friend bool operator!=(const CString& a, const CString& b) { return a.text_ != b.text_; }
  friend bool operator<(const CString& a, const CString& b) { return a.text_ < b.text_; }
  friend CString operator+(CString a, const CString& b) { a += b; return a; }

 private:
  std::string text_;
};

#endif  // ZUD_BASE_COMPAT_CSTRING_H_
