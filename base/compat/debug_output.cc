/*
 * Writes a text to standard error, going on after partial writes; a failed write drops the rest.
 */
#include "compat/debug_output.h"

#include <unistd.h>

#include <cstring>

namespace zud_base {

void OutputDebugText(const char* text) {
  if (!text) return;
  size_t left = std::strlen(text);
  while (left > 0) {
    ssize_t n = write(STDERR_FILENO, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace zud_base
