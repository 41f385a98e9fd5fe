/*
 * Streams a file through a fixed buffer and takes the version halves from the first record whose
 * signature and structure version fit. No executable headers are parsed.
 */
#include "compat/version_resource.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace zud_base {
namespace {

// VS_FIXEDFILEINFO: signature, structure version, file version MS, file version LS, ...
constexpr unsigned char kSignature[4] = {0xBD, 0x04, 0xEF, 0xFE};
// Covers the four 32-bit fields used here, not the whole record.
constexpr size_t kRecordHead = 16;

uint32_t ReadLe32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

bool ReadFileVersion(const char* native_path, uint32_t* version_ms, uint32_t* version_ls) {
  if (!native_path) return false;
  FILE* file = std::fopen(native_path, "rb");
  if (!file) return false;
  // Chunks overlap by one record head so a record across a chunk border is still seen.
  std::vector<unsigned char> buffer(64 * 1024 + kRecordHead);
  size_t kept = 0;
  bool found = false;
  for (;;) {
    size_t n = std::fread(buffer.data() + kept, 1, buffer.size() - kept, file);
    size_t have = kept + n;
    for (size_t i = 0; i + kRecordHead <= have; ++i) {
      if (std::memcmp(buffer.data() + i, kSignature, 4) == 0 &&
          ReadLe32(buffer.data() + i + 4) <= 0x00010000u) {
        if (version_ms) *version_ms = ReadLe32(buffer.data() + i + 8);
        if (version_ls) *version_ls = ReadLe32(buffer.data() + i + 12);
        found = true;
        break;
      }
    }
    if (found || n == 0) break;
    // Starts that had a full head behind them are done; the rest moves to the front. A full buffer
    // of 65552 bytes has 65537 tested starts, so 15 bytes are kept.
    size_t scanned = have >= kRecordHead ? have - kRecordHead + 1 : 0;
    kept = have - scanned;
    std::memmove(buffer.data(), buffer.data() + scanned, kept);
  }
  std::fclose(file);
  return found;
}

}  // namespace zud_base
