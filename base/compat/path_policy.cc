/*
 * Scans GBK path text byte by byte and jumps over the byte after each lead byte, so a 0x5C trail
 * byte is not taken for a backslash. ToNativePath chains the slash rewrite, the drive removal and
 * the conversion to UTF-8; FromNativePath only converts the encoding and restores no drive.
 */
#include "compat/path_policy.h"

#include <cctype>

#include "compat/code_page.h"

namespace zud_base {

bool HasDriveColon(const char* path) {
  return path && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

bool IsAbsolutePath(const char* path) {
  return path && (IsPathSeparator(path[0]) || HasDriveColon(path));
}

std::string ToForwardSlashes(const std::string& path) {
  std::string out(path);
  for (size_t i = 0; i < out.size(); ++i) {
    if (IsDbcsLeadByte(static_cast<unsigned char>(out[i])) && i + 1 < out.size()) {
      ++i;
    } else if (out[i] == '\\') {
      out[i] = '/';
    }
  }
  return out;
}

size_t FindLastSeparator(const std::string& path) {
  size_t last = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    // A lead byte that ends the text has no partner to skip and is tested like a single byte.
    if (IsDbcsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;
    } else if (IsPathSeparator(path[i])) {
      last = i;
    }
  }
  return last;
}

size_t FindFirstSeparator(const std::string& path, size_t from) {
  // Walk from the start so that `from` never lands the scan on a trail byte.
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsDbcsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;
    } else if (i >= from && IsPathSeparator(path[i])) {
      return i;
    }
  }
  return std::string::npos;
}

std::string MaskDbcsTrailBytes(const std::string& path) {
  std::string out(path);
  for (size_t i = 0; i + 1 < out.size(); ++i) {
    // One byte replaces one byte, so a position found in the copy is valid in the original.
    if (IsDbcsLeadByte(static_cast<unsigned char>(out[i]))) out[++i] = 'x';
  }
  return out;
}

std::string ToNativePath(const std::string& path) {
  std::string slashed = ToForwardSlashes(path);
  if (HasDriveColon(slashed.c_str())) {
    slashed.erase(0, 2);
    // The rest is anchored at the root: "C:a" becomes "/a" and a bare "C:" becomes "/".
    if (slashed.empty() || slashed[0] != '/') slashed.insert(0, 1, '/');
  }
  std::wstring wide = Cp936ToWide(slashed.data(), slashed.size());
  return WideToUtf8(wide.data(), wide.size());
}

std::string FromNativePath(const std::string& native) {
  std::wstring wide = Utf8ToWide(native.data(), native.size());
  return WideToCp936(wide.data(), wide.size());
}

}  // namespace zud_base
