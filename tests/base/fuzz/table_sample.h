// Well-formed table buffers for the table fuzz target and its seeds.
#ifndef ZUD_TESTS_BASE_FUZZ_TABLE_SAMPLE_H_
#define ZUD_TESTS_BASE_FUZZ_TABLE_SAMPLE_H_

#include <cstdint>
#include <vector>

#include "storage/table.h"

// The bytes table_tobuff writes for `t`.
inline std::vector<uint8_t> TableBytes(table_handle t) {
  std::vector<uint8_t> bytes(table_size(t));
  table_tobuff(t, bytes.data());
  return bytes;
}

// A table with every kind of cell the reader knows: a nested table, texts, blobs, fixed text,
// pairs and null marks.
inline std::vector<uint8_t> NestedTableBytes() {
  table_handle inner = table_create("<k:i;s:s", 2, "in");
  table_set_str(inner, 1, 1, "x", true);
  table_col_writenull(inner, 0, 1);
  table_setkv_value(inner, 1, 2);
  table_handle t = table_create("t=n:t;s:s;b:b;c:3c;q:q", 2, "out");
  table_set_table(t, 0, 0, inner, true);
  table_set_str(t, 1, 1, "text", true);
  table_set_binary(t, 0, 2, 3, "abc", true);
  table_col_writenull(t, 1, 4);
  table_setkv_string(t, "k", "v");
  table_col_setkv_string(t, 2, "kk", "vv");
  std::vector<uint8_t> bytes = TableBytes(t);
  table_destory(t);
  table_destory(inner);
  return bytes;
}

#endif  // ZUD_TESTS_BASE_FUZZ_TABLE_SAMPLE_H_
