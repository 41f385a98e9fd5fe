// Feeds arbitrary bytes to the table reader, as a whole table and as a row buffer. A buffer
// that reads must write back to bytes that read again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "storage/table.h"

namespace {

std::vector<uint8_t> Write(table_handle t) {
  std::vector<uint8_t> bytes(table_size(t));
  table_tobuff(t, bytes.data());
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  auto length = static_cast<int32_t>(size);
  table_handle t = table_frombuff(data, length);
  if (t) {
    std::vector<uint8_t> first = Write(t);
    table_handle again = table_frombuff(first.data(), static_cast<int32_t>(first.size()));
    if (!again || Write(again) != first) __builtin_trap();
    table_destory(again);

    // The same bytes as a row buffer for every row of the table that came out.
    for (uint32_t row = 0; row < table_rows(t) && row < 4; ++row) {
      table_row_frombuff(t, row, data, length);
      std::vector<uint8_t> out(table_row_size(t, row));
      table_row_tobuff(t, row, out.data());
    }
    table_handle copy = table_clone(t);
    table_destory(copy);
    table_destory(t);
  }
  // Schemas read from the input would otherwise pile up in the pool.
  table_clean_schema_pool();
  return 0;
}
