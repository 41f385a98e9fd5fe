// Base64 in caller buffers of exactly the size the checks allow: no byte written outside them,
// and what is encoded decodes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/crpty.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const int len = static_cast<int>(size);
  std::vector<unsigned char> decoded(static_cast<size_t>(len) * 3 / 4 + 2);
  zud_base::crpty::Base64Decode(reinterpret_cast<const char*>(data), len, decoded.data(),
                                static_cast<int>(decoded.size()));

  std::vector<char> text((static_cast<size_t>(len) + 2) / 3 * 4);
  int written = zud_base::crpty::Base64Encode(data, len, text.data(), static_cast<int>(text.size()));
  if (len > 0 && written != static_cast<int>(text.size())) std::abort();
  std::vector<unsigned char> back(text.size() * 3 / 4 + 2);
  int restored = zud_base::crpty::Base64Decode(text.data(), written, back.data(),
                                               static_cast<int>(back.size()));
  if (restored != len || (len > 0 && std::memcmp(back.data(), data, size) != 0)) std::abort();
  return 0;
}
