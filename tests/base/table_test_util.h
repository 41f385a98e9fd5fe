// Small helpers shared by the table suites.
#ifndef ZUD_TESTS_BASE_TABLE_TEST_UTIL_H_
#define ZUD_TESTS_BASE_TABLE_TEST_UTIL_H_

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "storage/table.h"

namespace table_test {

// Lets unique_ptr give the table back through table_destory instead of delete. unique_ptr does not
// call its deleter for a null pointer, so a failed creation needs no check here.
struct TableDeleter {
  void operator()(table_handle_cell* t) const { table_destory(t); }
};
// Holds one reference of a table.
using TablePtr = std::unique_ptr<table_handle_cell, TableDeleter>;

inline TablePtr Make(const char* schema, int32_t rows, const char* name = "") {
  return TablePtr(table_create(schema, rows, name));
}

// The buffer is sized by table_size before the write, so table_tobuff must not write more than
// that many bytes.
inline std::vector<uint8_t> ToBytes(table_handle t) {
  std::vector<uint8_t> bytes(table_size(t));
  table_tobuff(t, bytes.data());
  return bytes;
}

// The size is narrowed to int32_t, so the buffer has to stay below 2 GiB.
inline TablePtr FromBytes(const std::vector<uint8_t>& bytes) {
  return TablePtr(table_frombuff(bytes.data(), static_cast<int32_t>(bytes.size())));
}

// Builds expected buffers field by field.
class Bytes {
 public:
  // Appends the four bytes in the machine's own order: on a little-endian host, 1 becomes 01 00 00
  // 00.
  Bytes& I32(int32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    data_.insert(data_.end(), b, b + 4);
    return *this;
  }
  // Adds neither a length nor a closing zero; a test that expects either has to append it itself.
  Bytes& Text(const std::string& s) {
    data_.insert(data_.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& Byte(uint8_t b) {
    data_.push_back(b);
    return *this;
  }
  const std::vector<uint8_t>& data() const { return data_; }

 private:
  std::vector<uint8_t> data_;
};

// Reads column 0 of each row as an int, so it suits tables whose first column holds an integer
// that identifies the row.
inline std::vector<int32_t> RowNumbers(table_handle t) {
  std::vector<int32_t> rows;
  for (uint32_t r = 0; r < table_rows(t); ++r) rows.push_back(table_get_int(t, r, 0));
  return rows;
}

}  // namespace table_test

#endif  // ZUD_TESTS_BASE_TABLE_TEST_UTIL_H_
