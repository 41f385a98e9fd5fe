// Feeds the table reader arbitrary bytes, and a well-formed buffer (nested table, texts,
// blobs, pairs, null marks) with fields overwritten by the input, so that short runs reach
// the deep paths too. Whatever reads must write back to bytes that read to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "storage/table.h"
#include "table_sample.h"

namespace {

void Check(const uint8_t* data, size_t size) {
  auto length = static_cast<int32_t>(size);
  table_handle t = table_frombuff(data, length);
  if (!t) return;
  std::vector<uint8_t> first = TableBytes(t);
  table_handle again = table_frombuff(first.data(), static_cast<int32_t>(first.size()));
  if (!again || TableBytes(again) != first) __builtin_trap();
  table_destory(again);
  for (uint32_t row = 0; row < table_rows(t) && row < 4; ++row) {
    std::vector<uint8_t> out(table_row_size(t, row));
    table_row_tobuff(t, row, out.data());
    // A row of no bytes has an empty row buffer, which reads as nothing.
    if (!table_row_frombuff(t, row, out.data(), static_cast<int32_t>(out.size())) &&
        !out.empty()) {
      __builtin_trap();
    }
  }
  table_destory(table_clone(t));
  table_destory(t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  Check(data, size);

  // The input as row buffers for a table of the same shape as the template's.
  table_handle rows = table_create("n:t;s:s;b:b;c:3c;q:q", 1, "");
  table_row_frombuff(rows, 0, data, static_cast<int32_t>(size));
  table_destory(rows);

  // The input as edits of a well-formed buffer: 2 bytes of position, 4 bytes of value each.
  static const std::vector<uint8_t> kTemplate = NestedTableBytes();
  std::vector<uint8_t> edited = kTemplate;
  for (size_t i = 0; i + 6 <= size; i += 6) {
    size_t at = (data[i] | (data[i + 1] << 8)) % (edited.size() - 3);
    std::memcpy(edited.data() + at, data + i + 2, 4);
  }
  if (size % 6 == 1) edited.resize(edited.size() - data[size - 1] % edited.size());
  Check(edited.data(), edited.size());

  // Schemas read from the input would otherwise pile up in the pool.
  table_clean_schema_pool();
  return 0;
}
