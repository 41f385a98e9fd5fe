/*
 * Builds, compares and formats narrow text; Format hands its arguments to FormatV, which measures
 * first and then prints.
 */
#include "compat/cstring.h"

#include <cstdio>
#include <cstring>

CString::CString(const char* text, int length) {
  if (text && length > 0) text_.assign(text, static_cast<size_t>(length));
}

int CString::Compare(const char* other) const {
  return std::strcmp(text_.c_str(), other ? other : "");
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
  va_list copy;
  // The measuring pass uses up its va_list, so it runs on a copy and leaves `args` for the second
  // pass.
  va_copy(copy, args);
  int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (needed < 0) {
    text_.clear();
    return;
  }
  std::string out(static_cast<size_t>(needed) + 1, '\0');
  std::vsnprintf(&out[0], out.size(), format, args);
  out.resize(static_cast<size_t>(needed));
  // Swapped in last, so an argument may point into the old text.
  text_.swap(out);
}
